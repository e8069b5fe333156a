#pragma once
// The UI of one engine: routes this frame's pointer events to the controls (Phase::Input),
// advances fades and writes every canvas into the Overlay in hierarchy order (Phase::Layout).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Overlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UiSystem final : public EngineService, public System {
public:
    explicit UiSystem(Engine& e);
    ~UiSystem() override;
    void run(Phase phase, float dt) override;

    Vec2 screenSize() const;
    // Immediate-mode label for this frame only, drawn over every canvas (window pixels).
    void label(UiBox screenRect, std::string_view text, float fontSize, Color color, int align = -1);
    // The object that a press at this window point would reach, or nullptr.
    SceneObject* hitTest(Vec2 screenPx) const;

    // Engine-internal bookkeeping.
    // Whether the frame's overlay is built. Headless runs that draw nothing (no screenshot)
    // switch it off: the layout then only keeps the fades and the captions' clocks running.
    void setDrawn(bool on) { drawn_ = on; }
    bool drawn() const { return drawn_; }
    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);
    void addFade(Graphic* g);
    void openDropdown(Dropdown* d) { openDropdown_ = d; }
    Dropdown* openDropdown() const { return openDropdown_.get(); }

private:
    void drawCaptions(Overlay& out, Vec2 screen);
    struct Capture {
        int pointer;
        Ref<SceneObject> target;  // empty: captured by the open drop-down's list
        int dropdownItem;
        Vec2 last, press;
    };
    Engine& engine_;
    bool drawn_ = true;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Graphic>> fades_;
    std::vector<Capture> captures_;
    std::vector<OverlayItem> labels_;
    Ref<Dropdown> openDropdown_;

    void handlePointers();
    void pointerDown(const PointerEvent& e);
    void layout();
    void sortCanvases();
    int dropdownItemAt(Vec2 screenPx, UiBox& itemPx) const;
    void drawDropdownList(Overlay& out) const;
};

// The frame's immediate-mode label on the current engine (window pixels, origin top left).
void drawLabel(UiBox screenRect, std::string_view text, float fontSize, Color color);
// The window size in pixels.
Vec2 screenSize();

// Installs the Sprite asset loader (ui/<name>.png under the assets folder) on an engine.
void installUiAssets(Engine& e);
// Makes the UI component types known to scene files.
void registerUiComponents();

}  // namespace engine
