#pragma once
// Makes the music and sound behaviours known to scene files.
namespace hexma {
void registerThemesAudioBehaviours();
}
