#pragma once
// The sick overlay of a skeleton's attack: a short delay, a retch, a quick rise to full alpha, a
// hold, a slow fade back to nothing. A new attack restarts it from the delay.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"

namespace hexma {

class VomitEffectUI final : public engine::Behaviour {
    HEXMA_TYPE(VomitEffectUI)
public:
    engine::Ref<engine::Image> overlayImage;  // full screen
    float preFadeDelay = 0.5f, holdDuration = 2.0f, fadeInDuration = 0.2f, fadeOutDuration = 3.0f;  // seconds
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioClip> hitSound;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;

    void ShowVomitOverlay();

private:
    engine::SequenceHandle fade_{};
    bool fadeRunning_ = false;
    engine::Sequence fadeSequence();
    engine::Sequence ramp(float from, float to, float seconds);
};

}  // namespace hexma
