#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/io/ContentLint.h"

namespace engine::io {

namespace {

// The type names of a rule's "A|B" list.
template <class Fn>
void eachTypeName(std::string_view list, Fn fn) {
    while (!list.empty()) {
        size_t bar = list.find('|');
        fn(list.substr(0, bar));
        if (bar == std::string_view::npos) break;
        list.remove_prefix(bar + 1);
    }
}

// A message of several parts, appended (GCC 12's release build warns falsely, -Wrestrict, on
// some + chains of strings).
std::string message(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) out += p;
    return out;
}

// The names of the clips a clip player lists (its "clips" field of clip assets).
class ClipNames final : public ReferenceVisitor {
public:
    std::vector<std::string> names;
    void reference(std::string_view, RefBinder&) override {}
    void referenceList(std::string_view n, RefListBinder& b) override {
        if (n != "clips") return;
        for (size_t i = 0; i < b.size(); ++i)
            if (b.element(i).kind() == RefKind::Asset && b.element(i).target())
                names.push_back(static_cast<Asset*>(b.element(i).target())->name());
    }
};

// Visits one component's references and reports what breaks their rules.
class RuleChecker final : public ReferenceVisitor {
public:
    RuleChecker(const Placement& p, LoadReport& report, bool namedUnset) : p_(p), report_(report), namedUnset_(namedUnset) {}

    void reference(std::string_view n, RefBinder& b) override {
        if (!checkReason(n, b.rule())) return;
        if (b.rule().byName && b.kind() == RefKind::Object && !checkNamed(n, b)) return;
        if (!b.target()) {
            if (b.rule().required() && !given(n)) add(n, "required reference not set");
            return;
        }
        checkKind(n, b);
    }
    void referenceList(std::string_view n, RefListBinder& b) override {
        if (!checkReason(n, b.rule())) return;
        if (b.size() == 0) {
            if (b.rule().required() && !given(n)) add(n, "required reference list is empty");
            return;
        }
        // Elements that did not resolve were reported by the load.
        for (size_t i = 0; i < b.size(); ++i)
            if (b.element(i).target()) checkKind(std::string(n) + "[" + std::to_string(i) + "]", b.element(i));
    }

private:
    const Placement& p_;
    LoadReport& report_;
    bool namedUnset_;

    bool given(std::string_view n) const { return std::find(p_.given.begin(), p_.given.end(), n) != p_.given.end(); }
    void add(std::string_view field, const std::string& message) {
        report_.add(p_.file, p_.object, std::string(p_.component->typeName()) + "." + std::string(field), message);
    }
    bool checkReason(std::string_view n, const RefRule& r) {
        if (r.optionalReason && !*r.optionalReason) {
            add(n, "optional reference without a reason");
            return false;
        }
        return true;
    }
    // A field that names its object: the scene's object of that name, active or not, if any.
    // False when it reported a problem.
    bool checkNamed(std::string_view n, RefBinder& b) {
        SceneObject* named = nullptr;
        for (SceneObject* root : p_.component->object().engine().roots()) {
            named = root->name() == n ? root : root->findDescendant(n);
            if (named) break;
        }
        if (!named) return true;
        auto* target = static_cast<SceneObject*>(b.target());
        if (target == named || (!target && !namedUnset_)) return true;
        // Built by appending, as the message of the wrong kind below.
        std::string what;
        if (!target) {
            what = "'";
            what += named->path();
            what += "' is in the scene but not set here";
        } else {
            what = "points at '";
            what += target->path();
            what += "', not at the scene's '";
            what += named->path();
            what += "'";
        }
        add(n, what);
        return false;
    }
    // An object field that expects a kind: the object must carry one of the named types (and
    // have children, for a group).
    void checkKind(std::string_view field, RefBinder& b) {
        if (b.kind() != RefKind::Object) return;
        auto* obj = static_cast<SceneObject*>(b.target());
        if (b.rule().holds && obj->childCount() == 0)
            add(field, message({"'", obj->path(), "' is the wrong kind of object: an empty one, where a group is expected"}));
        if (const char* clips = b.rule().clips) checkClips(field, *obj, clips);
        const char* carries = b.rule().carries;
        if (!carries) return;
        bool known = true, found = false;
        eachTypeName(carries, [&](std::string_view type) {
            if (!ComponentRegistry::known(type)) {
                add(field, "expects an object carrying '" + std::string(type) + "', an unknown type");
                known = false;
            }
            if (obj->getComponent(type)) found = true;
        });
        if (known && !found) add(field, message({"'", obj->path(), "' is the wrong kind of object: it carries no ", carries}));
    }
    // The clips the code plays on the object: its clip player must know each one.
    void checkClips(std::string_view field, SceneObject& obj, std::string_view clips) {
        Component* player = obj.getComponent("ClipPlayer");
        if (!player) return add(field, message({"'", obj.path(), "' has no ClipPlayer to play ", clips}));
        ClipNames known;
        player->fields(known);
        eachTypeName(clips, [&](std::string_view clip) {
            if (std::find(known.names.begin(), known.names.end(), clip) == known.names.end())
                add(field, message({"the ClipPlayer of '", obj.path(), "' does not know the clip '", clip, "'"}));
        });
    }
};

}  // namespace

void checkReferenceRules(const std::vector<Placement>& placed, LoadReport& report, bool namedUnset) {
    for (const Placement& p : placed) {
        if (!p.component || !p.component->alive()) continue;
        RuleChecker check(p, report, namedUnset);
        p.component->fields(check);
    }
}

}  // namespace engine::io
