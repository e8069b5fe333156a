/*
 * Holds the state of the interactive controls and turns pointer events into value changes. A
 * user's change passes the isInteractable check, then setValue, which stores the new value,
 * updates the visuals and tells the listeners; the WithoutNotify variants stop before the last
 * step. Which drop-down is open is kept in UiSystem, not in the control. The touch pad instead
 * gathers drag motion per frame, to be read as axes.
 */
#include "engine/ui/Controls.h"

#include <cmath>
#include <variant>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// A group on the object itself counts too. One non-interactable group anywhere above blocks the
// control, and an inner group cannot turn it back on.
bool Selectable::isInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const SceneObject* p = &object(); p; p = p->parent())
        if (auto* g = p->getComponent<CanvasGroup>(); g && !g->interactable) return false;
    return true;
}

// Calls wired in the scene run before handlers added in code. A call without an argument of its
// own receives the new value; otherwise its stored argument is sent.
template <class T>
void ChangeHandlers<T>::fire(const std::vector<MethodCall>& calls, T value) const {
    for (const MethodCall& c : calls)
        if (SceneObject* o = c.target.get())
            o->sendMessage(c.method, std::holds_alternative<std::monostate>(c.arg) ? MethodArg(value) : c.arg);
    // A handler may add or remove handlers; run the ones present when the change happened.
    auto fns = fns_;
    for (auto& fn : fns) fn(value);
}
// The body of fire is in this source file, so a control with another value type needs its own
// instantiation here.
template class ChangeHandlers<bool>;
template class ChangeHandlers<int>;
template class ChangeHandlers<float>;

// ---------- Button ----------

void Button::fields(Fields& f) {
    f("interactable", interactable);
    f("onClick", onClick);
}

void Button::replaceClickHandlers(std::function<void()> fn) {
    clearClickHandlers();
    addClickHandler(std::move(fn));
}

// Drops the calls wired in the scene as well as those added in code, so replaceClickHandlers
// leaves just the new one.
void Button::clearClickHandlers() {
    handlers_.clear();
    onClick.clear();
}

void Button::click() {
    if (!isInteractable()) return;
    // Both lists are copied before anything runs, because a handler may replace or clear them
    // while the loops are under way.
    auto calls = onClick;
    auto fns = handlers_;
    for (const MethodCall& c : calls) c.invoke();
    for (auto& fn : fns)
        if (fn) fn();
}

// ---------- Toggle ----------

void Toggle::fields(Fields& f) {
    f("interactable", interactable);
    f("isOn", isOn);
    f("graphic", graphic, optional("a toggle may show no check mark"));
    f("onValueChanged", onValueChanged);
}

void Toggle::setValue(bool on) {
    // Setting the current value again notifies nobody, which also stops handlers that set each
    // other's toggles from looping.
    if (on == isOn) return;
    setValueWithoutNotify(on);
    handlers_.fire(onValueChanged, on);
}

void Toggle::setValueWithoutNotify(bool on) {
    isOn = on;
    showState();
}

void Toggle::onPointerClick(const PointerData&) {
    if (isInteractable()) setValue(!isOn);
}

void Toggle::showState() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn);
}

// ---------- Slider ----------

void Slider::fields(Fields& f) {
    f("interactable", interactable);
    f("minValue", minValue);
    f("maxValue", maxValue);
    f("wholeNumbers", wholeNumbers);
    f("value", value_);
    f("fillRect", fillRect, optional("a slider may draw no fill"));
    f("handleRect", handleRect, optional("a slider may draw no handle"));
    f("onValueChanged", onValueChanged);
    // Done last, once the limits and wholeNumbers have been through f, since the clamp depends on
    // them.
    value_ = sanitize(value_);
}

float Slider::sanitize(float v) const {
    // The limits may be given in reverse order, so sort them before clamping.
    float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    v = clampf(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    // Compare after sanitizing: on a whole-number slider at 3, a drag to 3.2 rounds back to 3 and
    // fires nothing.
    v = sanitize(v);
    if (v == value_) return;
    setValueWithoutNotify(v);
    handlers_.fire(onValueChanged, value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = sanitize(v);
    showState();
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero, so such a slider shows as empty.
    return maxValue == minValue ? 0.0f : clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::dragTo(Vec2 px) {
    auto* r = object().getComponent<UiRect>();
    if (!r || !isInteractable()) return;
    UiBox box = r->screenRect();
    float w = box.size().x;
    if (w <= 0) return;
    // Example: limits 0 and 10, box from x = 100 to 300. A press at 150 is a quarter of the way
    // and gives 2.5, which wholeNumbers rounds to 3.
    setValue(minValue + (maxValue - minValue) * clamp01((px.x - box.min.x) / w));
}

void Slider::showState() {
    float t = normalizedValue();
    // Only the x anchors move; the rectangles' own offsets and sizes still apply on top.
    if (UiRect* fr = fillRect.get()) { fr->anchorMin.x = 0; fr->anchorMax.x = t; }
    if (UiRect* h = handleRect.get()) { h->anchorMin.x = t; h->anchorMax.x = t; }
}

// ---------- Dropdown ----------

void Dropdown::fields(Fields& f) {
    f("interactable", interactable);
    f("options", options);
    f("value", value_);
    f("captionText", captionText, optional("a drop-down may show no caption"));
    f("onValueChanged", onValueChanged);
}

// An empty list gives 0, which is then not a valid index, so showState checks the range again
// before reading an option.
int Dropdown::sanitize(int v) const {
    if (options.empty()) return 0;
    return v < 0 ? 0 : (v >= static_cast<int>(options.size()) ? static_cast<int>(options.size()) - 1 : v);
}

void Dropdown::setValue(int v) {
    v = sanitize(v);
    if (v == value_) return;
    setValueWithoutNotify(v);
    handlers_.fire(onValueChanged, value_);
}

void Dropdown::setValueWithoutNotify(int v) {
    value_ = sanitize(v);
    showState();
}

bool Dropdown::isOpen() const {
    auto* ui = object().engine().findService<UiSystem>();
    return ui && ui->openDropdown() == this;
}

void Dropdown::onPointerClick(const PointerData&) {
    if (!isInteractable()) return;
    auto& ui = object().engine().service<UiSystem>();
    // UiSystem holds a single open drop-down, so opening this one replaces any other.
    ui.openDropdown(isOpen() ? nullptr : this);
}

void Dropdown::onWorldLeave() {
    if (isOpen()) object().engine().service<UiSystem>().openDropdown(nullptr);
}

void Dropdown::showState() {
    Text* t = captionText.get();
    if (t && value_ >= 0 && value_ < static_cast<int>(options.size())) t->text = options[static_cast<size_t>(value_)];
}

// ---------- TouchPad ----------

void TouchPad::onPointerDown(const PointerData& p) {
    // The first finger down owns the pad until it lifts; -1 means no owner, and other fingers are
    // ignored meanwhile.
    if (pointer_ < 0) pointer_ = p.pointerId;
}

void TouchPad::onDrag(const PointerData& p) {
    if (p.pointerId != pointer_) return;
    uint64_t frame = object().engine().frameCount();
    // Several moves can arrive in one frame. The first resets the sum and the rest add to it.
    if (movedFrame_ != frame) {
        moved_ = {};
        movedFrame_ = frame;
    }
    moved_ = moved_ + p.delta;
}

void TouchPad::onPointerUp(const PointerData& p) {
    if (p.pointerId == pointer_) pointer_ = -1;
}

Vec2 TouchPad::direction() const {
    // Motion counts only in the frame it arrived, so a finger held still reads as zero.
    if (pointer_ < 0 || movedFrame_ != object().engine().frameCount()) return {};
    float len = moved_.length();
    if (len < 1e-4f) return {};
    // Only the direction survives, not the speed: a motion of (3, 4) pixels becomes (0.6, -0.8).
    return {moved_.x / len, -moved_.y / len};  // window y grows downwards
}

float TouchPad::axis(std::string_view name) const {
    if (name == "Horizontal") return direction().x;
    if (name == "Vertical") return direction().y;
    return 0.0f;
}

}  // namespace engine
