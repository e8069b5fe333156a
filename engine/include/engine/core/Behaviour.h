#pragma once
// Game behaviours: lifecycle callbacks, timed sequences and scene-callable methods.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {

class Collider;
struct Contact;

// The methods a behaviour exposes by name to scene data (UI events, clip events).
class Methods {
public:
    using Invoker = std::function<void(class Behaviour&, const MethodArg&)>;
    template <class C>
    void operator()(std::string_view name, void (C::*fn)()) {
        add(name, [fn](Behaviour& b, const MethodArg&) { (static_cast<C&>(b).*fn)(); });
    }
    template <class C, class A>
    void operator()(std::string_view name, void (C::*fn)(A)) {
        add(name, [fn](Behaviour& b, const MethodArg& a) { (static_cast<C&>(b).*fn)(argAs<A>(a)); });
    }
    void add(std::string_view name, Invoker fn) { table_.insert_or_assign(std::string(name), std::move(fn)); }
    const Invoker* find(std::string_view name) const {
        auto it = table_.find(std::string(name));
        return it == table_.end() ? nullptr : &it->second;
    }
    template <class A>
    static A argAs(const MethodArg& a) {
        using D = std::decay_t<A>;
        if constexpr (std::is_same_v<D, std::string>) {
            if (auto* s = std::get_if<std::string>(&a)) return *s;
            return {};
        } else {
            if (auto* i = std::get_if<int>(&a)) return static_cast<D>(*i);
            if (auto* f = std::get_if<float>(&a)) return static_cast<D>(*f);
            if (auto* b = std::get_if<bool>(&a)) return static_cast<D>(*b);
            return D{};
        }
    }

private:
    std::unordered_map<std::string, Invoker> table_;
};

// Which optional callbacks a class overrides, so the frame loop skips the rest.
enum CallbackBits : uint32_t {
    kCbFrame = 1u << 0,
    kCbPhysicsStep = 1u << 1,
    kCbFirstFrame = 1u << 2,
    kCbTriggerEnter = 1u << 3,
    kCbTriggerStay = 1u << 4,
    kCbTriggerExit = 1u << 5,
    kCbCollisionEnter = 1u << 6,
};

class Behaviour : public Component {
public:
    static constexpr const char* kTypeName = "Behaviour";
    Behaviour() { behaviour_ = true; }
    ~Behaviour() override;

    // Lifecycle callbacks, all optional.
    virtual void onCreate() {}       // first activation (or inside a spawn), even when disabled
    virtual void onEnable() {}       // every time it becomes enabled and active
    virtual void onDisable() {}
    virtual void onFirstFrame() {}   // once per lifetime, before its first frame or physics step
    virtual void onFrame() {}        // every frame, also at time scale 0 (frame time 0)
    virtual void onPhysicsStep() {}  // every fixed step of game time
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Contact&) {}
    virtual void onDestroy() {}
    // Methods callable by name from scene data.
    virtual void methods(Methods&) {}

    // Starts a sequence hosted by this behaviour: it runs now up to its first wait, and stops
    // when this behaviour's object is deactivated or destroyed (not when the behaviour is
    // disabled). On an inactive object nothing starts and a warning is logged.
    SequenceHandle startSequence(Sequence seq);
    void stopSequence(SequenceHandle h);
    void stopAllSequences();
    bool isRunning(SequenceHandle h) const;

    // Calls a scene-exposed method by name; false if this behaviour has none of that name.
    bool invoke(std::string_view method, const MethodArg& arg = {});

    // Waits for use inside sequences.
    static WaitGameTime wait(float gameSeconds) { return WaitGameTime{gameSeconds}; }
    static WaitRealTime waitRealtime(float seconds) { return WaitRealTime{seconds}; }
    static WaitNextFrame nextFrame() { return {}; }
    static WaitEndOfFrame endOfFrame() { return {}; }
    static WaitUntil until(std::function<bool()> pred) { return WaitUntil{std::move(pred)}; }
    RunChild run(Sequence child) { return RunChild{std::move(child), this}; }

    // "First instance wins": call in onCreate. Returns true for the first live instance of this
    // class (which is then kept across scene loads); a later copy destroys its object, and Refs
    // to that copy and its components are redirected to the surviving instance.
    template <class T>
    bool keepFirstInstance() { return claimSingleton(T::kTypeName); }

    uint32_t callbackBits() const { return callbacks_; }
    uint64_t serial() const { return serial_; }

protected:
    void enabledChanged() override;

private:
    friend class Engine;
    friend class SceneObject;
    template <class T>
    friend void initBehaviourTraits(T& b);
    uint32_t callbacks_ = 0;
    uint64_t serial_ = 0;
    bool created_ = false;
    bool started_ = false;
    bool enableNotified_ = false;
    size_t listIndex_ = static_cast<size_t>(-1);
    size_t frameIndex_ = static_cast<size_t>(-1);  // in the engine's list of onFrame behaviours
    size_t stepIndex_ = static_cast<size_t>(-1);   // in its list of onPhysicsStep behaviours
    bool claimSingleton(const char* typeName);
    void notifyActive(bool active);
};

// Records which callbacks T overrides (decided at compile time).
template <class T>
void initBehaviourTraits(T& b) {
    uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Behaviour::*)()>) bits |= kCbFrame;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Behaviour::*)()>) bits |= kCbPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::onFirstFrame), void (Behaviour::*)()>) bits |= kCbFirstFrame;
    using OnTrigger = void (Behaviour::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), OnTrigger>) bits |= kCbTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), OnTrigger>) bits |= kCbTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), OnTrigger>) bits |= kCbTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), void (Behaviour::*)(const Contact&)>)
        bits |= kCbCollisionEnter;
    b.callbacks_ = bits;
}

}  // namespace engine
