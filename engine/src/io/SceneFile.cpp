/*
 * Turns scene and template JSON into objects in an Engine, gathering problems in a LoadReport
 * rather than stopping at the first. For a scene, collectObjects flattens includes and generator
 * output into one list, buildObject creates objects and components while ValueReader fills plain
 * values, and extensions follow once the ordinary objects exist. RefReader binds references last,
 * so they may point forward or into other files. Context carries the report, current file and
 * roots through these steps. Parsed documents must outlive resolveAll, because pending components
 * point into them. checkAll builds content without activating it and adds rule checks.
 */
#include "engine/io/SceneFile.h"

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <map>
#include <set>
#include <sstream>

#include "JsonRead.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Wiring.h"
#include "engine/io/ContentLint.h"

namespace engine::io {

namespace fs = std::filesystem;
using json = nlohmann::json;

void LoadReport::add(std::string file, std::string object, std::string field, std::string message) {
    problems.push_back({std::move(file), std::move(object), std::move(field), std::move(message)});
}

// One line per problem with empty parts left out: file and message alone give "a.json: cannot open
// the file", while an object and a field are put between them when known.
std::string LoadReport::format() const {
    std::string out;
    for (auto& p : problems) {
        out += p.file;
        if (!p.object.empty()) out += ": " + p.object;
        if (!p.field.empty()) out += ": " + p.field;
        out += ": " + p.message + "\n";
    }
    return out;
}

namespace {

const char* jsonTypeName(const json& v) {
    // The integer test must come before the general number test, which is true for integers as
    // well.
    if (v.is_boolean()) return "bool";
    if (v.is_number_integer()) return "int";
    if (v.is_number()) return "float";
    if (v.is_string()) return "string";
    if (v.is_array()) return "list";
    if (v.is_object()) return "object";
    return "null";
}

// Where the file's references resolve: the scene's roots, or a template's own root.
struct Context {
    Engine& engine;
    // Changes as the load moves from file to file; problems are reported against its current
    // value, so code that switches it has to set it back or set it again before the next report.
    std::string file;
    LoadReport& report;
    // Grows while loadDoc builds, and is searched before the engine's own roots, so a name from
    // this load wins over the same name already present in the engine.
    std::vector<SceneObject*> roots;  // roots built from this file
    // When set, paths are followed from this object and the engine's roots are not searched.
    SceneObject* templateRoot = nullptr;
    std::vector<Placement>* placements = nullptr;  // filled for the content lint when set
    bool playing = false;  // a load for play (not a check): an asset that is not found is a loud miss
    int childDepth = 0;    // objects above the one being built

    // Follows a path such as "Player/Arm/Hand" one name at a time and gives null as soon as a step
    // is missing. In a scene the first name picks a root. In a template the whole path starts
    // below its root, so the same object is "Arm/Hand" there, and an empty path or "." means the
    // root itself.
    SceneObject* resolvePath(std::string_view path) const {
        // Cuts the first name off `rest`: "A/B/C" returns "A" and leaves "B/C". Without a slash it
        // returns everything and leaves `rest` empty, which ends the walk.
        auto next = [](std::string_view& rest) {
            size_t slash = rest.find('/');
            std::string_view head = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            return head;
        };
        std::string_view rest = path;
        SceneObject* cur = nullptr;
        if (templateRoot) {
            if (path.empty() || path == ".") return templateRoot;
            cur = templateRoot;
        } else {
            std::string_view head = next(rest);
            for (SceneObject* r : roots)
                if (r->name() == head) { cur = r; break; }
            if (!cur)
                for (SceneObject* r : engine.roots())
                    if (r->name() == head && !r->destroyed()) { cur = r; break; }
        }
        while (cur && !rest.empty()) cur = cur->findChild(next(rest));
        return cur;
    }
};

using jsonread::toColor;
using jsonread::toFloat;
using jsonread::toFloats;
using jsonread::toInt;

// Writes `out` only when all three numbers were read, so a caller's value survives bad input.
bool readVec3(const json& v, Vec3& out) {
    float f[3];
    if (!toFloats(v, f, 3)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

// Objects nested deeper than this under one root are left out with a problem: no scene of ours
// comes near it, and building deeper trees would only risk the stack.
constexpr int kMaxChildDepth = 48;
// Files one scene load may read through includes (the same file included twice counts twice).
constexpr int kMaxIncludes = 512;

// First pass: plain values. Records which keys the component knows.
class ValueReader final : public Fields {
public:
    ValueReader(const json& data, Context& ctx, std::string objectPath)
        : data_(data), ctx_(ctx), path_(std::move(objectPath)) {}
    std::vector<std::string> known;

    // In these overloads an absent key leaves the member as the component set it up, so defaults
    // live in the component. A value of the wrong kind is reported and a plain member likewise
    // keeps its default.
    void value(std::string_view n, bool& v) override {
        if (auto* j = take(n)) { if (j->is_boolean()) v = j->get<bool>(); else wrong(n, "bool", *j); }
    }
    void value(std::string_view n, int& v) override {
        if (auto* j = take(n)) if (!toInt(*j, v)) wrong(n, "int", *j);
    }
    void value(std::string_view n, float& v) override {
        if (auto* j = take(n)) if (!toFloat(*j, v)) wrong(n, "float", *j);
    }
    void value(std::string_view n, std::string& v) override {
        if (auto* j = take(n)) { if (j->is_string()) v = j->get<std::string>(); else wrong(n, "string", *j); }
    }
    void value(std::string_view n, Vec3& v) override {
        if (auto* j = take(n)) if (!readVec3(*j, v)) wrong(n, "[x, y, z]", *j);
    }
    void value(std::string_view n, Vec2& v) override {
        if (auto* j = take(n)) {
            float f[2];
            if (toFloats(*j, f, 2)) v = {f[0], f[1]};
            else wrong(n, "[x, y]", *j);
        }
    }
    void value(std::string_view n, Color& v) override {
        if (auto* j = take(n)) if (!toColor(*j, v)) wrong(n, "colour [r, g, b(, a)] or \"#rrggbb\"", *j);
    }
    void value(std::string_view n, LayerMask& v) override {
        auto* j = take(n);
        if (!j) return;
        if (j->is_number_integer()) {
            // An unsigned value above the signed 64-bit range would turn negative when cast.
            // Capping it at 2^32 = 4294967296 first keeps it positive and one past the largest
            // mask, 4294967295, so the range test below refuses it.
            const int64_t bits = j->is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(j->get<uint64_t>(), 1ull << 32))
                                                         : j->get<int64_t>();
            if (bits < 0 || bits > 0xFFFFFFFFll) return wrong(n, "layer names or a 32-bit mask", *j);
            v.bits = static_cast<uint32_t>(bits);
            return;
        }
        if (!j->is_array()) return wrong(n, "layer names or an int mask", *j);
        // Built aside and assigned at the end. An unknown name is reported and skipped, while the
        // known names beside it still count, so one known and one misspelt name give a mask with
        // one bit.
        LayerMask m;
        for (auto& e : *j) {
            int idx = e.is_string() ? Layers::index(e.get<std::string>()) : -1;
            if (idx < 0) {
                ctx_.report.add(ctx_.file, path_, std::string(n), "unknown layer " + e.dump());
                continue;
            }
            m.bits |= 1u << idx;
        }
        v = m;
    }
    void value(std::string_view n, std::vector<int>& v) override {
        list(n, v, "int list", [](const json& e, int& out) { return toInt(e, out); });
    }
    void value(std::string_view n, std::vector<float>& v) override {
        list(n, v, "float list", [](const json& e, float& out) { return toFloat(e, out); });
    }
    void value(std::string_view n, std::vector<std::string>& v) override {
        list(n, v, "string list", [](const json& e, std::string& out) {
            if (!e.is_string()) return false;
            out = e.get<std::string>();
            return true;
        });
    }
    void value(std::string_view n, std::vector<Vec3>& v) override {
        auto* j = take(n);
        if (!j) return;
        if (!j->is_array()) return wrong(n, "list of [x, y, z]", *j);
        v.clear();
        for (auto& e : *j) {
            Vec3 p;
            if (!readVec3(e, p)) return wrong(n, "list of [x, y, z]", *j);
            v.push_back(p);
        }
    }
    void value(std::string_view n, std::vector<MethodCall>& v) override {
        auto* j = take(n);
        if (!j) return;
        if (!j->is_array()) return wrong(n, "list of {\"target\", \"method\"}", *j);
        v.clear();
        for (auto& e : *j) {
            // The target is left for the second pass, since the object it names may not be built
            // yet. Here only the method has to be present and a string.
            if (!e.is_object() || !e.contains("method") || !e["method"].is_string())
                return wrong(n, "list of {\"target\", \"method\"}", *j);
            MethodCall c;
            c.method = e["method"].get<std::string>();
            // The number's spelling decides the type: 3 is stored as an int and 3.0 as a float. An
            // integer too large for int is reported rather than turned into a float, which could
            // lose digits. Without "arg" the call keeps its default argument.
            if (auto a = e.find("arg"); a != e.end()) {
                int i = 0;
                float f = 0;
                if (a->is_boolean()) c.arg = a->get<bool>();
                else if (a->is_number_integer() && toInt(*a, i)) c.arg = i;
                else if (!a->is_number_integer() && toFloat(*a, f)) c.arg = f;
                else if (a->is_string()) c.arg = a->get<std::string>();
                else return wrong(n, "list of {\"target\", \"method\", \"arg\": bool, int, float or string}", *j);
            }
            v.push_back(std::move(c));
        }
    }
    // Lets a component object to a value from inside fields(); the message is filed under this
    // object and field like the reader's own problems.
    void invalid(std::string_view n, const std::string& message) override {
        ctx_.report.add(ctx_.file, path_, std::string(n), message);
    }
    // Checks the shape only and leaves the binder alone. RefReader binds later and silently skips
    // values that are not strings, because they were reported or accepted as null here.
    void reference(std::string_view n, RefBinder&) override {
        if (auto* j = take(n)) if (!j->is_string() && !j->is_null()) wrong(n, "reference (a path or name)", *j);
    }
    void referenceList(std::string_view n, RefListBinder&) override {
        if (auto* j = take(n)) {
            if (!j->is_array()) return wrong(n, "list of references", *j);
            for (auto& e : *j)
                if (!e.is_string() && !e.is_null()) return wrong(n, "list of references", *j);
        }
    }

private:
    const json& data_;
    Context& ctx_;
    std::string path_;

    // Notes the name even when the data lacks the key, so after fields() `known` holds what the
    // component asked for and not just what the file gave. buildObject needs that to spot unknown
    // keys and suggest near names.
    const json* take(std::string_view n) {
        known.emplace_back(n);
        auto it = data_.find(std::string(n));
        return it == data_.end() ? nullptr : &*it;
    }
    void wrong(std::string_view n, const char* expected, const json& got) {
        // A number where a number belongs, but too large for it (1e39 for a float, 2^31 for an int).
        const std::string_view want = expected;
        // So 2.5 for an int still reads as a wrong type with "got float", while 2147483648 for an
        // int is reported as out of range.
        const bool range = (want == "int" && got.is_number_integer()) || (want == "float" && got.is_number());
        ctx_.report.add(ctx_.file, path_, std::string(n),
                        range ? std::string("number out of range for ") + expected + ": " + got.dump()
                              : std::string("wrong type: expected ") + expected + ", got " + jsonTypeName(got));
    }
    // Reads into a separate vector and moves it over at the end, so one bad element leaves the
    // component's default list whole instead of half replaced.
    template <class T, class Read>
    void list(std::string_view n, std::vector<T>& v, const char* what, Read read) {
        auto* j = take(n);
        if (!j) return;
        if (!j->is_array()) return wrong(n, what, *j);
        std::vector<T> out(j->size());
        for (size_t i = 0; i < out.size(); ++i)
            if (!read((*j)[i], out[i])) return wrong(n, what, *j);
        v = std::move(out);
    }
};

// What a missing asset of a type is called in a wiring miss.
std::string assetWhat(std::string_view type) {
    // These types have a name of their own in the message; the rest fall through to the type name
    // with a small first letter, so "Material" would become "material".
    if (type == "AnimationClip") return "clip";
    if (type == "AudioClip") return "sound";
    if (type == "Template") return "template";
    std::string s(type);
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

// Second pass, once every object of the file exists: references.
class RefReader final : public ReferenceVisitor {
public:
    RefReader(const json& data, Context& ctx, std::string objectPath)
        : data_(data), ctx_(ctx), path_(std::move(objectPath)) {}
    using ReferenceVisitor::value;
    void value(std::string_view n, std::vector<MethodCall>& v) override {
        auto it = data_.find(std::string(n));
        // A list ValueReader gave up on is shorter than the JSON, so the sizes differ and it is
        // skipped without a second report. Equal sizes also mean each entry passed the first pass,
        // so it is an object with a string method and index i means the same call on both sides.
        if (it == data_.end() || !it->is_array() || it->size() != v.size()) return;
        for (size_t i = 0; i < v.size(); ++i) {
            const json& e = (*it)[i];
            // A missing target becomes the empty path, which inside a template stands for the
            // template's root.
            std::string target = e.contains("target") && e["target"].is_string() ? e["target"].get<std::string>() : "";
            SceneObject* o = ctx_.resolvePath(target);
            if (!o) {
                ctx_.report.add(ctx_.file, path_, std::string(n), "unresolved reference '" + target + "'");
                continue;
            }
            // Set before the method check, so a misspelt method is reported but the call still has
            // its target.
            v[i].target = o;
            if (!hasMethod(*o, v[i].method))
                ctx_.report.add(ctx_.file, path_, std::string(n),
                                "no behaviour on '" + target + "' has a method '" + v[i].method + "'");
        }
    }
    void reference(std::string_view n, RefBinder& b) override {
        auto it = data_.find(std::string(n));
        if (it == data_.end() || !it->is_string()) return;
        resolve(n, it->get<std::string>(), b);
    }
    void referenceList(std::string_view n, RefListBinder& b) override {
        auto it = data_.find(std::string(n));
        if (it == data_.end() || !it->is_array()) return;
        // The binder gets one slot per JSON entry. A null entry is passed over but keeps its
        // place, so the positions of later references match the file.
        b.resize(it->size());
        for (size_t i = 0; i < it->size(); ++i)
            if ((*it)[i].is_string()) resolve(n, (*it)[i].get<std::string>(), b.element(i));
    }

private:
    const json& data_;
    Context& ctx_;
    std::string path_;

    static bool hasMethod(SceneObject& o, const std::string& method) {
        // Methods are checked without calling them: build each behaviour's table.
        for (auto& c : o.components())
            if (auto* beh = dynamic_cast<Behaviour*>(c.get())) {
                Methods m;
                beh->methods(m);
                if (m.find(method)) return true;
            }
        return false;
    }

    // Looks the text up according to the binder's kind and lets bind() decide whether the thing
    // found fits. A failed lookup and a refused bind share one report at the end, except for an
    // object without a suitable component, which gets a message of its own.
    void resolve(std::string_view field, const std::string& text, RefBinder& b) {
        bool ok = false;
        switch (b.kind()) {
            case RefKind::Object:
                if (SceneObject* o = ctx_.resolvePath(text)) ok = b.bind(o);
                break;
            case RefKind::Component:
                if (SceneObject* o = ctx_.resolvePath(text)) {
                    // Takes the first component the binder accepts, so with two of the same type
                    // the earlier one in the object's list is bound.
                    for (auto& c : o->components())
                        if (b.bind(c.get())) { ok = true; break; }
                    if (!ok) {
                        ctx_.report.add(ctx_.file, path_, std::string(field),
                                        "'" + text + "' has no " + b.targetType());
                        return;
                    }
                }
                break;
            case RefKind::Asset:
                if (Asset* a = ctx_.engine.asset(b.targetType(), text)) ok = b.bind(a);
                break;
        }
        if (ok) return;
        ctx_.report.add(ctx_.file, path_, std::string(field), "unresolved reference '" + text + "' (" + b.targetType() + ")");
        // During play a missing asset is also passed to Wiring; a check leaves it in the report
        // alone.
        if (ctx_.playing && b.kind() == RefKind::Asset)
            Wiring::miss(assetWhat(b.targetType()), text, path_ + "." + std::string(field), false);
    }
};

// A component whose plain values are read and whose references are still open. `data` points into
// a parsed document, so that document must stay alive and unmoved until resolveAll has run. `file`
// is kept because components from several files wait in one list.
struct PendingComponent {
    Component* component;
    const json* data;
    std::string path;
    std::string file;
};

// "extend" is listed because an extension entry goes through buildObject with that key still in
// it.
const std::set<std::string, std::less<>> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                                        "scale", "components", "children", "extend"};

void buildObject(Context& ctx, const json& j, SceneObject& obj, const std::string& path,
                 std::vector<PendingComponent>& pending);

// Creates one object and, through buildObject, what lies under it. Returns null when the entry is
// not an object or lies too deep. A missing name is reported but the object is still built, so
// problems inside it come to light in the same run.
SceneObject* buildChild(Context& ctx, const json& j, SceneObject* parent, const std::string& parentPath,
                        std::vector<PendingComponent>& pending) {
    if (!j.is_object()) {
        ctx.report.add(ctx.file, parentPath, "", "an object must be a JSON object");
        return nullptr;
    }
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    if (name.empty()) ctx.report.add(ctx.file, parentPath, "name", "object without a name");
    // A scene root is built with childDepth 0, its children with 1, and so on. The 48th level has
    // 47 and is built; the 49th has 48 and is refused before anything is created for it.
    if (ctx.childDepth >= kMaxChildDepth) {
        ctx.report.add(ctx.file, parentPath, "children",
                       "objects nested deeper than " + std::to_string(kMaxChildDepth) + " levels; '" + name +
                           "' and what lies under it are left out");
        return nullptr;
    }
    // Created without being activated; loadDoc does that for whole roots once references are
    // bound.
    SceneObject& o = ctx.engine.createObjectInactiveBuild(name, parent);
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ++ctx.childDepth;
    buildObject(ctx, j, o, path, pending);
    --ctx.childDepth;
    return &o;
}

// Applies one JSON object to an object that already exists, which lets ordinary objects,
// extensions and template roots share it. Bad values are reported and skipped, so one mistake does
// not hide the next. Components come before children, and both add to `pending`, leaving
// references for later.
void buildObject(Context& ctx, const json& j, SceneObject& obj, const std::string& path,
                 std::vector<PendingComponent>& pending) {
    for (auto& [k, v] : j.items())
        if (!kObjectKeys.count(k)) {
            const std::string near = nearestName(k, {kObjectKeys.begin(), kObjectKeys.end()});
            ctx.report.add(ctx.file, path, k,
                           "unknown object key" + (near.empty() ? std::string() : " (did you mean '" + near + "'?)"));
        }
    // Null means the key is absent, in which case the object keeps its present setting.
    auto get = [&](const char* k) -> const json* {
        auto it = j.find(k);
        return it == j.end() ? nullptr : &*it;
    };
    if (auto* t = get("tag")) { if (t->is_string()) obj.setTag(t->get<std::string>()); else ctx.report.add(ctx.file, path, "tag", "wrong type: expected string"); }
    if (auto* l = get("layer")) {
        // Both a layer name and an index are accepted. Whatever cannot be read ends up as -1, so
        // one range test covers unknown names, wrong types and indexes outside 0 to 31.
        int idx = -1;
        if (l->is_string()) idx = Layers::index(l->get<std::string>());
        else if (!toInt(*l, idx)) idx = -1;
        if (idx < 0 || idx > 31) ctx.report.add(ctx.file, path, "layer", "unknown layer " + l->dump());
        else obj.setLayer(idx);
    }
    if (auto* a = get("active")) { if (a->is_boolean()) obj.setActive(a->get<bool>()); else ctx.report.add(ctx.file, path, "active", "wrong type: expected bool"); }
    Vec3 v;
    if (auto* p = get("position")) { if (readVec3(*p, v)) obj.setLocalPosition(v); else ctx.report.add(ctx.file, path, "position", "wrong type: expected [x, y, z]"); }
    if (auto* r = get("rotation")) { if (readVec3(*r, v)) obj.setLocalEulerAngles(v); else ctx.report.add(ctx.file, path, "rotation", "wrong type: expected Euler angles [x, y, z] in degrees"); }
    if (auto* s = get("scale")) {
        // A single number scales evenly, so 2 becomes (2, 2, 2); otherwise three numbers are
        // expected.
        float k = 1;
        if (toFloat(*s, k)) obj.setLocalScale(Vec3::one() * k);
        else if (readVec3(*s, v)) obj.setLocalScale(v);
        else ctx.report.add(ctx.file, path, "scale", "wrong type: expected [x, y, z] or a number");
    }
    if (auto* comps = get("components")) {
        if (!comps->is_array()) ctx.report.add(ctx.file, path, "components", "wrong type: expected a list");
        else
            for (auto& c : *comps) {
                // An entry that is not an object or lacks a string type gives an empty type and is
                // reported like an unknown one. It is skipped entirely, fields included.
                std::string type = c.is_object() && c.contains("type") && c["type"].is_string() ? c["type"].get<std::string>() : "";
                Component* comp = type.empty() ? nullptr : ComponentRegistry::create(type, obj);
                if (!comp) {
                    std::string near = nearestName(type, ComponentRegistry::names());
                    ctx.report.add(ctx.file, path, "", "unknown behaviour type '" + type + "'" +
                                   (near.empty() ? "" : " (did you mean '" + near + "'?)"));
                    continue;
                }
                if (auto e = c.find("enabled"); e != c.end()) {
                    if (e->is_boolean()) comp->setEnabled(e->get<bool>());
                    else ctx.report.add(ctx.file, path, type + ".enabled", "wrong type: expected bool");
                }
                // The call to fields() has to come before the loop below, because it fills
                // reader.known. "type" and "enabled" are handled here rather than by the
                // component, so the loop passes over them.
                ValueReader reader(c, ctx, path);
                comp->fields(reader);
                for (auto& [k, val] : c.items()) {
                    if (k == "type" || k == "enabled") continue;
                    if (std::find(reader.known.begin(), reader.known.end(), k) != reader.known.end()) continue;
                    std::string near = nearestName(k, reader.known);
                    ctx.report.add(ctx.file, path, type + "." + k,
                                   "unknown field" + (near.empty() ? std::string() : " (did you mean '" + near + "'?)"));
                }
                std::vector<std::string> bad;
                // Runs after the values are read, so the component judges what the file gave
                // together with its own defaults.
                comp->validate(bad);
                for (const std::string& b : bad) {
                    // A message of the form "field: text" is split at its first colon. For a type
                    // Mover, "speed: too low" is reported on "Mover.speed" as "too low", with one
                    // space after the colon dropped. Without a colon the whole text is the message
                    // and no field is named.
                    size_t colon = b.find(':');
                    std::string field = colon == std::string::npos ? "" : type + "." + b.substr(0, colon);
                    std::string what = colon == std::string::npos ? b : b.substr(colon + 1 + (b.size() > colon + 1 && b[colon + 1] == ' '));
                    ctx.report.add(ctx.file, path, field, "bad value: " + what);
                }
                // Queued even when some values were bad, so its references are still bound and
                // checked. `c` is an element of the document itself, not a copy, which keeps the
                // pointer valid.
                pending.push_back({comp, &c, path, ctx.file});
            }
    }
    if (auto* kids = get("children")) {
        if (!kids->is_array()) ctx.report.add(ctx.file, path, "children", "wrong type: expected a list");
        else
            for (auto& k : *kids) buildChild(ctx, k, &obj, path, pending);
    }
}

// Adds components and children to an object made elsewhere. Both refusals happen before anything
// is built, so a rejected extension leaves its target unchanged.
void extendObject(Context& ctx, const json& j, std::vector<PendingComponent>& pending) {
    const json& target = j["extend"];
    std::string path = target.is_string() ? target.get<std::string>() : "";
    SceneObject* obj = path.empty() ? nullptr : ctx.resolvePath(path);
    if (!obj) {
        ctx.report.add(ctx.file, path, "extend", "no object '" + path + "' to extend");
        return;
    }
    // Keys such as "position" would otherwise be applied by buildObject and overwrite the existing
    // object's settings.
    for (auto& [k, v] : j.items())
        if (k != "extend" && k != "components" && k != "children") {
            ctx.report.add(ctx.file, path, k, "an extension may only add components and children");
            return;
        }
    // Components keep pointing into `j` until references are resolved; `j` outlives the load.
    buildObject(ctx, j, *obj, path, pending);
}

// The keys of a component's data that give a value (a null or an empty list gives none).
Placement placementOf(Component* c, const json& data, const std::string& file, const std::string& path) {
    // `given` tells the reference rules which fields the file filled in. "type" and "enabled" are
    // left out because the loader reads them, not the component. An empty string counts as given.
    Placement p{c, file, path, {}};
    for (auto& [k, v] : data.items())
        if (!v.is_null() && !(v.is_array() && v.empty()) && k != "type" && k != "enabled") p.given.push_back(k);
    return p;
}

// Must run once no more objects will be added, so a reference can reach children brought in by an
// extension. It calls fields() a second time on each component, now with a visitor that binds.
void resolveAll(Context& ctx, std::vector<PendingComponent>& pending) {
    const std::string file = ctx.file;
    for (auto& p : pending) {
        ctx.file = p.file;  // a reference is reported against the file that wrote it
        RefReader refs(*p.data, ctx, p.path);
        p.component->fields(refs);
    }
    ctx.file = file;
    // Placements are collected after the loop, when the references they will be checked for have
    // been bound.
    if (ctx.placements)
        for (auto& p : pending) ctx.placements->push_back(placementOf(p.component, *p.data, p.file, p.path));
}

// A failure marks the report fatal, meaning there is no document to build from. Callers for which
// the file is optional have to clear that flag themselves, as includeFile does.
bool readJsonFile(const std::string& path, json& out, LoadReport& report) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report.add(path, "", "", "cannot open the file");
        report.fatal = true;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    // Either failure leaves its text in `error` and falls through to the single report below; a
    // successful parse returns from inside the chain.
    if (!in.good() && !in.eof()) error = "cannot read the file";
    else if (!jsonread::parse(ss.str(), out, error)) {}
    else return true;
    report.add(path, "", "", error);
    report.fatal = true;
    return false;
}

// One entry of the flattened object list. `file` keeps the source name, since entries from several
// files sit side by side.
struct FileObject {
    const json* data;
    std::string file;
};

// The documents one load has read. A deque: `FileObject`s point into documents read earlier
// while later ones are added.
struct Documents : std::deque<json> {
    std::vector<std::string> chain;  // the files being included, outermost first
    int includes = 0;                // include entries read so far
};

// How a file is named in the include chain: its canonical path when it exists.
std::string fileIdentity(const std::string& path) {
    // Different spellings of one path, such as "a/./b.json" and "a/b.json", compare equal this
    // way, and symbolic links are followed. If the lookup fails the path is used as written.
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

std::map<std::string, SceneGenerator, std::less<>>& generators() {
    // A local static is constructed on first use, so a generator may be registered during static
    // initialisation in another source file, whichever runs first.
    static std::map<std::string, SceneGenerator, std::less<>> all;
    return all;
}

// Declared ahead because collectObjects, includeFile and expandGenerator call one another.
void collectObjects(Context& ctx, const json& doc, const std::string& label, const std::string& includeDir,
                    std::vector<FileObject>& objects, Documents& keep, int depth);

// {"generate": KIND, "file": PATH, "name": NAME}: the generator's objects take the entry's place.
void expandGenerator(Context& ctx, const json& entry, const std::string& label, const std::string& includeDir,
                     std::vector<FileObject>& objects, Documents& keep, int depth) {
    // Unknown keys are reported but do not stop the entry from being expanded.
    for (auto& [k, v] : entry.items())
        if (k != "generate" && k != "file" && k != "name")
            ctx.report.add(label, "", k, "unknown generator key (a generator entry has generate, file, name)");
    auto str = [&](const char* k) {
        auto it = entry.find(k);
        return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    std::string kind = str("generate"), rel = str("file");
    auto gen = generators().find(kind);
    if (gen == generators().end()) {
        ctx.report.add(label, "", "generate", "no scene generator '" + kind + "'");
        return;
    }
    // The emptiness test must stay first, since rel[0] is read after it. The depth limit ends
    // generators whose output asks for generators again.
    if (rel.empty() || rel.find("..") != std::string::npos || rel[0] == '/' || depth > 8) {
        ctx.report.add(label, "", "file", "a generator file must lie inside the scenes folder: '" + rel + "'");
        return;
    }
    std::string path = includeDir + "/" + rel;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ctx.report.add(path, "", "", "cannot open the file");
        return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The generator gets the file's text and works out its format itself. What it returns is JSON
    // text, and its own problems are reported even when that text turns out to be usable.
    GeneratorOutput out = gen->second(GeneratorInput{rel, ss.str(), str("name")});
    for (auto& p : out.problems) ctx.report.add(path, "", "", p);
    // Parsed straight into its final place in `keep`, because the collected objects will point
    // into it. On failure the slot is removed, which is harmless while nothing points there.
    keep.emplace_back();
    if (std::string error; !jsonread::parse(out.sceneJson, keep.back(), error)) {
        ctx.report.add(path, "", "", "generator '" + kind + "' made unreadable objects: " + error);
        keep.pop_back();
        return;
    }
    // The output is treated like a scene file, so it may hold includes and further generator
    // entries. Includes are still looked up from the same folder.
    collectObjects(ctx, keep.back(), path, includeDir, objects, keep, depth + 1);
}

// One entry of a file's include list: read and collected once it is known to stay inside the
// scenes folder, not to close a cycle and to stay within the nesting and count limits.
void includeFile(Context& ctx, const std::string& rel, const std::string& label, const std::string& includeDir,
                 std::vector<FileObject>& objects, Documents& keep, int depth) {
    if (rel.empty() || rel.find("..") != std::string::npos || rel[0] == '/') {
        ctx.report.add(label, "", "include", "include must stay inside the scenes folder: '" + rel + "'");
        return;
    }
    // The scene itself has depth 0 and passes depth + 1 down, so includes may nest eight deep and
    // an include written in the eighth file is refused.
    if (depth >= 8) {
        ctx.report.add(label, "", "include", "includes nested deeper than 8 files; '" + rel + "' is left out");
        return;
    }
    // Counted across the whole load. The 512th include is still read; the 513th is reported and
    // later ones are dropped silently, so one runaway scene does not flood the report.
    if (++keep.includes > kMaxIncludes) {
        if (keep.includes == kMaxIncludes + 1)
            ctx.report.add(label, "", "include", "more than " + std::to_string(kMaxIncludes) +
                                                     " files included in one scene; the rest are left out");
        return;
    }
    const std::string p = includeDir + "/" + rel;
    const std::string id = fileIdentity(p);
    // The outermost file goes in when the first include is met and stays, so a file that includes
    // the scene itself is caught too.
    if (keep.chain.empty()) keep.chain.push_back(fileIdentity(label));
    // The chain holds only files still being read, so including one file twice side by side is
    // allowed and builds its objects twice.
    if (std::find(keep.chain.begin(), keep.chain.end(), id) != keep.chain.end()) {
        std::string cycle;
        // Starts at 1 to leave out the outermost file. If a.json includes b.json and b.json
        // includes a.json, the text reads "a.json -> b.json -> a.json includes a file that
        // includes it".
        for (size_t i = 1; i < keep.chain.size(); ++i) cycle += fs::path(keep.chain[i]).filename().string() + " -> ";
        ctx.report.add(label, "", "include", "include cycle: " + cycle + rel + " includes a file that includes it");
        return;
    }
    keep.emplace_back();
    if (!readJsonFile(p, keep.back(), ctx.report)) {
        // An unreadable include costs only its own objects. The problem stays in the report, but
        // the load as a whole goes on.
        ctx.report.fatal = false;
        keep.pop_back();
        return;
    }
    // Inner includes change ctx.file again, so the name is put back once this file's objects are
    // collected.
    const std::string saved = ctx.file;
    ctx.file = p;
    keep.chain.push_back(id);
    collectObjects(ctx, keep.back(), p, includeDir, objects, keep, depth + 1);
    keep.chain.pop_back();
    ctx.file = saved;
}

// Appends a document's objects to `objects` without building anything. Includes go first, so with
// include a.json holding A and an own object X the order is A, X, and roots are built in that
// order. The entries are pointers into `doc`, which the caller must keep alive.
void collectObjects(Context& ctx, const json& doc, const std::string& label, const std::string& includeDir,
                    std::vector<FileObject>& objects, Documents& keep, int depth) {
    if (!doc.is_object()) {
        ctx.report.add(label, "", "", "a scene file must be a JSON object");
        return;
    }
    for (auto& [k, v] : doc.items())
        if (k != "objects" && k != "include" && k != "layers")
            ctx.report.add(label, "", k, "unknown scene key");
    if (auto inc = doc.find("include"); inc != doc.end()) {
        if (!inc->is_array()) ctx.report.add(label, "", "include", "wrong type: expected a list of files");
        else
            for (auto& f : *inc) {
                if (!f.is_string()) { ctx.report.add(label, "", "include", "bad include " + f.dump()); continue; }
                includeFile(ctx, f.get<std::string>(), label, includeDir, objects, keep, depth);
            }
    }
    if (auto objs = doc.find("objects"); objs != doc.end()) {
        if (!objs->is_array()) ctx.report.add(label, "", "objects", "wrong type: expected a list");
        else
            for (auto& o : *objs) {
                // Entries of other kinds are passed on unchecked: buildChild rejects those that
                // are not objects, and loadDoc picks out the extensions.
                if (o.is_object() && o.contains("generate")) expandGenerator(ctx, o, label, includeDir, objects, keep, depth);
                else objects.push_back({&o, label});
            }
    }
}

}  // namespace

// Registering the same kind again replaces the earlier generator.
void registerSceneGenerator(const std::string& kind, SceneGenerator generator) {
    generators()[kind] = std::move(generator);
}

namespace {
// Runs a whole load in a fixed order: collect, build roots, apply extensions, bind references,
// activate. `doc` and `keep` both live until the end, which the pointers in `pending` depend on.
// With `activate` false the objects stay built but not started.
LoadReport loadDoc(Engine& e, const json& doc, const std::string& label, const std::string& includeDir,
                   bool activate, std::vector<Placement>* placements = nullptr) {
    LoadReport report;
    // A load that collects placements is a check, so it does not count as playing even if
    // activation is asked for.
    Context ctx{e, label, report, {}, nullptr, placements, activate && !placements};
    std::vector<FileObject> objects;
    Documents keep;
    collectObjects(ctx, doc, label, includeDir, objects, keep, 0);
    std::vector<PendingComponent> pending;
    for (const FileObject& o : objects) {
        // Extensions wait until the ordinary objects exist, so an included file may extend an
        // object that is written after it.
        if (o.data->is_object() && o.data->contains("extend")) continue;
        ctx.file = o.file;
        if (SceneObject* r = buildChild(ctx, *o.data, nullptr, "", pending)) ctx.roots.push_back(r);
    }
    // Part files may add components and children to objects made elsewhere: {"extend": "Player", ...}.
    // An extension may reach into what another one added, so those whose object is not there yet
    // wait for the next pass; what is still missing when a pass adds nothing is reported.
    std::vector<const FileObject*> waiting;
    for (const FileObject& o : objects)
        if (o.data->is_object() && o.data->contains("extend")) waiting.push_back(&o);
    // Suppose one entry extends "Base/Arm/Tool" and a later one adds Arm with Tool to "Base". The
    // first pass puts the first entry off and applies the second; the next pass applies the first.
    // A pass with progress shortens the list and one without ends the loop, so it terminates.
    for (bool progress = true; progress && !waiting.empty();) {
        progress = false;
        std::vector<const FileObject*> later;
        for (const FileObject* o : waiting) {
            const json& target = (*o->data)["extend"];
            // A target that is not a string can never resolve, so it is not put off: extendObject
            // reports it at once and it leaves the list.
            if (target.is_string() && !ctx.resolvePath(target.get<std::string>())) {
                later.push_back(o);
                continue;
            }
            ctx.file = o->file;
            extendObject(ctx, *o->data, pending);
            progress = true;
        }
        waiting.swap(later);
    }
    // Nothing can supply these targets any more, so the call is made for the report it produces.
    for (const FileObject* o : waiting) {
        ctx.file = o->file;
        extendObject(ctx, *o->data, pending);
    }
    ctx.file = label;
    resolveAll(ctx, pending);
    // Last on purpose: code that runs on activation finds the references already bound and the
    // whole tree in place.
    if (activate)
        for (SceneObject* r : ctx.roots) e.activateBuilt(*r);
    return report;
}

// Builds a template's object tree into `root` and resolves its references inside the tree.
void buildTemplate(const json& doc, const std::string& path, const std::string& name, SceneObject& root,
                   LoadReport& report, std::vector<Placement>* placements = nullptr, bool playing = false) {
    // Passing the root as templateRoot keeps references within this tree, so copies of a template
    // do not bind to each other's parts.
    Context ctx{root.engine(), path, report, {}, &root, placements, playing};
    std::vector<PendingComponent> pending;
    // A copy, because the caller's document serves for further instances. The pending components
    // point into `body`, so it has to live until resolveAll returns.
    json body = doc;
    body.erase("name");
    // The name comes from the caller rather than the file, whose "name" was removed above and has
    // no effect.
    root.setName(name);
    buildObject(ctx, body, root, name, pending);
    resolveAll(ctx, pending);
}
}  // namespace

namespace {
// A text that does not parse gives a fatal report and leaves the engine untouched, as an
// unreadable file does in loadSceneFile.
LoadReport loadText(Engine& e, std::string_view text, const std::string& label, const std::string& includeDir,
                    bool activate, std::vector<Placement>* placed) {
    json doc;
    if (std::string error; !jsonread::parse(text, doc, error)) {
        LoadReport report;
        report.add(label, "", "", error);
        report.fatal = true;
        return report;
    }
    return loadDoc(e, doc, label, includeDir, activate, placed);
}
}  // namespace

LoadReport loadSceneText(Engine& e, std::string_view text, const std::string& label, const std::string& includeDir,
                         bool activate) {
    return loadText(e, text, label, includeDir, activate, nullptr);
}

// Includes and generator files are looked up in the folder the scene file lies in.
LoadReport loadSceneFile(Engine& e, const std::string& path, bool activate) {
    LoadReport report;
    json doc;
    if (!readJsonFile(path, doc, report)) return report;
    return loadDoc(e, doc, path, fs::path(path).parent_path().string(), activate);
}

// Builds the scene without activating it, and fills `placed` with each component and the fields
// its file gave, for the reference rules to examine.
LoadReport loadSceneFileForCheck(Engine& e, const std::string& path, std::vector<Placement>& placed) {
    LoadReport report;
    json doc;
    if (!readJsonFile(path, doc, report)) return report;
    return loadDoc(e, doc, path, fs::path(path).parent_path().string(), false, &placed);
}

LoadReport loadSceneTextForCheck(Engine& e, std::string_view text, const std::string& label,
                                 std::vector<Placement>& placed) {
    return loadText(e, text, label, {}, false, &placed);
}

// Reads the file once and returns a template whose builder keeps the parsed document. Null means
// the report holds the reason. Only the outer shape is tested here; unknown types, fields and
// references show up when an instance is built.
std::unique_ptr<Template> loadTemplateFile(const std::string& path, const std::string& name, LoadReport& report) {
    // Shared, since the builder outlives this call and is run per instance; the document lives as
    // long as a copy of the builder does.
    auto doc = std::make_shared<json>();
    if (!readJsonFile(path, *doc, report)) return nullptr;
    if (!doc->is_object()) {
        report.add(path, "", "", "a template must be one object");
        return nullptr;
    }
    return std::make_unique<Template>(name, [doc, path, name](SceneObject& root) {
        LoadReport r;
        buildTemplate(*doc, path, name, root, r, nullptr, true);
        // Building an instance has no report to return, so its problems go to the log.
        for (auto& p : r.problems) Log::warn(p.file + ": " + p.object + ": " + p.field + ": " + p.message);
    });
}

void installLoaders(Engine& e) {
    // A local copy that both loaders capture by value, so they do not depend on the engine's
    // string.
    std::string assets = e.assetsDir();
    e.setSceneLoader([assets](Engine& eng, const std::string& name) {
        std::string path = assets + "/scenes/" + name + ".json";
        LoadReport r = loadSceneFile(eng, path, true);
        for (auto& p : r.problems) {
            std::string line = p.file + (p.object.empty() ? "" : ": " + p.object) +
                               (p.field.empty() ? "" : ": " + p.field) + ": " + p.message;
            // A fatal problem means no scene was built and is logged as an error. Others leave a
            // playable scene with parts missing, and the loader still returns true.
            if (r.fatal) Log::error("cannot load scene '" + name + "': " + line);
            else Log::warn(line);
        }
        return !r.fatal;
    });
    e.setAssetLoader(Template::kTypeName, [assets](Engine&, const std::string& name) -> std::unique_ptr<Asset> {
        // Names are single file names: a slash or ".." would reach outside the templates folder.
        // Such a name gives null, just as a missing file does, and the code that asked for the
        // asset reports it.
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
        std::string path = assets + "/templates/" + name + ".json";
        std::error_code ec;
        if (!fs::exists(path, ec)) return nullptr;
        LoadReport r;
        auto t = loadTemplateFile(path, name, r);
        for (auto& p : r.problems) Log::warn(p.file + ": " + p.message);
        return t;
    });
}

LoadReport checkAll(const std::string& assetsDir, const std::function<void(Engine&)>& setup) {
    // The empty third argument means no extra check is run for the scenes.
    return checkAll(assetsDir, setup, {});
}

// Reads which names, tags and clips each scene has to provide. Faulty entries are reported and
// skipped, so the map still holds what could be read; an unreadable file gives an empty map and a
// fatal report.
std::map<std::string, SceneRequirements> readRequirements(const std::string& path, LoadReport& report) {
    std::map<std::string, SceneRequirements> out;
    json doc;
    if (!readJsonFile(path, doc, report)) return out;
    if (!doc.is_object()) {
        report.add(path, "", "", "expected an object keyed by scene name");
        return out;
    }
    // Adds the string entries of a list and reports the others one by one, so a single bad entry
    // does not drop its neighbours.
    auto names = [&](const json& list, const std::string& scene, const char* key, std::vector<std::string>& into) {
        if (!list.is_array()) return report.add(path, scene, key, "wrong type: expected a list of names");
        for (auto& n : list)
            if (n.is_string()) into.push_back(n.get<std::string>());
            else report.add(path, scene, key, "wrong type: expected a name, got " + n.dump());
    };
    for (auto& [scene, body] : doc.items()) {
        // Creates the scene's entry even if its body turns out to be unusable, leaving it with no
        // requirements.
        SceneRequirements& r = out[scene];
        if (!body.is_object()) {
            report.add(path, scene, "", "expected an object");
            continue;
        }
        for (auto& [k, v] : body.items()) {
            if (k == "unique") names(v, scene, "unique", r.unique);
            else if (k == "present") names(v, scene, "present", r.present);
            else if (k == "tags") names(v, scene, "tags", r.tags);
            else if (k == "clips" && v.is_object())
                for (auto& [obj, list] : v.items()) {
                    // "clips" is one level deeper than the others: it maps an object's name to its
                    // own list of clip names.
                    r.clips.emplace_back(obj, std::vector<std::string>{});
                    names(list, scene, "clips", r.clips.back().second);
                }
            else report.add(path, scene, k, "unknown key (unique, present, tags, clips)");
        }
    }
    return out;
}

// Compares a built scene with its required names and tags. The clips are not looked at here;
// checkAll hands them to the extra check along with the rest.
void checkRequirements(Engine& e, const SceneRequirements& req, const std::string& label, LoadReport& report) {
    std::map<std::string, int, std::less<>> names;
    std::set<std::string, std::less<>> tags;
    // Counts names over the whole tree, inactive objects included, so a switched-off object
    // satisfies a requirement and also counts as a duplicate.
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        ++names[o.name()];
        tags.insert(o.tag());
        for (auto* c : o.children()) walk(*c);
    };
    for (auto* r : e.roots())
        if (!r->destroyed()) walk(*r);
    auto count = [&](const std::string& n) {
        auto it = names.find(n);
        return it == names.end() ? 0 : it->second;
    };
    // "unique" wants exactly one, so two objects of the same name are a problem here, while
    // "present" below accepts one or more.
    for (auto& n : req.unique)
        if (int c = count(n); c != 1)
            report.add(label, n, "", c == 0 ? "a name the code looks up is missing"
                                            : "a name the code looks up must be unique, found " + std::to_string(c));
    for (auto& n : req.present)
        if (count(n) == 0) report.add(label, n, "", "a name the code looks up is missing");
    for (auto& t : req.tags)
        if (!tags.count(t)) report.add(label, "", "tag", "no object carries the tag '" + t + "'");
}

// Checks each scene and template file in the folder and merges the findings into one report. A
// file that cannot be read makes the whole result fatal, but the remaining files are still
// checked.
LoadReport checkAll(const std::string& assetsDir, const std::function<void(Engine&)>& setup, const SceneCheck& extra,
                    bool references) {
    LoadReport all;
    std::map<std::string, SceneRequirements> required;
    std::string reqPath = (fs::path(assetsDir) / "required-names.json").string();
    std::error_code reqEc;
    if (fs::exists(reqPath, reqEc)) required = readRequirements(reqPath, all);
    // Directory order is not specified, so the paths are sorted to give the report a stable order.
    // A missing folder yields an empty list through the error code instead of an exception.
    auto listJson = [](const fs::path& dir) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (auto& entry : fs::directory_iterator(dir, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    };
    auto scenes = listJson(fs::path(assetsDir) / "scenes");
    if (scenes.empty()) all.add(assetsDir + "/scenes", "", "", "no scene files found");
    for (auto& f : scenes) {
        EngineConfig cfg;
        cfg.assetsDir = assetsDir;
        // A new engine for each file keeps objects of one scene from satisfying references or name
        // requirements of the next. Loaders and `setup` have to be in place before the load, which
        // may already ask for assets and component types.
        Engine scratch(cfg);
        installLoaders(scratch);
        if (setup) setup(scratch);
        std::vector<Placement> placed;
        LoadReport r = loadSceneFileForCheck(scratch, f.string(), placed);
        // A scene that could not be read would fail each later test as well, so those are skipped
        // and just the cause is reported.
        if (!r.fatal) {
            checkReferenceRules(placed, r, references);
            // A scene without an entry in the requirements still goes through the checks, with
            // empty lists. It is static so the reference stays valid and one object serves all
            // scenes.
            static const SceneRequirements none;
            auto req = required.find(f.stem().string());
            const SceneRequirements& sceneReq = req == required.end() ? none : req->second;
            checkRequirements(scratch, sceneReq, f.string(), r);
            checkSceneNames(scratch, f.stem().string(), f.string(), r);
            if (extra) extra(scratch, sceneReq, f.string(), r);
        }
        all.problems.insert(all.problems.end(), r.problems.begin(), r.problems.end());
        all.fatal = all.fatal || r.fatal;
    }
    for (auto& f : listJson(fs::path(assetsDir) / "templates")) {
        EngineConfig cfg;
        cfg.assetsDir = assetsDir;
        Engine scratch(cfg);
        installLoaders(scratch);
        if (setup) setup(scratch);
        LoadReport r;
        auto t = loadTemplateFile(f.string(), f.stem().string(), r);
        if (t) {
            // Build it once, inactive, to check types, fields and references.
            json doc;
            // The file is read again because the template's own builder logs its problems and
            // keeps no placements; calling buildTemplate directly puts both where the check can
            // use them.
            readJsonFile(f.string(), doc, r);
            SceneObject& root = scratch.createObjectInactiveBuild(t->name(), nullptr);
            std::vector<Placement> placed;
            buildTemplate(doc, f.string(), t->name(), root, r, &placed);
            checkReferenceRules(placed, r, references);
        }
        all.problems.insert(all.problems.end(), r.problems.begin(), r.problems.end());
        all.fatal = all.fatal || r.fatal;
    }
    // Not tied to any one file, so it runs once after the scenes and templates.
    checkByNameDeclarations(all);
    return all;
}

// Tries the environment variable, then folders above the executable, then a path set at build
// time, and takes the first that holds a "scenes" folder. The last resort, "assets" relative to
// the working directory, is returned without that test.
std::string findAssetsDir(const char* argv0) {
    std::error_code ec;
    auto good = [&](const fs::path& p) { return fs::exists(p / "scenes", ec); };
    // A setting that is empty or points to a folder without "scenes" is passed over, and the
    // search goes on.
    if (const char* env = std::getenv("HEXMA_ASSETS"); env && *env && good(env)) return env;
    // On Linux this link names the running executable whatever the working directory is. argv0
    // serves only where the link cannot be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    // For /opt/game/bin/run this tries /opt/game/bin/assets, /opt/game/assets, /opt/assets and
    // /assets. The parent of the root is the root itself, so the test inside the loop is needed to
    // end it.
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (good(dir / "assets")) return (dir / "assets").string();
        if (dir == dir.root_path()) break;
    }
#ifdef HEXMA_SOURCE_ASSETS
    if (good(HEXMA_SOURCE_ASSETS)) return HEXMA_SOURCE_ASSETS;
#endif
    return "assets";
}

}  // namespace engine::io
