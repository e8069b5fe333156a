#pragma once
// A node of a scene: identity (name, tag, layer), activation, transform, children, components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Engine;

enum class Space { Self, World };

class SceneObject final : public Object {
public:
    static constexpr const char* kTypeName = "SceneObject";
    ~SceneObject() override;

    // --- identity ---
    const std::string& name() const { return name_; }
    void setName(std::string name);  // later lookups see the new name at once
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    void setLayer(std::string_view layerName);

    // --- activation ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    bool destroyed() const { return dying_; }

    // --- transform (see Math.h for axes and Euler order) ---
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRot_; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    Vec3 lossyScale() const;
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void setPositionAndRotation(Vec3 p, Quat q);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void translate(Vec3 delta, Space space = Space::Self);
    void lookAt(Vec3 point, Vec3 worldUp = Vec3::up());
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    // Bumped whenever this object's world pose changes (so engine systems can sync cheaply).
    uint32_t poseVersion() const { return poseVersion_; }
    // A service keeping records of some objects watches them on one of the engine's pose
    // channels and reads which of them moved (or changed layer), instead of scanning them all
    // (Engine::takePoseChanges).
    void watchPose(int channel, bool on);
    // Bumped whenever any object's world pose changes (lets systems skip a sync when nothing moved).
    static uint64_t poseEpoch();

    // --- hierarchy ---
    SceneObject* parent() const { return parent_; }
    void setParent(SceneObject* parent, bool keepWorldPose = true);  // nullptr detaches
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* findChild(std::string_view name) const;        // direct children only
    SceneObject* findDescendant(std::string_view name) const;   // depth first over all descendants
    SceneObject* root();
    std::string path() const;  // "Root/Child/Leaf"

    // --- components ---
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) initBehaviourTraits(*raw);
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && t->alive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && t->alive()) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && t->alive()) out.push_back(t);
        for (auto* ch : children_) ch->getComponentsInChildren(out);
    }
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* attach(std::unique_ptr<Component> c);
    // Removes one component at the end of the frame (its Refs empty at once).
    void destroyComponent(Component* c);
    // Calls a scene-exposed method on every behaviour of this object that has it.
    bool sendMessage(std::string_view method, const MethodArg& arg = {});

    // --- lifetime ---
    // Survives scene loads.
    void keepAcrossScenes();
    bool persistent() const;
    uint64_t serial() const { return serial_; }
    Engine& engine() const { return *engine_; }

private:
    friend class Engine;
    SceneObject(Engine& e, std::string name);
    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    uint64_t serial_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false;       // false while a loader or spawn is still building it
    bool dying_ = false;
    bool persistent_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPos_;
    Quat localRot_;
    Vec3 localScale_ = Vec3::one();
    mutable Vec3 worldPos_;
    mutable Quat worldRot_;
    mutable Vec3 worldScale_ = Vec3::one();
    mutable bool worldDirty_ = true;
    uint32_t poseVersion_ = 1;
    uint8_t poseWatch_ = 0;   // pose channels watching this object, one bit each
    uint8_t poseQueued_ = 0;  // channels whose list of changes holds it

    void markPoseDirty();
    void markWrittenUnchanged();
    void setLayerIndex(int layer);
    void refreshWorld() const;
    void updateActiveInHierarchy();
    void setLiveRecursive();
};

}  // namespace engine
