#pragma once
// The splash scene: a notice shown while the game starts, then the title menu; and the
// loading spinner beside it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace hexma {

// Waits 0.5 s, shows `text`, waits 15 s more, then loads "Menu".
class splashScreenStart : public engine::Behaviour {
    HEXMA_TYPE(splashScreenStart)
public:
    engine::Ref<engine::SceneObject> text;  // the notice, hidden until shown here

    void fields(engine::Fields& f) override;
    void onFirstFrame() override;

private:
    engine::Sequence showNotice();
};

// Turns its object about its own z axis by -200 degrees per second of game time.
class RotateLoadingSnurra : public engine::Behaviour {
    HEXMA_TYPE(RotateLoadingSnurra)
public:
    void onFrame() override;
};

}  // namespace hexma
