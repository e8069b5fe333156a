#pragma once
// Interactive controls: button, toggle, slider, drop-down and the touch pad. Scene data wires
// their events to behaviour methods by name (onClick, onValueChanged); code adds handlers.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Pointer.h"

namespace engine {

class Text;
class UiRect;

// Shared by the controls: `interactable`, and the groups above that may switch it off.
class Selectable : public Component, public PointerHandler {
public:
    static constexpr const char* kTypeName = "Selectable";
    bool interactable = true;
    // Interactable here and in every canvas group above, and active and enabled.
    bool isInteractable() const;
};

class Button final : public Selectable {
    HEXMA_TYPE(Button)
public:
    std::vector<MethodCall> onClick;
    void fields(Fields& f) override;
    void addClickHandler(std::function<void()> fn) { handlers_.push_back(std::move(fn)); }
    // Drops every click handler, those wired in the scene too, and installs `fn`.
    void replaceClickHandlers(std::function<void()> fn);
    void clearClickHandlers();
    // Runs the click handlers as a press would (if interactable).
    void click();
    void onPointerClick(const PointerData&) override { click(); }

private:
    std::vector<std::function<void()>> handlers_;
};

// Calls a list of scene-wired methods and code handlers with a new value. A scene call with an
// argument of its own passes that argument; one without passes the new value.
template <class T>
class ChangeHandlers {
public:
    void add(std::function<void(T)> fn) { fns_.push_back(std::move(fn)); }
    void clear() { fns_.clear(); }
    void fire(const std::vector<MethodCall>& calls, T value) const;

private:
    std::vector<std::function<void(T)>> fns_;
};

class Toggle final : public Selectable {
    HEXMA_TYPE(Toggle)
public:
    bool isOn = false;
    Ref<Graphic> graphic;  // the check mark, shown while on
    std::vector<MethodCall> onValueChanged;
    void fields(Fields& f) override;
    bool value() const { return isOn; }
    // Runs the change handlers when the value changes.
    void setValue(bool on);
    void setValueWithoutNotify(bool on);
    void addChangeHandler(std::function<void(bool)> fn) { handlers_.add(std::move(fn)); }
    void clearChangeHandlers() { handlers_.clear(); }
    void onPointerClick(const PointerData&) override;

protected:
    void onWorldEnter() override { showState(); }

private:
    ChangeHandlers<bool> handlers_;
    void showState();
};

// A horizontal slider: dragging across its rectangle sets the value between min and max.
class Slider final : public Selectable {
    HEXMA_TYPE(Slider)
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Ref<UiRect> fillRect;    // stretched from the left edge to the value
    Ref<UiRect> handleRect;  // placed at the value
    std::vector<MethodCall> onValueChanged;
    void fields(Fields& f) override;
    float value() const { return value_; }
    // Clamped to [min, max] (and rounded with wholeNumbers); handlers run when it changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void addChangeHandler(std::function<void(float)> fn) { handlers_.add(std::move(fn)); }
    void onPointerDown(const PointerData& p) override { dragTo(p.position); }
    void onDrag(const PointerData& p) override { dragTo(p.position); }

protected:
    void onWorldEnter() override { showState(); }

private:
    float value_ = 0;
    ChangeHandlers<float> handlers_;
    float sanitize(float v) const;
    void dragTo(Vec2 screenPx);
    void showState();
};

// A drop-down: shows options[value] in its caption; a press opens the option list drawn below
// it, a press on an option chooses it, a press elsewhere closes the list.
class Dropdown final : public Selectable {
    HEXMA_TYPE(Dropdown)
public:
    std::vector<std::string> options;
    Ref<Text> captionText;
    std::vector<MethodCall> onValueChanged;
    void fields(Fields& f) override;
    int value() const { return value_; }
    // Clamped to the options; handlers run when it changes.
    void setValue(int v);
    // For start-up displays: shows the value without running any handler.
    void setValueWithoutNotify(int v);
    void addChangeHandler(std::function<void(int)> fn) { handlers_.add(std::move(fn)); }
    bool isOpen() const;
    void onPointerClick(const PointerData&) override;

protected:
    void onWorldEnter() override { showState(); }
    void onWorldLeave() override;

private:
    int value_ = 0;
    ChangeHandlers<int> handlers_;
    int sanitize(int v) const;
    void showState();
};

// The on-screen look and move pad: reports the finger's direction of movement since the last
// frame, normalised to length 1 while it moves, (0, 0) at rest or when lifted.
class TouchPad final : public Component, public PointerHandler {
    HEXMA_TYPE(TouchPad)
public:
    // "Horizontal" (right positive) or "Vertical" (up positive); 0 for other names.
    float axis(std::string_view name) const;
    Vec2 direction() const;
    bool held() const { return pointer_ >= 0; }
    void onPointerDown(const PointerData& p) override;
    void onDrag(const PointerData& p) override;
    void onPointerUp(const PointerData& p) override;

protected:
    void onWorldLeave() override { pointer_ = -1; }

private:
    int pointer_ = -1;
    Vec2 moved_;              // this frame's movement, window pixels
    uint64_t movedFrame_ = 0;
};

}  // namespace engine
