#include "player/Sensitivity.h"

#include <cstdint>

#include "engine/core/SceneObject.h"
#include "engine/store/Store.h"
#include "utilities/SettingsKeys.h"

using namespace engine;

namespace hexma {

void saveSensitivityData::methods(Methods& m) { m("SaveData", &saveSensitivityData::SaveData); }

void saveSensitivityData::onCreate() {
    // A copy from a later scene load destroys itself; references to it reach the first one.
    // The first one starts from the stored value, so the menu's slider shows it too.
    if (keepFirstInstance<saveSensitivityData>()) sliderValue = storedSensitivity();
}

void saveSensitivityData::SaveData() { Store::write(keys::SensSlideData, static_cast<int32_t>(sliderValue)); }

float storedSensitivity() {
    int32_t v = Store::read(keys::SensSlideData);
    return v == 0 ? kDefaultSensitivity : static_cast<float>(v);
}

void SensitivitySlider::fields(Fields& f) {
    f("hSliderValue", hSliderValue);
    f("slider", slider);
    f("savedValue", savedValue);
}

void SensitivitySlider::methods(Methods& m) { m("DragSlider", &SensitivitySlider::DragSlider); }

void SensitivitySlider::onFirstFrame() {
    if (Store::read(keys::SensSlideData) == 0) Store::write(keys::SensSlideData, static_cast<int32_t>(kDefaultSensitivity));
    hSliderValue = static_cast<float>(Store::read(keys::SensSlideData));
    if (slider && savedValue) slider->setValueWithoutNotify(savedValue->sliderValue);
}

void SensitivitySlider::DragSlider(float value) {
    hSliderValue = value;
    if (savedValue) savedValue->sliderValue = value;
}

void SaveSensitivityData::onCreate() { object().keepAcrossScenes(); }

}  // namespace hexma
