/*
 * Turns canvases and anchored rectangles into boxes, and converts between canvas units (y up) and
 * window pixels (y down). A box is computed on demand and nothing is cached: rectOf climbs to the
 * nearest canvas or the root, then applies each UiRect's layout on the way back down. The canvas
 * scale comes from the current screen size, so a resize shows up in the next query. Canvases join
 * and leave the UiSystem list as they enter and leave the world.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::fields(Fields& f) {
    f("referenceResolution", referenceResolution);
    f("match", match);
    f("sortOrder", sortOrder);
}

float Canvas::scaleFactor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Blend in log space so a window twice as wide and half as high keeps the scale at 1.
    float lw = std::log2(screen.x / referenceResolution.x);
    // Worked example: a 1600x600 screen on an 800x600 reference gives lw = 1 and lh = 0. Match 0
    // scales by 2 (width), match 1 by 1 (height), and match 0.5 by exp2(0.5), about 1.41.
    float lh = std::log2(screen.y / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * clamp01(match));
}

float Canvas::scaleFactor() const { return scaleFactor(object().engine().service<InputState>().screenSize()); }

UiBox Canvas::area() const {
    Vec2 screen = object().engine().service<InputState>().screenSize();
    float s = scaleFactor(screen);
    return {{0, 0}, screen * (1.0f / s)};
}

void Canvas::onWorldEnter() { object().engine().service<UiSystem>().addCanvas(this); }
void Canvas::onWorldLeave() {
    // The null check lets a canvas leave when no UiSystem can be found.
    if (auto* ui = object().engine().findService<UiSystem>()) ui->removeCanvas(this);
}

void UiRect::fields(Fields& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
    f("pivot", pivot);
}

// Anchors are fractions of the parent box, and sizeDelta is added to the span between them. In a
// parent 100 wide, anchors 0 and 1 with sizeDelta -20 and pivot 0.5 give width 80 and a box from
// 10 to 90.
UiBox UiRect::layout(const UiBox& parent) const {
    Vec2 ps = parent.size();
    Vec2 a0{parent.min.x + ps.x * anchorMin.x, parent.min.y + ps.y * anchorMin.y};
    Vec2 a1{parent.min.x + ps.x * anchorMax.x, parent.min.y + ps.y * anchorMax.y};
    Vec2 size = (a1 - a0) + sizeDelta;
    Vec2 pivotAt{a0.x + (a1.x - a0.x) * pivot.x + anchoredPosition.x, a0.y + (a1.y - a0.y) * pivot.y + anchoredPosition.y};
    Vec2 mn{pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y};
    return {mn, mn + size};
}

UiBox UiRect::rect() const { return rectOf(object()); }

// Flipping y swaps the edges, so the top (max.y) becomes the smaller pixel y. With s = 2 and a
// height of 600, y 10..60 becomes 480..580.
static UiBox toScreen(const UiBox& r, float s, float screenH) {
    return {{r.min.x * s, screenH - r.max.y * s}, {r.max.x * s, screenH - r.min.y * s}};
}

UiBox UiRect::screenRect() const {
    Canvas* c = canvasOf(object());
    Vec2 screen = object().engine().service<InputState>().screenSize();
    float s = c ? c->scaleFactor(screen) : 1.0f;
    return toScreen(rect(), s, screen.y);
}

// The result is relative to the pivot, in canvas units. It is filled in even when the point lies
// outside and false is returned; without a canvas it stays zero.
bool UiRect::screenToLocal(Vec2 px, Vec2& local) const {
    local = {};
    Canvas* c = canvasOf(object());
    if (!c) return false;
    Vec2 screen = object().engine().service<InputState>().screenSize();
    float s = c->scaleFactor(screen);
    Vec2 u{px.x / s, (screen.y - px.y) / s};
    UiBox r = rect();
    Vec2 size = r.size();
    local = u - Vec2{r.min.x + size.x * pivot.x, r.min.y + size.y * pivot.y};
    return r.contains(u);
}

void CanvasGroup::fields(Fields& f) {
    f("alpha", alpha);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
}

Canvas* canvasOf(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>()) return c;
    return nullptr;
}

UiBox rectOf(const SceneObject& o) {
    // The canvas ends the climb, so a UiRect on the same object has no effect here.
    if (auto* c = o.getComponent<Canvas>()) return c->area();
    UiBox parent = o.parent() ? rectOf(*o.parent()) : UiBox{};
    if (auto* r = o.getComponent<UiRect>()) return r->layout(parent);
    return parent;
}

}  // namespace engine
