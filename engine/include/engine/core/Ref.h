#pragma once
// Weak handles between scene objects, components and assets.
// A Ref reads as empty once its target is destroyed; a Ref to a later copy of a persistent
// singleton that destroyed itself is redirected to the surviving instance.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {
struct HandleSlot {
    Object* ptr = nullptr;
    uint32_t gen = 1;
};
// One table for the whole program: index + generation identify a live object.
struct HandleTable {
    std::vector<HandleSlot> slots;
    std::vector<uint32_t> freeList;
    static HandleTable& instance();
    uint32_t acquire(Object* o);
    void release(uint32_t index);
    // Makes the slot resolve to `target` from now on (until `target` is released).
    void redirect(uint32_t index, Object* target);
};
}  // namespace detail

// Base of everything a Ref can point to.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();
    uint32_t handleIndex() const { return index_; }
    uint32_t handleGen() const { return gen_; }
    bool alive() const { return alive_; }

    // Engine-internal: invalidates every Ref to this object now, although the memory lives on until it is freed.
    void invalidateRefs();
    // Engine-internal: Refs to this object resolve to `survivor` from now on.
    void redirectRefsTo(Object& survivor);

private:
    friend struct detail::HandleTable;
    uint32_t index_ = 0, gen_ = 0;
    bool alive_ = true;
    std::vector<uint32_t> aliases_;  // slots redirected to this object
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {  // NOLINT: implicit on purpose, like a pointer
        if (p && p->alive()) { index_ = p->handleIndex(); gen_ = p->handleGen(); }
    }
    Ref(T& p) : Ref(&p) {}
    template <class U>
    Ref(const Ref<U>& o) requires std::is_convertible_v<U*, T*> : Ref(static_cast<T*>(o.get())) {}

    T* get() const {
        if (gen_ == 0) return nullptr;
        const auto& s = detail::HandleTable::instance().slots[index_];
        if (s.gen != gen_ || !s.ptr) return nullptr;
        return static_cast<T*>(s.ptr);
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { index_ = 0; gen_ = 0; }

private:
    uint32_t index_ = 0, gen_ = 0;
};

}  // namespace engine
