// Full-screen overlays of the player's harm: frost creeping in from the edges, three looks of blood
// and a sickly haze. Each is stretched over the screen; the middle stays clear so the view reads.
#include "Surfaces.h"

namespace texgen {

namespace {

constexpr int kW = 480, kH = 270;

// 0 in the middle of the screen, 1 at its edges (an ellipse stretched to the frame).
float edge(float u, float v) {
    const float dx = (u - 0.5f) * 2, dy = (v - 0.5f) * 2;
    return clamp01(std::max(std::hypot(dx * 0.85f, dy * 0.85f), std::max(std::fabs(dx), std::fabs(dy))));
}

template <class F>
Canvas paint(F pixel) {
    Canvas c(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kW, v = (static_cast<float>(y) + 0.5f) / kH;
            float a = 0;
            const Rgb col = pixel(u, v, a);
            c.set(x, y, col, clamp01(a));
        }
    return c;
}

Canvas ice() {
    const Noise n(71), fine(72);
    return paint([&](float u, float v, float& a) {
        const float crystals = fine.fbm(u, v, 24, 3);
        const float reach = edge(u, v) + (n.fbm(u, v, 6, 4) - 0.5f) * 0.5f;
        a = smooth(0.45f, 0.95f, reach) * (0.75f + 0.25f * crystals);
        return mix(hex(0xc8e4f4), hex(0xffffff), crystals);
    });
}

// Blood blobs where the noise, pulled towards the edges by `spread`, crosses a threshold; `drips`
// runs streaks down from the top.
Canvas blood(uint32_t seed, float spread, float drips, float side, Rgb dark, Rgb wet) {
    const Noise n(seed), streak(seed + 1);
    return paint([&](float u, float v, float& a) {
        const float e = edge(u, v) + side * (0.5f - u) * 0.6f;
        const float blob = n.fbm(u, v, 5, 4);
        float cover = smooth(0.64f, 0.7f, e * spread * 0.85f + blob * 0.38f);
        const float column = streak.at(u * 40, 0.5f, 40);
        if (column > 1 - drips) cover = std::max(cover, smooth(0.0f, 0.05f, (column - (1 - drips)) * 4 - v * 1.6f + 0.35f));
        const float clot = n.fbm(u + 0.37f, v, 12, 3);
        a = cover * (0.7f + 0.25f * clot);
        return mix(dark, wet, clot);
    });
}

Canvas bitten() {
    Canvas c = blood(91, 0.75f, 0.05f, 0, hex(0x3a0604), hex(0x7a0f0a));
    // Two curved rows of tooth marks low on the screen.
    for (int i = 0; i < 7; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        const float cx = 140 + 200 * t, top = 178 - 26 * std::sin(t * 3.14159f), bottom = top + 40;
        c.fillSdf(hex(0x5a0806), [&](float x, float y) { return sdCircle(x, y, cx, top, 6.5f); }, 0.9f);
        c.fillSdf(hex(0x5a0806), [&](float x, float y) { return sdCircle(x, y, cx + 8, bottom, 5.5f); }, 0.9f);
    }
    return c;
}

Canvas sick() {
    const Noise n(121);
    return paint([&](float u, float v, float& a) {
        const float mottle = n.fbm(u, v, 4, 4);
        a = 0.25f + 0.55f * smooth(0.2f, 1.0f, edge(u, v) + (mottle - 0.5f) * 0.6f);
        return mix(hex(0x6b7a1c), hex(0xb4b83a), mottle);
    });
}

}  // namespace

std::vector<NamedCanvas> screenOverlays() {
    std::vector<NamedCanvas> out;
    out.push_back({"IceOverlay", ice()});
    out.push_back({"BloodStuck", blood(81, 0.8f, 0.12f, 0, hex(0x3c0503), hex(0x8a120c))});
    out.push_back({"BloodHit", blood(85, 0.95f, 0.2f, 1, hex(0x4a0604), hex(0x9c140e))});
    out.push_back({"BloodBiten", bitten()});
    out.push_back({"SickOverlay", sick()});
    return out;
}

}  // namespace texgen
