#pragma once
// Reads or writes one scene-settable field of a component by name, through its field list.
// This is how behaviours of different subsystems reach each other's public flags without
// including each other's headers. A missing component or field reads nothing and writes nothing.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

namespace detail {
// Visits a component's fields and copies the one field of the wanted name and type.
template <class T>
class OneField final : public Fields {
public:
    OneField(std::string_view name, T* read, const T* write) : name_(name), read_(read), write_(write) {}
    bool found = false;
    void value(std::string_view n, bool& v) override { visit(n, v); }
    void value(std::string_view n, int& v) override { visit(n, v); }
    void value(std::string_view n, float& v) override { visit(n, v); }
    void value(std::string_view n, std::string& v) override { visit(n, v); }
    void value(std::string_view n, Vec3& v) override { visit(n, v); }
    void value(std::string_view n, Vec2& v) override { visit(n, v); }
    void value(std::string_view n, Color& v) override { visit(n, v); }
    void value(std::string_view n, LayerMask& v) override { visit(n, v); }
    void value(std::string_view n, std::vector<int>& v) override { visit(n, v); }
    void value(std::string_view n, std::vector<float>& v) override { visit(n, v); }
    void value(std::string_view n, std::vector<std::string>& v) override { visit(n, v); }
    void value(std::string_view n, std::vector<Vec3>& v) override { visit(n, v); }
    void value(std::string_view n, std::vector<MethodCall>& v) override { visit(n, v); }
    void reference(std::string_view, RefBinder&) override {}
    void referenceList(std::string_view, RefListBinder&) override {}

private:
    std::string_view name_;
    T* read_;
    const T* write_;
    template <class U>
    void visit(std::string_view n, U& v) {
        if constexpr (std::is_same_v<U, T>) {
            if (found || n != name_) return;
            found = true;
            if (read_) *read_ = v;
            if (write_) v = *write_;
        }
    }
};
}  // namespace detail

// The kind of value a field holds, as its component lists it.
enum class FieldKind : uint8_t {
    None, Bool, Int, Float, String, Vec3, Vec2, Color, LayerMask,
    IntList, FloatList, StringList, Vec3List, Calls, Reference, ReferenceList
};
const char* fieldKindName(FieldKind k);  // "bool", "int", ... for messages
template <class T>
constexpr FieldKind fieldKindOf() {
    if constexpr (std::is_same_v<T, bool>) return FieldKind::Bool;
    else if constexpr (std::is_same_v<T, int>) return FieldKind::Int;
    else if constexpr (std::is_same_v<T, float>) return FieldKind::Float;
    else if constexpr (std::is_same_v<T, std::string>) return FieldKind::String;
    else if constexpr (std::is_same_v<T, Vec3>) return FieldKind::Vec3;
    else if constexpr (std::is_same_v<T, Vec2>) return FieldKind::Vec2;
    else if constexpr (std::is_same_v<T, Color>) return FieldKind::Color;
    else return FieldKind::None;
}
// What kind of field `field` is on the component; None when it lists no such field.
FieldKind fieldKind(Component& c, std::string_view field);

// True if the component has a field of that name and type; `out` then holds its value.
template <class T>
bool readField(Component* c, std::string_view field, T& out) {
    if (!c) return false;
    detail::OneField<T> f(field, &out, nullptr);
    c->fields(f);
    return f.found;
}

// True if the component has a field of that name and type, which now holds `v`.
template <class T>
bool writeField(Component* c, std::string_view field, const T& v) {
    if (!c) return false;
    detail::OneField<T> f(field, nullptr, &v);
    c->fields(f);
    return f.found;
}

}  // namespace engine
