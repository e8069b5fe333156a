#pragma once
// The sound bank the generator writes: each recipe makes one named clip.
#include <functional>
#include <string>
#include <vector>

#include "Dsp.h"

namespace soundgen {

struct Recipe {
    std::string name;              // the clip name: sounds/<name>.wav
    std::function<Buffer()> make;  // mono samples at kRate, -1..1
};

// Footsteps, creaks, doors, the Hexma's voice, the capture, the morning and the rest.
std::vector<Recipe> effectRecipes();
// The calm and the hunt music (our own sequencer), and the ambience loops.
std::vector<Recipe> musicRecipes();

// Building blocks shared by the two sets.
struct Mode {
    float hz, t60, gain;
};
// A struck body: a short noise burst (`exciteSeconds`, low-passed at `exciteHz`) rings its
// modes; `direct` mixes some of the burst itself in. Modes are detuned by up to ±`spread`.
Buffer strike(Rng& r, const std::vector<Mode>& modes, float spread, float exciteSeconds, float exciteHz, float direct,
              float seconds);
// Band-passed noise under an attack/decay envelope.
Buffer noiseSwell(Rng& r, float seconds, float attack, float hz, float q, float t60);
// Many tiny ringing grains: crunches, gravel, fabric.
Buffer grains(Rng& r, int count, float seconds, float loHz, float hiHz, float grainT60, float peakAt);
// A stick-slip creak: a wavering pulse train through a wooden body.
Buffer creak(Rng& r, float seconds, float rateLo, float rateHi, float pitch);
// A seamless loop: the last `overlap` seconds are faded into the start.
void makeLoop(Buffer& b, float overlap);

}  // namespace soundgen
