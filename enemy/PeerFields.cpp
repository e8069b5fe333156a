#include "enemy/PeerFields.h"

#include <type_traits>

namespace hexma::peer {

namespace {

// Visits a component's field list and reads or writes the one field of the wanted name and type.
template <class T>
class OneField final : public engine::Fields {
public:
    OneField(std::string_view name, T* read, const T* write) : name_(name), read_(read), write_(write) {}
    bool found = false;

    void value(std::string_view n, bool& v) override { visit(n, v); }
    void value(std::string_view n, int& v) override { visit(n, v); }
    void value(std::string_view n, float& v) override { visit(n, v); }
    void value(std::string_view n, std::string& v) override { visit(n, v); }
    void value(std::string_view n, engine::Vec3& v) override { visit(n, v); }
    void value(std::string_view n, engine::Vec2& v) override { visit(n, v); }
    void value(std::string_view n, engine::Color& v) override { visit(n, v); }
    void value(std::string_view n, engine::LayerMask& v) override { visit(n, v); }
    void value(std::string_view n, std::vector<int>& v) override { visit(n, v); }
    void value(std::string_view n, std::vector<float>& v) override { visit(n, v); }
    void value(std::string_view n, std::vector<std::string>& v) override { visit(n, v); }
    void value(std::string_view n, std::vector<engine::Vec3>& v) override { visit(n, v); }
    void value(std::string_view n, std::vector<engine::MethodCall>& v) override { visit(n, v); }
    void reference(std::string_view, engine::RefBinder&) override {}
    void referenceList(std::string_view, engine::RefListBinder&) override {}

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

template <class T>
bool readField(engine::Component* c, std::string_view field, T& out) {
    if (!c) return false;
    OneField<T> f(field, &out, nullptr);
    c->fields(f);
    return f.found;
}

template <class T>
bool writeField(engine::Component* c, std::string_view field, const T& v) {
    if (!c) return false;
    OneField<T> f(field, nullptr, &v);
    c->fields(f);
    return f.found;
}

}  // namespace

engine::Component* find(engine::SceneObject* obj, std::string_view typeName) {
    return obj ? obj->getComponent(typeName) : nullptr;
}

bool readBool(engine::Component* c, std::string_view field, bool fallback) {
    bool v = fallback;
    return readField(c, field, v) ? v : fallback;
}

float readFloat(engine::Component* c, std::string_view field, float fallback) {
    float v = fallback;
    return readField(c, field, v) ? v : fallback;
}

bool writeBool(engine::Component* c, std::string_view field, bool v) { return writeField(c, field, v); }
bool writeFloat(engine::Component* c, std::string_view field, float v) { return writeField(c, field, v); }
bool writeColor(engine::Component* c, std::string_view field, engine::Color v) { return writeField(c, field, v); }

bool call(engine::SceneObject* o, std::string_view method) { return o && o->sendMessage(method); }

}  // namespace hexma::peer
