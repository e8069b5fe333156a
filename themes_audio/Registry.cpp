/*
 * Adds the concrete sound and music behaviours to the component registry by type; their shared
 * base FadingTrackPlayer is abstract and is not registered.
 */
#include "themes_audio/Registry.h"

#include "engine/core/Registry.h"
#include "themes_audio/BackgroundAudio.h"
#include "themes_audio/HuntMusic.h"
#include "themes_audio/soundEffects.h"

namespace hexma {

void registerThemesAudioBehaviours() {
    engine::ComponentRegistry::add<soundEffects>();
    engine::ComponentRegistry::add<SoundEffectsPlayerInBed>();
    engine::ComponentRegistry::add<backgroundSound>();
    engine::ComponentRegistry::add<backgroundMusic>();
    engine::ComponentRegistry::add<fadeUpDownHexmaHunt>();
}

}  // namespace hexma
