#pragma once
// Scene-settable fields. Each component lists its fields once, by name, in fields(Fields&);
// the scene loader fills them from data and the lint checks scene files against them.
#include <initializer_list>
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

// How the content lint treats a reference field. A field is required unless it is declared
// optional, with a short reason why it may stay unset ("set by the options panel"). An object
// field may also say what kind of object it expects: one that carries a component of that type
// ("Footsteps"; alternatives as "AudioSource|Footsteps"), a group that holds other objects, or an
// object whose clip player knows the clips the code plays on it ("A|B": all of them).
//   f("headBob", headBob, engine::carrying<Footsteps>());
//   f("bedButtons", bedButtons, engine::group());
//   f("door1", door1, engine::playing("InnerdoorClose"));
//   f("elevator", elevator, engine::optional("a later subsystem's object").carrying("elevatorController"));
//   f("door7", door7, engine::optional("a wardrobe the doors add").named());
struct RefRule {
    const char* optionalReason = nullptr;  // set: the field may stay unset, and this says why
    const char* carries = nullptr;         // set: the object must carry a component of this type
    bool holds = false;                    // the object must have children (a group it switches)
    const char* clips = nullptr;           // set: the object's ClipPlayer must know these clips
    bool byName = false;                   // set: the scene's object of the field's name, once there is one
    constexpr bool required() const { return optionalReason == nullptr; }
    constexpr RefRule carrying(const char* typeName) const { return {optionalReason, typeName, holds, clips, byName}; }
    template <class T>
    constexpr RefRule carrying() const { return carrying(T::kTypeName); }
    constexpr RefRule group() const { return {optionalReason, carries, true, clips, byName}; }
    constexpr RefRule playing(const char* clipNames) const { return {optionalReason, carries, holds, clipNames, byName}; }
    // The field names its object (resetDay's "door7" is the door named "door7"): once the scene
    // has an object of the field's name, the field must point at it, even an optional one.
    constexpr RefRule named() const { return {optionalReason, carries, holds, clips, true}; }
};
constexpr RefRule required() { return {}; }
constexpr RefRule optional(const char* reason) { return {reason, nullptr, false, nullptr, false}; }
constexpr RefRule carrying(const char* typeName) { return {nullptr, typeName, false, nullptr, false}; }
constexpr RefRule group() { return {nullptr, nullptr, true, nullptr, false}; }
constexpr RefRule playing(const char* clipNames) { return {nullptr, nullptr, false, clipNames, false}; }
template <class T>
constexpr RefRule carrying() { return carrying(T::kTypeName); }

// Type-erased access to one Ref<T> field (or one element of a list of them).
class RefBinder {
public:
    explicit RefBinder(RefRule rule = {}) : rule_(rule) {}
    virtual ~RefBinder() = default;
    virtual RefKind kind() const = 0;
    virtual const char* targetType() const = 0;  // type name, for messages and asset lookup
    virtual bool bind(Object* candidate) = 0;    // true if the candidate has the right type
    virtual Object* target() const = 0;          // what it points at now, or nullptr
    const RefRule& rule() const { return rule_; }

private:
    RefRule rule_;
};

template <class T>
class RefBinderT final : public RefBinder {
public:
    explicit RefBinderT(Ref<T>& r, RefRule rule = {}) : RefBinder(rule), ref_(r) {}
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
    Object* target() const override { return ref_.get(); }

private:
    Ref<T>& ref_;
};

// A list of references: the loader sizes it, then binds each element. A required list needs at
// least one element, and every element it has must be set.
class RefListBinder {
public:
    explicit RefListBinder(RefRule rule = {}) : rule_(rule) {}
    virtual ~RefListBinder() = default;
    virtual void resize(size_t n) = 0;
    virtual size_t size() const = 0;
    virtual RefBinder& element(size_t i) = 0;  // valid for i < size()
    const RefRule& rule() const { return rule_; }

private:
    RefRule rule_;
};

template <class T>
class RefListBinderT final : public RefListBinder {
public:
    explicit RefListBinderT(std::vector<Ref<T>>& v, RefRule rule = {}) : RefListBinder(rule), list_(v) {}
    void resize(size_t n) override {
        list_.assign(n, Ref<T>{});
        binders_.clear();
    }
    size_t size() const override { return list_.size(); }
    RefBinder& element(size_t i) override {
        if (binders_.size() != list_.size()) {
            binders_.clear();
            binders_.reserve(list_.size());
            for (auto& r : list_) binders_.emplace_back(r, rule());
        }
        return binders_[i];
    }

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
    // A field that takes one of a few names. Any other name is reported through `invalid` and
    // leaves the field as it was, so a misspelt value is a problem line, not a silent default.
    void choice(std::string_view name, std::string& v, std::initializer_list<std::string_view> allowed) {
        std::string read = v;
        value(name, read);
        std::string names;
        for (std::string_view a : allowed) {
            if (read == a) {
                v = std::move(read);
                return;
            }
            names += (names.empty() ? "" : ", ") + std::string(a);
        }
        invalid(name, "unknown value '" + read + "' (one of " + names + ")");
    }
    // Readers of scene data report a bad value here; the other visitors have nothing to report.
    virtual void invalid(std::string_view name, const std::string& message) {
        (void)name;
        (void)message;
    }
    // A reference field: required unless the rule says optional (see RefRule).
    template <class T>
    void operator()(std::string_view name, Ref<T>& r, RefRule rule = {}) {
        RefBinderT<T> b(r, rule);
        reference(name, b);
    }
    template <class T>
    void operator()(std::string_view name, std::vector<Ref<T>>& list, RefRule rule = {}) {
        RefListBinderT<T> b(list, rule);
        referenceList(name, b);
    }
};

// A visitor of the reference fields alone: the plain values are passed over.
class ReferenceVisitor : public Fields {
public:
    void value(std::string_view, bool&) override {}
    void value(std::string_view, int&) override {}
    void value(std::string_view, float&) override {}
    void value(std::string_view, std::string&) override {}
    void value(std::string_view, Vec3&) override {}
    void value(std::string_view, Vec2&) override {}
    void value(std::string_view, Color&) override {}
    void value(std::string_view, LayerMask&) override {}
    void value(std::string_view, std::vector<int>&) override {}
    void value(std::string_view, std::vector<float>&) override {}
    void value(std::string_view, std::vector<std::string>&) override {}
    void value(std::string_view, std::vector<Vec3>&) override {}
    void value(std::string_view, std::vector<MethodCall>&) override {}
};

}  // namespace engine
