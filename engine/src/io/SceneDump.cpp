/*
 * Writes the live scene, or single component fields, as JSON for reading outside the engine.
 * dumpScene walks the roots and dumpObject adds an entry per object to a flat list. Field values
 * come from each component's own fields() call, which hands its members to a ValueWriter.
 * fieldJson runs the same visitor for one named field, and FieldWatches calls it from a trace tick
 * writer to log chosen fields over time. Watches find their component by path and keep a handle to
 * it between ticks.
 */
#include "engine/io/SceneDump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"

namespace engine::io {

namespace {

// Objects keep the order things were written in (path first, fields as the component lists them).
using json = nlohmann::ordered_json;

// A float as the number it was written as (0.8, not 0.800000011920929).
json num(float v) {
    // JSON has no spelling for NaN or infinity, so those become null.
    if (!std::isfinite(v)) return nullptr;
    char text[32];
    // Printing and parsing back turns the stored 0.800000011920929 into "0.8" and then the double
    // 0.8. Seven digits also round large values: 16777216 comes out as 16777220. The longest such
    // text, like -1.234567e-38, fits the buffer easily.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
    return std::strtod(text, nullptr);
}
json vec(Vec3 v) { return json::array({num(v.x), num(v.y), num(v.z)}); }

// What a reference points at, as a reader finds it in the scene.
json target(const RefBinder& b) {
    Object* t = b.target();
    if (!t) return nullptr;
    // The casts are unchecked and rely on kind() matching the target's real type. A component
    // reads as its object's path and its type, such as "Player/Arm (Collider)".
    switch (b.kind()) {
        case RefKind::Object: return static_cast<SceneObject*>(t)->path();
        case RefKind::Component: {
            auto* c = static_cast<Component*>(t);
            return c->object().path() + " (" + c->typeName() + ")";
        }
        case RefKind::Asset: return static_cast<Asset*>(t)->name();
    }
    return nullptr;
}

// Writes the fields a component lists into a JSON object (only `only`, when given).
class ValueWriter final : public Fields {
public:
    explicit ValueWriter(std::string_view only = {}) : only_(only) {}
    json out = json::object();

    void value(std::string_view n, bool& v) override { put(n, v); }
    void value(std::string_view n, int& v) override { put(n, v); }
    void value(std::string_view n, float& v) override { put(n, num(v)); }
    void value(std::string_view n, std::string& v) override { put(n, v); }
    void value(std::string_view n, Vec3& v) override { put(n, vec(v)); }
    void value(std::string_view n, Vec2& v) override { put(n, json::array({num(v.x), num(v.y)})); }
    void value(std::string_view n, Color& v) override { put(n, json::array({num(v.r), num(v.g), num(v.b), num(v.a)})); }
    void value(std::string_view n, LayerMask& v) override {
        json names = json::array();
        // A layer without a name is written as its index, so bits 0 and 5 with just layer 0 named
        // give that name followed by 5.
        for (int i = 0; i < 32; ++i)
            if (v.contains(i)) names.push_back(Layers::name(i).empty() ? json(i) : json(Layers::name(i)));
        put(n, names);
    }
    void value(std::string_view n, std::vector<int>& v) override { put(n, v); }
    void value(std::string_view n, std::vector<float>& v) override {
        json list = json::array();
        for (float f : v) list.push_back(num(f));
        put(n, list);
    }
    void value(std::string_view n, std::vector<std::string>& v) override { put(n, v); }
    void value(std::string_view n, std::vector<Vec3>& v) override {
        json list = json::array();
        for (Vec3 p : v) list.push_back(vec(p));
        put(n, list);
    }
    void value(std::string_view n, std::vector<MethodCall>& v) override {
        json list = json::array();
        for (const MethodCall& c : v)
            list.push_back({{"target", c.target ? json(c.target->path()) : json(nullptr)}, {"method", c.method}});
        put(n, list);
    }
    void reference(std::string_view n, RefBinder& b) override { put(n, target(b)); }
    void referenceList(std::string_view n, RefListBinder& b) override {
        json list = json::array();
        for (size_t i = 0; i < b.size(); ++i) list.push_back(target(b.element(i)));
        put(n, list);
    }

private:
    // A view, not a copy: the field name passed in must outlive the writer.
    std::string_view only_;
    // Filtering happens here, after the conversion, so the overloads above need not know about it.
    // An empty `only_` lets each field through.
    void put(std::string_view n, json v) {
        if (only_.empty() || n == only_) out[std::string(n)] = std::move(v);
    }
};

// Adds the parent before its children. The list is flat, so the hierarchy can be read only from
// the "path" values.
void dumpObject(const SceneObject& o, json& list) {
    json comps = json::array();
    for (const auto& c : o.components()) {
        if (!c->alive()) continue;
        ValueWriter w;
        c->fields(w);
        comps.push_back({{"type", c->typeName()}, {"enabled", c->enabled()}, {"fields", std::move(w.out)}});
    }
    const std::string& layer = Layers::name(o.layer());
    list.push_back({{"path", o.path()},
                    {"active", o.activeSelf()},
                    {"activeInHierarchy", o.activeInHierarchy()},
                    {"tag", o.tag()},
                    {"layer", layer.empty() ? json(o.layer()) : json(layer)},
                    {"position", vec(o.position())},
                    {"components", std::move(comps)}});
    for (const SceneObject* c : o.children()) dumpObject(*c, list);
}

}  // namespace

std::string dumpScene(const Engine& e) {
    json list = json::array();
    for (const SceneObject* r : e.roots())
        if (!r->destroyed()) dumpObject(*r, list);
    return json{{"scene", e.sceneName()}, {"objects", std::move(list)}}.dump(1);
}

// Visits the whole component but keeps one field. An empty result means the component lists no
// such field, which differs from the text "null", a real value such as an unset reference.
std::string fieldJson(Component& c, std::string_view field) {
    ValueWriter w(field);
    c.fields(w);
    auto it = w.out.find(std::string(field));
    return it == w.out.end() ? std::string() : it->dump();
}

bool FieldWatches::valid(std::string_view watch, std::string& error) {
    // The last colon splits path from type, so a path may itself contain colons. In
    // "Level/Door:Mover.speed" the colon is at 10 and the dot at 16. A missing separator or an
    // empty path, type or field is refused.
    const size_t colon = watch.rfind(':');
    const size_t dot = colon == std::string_view::npos ? colon : watch.find('.', colon);
    if (colon == 0 || colon == std::string_view::npos || dot == std::string_view::npos || dot == colon + 1 ||
        dot + 1 >= watch.size()) {
        error = "--watch needs PATH:Type.field, got: " + std::string(watch);
        return false;
    }
    return true;
}

FieldWatches::FieldWatches(std::vector<std::string> specs) {
    for (std::string& s : specs) {
        // The slicing relies on valid() having accepted the spec: for "Level/Door:Mover.speed" the
        // type is the 16 - 10 - 1 = 5 characters after the colon.
        const size_t colon = s.rfind(':'), dot = s.find('.', colon);
        watches_.push_back({s, s.substr(0, colon), s.substr(colon + 1, dot - colon - 1), s.substr(dot + 1), {}, false});
    }
    // The callback holds `this`, so the object must stay at its address until the destructor
    // removes the writer.
    if (!watches_.empty()) writer_ = Trace::addTickWriter([this](TraceLine& l) { write(l); });
}

FieldWatches::~FieldWatches() {
    if (writer_ >= 0) Trace::removeTickWriter(writer_);
}

// The watched component, found again by its path when the one found before is gone.
Component* FieldWatches::resolve(Watch& w) {
    if (Component* c = w.component.get()) return c;
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    SceneObject* o = nullptr;
    std::string_view rest = w.path;
    for (bool root = true; !rest.empty(); root = false) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (root) {
            for (SceneObject* r : e->roots())
                if (!r->destroyed() && r->name() == part) o = r;
        } else {
            o = o->findChild(part);
        }
        if (!o) break;
    }
    // A failed lookup stores null, so the next tick searches again and picks up an object that
    // appears later.
    w.component = o ? o->getComponent(w.type) : nullptr;
    return w.component.get();
}

void FieldWatches::write(TraceLine& line) {
    line.object("watch");
    for (Watch& w : watches_) {
        Component* c = resolve(w);
        std::string value = c ? fieldJson(*c, w.field) : std::string();
        // Warns once per watch, not once per tick. The message tells a missing field from a
        // component not found yet.
        if (value.empty() && !w.warned) {
            w.warned = true;
            Log::warn("--watch " + w.watch + ": " + (c ? "the component has no field '" + w.field + "'" : "no " + w.type + " at '" + w.path + "' (yet)"));
        }
        // The key is written even without a value, as null, so the set of watched keys is the same
        // on each line.
        line.raw(w.watch, value.empty() ? "null" : value);
    }
    line.close();
}

}  // namespace engine::io
