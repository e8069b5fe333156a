#include <algorithm>
#include <string>
#include <string_view>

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

// Visits one component's references and reports what breaks their rules.
class RuleChecker final : public ReferenceVisitor {
public:
    RuleChecker(const Placement& p, LoadReport& report) : p_(p), report_(report) {}

    void reference(std::string_view n, RefBinder& b) override {
        if (!checkReason(n, b.rule())) return;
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
    // An object field that expects a kind: the object must carry one of the named types.
    void checkKind(std::string_view field, RefBinder& b) {
        const char* carries = b.rule().carries;
        if (!carries || b.kind() != RefKind::Object) return;
        auto* obj = static_cast<SceneObject*>(b.target());
        bool known = true, found = false;
        eachTypeName(carries, [&](std::string_view type) {
            if (!ComponentRegistry::known(type)) {
                add(field, "expects an object carrying '" + std::string(type) + "', an unknown type");
                known = false;
            }
            if (obj->getComponent(type)) found = true;
        });
        if (known && !found) {
            // Built by appending: GCC 12's release build warns falsely (-Wrestrict) on the + chain.
            std::string what = "'";
            what += obj->path();
            what += "' is the wrong kind of object: it carries no ";
            what += carries;
            add(field, what);
        }
    }
};

}  // namespace

void checkReferenceRules(const std::vector<Placement>& placed, LoadReport& report) {
    for (const Placement& p : placed) {
        if (!p.component || !p.component->alive()) continue;
        RuleChecker check(p, report);
        p.component->fields(check);
    }
}

}  // namespace engine::io
