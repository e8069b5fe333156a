/*
 * Turns request flags, polled each frame, into one start and one stop of the hunt track.
 * startMusic marks a hunt in progress: it keeps a held startFade from restarting the track, and it
 * lets stopHunt run on every idle frame without touching either source.
 */
#include "themes_audio/HuntMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Store.h"
#include "utilities/SettingsKeys.h"

namespace hexma {

void fadeUpDownHexmaHunt::fields(engine::Fields& f) {
    f("startFade", startFade);
    f("playerCaught", playerCaught);
    f("hexmaSmackPlayer", hexmaSmackPlayer);
    f("hexmaDead", hexmaDead);
    f("playerSpiderCellar", playerSpiderCellar);
    f("musicOn", musicOn);
    f("startMusic", startMusic);
    f("MaxVolumeHunt", MaxVolumeHunt);
    f("MaxVolumeMusic", MaxVolumeMusic);
    f("MusicHolder", MusicHolder);
}

bool fadeUpDownHexmaHunt::calmAllowed() const {
    return engine::Store::read(keys::musikOnOff) == 0 && !playerSpiderCellar;
}

void fadeUpDownHexmaHunt::stopHunt() {
    if (startMusic)
        if (auto* hunt = object().getComponent<engine::AudioSource>()) hunt->stop();
    // The switch and the cellar are read again here, so the calm volume comes back only if it is
    // allowed when the hunt ends.
    if (startMusic && calmAllowed())
        if (auto* calm = MusicHolder ? MusicHolder->getComponent<engine::AudioSource>() : nullptr) calm->setVolume(MaxVolumeMusic);
    musicOn = startMusic = false;
}

void fadeUpDownHexmaHunt::onFrame() {
    // Tested before startFade, so that a catch or a death wins over a request still held and
    // clears it.
    if (playerCaught || hexmaDead) {
        stopHunt();
        startFade = playerCaught = hexmaSmackPlayer = hexmaDead = false;
        return;
    }
    if (!startFade) {
        stopHunt();
        return;
    }
    if (startMusic) return;
    startMusic = musicOn = true;
    if (auto* hunt = object().getComponent<engine::AudioSource>()) {
        hunt->setVolume(MaxVolumeHunt);
        hunt->play();
    }
    if (calmAllowed())
        if (auto* calm = MusicHolder ? MusicHolder->getComponent<engine::AudioSource>() : nullptr) calm->setVolume(0);
}

}  // namespace hexma
