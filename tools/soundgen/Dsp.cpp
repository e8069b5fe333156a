/*
 * Adds room ringing to a mono buffer: each input sample feeds eight parallel combs, and their sum
 * passes through four all-pass stages in series before blending with the dry signal.
 */
#include "Dsp.h"

namespace soundgen {

Buffer reverb(const Buffer& dry, float size, float decay, float wet, float tailSeconds) {
    static const int combBase[] = {1557, 1617, 1491, 1422, 1277, 1356, 1188, 1116};
    static const int allpassBase[] = {556, 441, 341, 225};
    Buffer out(dry.size() + frames(tailSeconds), 0.0f);
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0;
    };
    std::vector<Comb> combs;
    // The extra sample keeps a line from being empty, which the modulo below relies on; size 1.3
    // turns 1557 into 2203 + 1 samples.
    for (int c : combBase) combs.push_back({std::vector<float>(static_cast<size_t>(c * size * kRate / 44100.0f) + 1), 0, 0});
    std::vector<std::vector<float>> aps;
    std::vector<size_t> apPos(4, 0);
    for (int a : allpassBase) aps.emplace_back(static_cast<size_t>(a * size * kRate / 44100.0f) + 1, 0.0f);
    const float damp = 0.35f;
    for (size_t i = 0; i < out.size(); ++i) {
        float x = i < dry.size() ? dry[i] * 0.12f : 0.0f, acc = 0;
        for (auto& c : combs) {
            float y = c.line[c.pos];
            c.store = y * (1 - damp) + c.store * damp;
            // Damping passes low frequencies at full gain, so decay must stay below 1 or the tail
            // grows.
            c.line[c.pos] = x + c.store * decay;
            c.pos = (c.pos + 1) % c.line.size();
            acc += y;
        }
        for (size_t k = 0; k < aps.size(); ++k) {
            float b = aps[k][apPos[k]];
            aps[k][apPos[k]] = acc + b * 0.5f;
            acc = b - acc;
            apPos[k] = (apPos[k] + 1) % aps[k].size();
        }
        // Past the dry input, only the ringing is left.
        out[i] = (i < dry.size() ? dry[i] * (1 - wet) : 0.0f) + acc * wet;
    }
    return out;
}

}  // namespace soundgen
