#include "engine/sequence/SequenceRunner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("a timed sequence failed: ") + e.what());
    } catch (...) {
        Log::error("a timed sequence failed");
    }
    done = true;
}

namespace detail {
void suspendOn(Sequence::promise_type& p, WaitKind kind, double until) {
    p.wait = kind;
    p.until = until;
    p.suspendedFrame = Engine::current().frameCount();
    p.pred = nullptr;
}
double gameNow() { return Engine::current().time(); }
double realNow() { return Engine::current().realTime(); }
}  // namespace detail

bool RunChild::await_ready() {
    if (!host) return true;
    childId = Engine::current().sequences().start(std::move(child), host);
    return childId == 0;
}

void RunChild::await_suspend(Sequence::Handle h) {
    detail::suspendOn(h.promise(), WaitKind::Child, 0);
    h.promise().child = childId;
}

SequenceRunner::~SequenceRunner() { clear(); }

void SequenceRunner::clear() {
    for (auto& e : entries_)
        if (e.h) e.h.destroy();
    entries_.clear();
    live_ = 0;
}

uint64_t SequenceRunner::start(Sequence seq, Behaviour* host) {
    Sequence::Handle h = seq.release();
    if (!h) return 0;
    uint64_t id = nextId_++;
    h.promise().host = host;
    h.promise().id = id;
    entries_.push_back({h, id, false, false});
    ++live_;
    resumeEntry(entries_.size() - 1);
    return running(id) ? id : 0;
}

SequenceRunner::Entry* SequenceRunner::findEntry(uint64_t id) {
    // Entries are kept in id order, so a binary search finds one.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, uint64_t v) { return e.id < v; });
    return (it != entries_.end() && it->id == id) ? &*it : nullptr;
}
const SequenceRunner::Entry* SequenceRunner::findEntry(uint64_t id) const {
    return const_cast<SequenceRunner*>(this)->findEntry(id);
}

bool SequenceRunner::running(uint64_t id) const {
    const Entry* e = findEntry(id);
    return e && !e->stopped && e->h && !e->h.promise().done;
}

void SequenceRunner::stop(uint64_t id) {
    Entry* e = findEntry(id);
    if (!e || e->stopped) return;
    e->stopped = true;
    --live_;
    // A sequence that stops itself (or its host) finishes its current step up to the next wait.
    if (!e->executing && e->h) {
        e->h.destroy();
        e->h = {};
    }
    if (passDepth_ == 0) compact();
}

void SequenceRunner::stopHost(const Behaviour* host) {
    std::vector<uint64_t> ids;
    for (auto& e : entries_)
        if (!e.stopped && e.h && e.h.promise().host == host) ids.push_back(e.id);
    for (uint64_t id : ids) stop(id);
}

bool SequenceRunner::ready(const Sequence::promise_type& p, uint64_t frame) const {
    if (p.suspendedFrame >= frame) return false;  // never twice in the frame it waited in
    switch (p.wait) {
        case WaitKind::GameTime: return Engine::current().time() + 1e-9 >= p.until;
        case WaitKind::RealTime: return Engine::current().realTime() + 1e-9 >= p.until;
        case WaitKind::NextFrame: return true;
        case WaitKind::Until: return !p.pred || p.pred();
        case WaitKind::Child: return !running(p.child);
        case WaitKind::EndOfFrame:
        case WaitKind::None: return false;
    }
    return false;
}

void SequenceRunner::resumeEntry(size_t index) {
    Sequence::Handle h = entries_[index].h;
    entries_[index].executing = true;
    ++passDepth_;
    h.resume();  // may start other sequences: entries_ can grow, so re-find by id afterwards
    --passDepth_;
    uint64_t id = h.promise().id;
    Entry* e = findEntry(id);
    if (!e) return;  // cannot happen: entries are only removed outside a resume
    e->executing = false;
    if (h.promise().done || e->stopped) {
        if (!e->stopped) { e->stopped = true; --live_; }
        h.destroy();
        e->h = {};
    }
    if (passDepth_ == 0) compact();
}

// One pass over the sequences that were running when the pass began; `due` picks which resume.
template <class Due>
void SequenceRunner::resumePass(Due due) {
    // Sequences started during the pass already ran their first part; they wait for the next one.
    uint64_t lastId = nextId_;
    ++passDepth_;
    for (size_t i = 0; i < entries_.size() && entries_[i].id < lastId; ++i) {
        Entry& e = entries_[i];
        if (e.stopped || !e.h || e.executing || !due(e.h.promise())) continue;
        resumeEntry(i);  // entries are only appended during a pass, so `i` stays valid
    }
    --passDepth_;
    compact();
}

void SequenceRunner::resumeFrame(uint64_t frame) {
    resumePass([&](const Sequence::promise_type& p) { return ready(p, frame); });
}

void SequenceRunner::resumeEndOfFrame() {
    resumePass([](const Sequence::promise_type& p) { return p.wait == WaitKind::EndOfFrame; });
}

void SequenceRunner::compact() {
    if (passDepth_ != 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.stopped && !e.executing && !e.h; }),
                   entries_.end());
}

}  // namespace engine
