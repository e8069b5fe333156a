#pragma once
// Scene-settable fields. Each component lists its fields once, by name, in fields(Fields&);
// the scene loader fills them from data and the lint checks scene files against them.
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Component;

// A set of layers as a 32-bit mask.
struct LayerMask {
    uint32_t bits = 0;
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    constexpr LayerMask operator~() const { return {~bits}; }
    static constexpr LayerMask all() { return {~0u}; }
    static constexpr LayerMask none() { return {0u}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

// What a reference field may point to, so the loader knows how to resolve its text.
enum class RefKind { Object, Component, Asset };

// Type-erased access to one Ref<T> field (or one element of a list of them).
class RefBinder {
public:
    virtual ~RefBinder() = default;
    virtual RefKind kind() const = 0;
    virtual const char* targetType() const = 0;  // type name, for messages and asset lookup
    virtual bool bind(Object* candidate) = 0;    // true if the candidate has the right type
};

template <class T>
class RefBinderT final : public RefBinder {
public:
    explicit RefBinderT(Ref<T>& r) : ref_(r) {}
    RefKind kind() const override {
        if constexpr (std::is_same_v<T, SceneObject>) return RefKind::Object;
        else if constexpr (std::is_base_of_v<Component, T>) return RefKind::Component;
        else return RefKind::Asset;
    }
    const char* targetType() const override { return T::kTypeName; }
    bool bind(Object* candidate) override {
        if (auto* t = dynamic_cast<T*>(candidate)) { ref_ = Ref<T>(t); return true; }
        return false;
    }

private:
    Ref<T>& ref_;
};

// A list of references: the loader sizes it, then binds each element.
class RefListBinder {
public:
    virtual ~RefListBinder() = default;
    virtual void resize(size_t n) = 0;
    virtual RefBinder& element(size_t i) = 0;
};

template <class T>
class RefListBinderT final : public RefListBinder {
public:
    explicit RefListBinderT(std::vector<Ref<T>>& v) : list_(v) {}
    void resize(size_t n) override {
        list_.assign(n, Ref<T>{});
        binders_.clear();
        binders_.reserve(n);
        for (auto& r : list_) binders_.emplace_back(r);
    }
    RefBinder& element(size_t i) override { return binders_[i]; }

private:
    std::vector<Ref<T>>& list_;
    std::vector<RefBinderT<T>> binders_;
};

// An argument carried by a scene-wired call (UI event or clip event).
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;

// A call of a named method on the behaviours of an object, wired in scene data.
struct MethodCall {
    Ref<SceneObject> target;
    std::string method;
    MethodArg arg;
    void invoke() const;
};

class Fields {
public:
    virtual ~Fields() = default;
    virtual void value(std::string_view name, bool& v) = 0;
    virtual void value(std::string_view name, int& v) = 0;
    virtual void value(std::string_view name, float& v) = 0;
    virtual void value(std::string_view name, std::string& v) = 0;
    virtual void value(std::string_view name, Vec3& v) = 0;
    virtual void value(std::string_view name, Vec2& v) = 0;
    virtual void value(std::string_view name, Color& v) = 0;
    virtual void value(std::string_view name, LayerMask& v) = 0;
    virtual void value(std::string_view name, std::vector<int>& v) = 0;
    virtual void value(std::string_view name, std::vector<float>& v) = 0;
    virtual void value(std::string_view name, std::vector<std::string>& v) = 0;
    virtual void value(std::string_view name, std::vector<Vec3>& v) = 0;
    virtual void value(std::string_view name, std::vector<MethodCall>& v) = 0;
    virtual void reference(std::string_view name, RefBinder& binder) = 0;
    virtual void referenceList(std::string_view name, RefListBinder& binder) = 0;

    template <class T>
    void operator()(std::string_view name, T& v) { value(name, v); }
    template <class T>
    void operator()(std::string_view name, Ref<T>& r) {
        RefBinderT<T> b(r);
        reference(name, b);
    }
    template <class T>
    void operator()(std::string_view name, std::vector<Ref<T>>& list) {
        RefListBinderT<T> b(list);
        referenceList(name, b);
    }
};

}  // namespace engine
