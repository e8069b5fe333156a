/*
 * Gives each object a numbered slot with a generation count, so that a handle can be recognised as
 * stale once its object is gone. Constructing an object takes a slot, and invalidating it frees
 * the slot and raises the count. When one object replaces another, the survivor takes over the
 * other's slots as aliases and frees them with its own.
 */
#include "engine/core/Ref.h"

namespace engine::detail {

HandleTable& HandleTable::instance() {
    static HandleTable table = [] {
        HandleTable t;
        t.slots.reserve(4096);
        t.slots.push_back({});  // slot 0 is never used
        return t;
    }();
    return table;
}

uint32_t HandleTable::acquire(Object* o) {
    uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].ptr = o;
    return index;
}

void HandleTable::release(uint32_t index) {
    auto& s = slots[index];
    s.ptr = nullptr;
    // Handles that stored the old count no longer match when the slot is reused. Zero is skipped
    // on overflow, so a released slot never carries it.
    if (++s.gen == 0) s.gen = 1;
    freeList.push_back(index);
}

void HandleTable::redirect(uint32_t index, Object* target) { slots[index].ptr = target; }

}  // namespace engine::detail

namespace engine {

Object::Object() {
    auto& t = detail::HandleTable::instance();
    index_ = t.acquire(this);
    gen_ = t.slots[index_].gen;
}

Object::~Object() { invalidateRefs(); }

void Object::invalidateRefs() {
    // Makes repeated calls harmless: the destructor calls this again for objects invalidated
    // earlier, or redirected to a survivor.
    if (!alive_) return;
    alive_ = false;
    auto& t = detail::HandleTable::instance();
    if (t.slots[index_].ptr == this) t.release(index_);
    for (uint32_t a : aliases_)
        if (t.slots[a].ptr == this) t.release(a);
    aliases_.clear();
}

void Object::redirectRefsTo(Object& survivor) {
    if (!alive_ || !survivor.alive_) return;
    alive_ = false;
    auto& t = detail::HandleTable::instance();
    // The generation stays as it is, so existing handles remain valid and now reach the survivor.
    t.redirect(index_, &survivor);
    survivor.aliases_.push_back(index_);
    // Passes on slots inherited earlier: if A was merged into B and B now into C, handles to A
    // lead to C too.
    for (uint32_t a : aliases_) {
        t.redirect(a, &survivor);
        survivor.aliases_.push_back(a);
    }
    aliases_.clear();
}

}  // namespace engine
