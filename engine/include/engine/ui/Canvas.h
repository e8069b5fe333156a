#pragma once
// Canvases, rectangles and canvas groups. UI objects are ordinary scene objects: a Canvas marks
// the root of a UI tree laid out for a reference resolution; UiRect places an object inside
// its parent's rectangle. Canvas units have their origin at the bottom left, y up.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle in canvas units (or pixels, where a function says so).
struct UiBox {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    constexpr bool operator==(const UiBox&) const = default;
};

// The root of a UI tree. Its content is authored for `referenceResolution` and scaled to the
// window: `match` 0 follows the width, 1 the height, values between blend the two.
class Canvas final : public Component {
    HEXMA_TYPE(Canvas)
public:
    Vec2 referenceResolution{1920, 1080};  // phone held sideways
    float match = 0.5f;
    int sortOrder = 0;  // higher draws later (on top)

    void fields(Fields& f) override;
    // Window pixels per canvas unit for this screen size.
    float scaleFactor(Vec2 screenPx) const;
    float scaleFactor() const;  // for the current screen
    // The canvas area in canvas units: (0, 0) to screen / scale.
    UiBox area() const;

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;
};

// Anchors, size, offset and pivot of a UI object relative to its parent's rectangle.
// With anchors together, sizeDelta is the size; spread apart, it is added to the anchored span.
class UiRect final : public Component {
    HEXMA_TYPE(UiRect)
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // pivot offset from the anchor point, canvas units
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    void fields(Fields& f) override;
    // This rectangle, given the parent's rectangle (both in canvas units).
    UiBox layout(const UiBox& parent) const;
    // This rectangle in canvas units (walks up to the canvas).
    UiBox rect() const;
    float width() const { return rect().size().x; }
    float height() const { return rect().size().y; }
    // Window pixels (origin top left) of this rectangle.
    UiBox screenRect() const;
    // Converts a window-pixel point to this rectangle's local coordinates (canvas units, relative
    // to the pivot, y up). `local` is always written; returns false when the point lies outside
    // the rectangle or the object is on no canvas.
    bool screenToLocal(Vec2 screenPx, Vec2& local) const;
};

// Fades and gates a whole subtree: alphas multiply down the hierarchy.
class CanvasGroup final : public Component {
    HEXMA_TYPE(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    void fields(Fields& f) override;
};

// The canvas the object belongs to (itself or its nearest ancestor with one), or nullptr.
Canvas* canvasOf(const SceneObject& o);
// The rectangle of an object in canvas units: its UiRect, or the parent's, or the canvas area.
UiBox rectOf(const SceneObject& o);

}  // namespace engine
