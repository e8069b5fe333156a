// Pictures for the frames on the walls, the rugs, and the cloth of her dress and shawl.
#include "Surfaces.h"

namespace texgen {

namespace {

// A gilt frame around whatever the picture painted.
void frame(Canvas& c, float width) {
    Noise n(77);
    const int W = c.width(), H = c.height();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float e = static_cast<float>(std::min(std::min(x, W - 1 - x), std::min(y, H - 1 - y)));
            if (e >= width) continue;
            const float t = e / width;
            const float ridge = 0.6f + 0.4f * std::sin(t * 3.14159f * 2.0f);
            Rgb gold = mix(hex(0x3a2a10), hex(0x9a7a3a), ridge) * (0.8f + 0.3f * n.fbm(x / 64.0f, y / 64.0f, 8, 3));
            c.set(x, y, gold);
        }
}

// A moonlit house on a hill under a stormy sky.
Canvas landscape() {
    Canvas c(256, 192);
    Noise n(201);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            const float u = x / 256.0f, v = y / 192.0f;
            Rgb sky = mix(hex(0x1a2230), hex(0x4a5560), v);
            sky = mix(sky, hex(0x8a8a80), smooth(0.55f, 0.8f, n.fbm(u, v * 0.5f, 4, 5)) * 0.5f);
            const float hill = 0.62f + 0.08f * std::sin(u * 5.0f) + 0.04f * n.fbm(u, 0.3f, 8, 3);
            Rgb col = v > hill ? mix(hex(0x1a1c14), hex(0x0a0c08), (v - hill) * 3) : sky;
            // The house and its pointed roof.
            const bool walls = u > 0.55f && u < 0.72f && v > hill - 0.16f && v < hill + 0.02f;
            const bool roof = v < hill - 0.16f && v > hill - 0.28f && std::fabs(u - 0.635f) < (v - (hill - 0.28f)) * 0.9f;
            if (walls || roof) col = hex(0x0c0a08);
            if (walls && std::fabs(u - 0.6f) < 0.012f && std::fabs(v - (hill - 0.08f)) < 0.018f) col = hex(0xc09040);
            c.set(x, y, col);
        }
    c.fillSdf(hex(0xe8e4c8), [](float x, float y) { return sdCircle(x, y, 60, 40, 13); }, 0.9f);
    frame(c, 14);
    return c;
}

// A stern woman in black on a dark ground, the way old portraits go.
Canvas portrait() {
    Canvas c(192, 256);
    Noise n(202);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 192; ++x) {
            const float u = x / 192.0f, v = y / 256.0f;
            c.set(x, y, mix(hex(0x2a2216), hex(0x120e0a), std::hypot(u - 0.5f, v - 0.4f) * 1.6f) * (0.85f + 0.3f * n.fbm(u, v, 6, 4)));
        }
    c.fillSdf(hex(0x15110d), [](float x, float y) { return sdBox(x, y, 96, 236, 70, 70, 40); });      // shoulders
    c.fillSdf(hex(0x8a7a66), [](float x, float y) { return sdBox(x, y, 96, 168, 13, 18, 6); });        // neck
    c.fillSdf(hex(0xb09a80), [](float x, float y) {                                                    // face
        return std::hypot((x - 96) / 34.0f, (y - 118) / 44.0f) * 34 - 34;
    });
    c.fillSdf(hex(0x3a3430), [](float x, float y) {                                                    // hair
        const float top = std::hypot((x - 96) / 40.0f, (y - 100) / 40.0f) * 40 - 40;
        return std::max(top, y - 96.0f);
    });
    for (float ex : {82.0f, 110.0f}) c.fillSdf(hex(0x1a1410), [ex](float x, float y) { return sdBox(x, y, ex, 114, 7, 3, 2); });
    c.fillSdf(hex(0x6a4a3a), [](float x, float y) { return sdBox(x, y, 96, 146, 10, 2, 1); });
    frame(c, 12);
    return c;
}

// A worn red rug with an indigo border and a medallion (mapped once over the rug).
Canvas rug() {
    Canvas c(256, 256);
    Noise n(203);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float u = x / 255.0f - 0.5f, v = y / 255.0f - 0.5f;
            const float e = 0.5f - std::max(std::fabs(u), std::fabs(v));
            Rgb col = hex(0x5a1a16);
            if (e < 0.1f) col = hex(0x1a1e34);
            if (e < 0.1f && e > 0.08f) col = hex(0x8a6a3a);
            if (e < 0.02f) col = hex(0x9a8a6a);
            const float r = std::fabs(u) + std::fabs(v);
            if (r < 0.22f) col = hex(0x1a1e34);
            if (r < 0.16f) col = hex(0x8a6a3a);
            if (r < 0.1f) col = hex(0x5a1a16);
            if (e > 0.1f && std::fmod(std::fabs(u * 14) + std::fabs(v * 14), 2.0f) < 0.25f) col = col * 1.3f;
            col = col * (0.7f + 0.4f * n.fbm(u + 0.5f, v + 0.5f, 32, 3));
            col = mix(col, col * 0.6f, smooth(0.5f, 0.8f, n.fbm(u + 0.5f, v + 0.5f, 3, 4)));  // wear
            c.set(x, y, col);
        }
    return c;
}

// Dark wool with a faint check, for her dress.
Canvas wool(uint32_t seed, Rgb base, Rgb line) {
    Canvas c(128, 128);
    Noise n(seed);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float u = x / 128.0f, v = y / 128.0f;
            Rgb col = base * (0.8f + 0.35f * n.fbm(u, v, 64, 2));
            if (x % 32 < 2 || y % 32 < 2) col = mix(col, line, 0.5f);
            c.set(x, y, col);
        }
    return c;
}

// A knitted shawl: rows of V stitches.
Canvas knit() {
    Canvas c(128, 128);
    Noise n(205);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float u = fract(x / 8.0f), v = fract(y / 8.0f);
            const float vStitch = std::fabs(std::fabs(u - 0.5f) * 2 - v);
            Rgb col = mix(hex(0x4a3e36), hex(0x6e5e50), smooth(0.5f, 0.0f, vStitch)) * (0.85f + 0.3f * n.fbm(x / 128.0f, y / 128.0f, 16, 2));
            c.set(x, y, col);
        }
    return c;
}

// An eyeball for a sphere whose front is at u = 0 (and 1), v = 0.5: white, a dark iris, a pupil.
Canvas eyeball() {
    Canvas c(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            float du = (x + 0.5f) / 64.0f;
            du = std::min(du, 1 - du) * 2.0f;  // 0 at the front
            const float dv = std::fabs((y + 0.5f) / 32.0f - 0.5f);
            const float r = std::hypot(du * 1.6f, dv * 1.6f);
            Rgb col = mix(hex(0xe0d8c4), hex(0x9a8e80), smooth(0.25f, 0.8f, r));  // old, yellowed
            if (r < 0.34f) col = mix(hex(0x4a463e), hex(0x24201c), r / 0.34f);
            if (r < 0.14f) col = hex(0x080808);
            c.set(x, y, col);
        }
    return c;
}

}  // namespace

std::vector<NamedCanvas> propTextures() {
    std::vector<NamedCanvas> out;
    out.push_back({"PaintingLandscape", landscape()});
    out.push_back({"PaintingPortrait", portrait()});
    out.push_back({"Rug", rug()});
    out.push_back({"DressWool", wool(206, hex(0x1c1a1e), hex(0x2a2630))});
    out.push_back({"Knit", knit()});
    out.push_back({"EyeBall", eyeball()});
    return out;
}

}  // namespace texgen
