#include "flow/BehaviourSeams.h"

#include <functional>

#include "engine/core/Engine.h"

namespace hexma {
namespace {

// Visits a component's fields and assigns the one named `target`.
class FieldWriter final : public engine::Fields {
public:
    FieldWriter(std::string_view target, FieldValue v) : target_(target), v_(v) {}
    bool written = false;
    void value(std::string_view n, bool& x) override { assign(n, x); }
    void value(std::string_view n, int& x) override { assign(n, x); }
    void value(std::string_view n, float& x) override { assign(n, x); }
    void value(std::string_view n, engine::Color& x) override { assign(n, x); }
    void value(std::string_view, std::string&) override {}
    void value(std::string_view, engine::Vec3&) override {}
    void value(std::string_view, engine::Vec2&) override {}
    void value(std::string_view, engine::LayerMask&) override {}
    void value(std::string_view, std::vector<int>&) override {}
    void value(std::string_view, std::vector<float>&) override {}
    void value(std::string_view, std::vector<std::string>&) override {}
    void value(std::string_view, std::vector<engine::Vec3>&) override {}
    void value(std::string_view, std::vector<engine::MethodCall>&) override {}
    void reference(std::string_view, engine::RefBinder&) override {}
    void referenceList(std::string_view, engine::RefListBinder&) override {}

private:
    std::string_view target_;
    FieldValue v_;
    template <class T>
    void assign(std::string_view n, T& x) {
        if (written || n != target_) return;
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, engine::Color>) {
            if (auto* p = std::get_if<T>(&v_)) { x = *p; written = true; }
        } else {
            if (auto* i = std::get_if<int>(&v_)) { x = static_cast<T>(*i); written = true; }
            else if (auto* f = std::get_if<float>(&v_)) { x = static_cast<T>(*f); written = true; }
        }
    }
};

class BoolReader final : public engine::Fields {
public:
    explicit BoolReader(std::string_view target) : target_(target) {}
    std::optional<bool> result;
    void value(std::string_view n, bool& x) override {
        if (!result && n == target_) result = x;
    }
    void value(std::string_view, int&) override {}
    void value(std::string_view, float&) override {}
    void value(std::string_view, engine::Color&) override {}
    void value(std::string_view, std::string&) override {}
    void value(std::string_view, engine::Vec3&) override {}
    void value(std::string_view, engine::Vec2&) override {}
    void value(std::string_view, engine::LayerMask&) override {}
    void value(std::string_view, std::vector<int>&) override {}
    void value(std::string_view, std::vector<float>&) override {}
    void value(std::string_view, std::vector<std::string>&) override {}
    void value(std::string_view, std::vector<engine::Vec3>&) override {}
    void value(std::string_view, std::vector<engine::MethodCall>&) override {}
    void reference(std::string_view, engine::RefBinder&) override {}
    void referenceList(std::string_view, engine::RefListBinder&) override {}

private:
    std::string_view target_;
};

engine::Component* findBelow(engine::SceneObject& o, std::string_view type) {
    if (auto* c = o.getComponent(type)) return c;
    for (auto* ch : o.children())
        if (auto* c = findBelow(*ch, type)) return c;
    return nullptr;
}

}  // namespace

engine::Component* componentNamed(engine::SceneObject* obj, std::string_view type) {
    return obj ? obj->getComponent(type) : nullptr;
}

bool writeField(engine::Component* c, std::string_view field, FieldValue v) {
    if (!c) return false;
    FieldWriter w(field, v);
    c->fields(w);
    return w.written;
}

bool writeField(engine::SceneObject* obj, std::string_view type, std::string_view field, FieldValue v) {
    return writeField(componentNamed(obj, type), field, v);
}

std::optional<bool> readBoolField(engine::SceneObject* obj, std::string_view type, std::string_view field) {
    auto* c = componentNamed(obj, type);
    if (!c) return std::nullopt;
    BoolReader r(field);
    c->fields(r);
    return r.result;
}

bool enableComponent(engine::SceneObject* obj, std::string_view type, bool on) {
    auto* c = componentNamed(obj, type);
    if (!c) return false;
    c->setEnabled(on);
    return true;
}

bool callMethod(engine::SceneObject* obj, std::string_view type, std::string_view method) {
    auto* b = dynamic_cast<engine::Behaviour*>(componentNamed(obj, type));
    return b && b->invoke(method);
}

engine::Component* findComponentInScene(std::string_view type) {
    auto* e = engine::Engine::currentOrNull();
    if (!e) return nullptr;
    for (auto* root : e->roots())
        if (auto* c = findBelow(*root, type)) return c;
    return nullptr;
}

}  // namespace hexma
