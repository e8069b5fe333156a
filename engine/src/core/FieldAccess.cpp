/*
 * Finds out what kind of value a component holds under a given field name. The component passes
 * its fields to a visitor, and the visitor looks only at the names: the overload chosen for the
 * field's C++ type supplies the kind, and the value itself is neither read nor changed. Each query
 * makes one fresh pass over the component, and a separate switch turns the resulting kind into a
 * short readable label.
 */
#include "engine/core/FieldAccess.h"

namespace engine {

namespace {
// Finds one field by name and notes its kind.
class KindFinder final : public Fields {
public:
    explicit KindFinder(std::string_view name) : name_(name) {}
    // Stays None when no field matches, so None is also the answer for an unknown name.
    FieldKind kind = FieldKind::None;
    void value(std::string_view n, bool&) override { note(n, FieldKind::Bool); }
    void value(std::string_view n, int&) override { note(n, FieldKind::Int); }
    void value(std::string_view n, float&) override { note(n, FieldKind::Float); }
    void value(std::string_view n, std::string&) override { note(n, FieldKind::String); }
    void value(std::string_view n, Vec3&) override { note(n, FieldKind::Vec3); }
    void value(std::string_view n, Vec2&) override { note(n, FieldKind::Vec2); }
    void value(std::string_view n, Color&) override { note(n, FieldKind::Color); }
    void value(std::string_view n, LayerMask&) override { note(n, FieldKind::LayerMask); }
    void value(std::string_view n, std::vector<int>&) override { note(n, FieldKind::IntList); }
    void value(std::string_view n, std::vector<float>&) override { note(n, FieldKind::FloatList); }
    void value(std::string_view n, std::vector<std::string>&) override { note(n, FieldKind::StringList); }
    void value(std::string_view n, std::vector<Vec3>&) override { note(n, FieldKind::Vec3List); }
    void value(std::string_view n, std::vector<MethodCall>&) override { note(n, FieldKind::Calls); }
    void reference(std::string_view n, RefBinder&) override { note(n, FieldKind::Reference); }
    void referenceList(std::string_view n, RefListBinder&) override { note(n, FieldKind::ReferenceList); }

private:
    // A view, not a copy: the text given to the constructor must outlive the finder. In fieldKind
    // the finder is a local, so the caller's text lasts long enough.
    std::string_view name_;
    void note(std::string_view n, FieldKind k) {
        // The first match wins, so a later field with the same name cannot change the answer. A
        // match does not stop the pass; the remaining fields are still offered and ignored.
        if (kind == FieldKind::None && n == name_) kind = k;
    }
};
}  // namespace

const char* fieldKindName(FieldKind k) {
    switch (k) {
        case FieldKind::None: return "none";
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::Vec3: return "[x, y, z]";
        case FieldKind::Vec2: return "[x, y]";
        case FieldKind::Color: return "colour";
        case FieldKind::LayerMask: return "layer mask";
        case FieldKind::IntList: return "int list";
        case FieldKind::FloatList: return "float list";
        case FieldKind::StringList: return "string list";
        case FieldKind::Vec3List: return "list of [x, y, z]";
        case FieldKind::Calls: return "list of calls";
        case FieldKind::Reference: return "reference";
        case FieldKind::ReferenceList: return "list of references";
    }
    // Reached only if k holds a number that none of the cases names. Leaving out a default label
    // lets compilers warn when a new kind has no case here.
    return "?";
}

FieldKind fieldKind(Component& c, std::string_view field) {
    KindFinder f(field);
    c.fields(f);
    return f.kind;
}

}  // namespace engine
