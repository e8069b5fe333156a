#pragma once
// Scripted input (`--input PATH`): timed actions that feed the same input path as a player, in
// windowed and headless runs. The format is described in docs/input-script.md.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

struct ScriptAction {
    enum class Kind : uint8_t { Stick, Look, Press, Hold, Key, KeyDown, KeyUp, MouseMove, MouseButton, Click, Goto, LookAt };
    Kind kind = Kind::Key;
    int line = 0;           // line number in the script, for messages
    double time = 0;        // seconds after the script's origin (or after the event, for `on` lines)
    std::string onEvent;    // non-empty: runs `time` seconds after each trace event of this name
    std::string onName;     // non-empty: ... only when that event's "name" field is this
    Vec2 vec;               // stick/look direction, mouse delta, click position
    double duration = 0;    // stick, look, hold; goto: the timeout
    std::string name;       // control name, key name, mouse button, or the object to walk to or look at
    bool down = false;      // mousebutton
};

struct ParsedScript {
    std::vector<ScriptAction> actions;
    std::vector<std::string> errors;  // "LABEL:LINE: message"
};
ParsedScript parseInputScript(std::string_view text, std::string_view label);

class ScriptedWalk;

class ScriptedInput final : public EngineService {
public:
    explicit ScriptedInput(Engine& e);
    ~ScriptedInput() override;

    // Loads a script; every problem is logged with its line number. False when there were any.
    bool loadFile(const std::string& path);
    bool loadText(std::string_view text, std::string_view label);
    // The script's times count from the first load of this scene (empty: the first scene seen).
    void setOriginScene(std::string scene) { originScene_ = std::move(scene); }

    // Where a named on-screen control is, in window pixels. Return false if it cannot be placed.
    using Locator = std::function<bool(const SceneObject&, Vec2& centrePx)>;
    void setLocator(Locator l) { locator_ = std::move(l); }

    // The walking path from one point to another for `goto`: the corners in order, the last one
    // on the mesh nearest `to`. Returns false when there is no path (the app installs the
    // navigation mesh's; without one `goto` walks straight at its object).
    using PathFinder = std::function<bool(Vec3 from, Vec3 to, std::vector<Vec3>& corners)>;
    void setPathFinder(PathFinder f);
    // How far the body can walk from where it stands in a flat direction, up to maxDistance
    // (the app casts the player's body; without one `goto` trusts the path).
    using BodyProbe = std::function<float(const SceneObject& body, Vec3 direction, float maxDistance)>;
    void setBodyProbe(BodyProbe p);

    // Runs the actions that are due; call it once before each Engine::frame.
    void beforeFrame();
    bool started() const { return originSet_; }
    double scriptTime() const;  // seconds since the origin; 0 before it
    size_t pendingActions() const { return queue_.size(); }

private:
    struct Due {
        double at;  // script time
        ScriptAction action;
    };
    struct Release {
        double at;
        enum class What : uint8_t { Pointer, Key, Move, Look } what;
        int pointer;
        Vec2 pos;
        std::string key;
        uint64_t frame;  // issued in this frame; released in a later one at the earliest
    };
    Engine& engine_;
    std::vector<ScriptAction> onEvents_;
    std::vector<Due> queue_;        // sorted by time, then line
    std::vector<Release> releases_;
    std::string originScene_;
    bool originSet_ = false;
    double origin_ = 0;
    int listener_ = 0, namedListener_ = 0;
    int nextPointer_ = 100;  // scripted fingers use ids from 100, clear of real fingers
    Vec2 mouse_{-1, -1};      // the scripted mouse position; starts at the screen centre
    Locator locator_;
    std::unique_ptr<ScriptedWalk> walk_;
    uint64_t firedFrame_ = 0;  // the frame `on` lines last fired in, and how many they fired
    int firedInFrame_ = 0;
    bool firedCapReported_ = false;

    bool take(ParsedScript parsed);
    void run(const ScriptAction& a, double now);
    void releaseDue(double now);
    bool locate(const ScriptAction& a, Vec2& px);
    void onTrace(std::string_view event, std::string_view name);
    bool mayFire();
};

}  // namespace engine
