#pragma once
// The on-screen movement stick: a background image whose first child is the knob. The finger's
// place in the background sets `inputDir`; on a desktop the movement keys and the left stick do.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Pointer.h"

namespace hexma {

class NewJoystickScript : public engine::Behaviour, public engine::PointerHandler {
    HEXMA_TYPE(NewJoystickScript)
public:
    engine::Ref<engine::Image> bgImage, joystickImage;  // found on creation
    engine::Vec2 inputDir;  // each component in -1..1, at most 1 long
    float offset = 3.0f;    // the knob's travel divisor

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void onFrame() override;

    void OnPointerDown(const engine::PointerData& p) { OnDrag(p); }
    void OnDrag(const engine::PointerData& p);
    void OnPointerUp(const engine::PointerData& p);
    void resetJoystick();

    void onPointerDown(const engine::PointerData& p) override { OnPointerDown(p); }
    void onDrag(const engine::PointerData& p) override { OnDrag(p); }
    void onPointerUp(const engine::PointerData& p) override { OnPointerUp(p); }

private:
    bool touching_ = false;      // a finger holds the stick
    bool keysDriving_ = false;   // the value came from desktop axes
    void placeKnob();
};

}  // namespace hexma
