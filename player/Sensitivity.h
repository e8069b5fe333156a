#pragma once
// Look sensitivity: one holder for the whole run, the options slider that edits it live, and
// the keeper that carries its object across scene loads.
#include "engine/core/Behaviour.h"
#include "engine/ui/Controls.h"

namespace hexma {

inline constexpr float kDefaultSensitivity = 150.0f;

class saveSensitivityData : public engine::Behaviour {
    HEXMA_TYPE(saveSensitivityData)
public:
    float sliderValue = kDefaultSensitivity;
    void fields(engine::Fields& f) override { f("sliderValue", sliderValue); }
    void methods(engine::Methods& m) override;
    void onCreate() override;
    // Stores the value, truncated toward zero, under "SensSlideData".
    void SaveData();
};

// The stored sensitivity, 150 where it is 0 or absent.
float storedSensitivity();

class SensitivitySlider : public engine::Behaviour {
    HEXMA_TYPE(SensitivitySlider)
public:
    float hSliderValue = 0;
    engine::Ref<engine::Slider> slider;
    engine::Ref<saveSensitivityData> savedValue;
    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onFirstFrame() override;
    void DragSlider(float value);
};

class SaveSensitivityData : public engine::Behaviour {
    HEXMA_TYPE(SaveSensitivityData)
public:
    void onCreate() override;
};

}  // namespace hexma
