#pragma once
// A bounding-volume tree over fixed boxes of items, built once and walked by rays nearest
// first, so a cast stops as soon as nothing closer than its best hit can remain. Only physics
// sources include this.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::physics {

template <class Item>
class CastTree {
public:
    struct Entry {
        btVector3 mn, mx;
        Item item;
    };

    void clear() {
        entries_.clear();
        nodes_.clear();
    }
    void add(const btVector3& mn, const btVector3& mx, Item item) { entries_.push_back({mn, mx, item}); }

    // Builds the tree over the entries added since the last clear (median splits on the widest
    // axis of the centres).
    void build() {
        nodes_.clear();
        if (entries_.empty()) return;
        nodes_.reserve(entries_.size() * 2);
        nodes_.resize(1);
        split(0, 0, static_cast<int>(entries_.size()));
    }

    // Walks the entries whose boxes the ray from + t*d (t in 0..limit()) passes through, nearer
    // boxes first. `visit(item)` tests one entry; `limit()` is the best fraction found so far.
    template <class Visit, class Limit>
    void ray(const btVector3& from, const btVector3& d, Visit&& visit, Limit&& limit) const {
        if (nodes_.empty()) return;
        btVector3 inv(0, 0, 0);
        for (int i = 0; i < 3; ++i) inv[i] = std::fabs(d[i]) > 1e-12f ? 1 / d[i] : (d[i] < 0 ? -1e30f : 1e30f);
        int stack[64];
        int top = 0;
        btScalar enter;
        if (!slab(nodes_[0], from, inv, limit(), enter)) return;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = nodes_[static_cast<size_t>(stack[--top])];
            if (n.count > 0) {
                for (int i = 0; i < n.count; ++i) {
                    const Entry& e = entries_[static_cast<size_t>(n.first + i)];
                    btScalar at;
                    if (n.count == 1 || slab(e.mn, e.mx, from, inv, limit(), at)) visit(e.item);
                }
                continue;
            }
            const btScalar best = limit();
            btScalar e0, e1;
            const bool h0 = slab(nodes_[static_cast<size_t>(n.first)], from, inv, best, e0);
            const bool h1 = slab(nodes_[static_cast<size_t>(n.first + 1)], from, inv, best, e1);
            if (h0 && h1) {
                // The nearer child goes on top of the stack.
                const bool firstNear = e0 <= e1;
                stack[top++] = firstNear ? n.first + 1 : n.first;
                stack[top++] = firstNear ? n.first : n.first + 1;
            } else if (h0) {
                stack[top++] = n.first;
            } else if (h1) {
                stack[top++] = n.first + 1;
            }
        }
    }

    // Visits every entry whose box overlaps [mn, mx].
    template <class Visit>
    void overlap(const btVector3& mn, const btVector3& mx, Visit&& visit) const {
        if (nodes_.empty()) return;
        int stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = nodes_[static_cast<size_t>(stack[--top])];
            if (!touches(n.mn, n.mx, mn, mx)) continue;
            if (n.count > 0) {
                for (int i = 0; i < n.count; ++i) {
                    const Entry& e = entries_[static_cast<size_t>(n.first + i)];
                    if (touches(e.mn, e.mx, mn, mx)) visit(e.item);
                }
                continue;
            }
            stack[top++] = n.first + 1;
            stack[top++] = n.first;
        }
    }

    static bool touches(const btVector3& amn, const btVector3& amx, const btVector3& bmn, const btVector3& bmx) {
        return amn.x() <= bmx.x() && amx.x() >= bmn.x() && amn.y() <= bmx.y() && amx.y() >= bmn.y() &&
               amn.z() <= bmx.z() && amx.z() >= bmn.z();
    }

private:
    struct Node {
        btVector3 mn, mx;
        int first = 0;  // leaves: first entry; inner nodes: the left child (the right follows it)
        int count = 0;  // entries in a leaf, 0 for inner nodes
    };
    static constexpr int kLeafSize = 2;
    std::vector<Entry> entries_;
    std::vector<Node> nodes_;

    // Entry fraction of the ray into a box, if it enters before `limit`.
    static bool slab(const Node& n, const btVector3& from, const btVector3& inv, btScalar limit, btScalar& enter) {
        return slab(n.mn, n.mx, from, inv, limit, enter);
    }
    static bool slab(const btVector3& mn, const btVector3& mx, const btVector3& from, const btVector3& inv,
                     btScalar limit, btScalar& enter) {
        btScalar t0 = 0, t1 = limit;
        for (int i = 0; i < 3; ++i) {
            btScalar a = (mn[i] - from[i]) * inv[i], b = (mx[i] - from[i]) * inv[i];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
        }
        enter = t0;
        return t0 <= t1;
    }

    // Fills node `index` with the entries [begin, end); an inner node's two children take the
    // next two free slots, side by side.
    void split(int index, int begin, int end) {
        btVector3 mn = entries_[static_cast<size_t>(begin)].mn, mx = entries_[static_cast<size_t>(begin)].mx;
        btVector3 cmn = (mn + mx) * 0.5f, cmx = cmn;
        for (int i = begin + 1; i < end; ++i) {
            const Entry& e = entries_[static_cast<size_t>(i)];
            mn.setMin(e.mn);
            mx.setMax(e.mx);
            const btVector3 c = (e.mn + e.mx) * 0.5f;
            cmn.setMin(c);
            cmx.setMax(c);
        }
        Node& n = nodes_[static_cast<size_t>(index)];
        n.mn = mn;
        n.mx = mx;
        if (end - begin <= kLeafSize) {
            n.first = begin;
            n.count = end - begin;
            return;
        }
        const btVector3 ext = cmx - cmn;
        const int axis = ext.x() >= ext.y() && ext.x() >= ext.z() ? 0 : (ext.y() >= ext.z() ? 1 : 2);
        const int mid = (begin + end) / 2;
        std::nth_element(entries_.begin() + begin, entries_.begin() + mid, entries_.begin() + end,
                         [axis](const Entry& x, const Entry& y) { return x.mn[axis] + x.mx[axis] < y.mn[axis] + y.mx[axis]; });
        const int left = static_cast<int>(nodes_.size());
        n.first = left;
        n.count = 0;
        nodes_.resize(nodes_.size() + 2);  // `n` is not used past this point
        split(left, begin, mid);
        split(left + 1, mid, end);
    }
};

}  // namespace engine::physics
