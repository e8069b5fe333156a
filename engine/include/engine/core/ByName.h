#pragma once
// Reaching a behaviour by type and member name, for the one case where its class cannot be used:
// a type that a later subsystem writes. Where the class exists, include its header instead.
// Every (type, member) reached by name is declared once, at namespace scope, and so is every
// type that does not exist yet:
//   const engine::LaterType kPlayerFreeze{"PlayerFreeze", "endDay"};
//   const engine::FieldByName<bool> kFreezeOn{"PlayerFreeze", "freezeON", "endDay"};
//   kFreezeOn.write(gameController.get(), false);
// `hexma --check-scenes` checks the declarations (checkByNameDeclarations): a field or method
// the type does not declare, a field of another value type, a (type, member) declared twice, a
// type that is neither registered nor declared later, a later type that exists now.
// At run time a type that is not there yet makes the call a quiet no-op; a registered type the
// object lacks, or a member it lacks, is a loud miss (Wiring::miss).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FieldAccess.h"

namespace engine {

class SceneObject;

// One declaration, as the lint sees it.
struct ByNameDeclaration {
    enum class Member : uint8_t { Later, Type, Field, Method };
    Member member;
    const char* type;
    const char* name;  // the field or method; "" for Later and Type
    FieldKind kind;    // the field's value type
    const char* from;  // the code that reaches it
    static const std::vector<const ByNameDeclaration*>& all();
};

class ByNameBase {
public:
    ByNameBase(const ByNameBase&) = delete;
    ByNameBase& operator=(const ByNameBase&) = delete;
    const ByNameDeclaration& declaration() const { return decl_; }

protected:
    ByNameBase(ByNameDeclaration::Member m, const char* type, const char* name, FieldKind kind, const char* from);
    ~ByNameBase();
    // The component of the type on `o`; nullptr for a null object (no miss: an unset reference),
    // and for a missing component (a miss unless the type does not exist yet).
    Component* component(SceneObject* o) const;
    // Reports a member the component lacks (a type that exists, so the lint should have said so).
    void memberMissing() const;

private:
    ByNameDeclaration decl_;
    bool registered() const;
    mutable int8_t registered_ = -1;  // unknown until first asked (types register in main)
};

// A type not written yet: by-name access to it is allowed until it exists.
class LaterType final : public ByNameBase {
public:
    LaterType(const char* type, const char* from) : ByNameBase(ByNameDeclaration::Member::Later, type, "", FieldKind::None, from) {}
};

// A component found by its type name: to enable it or hand it on.
class TypeByName final : public ByNameBase {
public:
    TypeByName(const char* type, const char* from) : ByNameBase(ByNameDeclaration::Member::Type, type, "", FieldKind::None, from) {}
    Component* on(SceneObject* o) const { return component(o); }
    // Enables or disables it; false when there is none.
    bool enable(SceneObject* o, bool on = true) const;
};

template <class T>
class FieldByName final : public ByNameBase {
public:
    static_assert(fieldKindOf<T>() != FieldKind::None, "fields by name hold plain values");
    FieldByName(const char* type, const char* field, const char* from)
        : ByNameBase(ByNameDeclaration::Member::Field, type, field, fieldKindOf<T>(), from) {}
    // True when the field was written.
    bool write(SceneObject* o, const T& v) const { return write(component(o), v); }
    bool write(Component* c, const T& v) const {
        if (!c) return false;
        if (writeField(c, declaration().name, v)) return true;
        memberMissing();
        return false;
    }
    std::optional<T> read(SceneObject* o) const {
        Component* c = component(o);
        T v{};
        if (!c) return std::nullopt;
        if (readField(c, declaration().name, v)) return v;
        memberMissing();
        return std::nullopt;
    }
    T read(SceneObject* o, T fallback) const { return read(o).value_or(fallback); }
};

// A method the behaviour exposes by name (Behaviour::methods).
class MethodByName final : public ByNameBase {
public:
    MethodByName(const char* type, const char* method, const char* from)
        : ByNameBase(ByNameDeclaration::Member::Method, type, method, FieldKind::None, from) {}
    // True when it was called.
    bool call(SceneObject* o) const;
};

}  // namespace engine
