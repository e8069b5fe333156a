#pragma once
// The button that starts a game: on its first click it shows the loading panel and loads "Scene".
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace hexma {

class ClickContinueButton : public engine::Behaviour {
    HEXMA_TYPE(ClickContinueButton)
public:
    engine::Ref<engine::SceneObject> LoadingScreen;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onFirstFrame() override;
    void TaskOnClick();

private:
    bool buttonPressed = false;  // later clicks are ignored
};

}  // namespace hexma
