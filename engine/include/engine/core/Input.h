#pragma once
// What the player does this frame: pointers (touch or mouse), keys, game-controller axes.
// The platform (SDL) or an input script feeds it; UI and game code read it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
    enum class Type : uint8_t { Down, Move, Up };
    Type type;
    int id;    // finger id, or 0 for the mouse
    Vec2 pos;  // window pixels, origin at the top left
};

class InputState final : public EngineService {
public:
    explicit InputState(Engine&) {}
    // --- fed by the platform or a script, before the frame runs ---
    void pushPointer(PointerEvent e) { queued_.push_back(e); }
    void setKey(std::string_view name, bool down);
    void setAxis(std::string_view name, float value);
    void setScreenSize(Vec2 px) { screen_ = px; }
    // Called at the start of each frame: queued events become this frame's events.
    void beginFrame();

    // --- read during the frame ---
    const std::vector<PointerEvent>& pointerEvents() const { return events_; }
    bool key(std::string_view name) const;         // held
    bool keyPressed(std::string_view name) const;  // went down this frame
    float axis(std::string_view name) const;       // e.g. "LeftX", "LeftY", "RightX", "RightY"
    Vec2 screenSize() const { return screen_; }

private:
    struct KeyState {
        std::string name;
        bool down = false, pressed = false, pendingPress = false;
    };
    struct AxisState {
        std::string name;
        float value = 0;
    };
    std::vector<PointerEvent> queued_, events_;
    std::vector<KeyState> keys_;
    std::vector<AxisState> axes_;
    Vec2 screen_{1280, 720};
    KeyState& keyState(std::string_view name);
};

}  // namespace engine
