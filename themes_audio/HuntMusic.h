#pragma once
// The hunt music of one theme: starts when the enemy's hunt begins (startFade) and stops when it
// ends, when the player is caught or when she is put down. The calm track of the same theme
// (MusicHolder) is silenced for the hunt and comes back at MaxVolumeMusic after it, unless the
// music switch is off or the player is in the spider cellar. A plain start and stop: no fades.
#include "engine/core/Behaviour.h"

namespace hexma {

class fadeUpDownHexmaHunt : public engine::Behaviour {
    HEXMA_TYPE(fadeUpDownHexmaHunt)
public:
    bool startFade = false, playerCaught = false, hexmaSmackPlayer = false, hexmaDead = false,
         playerSpiderCellar = false;
    bool musicOn = false, startMusic = false;  // the track plays / was started in this hunt
    float MaxVolumeHunt = 1, MaxVolumeMusic = 1;
    engine::Ref<engine::SceneObject> MusicHolder;

    void fields(engine::Fields& f) override;
    void onFrame() override;

private:
    bool calmAllowed() const;
    void stopHunt();
};

}  // namespace hexma
