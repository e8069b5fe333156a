// The lint's checks of what the code reaches by name: scene names and tags, and by-name members.
#include <map>
#include <set>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ByName.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNames.h"
#include "engine/core/SceneObject.h"
#include "engine/io/ContentLint.h"

namespace engine::io {

// Counts objects per name and gathers tags from the live roots down, without asking whether an
// object is active, then holds this scene's declarations against both. Declarations marked as
// later are passed over.
void checkSceneNames(Engine& e, std::string_view scene, const std::string& label, LoadReport& report) {
    std::map<std::string, int, std::less<>> names;
    std::set<std::string, std::less<>> tags;
    // The lambda receives itself as an argument, since it has no name of its own to recurse by.
    auto walk = [&](auto& self, const SceneObject& o) -> void {
        ++names[o.name()];
        tags.insert(o.tag());
        for (const SceneObject* c : o.children()) self(self, *c);
    };
    for (const SceneObject* r : e.roots())
        if (!r->destroyed()) walk(walk, *r);
    for (const SceneName* n : SceneName::all()) {
        if (n->scene() != scene || n->expect() == SceneName::Expect::Later) continue;
        const std::string who = std::string(" (") + n->from() + " looks it up)";
        // A spawned object need not be in the scene yet, so its template asset is checked instead
        // and the name count is never consulted.
        if (n->expect() == SceneName::Expect::Spawned) {
            if (!e.asset("Template", n->templateName()))
                report.add(label, n->name(), "", "no template '" + n->templateName() + "' to spawn it from" + who);
            continue;
        }
        auto it = names.find(n->name());
        const int count = it == names.end() ? 0 : it->second;
        // Two objects named "Door" give a count of 2, which is reported only if the code expects
        // exactly one; a count of 0 is reported either way.
        if (count == 0) report.add(label, n->name(), "", "no object of this name" + who);
        else if (count > 1 && n->expect() == SceneName::Expect::One)
            report.add(label, n->name(), "", std::to_string(count) + " objects of this name, the code expects one" + who);
    }
    // One carrier is enough for a tag, so duplicates pass. The object column stays empty because
    // no object can be blamed.
    for (const SceneTag* t : SceneTag::all())
        if (t->scene() == scene && !t->later() && !tags.count(t->tag()))
            report.add(label, "", "tag", std::string("no object carries the tag '") + t->tag() + "' (" + t->from() +
                                             " looks for it)");
}

// Tests each by-name declaration against a real instance of its type, so the answers come from the
// component's own fields and methods.
void checkByNameDeclarations(LoadReport& report) {
    using Member = ByNameDeclaration::Member;
    // Gathered in a pass of its own because a member may be listed before the entry that declares
    // its type as later.
    std::set<std::string, std::less<>> later;
    for (const ByNameDeclaration* d : ByNameDeclaration::all())
        if (d->member == Member::Later) later.insert(d->type);
    // The instances need an object to sit on; a private engine keeps them out of the caller's
    // scene.
    Engine scratch;
    SceneObject& holder = scratch.createObjectInactiveBuild("ByNameCheck", nullptr);
    std::map<std::string, Component*, std::less<>> made;  // one instance per type
    std::map<std::string, const ByNameDeclaration*> seen;
    for (const ByNameDeclaration* d : ByNameDeclaration::all()) {
        const std::string what = std::string(d->type) + (*d->name ? std::string(".") + d->name : std::string());
        auto add = [&](const std::string& message) { report.add("code", d->from, what, message); };
        // The member kind leads the key, so a field and a method of the same name on one type do
        // not clash. The field's value kind is not part of it: the same field declared with two
        // kinds is reported as declared twice.
        const std::string key = std::to_string(static_cast<int>(d->member)) + what;
        if (auto [it, fresh] = seen.emplace(key, d); !fresh) {
            add(std::string("declared twice (also by ") + it->second->from + ")");
            continue;
        }
        const bool known = ComponentRegistry::known(d->type);
        if (d->member == Member::Later) {
            if (known) add("is declared a later type but exists now: drop the declaration and use the type");
            continue;
        }
        if (!known) {
            if (!later.count(d->type)) add(std::string("unknown type '") + d->type + "' (not registered, not declared later)");
            continue;
        }
        // A reference into the map, so an instance made here serves the type's later declarations
        // too.
        Component*& c = made[d->type];
        if (!c) c = ComponentRegistry::create(d->type, holder);
        if (!c) continue;
        if (d->member == Member::Field) {
            const FieldKind k = fieldKind(*c, d->name);
            if (k == FieldKind::None)
                add(std::string(d->type) + " declares no field '" + d->name + "'");
            else if (k != d->kind)
                add(std::string("is a ") + fieldKindName(k) + " field, reached as " + fieldKindName(d->kind));
        } else if (d->member == Member::Method) {
            // Only a Behaviour can list methods; for another component the list stays empty.
            Methods m;
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->methods(m);
            if (!m.find(d->name)) add(std::string(d->type) + " has no method '" + d->name + "'");
        }
    }
}

}  // namespace engine::io
