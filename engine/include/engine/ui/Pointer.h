#pragma once
// Pointer events for UI components and behaviours. A behaviour that wants presses, drags and
// releases on its object's rectangle also derives from PointerHandler.
#include "engine/core/Math.h"

namespace engine {

struct PointerData {
    int pointerId = 0;       // finger id, 0 for the mouse
    Vec2 position;           // window pixels, origin top left
    Vec2 delta;              // movement since the last event of this pointer, window pixels
    Vec2 pressPosition;      // where it went down
};

// Each pointer is captured by the handler object it went down on: its drags and its release go
// there, wherever the finger moves, while other fingers reach other controls.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerData&) {}
    virtual void onPointerUp(const PointerData&) {}
    virtual void onDrag(const PointerData&) {}
    // Released over the object it went down on.
    virtual void onPointerClick(const PointerData&) {}
};

}  // namespace engine
