// On-screen control icons: white shapes with a soft dark rim so they read over any room; the
// Image colour of each control tints and fades them.
#include <functional>

#include "Surfaces.h"

namespace texgen {

namespace {

using Sdf = std::function<float(float, float)>;

// The lambda holds copies of both shapes, so a result can outlive its parts and be united again.
Sdf unite(Sdf a, Sdf b) { return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); }; }
// Negating b's distance swaps its inside and outside, so max keeps the points in a but not in b.
Sdf cut(Sdf a, Sdf b) { return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); }; }

// The shape in white over a dark rim `rim` pixels wide.
Canvas icon(int size, const Sdf& shape, float rim = 3.0f) {
    Canvas c(size, size);
    // Subtracting `rim` grows the shape by that many pixels. The dark pass must come first, as the
    // white is painted over its middle.
    c.fillSdf(hex(0x101010), [&](float x, float y) { return shape(x, y) - rim; }, 0.55f);
    c.fillSdf(hex(0xffffff), shape);
    return c;
}

Sdf disc(float cx, float cy, float r) { return [=](float x, float y) { return sdCircle(x, y, cx, cy, r); }; }
Sdf ring(float cx, float cy, float r, float w) {
    // The band reaches `w` to either side of the circle: r = 58 and w = 3 cover radii 55 to 61.
    return [=](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, r)) - w; };
}
Sdf seg(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) { return sdSegment(x, y, ax, ay, bx, by, r); };
}
Sdf box(float cx, float cy, float hx, float hy, float round = 0) {
    return [=](float x, float y) { return sdBox(x, y, cx, cy, hx, hy, round); };
}
// A filled triangle pointing from its base centre (bx, by) along (dx, dy).
Sdf arrowHead(float bx, float by, float dx, float dy, float len, float half) {
    return [=](float x, float y) {
        const float px = x - bx, py = y - by;
        const float a = px * dx + py * dy;            // along
        const float b = -px * dy + py * dx;           // across
        // The half-width shrinks from `half` at the base to 0 at the tip, `len` away. (dx, dy)
        // must have length 1, or `along` and `across` are no longer pixels.
        const float t = 1 - a / len;
        return std::max({-a, a - len, std::fabs(b) - half * t});
    };
}

// A figure from a head and limb segments, in a 128 box.
Sdf figure(bool crouched) {
    if (!crouched) {
        Sdf s = disc(64, 20, 12);
        s = unite(s, seg(64, 36, 64, 74, 10));      // body
        s = unite(s, seg(64, 40, 44, 66, 6));       // arms
        s = unite(s, seg(64, 40, 84, 66, 6));
        s = unite(s, seg(60, 74, 52, 114, 7));      // legs
        s = unite(s, seg(68, 74, 76, 114, 7));
        return s;
    }
    // The feet end at y = 114 as in the standing pose, while the head drops from y = 20 to 46.
    Sdf s = disc(76, 46, 12);
    s = unite(s, seg(66, 60, 46, 82, 10));          // bent back
    s = unite(s, seg(62, 64, 80, 84, 6));           // arm to the knee
    s = unite(s, seg(46, 82, 74, 92, 7));           // thigh
    s = unite(s, seg(74, 92, 70, 114, 7));          // shin
    s = unite(s, seg(46, 82, 40, 114, 7));          // the other leg kneeling
    s = unite(s, seg(40, 114, 58, 114, 5));
    return s;
}

Sdf gear() {
    return [](float x, float y) {
        const float dx = x - 64, dy = y - 64;
        const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        // Eight cosine peaks a turn make eight teeth. The count must be whole, or the outline
        // would jump where atan2 wraps from pi to -pi.
        const float teeth = 0.5f + 0.5f * std::cos(a * 8);
        // The narrow smooth step flattens the wave into radius 40 between teeth and 52 on them;
        // the max below also cuts a hole of radius 17.
        const float outer = 40 + 12 * smooth(0.35f, 0.65f, teeth);
        return std::max(r - outer, 17 - r);
    };
}

Sdf hand(float cx, float cy, float s) {
    Sdf h = box(cx, cy + 10 * s, 20 * s, 18 * s, 8 * s);  // palm
    const float fx[4] = {-15, -5, 5, 15}, len[4] = {26, 32, 32, 26};
    // Offsets, lengths and radii all scale with `s` about (cx, cy). For hand(64, 60, 1.3) the
    // middle fingertips reach y = 60 - 41.6 - 6.5 = 11.9, still on the canvas.
    for (int i = 0; i < 4; ++i) h = unite(h, seg(cx + fx[i] * s, cy, cx + fx[i] * s, cy - len[i] * s, 5 * s));
    h = unite(h, seg(cx - 18 * s, cy + 14 * s, cx - 32 * s, cy - 2 * s, 5.5f * s));  // thumb
    return h;
}

Sdf doorAjar() {
    Sdf frame = cut(box(54, 64, 30, 50), box(54, 68, 22, 46));
    // The leaf swung towards the viewer: a quad narrower on the hinge side.
    Sdf leaf = [](float x, float y) {
        // t runs from 0 at the hinge (x = 32) to 1 at the free edge (x = 90), so the leaf grows
        // from y 18..114 to y 8..124.
        const float t = clamp01((x - 32) / 58);
        const float top = 18 - 10 * t, bottom = 114 + 10 * t;
        return std::max({32 - x, x - 90, top - y, y - bottom});
    };
    Sdf knob = disc(80, 68, 4);
    return unite(frame, cut(leaf, knob));
}

Sdf eye(bool open) {
    if (!open) {
        Sdf lid = [](float x, float y) {
            const float u = (x - 64) / 46;
            // A parabola sagging from y = 64 at the corners to 78 in the middle, drawn 8 pixels
            // thick.
            const float curve = 64 + 14 * (1 - u * u);
            return std::max(std::fabs(y - curve) - 4, std::fabs(x - 64) - 46);
        };
        Sdf s = lid;
        for (float u : {-0.6f, -0.2f, 0.2f, 0.6f}) {
            // Each lash starts on the lid's curve, so this formula must match the one above; u * 8
            // leans the lashes outwards.
            const float x = 64 + u * 46, y = 64 + 14 * (1 - u * u);
            s = unite(s, seg(x, y, x + u * 8, y + 12, 3));
        }
        return s;
    }
    Sdf outline = [](float x, float y) {
        const float u = (x - 64) / 48;
        // The half-height falls from 28 in the middle to 0 at the corners; max stops it going
        // negative beyond them.
        const float h = 28 * std::max(0.0f, 1 - u * u);
        return std::max(std::fabs(y - 64) - h, std::fabs(x - 64) - 48);
    };
    // The inner cut leaves a ring of radii 10 to 22; taking that out of the eye leaves a solid
    // pupil inside a gap.
    return cut(outline, cut(disc(64, 64, 22), disc(64, 64, 10)));
}

// The loading spinner: a ring whose brightness fades round from the head to the tail.
Canvas spinner() {
    Canvas c(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float dx = x + 0.5f - 64, dy = y + 0.5f - 64;
            const float r = std::hypot(dx, dy);
            const float band = clamp01(0.5f - (std::fabs(r - 46) - 10));
            // Swapping the usual atan2 arguments puts zero at the top: straight right gives 0.25,
            // and straight left gives -0.25, which the next line turns into 0.75.
            float a = std::atan2(dx, -dy) / (2 * 3.14159265f);  // 0 at twelve o'clock, clockwise
            if (a < 0) a += 1;
            const float tail = a;  // head at the end of the turn
            // Opacity climbs from 0.1 to 1 over the turn, with the square keeping the tail faint:
            // half way round it is 0.325.
            c.blend(x, y, hex(0xe8d8b8), band * (0.1f + 0.9f * tail * tail));
        }
    // The dot sits on the ring's centre line at the top, where the brightest end meets the
    // faintest, and its radius of 11 covers the band's half-width of 10.
    c.fillSdf(hex(0xfff4dc), [](float x, float y) { return sdCircle(x, y, 64, 18, 11); });
    return c;
}

}  // namespace

std::vector<NamedCanvas> hudIcons() {
    std::vector<NamedCanvas> out;
    auto add = [&](const char* name, Canvas c) { out.push_back({name, std::move(c)}); };
    // Each tip lies 54 pixels from the centre, just inside the ring's inner edge at 55.
    Sdf chevrons = arrowHead(64, 22, 0, -1, 12, 12);
    chevrons = unite(chevrons, arrowHead(64, 106, 0, 1, 12, 12));
    chevrons = unite(chevrons, arrowHead(22, 64, -1, 0, 12, 12));
    chevrons = unite(chevrons, arrowHead(106, 64, 1, 0, 12, 12));
    add("StickBase", icon(128, unite(ring(64, 64, 58, 3), chevrons), 2));
    {
        Canvas knob(128, 128);
        knob.fillSdf(hex(0x101010), [](float x, float y) { return sdCircle(x, y, 64, 64, 50); }, 0.5f);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // The shading is centred up and left of the knob's middle, so the lower right
                // comes out darkest. The colour varies by pixel, which fillSdf cannot do, hence
                // the blend loop.
                const float d = std::hypot(x + 0.5f - 58, y + 0.5f - 56) / 48;
                knob.blend(x, y, mix(hex(0xffffff), hex(0xb8b0a0), clamp01(d)),
                           clamp01(0.5f - sdCircle(x + 0.5f, y + 0.5f, 64, 64, 46)));
            }
        add("StickKnob", std::move(knob));
    }
    add("Stand", icon(128, figure(false)));
    add("Crouch", icon(128, figure(true)));
    add("Options", icon(128, gear()));
    add("PickUp", icon(128, hand(64, 60, 1.3f)));
    // The shaft's round end reaches y = 97, hidden inside the head, which runs from 92 to 110.
    add("Drop", icon(128, unite(hand(56, 44, 0.95f), unite(seg(96, 40, 96, 92, 5), arrowHead(96, 92, 0, 1, 18, 14)))));
    add("Open", icon(128, doorAjar()));
    add("Hide", icon(128, eye(false)));
    add("Unhide", icon(128, eye(true)));
    add("CenterDot", icon(32, disc(16, 16, 5), 2.5f));
    add("Spinner", spinner());
    return out;
}

}  // namespace texgen
