// Surface textures of the house: boards, plaster, wallpaper, beams, stone, brick, concrete,
// grass, snow, gravel, water, shingles and a panelled door. Each tiles seamlessly.
#include "Surfaces.h"

namespace texgen {

namespace {

// Paints each texture pixel by pixel: the pixel centre becomes u, v inside 0..1, hashed cells and
// noise pick and shade a colour, and the result goes into a canvas of kSize by kSize. The
// generators share no state, so a texture depends only on its seed and arguments. Some build on
// others: the beamed ceiling and the door repaint a finished boards canvas, and the flagstones are
// a stone wall with few courses. surfaceTextures runs them all and pairs each canvas with its file
// name.
constexpr int kSize = 256;

// Wood grain across a board: long streaks along u, a few knots.
float grain(const Noise& n, float u, float v, uint32_t board) {
    // A fixed offset per board moves the noise lookup, so neighbouring boards do not continue each
    // other's streaks.
    const float o = rand01(board, 7);
    // v is scaled 16 times more than u, so the noise changes slowly along the board and quickly
    // across it, which draws it out into streaks.
    const float streak = n.fbm(u * 0.5f + o, v * 8.0f + o * 3, 4, 4);
    // The sine runs through 20 rings over the texture's height, and the streak value bends them: a
    // change of 0.1 shifts the phase by half a ring.
    const float rings = 0.5f + 0.5f * std::sin((v * 40.0f + streak * 10.0f) * 3.14159f);
    return 0.6f * streak + 0.4f * rings;
}

// Boards laid along u: `boards` across the texture, ends staggered, dark gaps between.
Canvas boards(uint32_t seed, int boards, Rgb dark, Rgb light, float gap, float wear, bool vertical = false) {
    Canvas c(kSize, kSize);
    Noise n(seed), dirt(seed + 1);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Sampling at the pixel centre keeps v below 1: the last pixel gives 0.998, so with 8
            // boards across is 7.98 and row stays at 7.
            float u = (static_cast<float>(x) + 0.5f) / kSize, v = (static_cast<float>(y) + 0.5f) / kSize;
            // The swap comes before all layout, so everything below works in board space; only the
            // final set uses the real x and y.
            if (vertical) std::swap(u, v);
            const float across = v * static_cast<float>(boards);
            const int row = static_cast<int>(across);
            const float inRow = across - static_cast<float>(row);
            // Two boards per row with a butt joint at a staggered place.
            const float joint = rand01(seed, static_cast<uint32_t>(row), 3);
            // Measured from the joint and wrapped, so the row splits into two halves that meet at
            // along = 0 and along = 0.5.
            const float along = fract(u - joint);
            // Gives each half row its own number for the hashes: row 3 with along = 0.7 is board
            // 7.
            const uint32_t board = static_cast<uint32_t>(row * 2 + (along < 0.5f ? 0 : 1));
            const float tone = rand01(seed, board, 11);
            Rgb col = mix(dark, light, 0.25f + 0.5f * tone);
            const float g = grain(n, u + rand01(board, 5), v, board);
            col = mix(col, col * 0.55f, g * 0.7f);
            // Worn paths and grime.
            const float d = dirt.fbm(u, v, 3, 4);
            col = mix(col, col * (1.0f - wear), smooth(0.45f, 0.8f, d));
            // Gaps along the board edges and at the joints.
            const float edge = std::min(inRow, 1 - inRow) * kSize / static_cast<float>(boards);
            // The distance to the nearer of the row's two joints, at most 64 pixels, reached at
            // along = 0.25 and 0.75.
            const float jointDist = std::min(std::fabs(along - 0.5f), std::min(along, 1 - along)) * kSize;
            float shade = smooth(0.0f, gap, edge) * smooth(0.0f, gap * 0.8f, jointDist);
            // The product above is dark if either gap is near; this floor keeps 35% of the colour
            // so that gaps do not turn black.
            shade = 0.35f + 0.65f * shade;
            col = col * shade;
            // Nail heads near each joint.
            for (float nx : {0.03f, 0.47f, 0.53f, 0.97f}) {
                // Both offsets are in pixels, otherwise the nail would be stretched along the
                // board. 0.03 and 0.47 each lie about 7.7 pixels from a joint.
                const float dx = (along - nx) * kSize, dy = (inRow - 0.5f) * kSize / static_cast<float>(boards);
                const float nd = std::hypot(dx, dy * 1.0f);
                if (nd < 1.6f) col = col * 0.45f;
            }
            int px = x, py = y;
            c.set(px, py, col);
        }
    return c;
}

Canvas plaster(uint32_t seed, Rgb base, float stains) {
    Canvas c(kSize, kSize);
    Noise n(seed), s(seed + 5);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            const float fine = n.fbm(u, v, 16, 4);
            const float blot = s.fbm(u, v, 2, 5);
            Rgb col = base * (0.85f + 0.25f * fine);
            // stains caps the strength: at 0.8 the darkest blot is 0.8 * 0.6 = 48% brown.
            col = mix(col, mix(col, hex(0x5a4a32), 0.6f), stains * smooth(0.5f, 0.85f, blot));
            // Hairline cracks where the coarse noise crosses its middle.
            const float crack = std::fabs(s.fbm(u * 1.3f, v * 1.3f, 4, 4) - 0.5f);
            if (crack < 0.006f) col = col * 0.7f;
            c.set(x, y, col);
        }
    return c;
}

// Faded striped wallpaper with a small repeating flower, stained towards the bottom rows.
Canvas wallpaper(uint32_t seed, Rgb ground, Rgb stripe, Rgb motif) {
    Canvas c(kSize, kSize);
    Noise n(seed);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            // Four repeats of 64 pixels each; the stripe from 0.42 to 0.58 is about 10 pixels
            // wide, with a darker line of about one pixel on both sides.
            const float su = fract(u * 4);
            Rgb col = (su > 0.42f && su < 0.58f) ? stripe : ground;
            if (su > 0.40f && su < 0.42f) col = col * 0.85f;
            if (su > 0.58f && su < 0.60f) col = col * 0.85f;
            // A four-petalled flower in the middle of each panel, offset every other row.
            const float row = std::floor(v * 4);
            const float pu = fract(u * 4 + 0.5f) - 0.5f, pv = fract(v * 4 + (static_cast<int>(row) % 2) * 0.5f) - 0.5f;
            const float ang = std::atan2(pv, pu);
            const float r = std::hypot(pu, pv);
            // The cosine peaks four times per turn, so the outline swings between radius 0.095 at
            // the petal tips and 0.025 between them.
            const float petal = 0.06f + 0.035f * std::cos(4 * ang);
            // One repeat is 64 pixels, so the factor 256 / 4 turns the distance to the outline
            // into pixels, and the 0.5 centres a one-pixel soft edge on it.
            col = mix(col, motif, 0.55f * clamp01((petal - r) * 256.0f / 4.0f + 0.5f));
            // The heart's radius is below the outline's smallest, 0.025, so it stays inside the
            // flower at every angle.
            if (r < 0.018f) col = mix(col, stripe, 0.7f);
            // Stems between flowers.
            if (std::fabs(pu) < 0.005f && std::fabs(pv) > 0.12f && std::fabs(pv) < 0.38f) col = mix(col, motif, 0.35f);
            // Age: fading and damp.
            const float age = n.fbm(u, v, 3, 5);
            col = mix(col, col * 0.72f, smooth(0.4f, 0.9f, age));
            col = col * (0.92f + 0.08f * n.fbm(u, v, 32, 2));
            c.set(x, y, col);
        }
    return c;
}

// Ceiling boards crossing u with one heavy dark beam every tile.
Canvas beamedCeiling(uint32_t seed) {
    // The boards run along v and the beam along u, so they cross. They must be drawn first,
    // because the loop reads them back for the shadow.
    Canvas c = boards(seed, 10, hex(0x3a2c1f), hex(0x6a543c), 2.0f, 0.25f, true);
    Noise n(seed + 9);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float v = (y + 0.5f) / kSize, u = (x + 0.5f) / kSize;
            const float d = std::fabs(v - 0.5f);
            // Half the beam's height: it covers v from 0.41 to 0.59, about 46 pixels, well away
            // from the top and bottom edges.
            if (d < 0.09f) {
                Rgb beam = hex(0x2a1e14) * (0.8f + 0.35f * n.fbm(u * 2, v * 6, 4, 4));
                if (d > 0.08f) beam = beam * 0.6f;
                c.set(x, y, beam);
            } else if (d < 0.11f) {
                c.set(x, y, c.get(x, y) * 0.5f);  // the beam's shadow
            }
        }
    return c;
}

// Courses of irregular stones in mortar.
Canvas stoneWall(uint32_t seed, Rgb stone, Rgb mortar, int courses, bool wet) {
    Canvas c(kSize, kSize);
    Noise n(seed), m(seed + 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            // Shifts the lookup by at most 0.04 either way, which bends the mortar lines and makes
            // the stones irregular.
            const float wob = (m.fbm(u, v, 8, 3) - 0.5f) * 0.08f;
            const float across = (v + wob) * static_cast<float>(courses);
            // The wobble can push across below 0, where a plain cast would round up to 0 and make
            // inRow negative; floor gives row -1 instead.
            const int row = static_cast<int>(std::floor(across));
            const float inRow = across - static_cast<float>(row);
            // Wraps rows pushed past an edge so they hash like the course on the opposite side:
            // with 6 courses, row -1 becomes 5 and row 6 becomes 0.
            const uint32_t rr = static_cast<uint32_t>((row % courses + courses) % courses);
            // Stones of 2-4 per course; edges found from hashed cut points.
            const int count = 2 + static_cast<int>(rand01(seed, rr, 1) * 3);
            const float shift = rand01(seed, rr, 2);
            const float along = fract(u + wob * 0.5f + shift) * static_cast<float>(count);
            const int stoneI = static_cast<int>(along);
            const float inStone = along - static_cast<float>(stoneI);
            // The factor 16 leaves room for the stone index, so no two stones share an id.
            const uint32_t id = rr * 16 + static_cast<uint32_t>(stoneI);
            const float tone = rand01(seed, id, 9);
            Rgb col = stone * (0.7f + 0.45f * tone);
            col = col * (0.75f + 0.4f * n.fbm(u, v, 16, 4));
            // Dividing by count turns a fraction of a stone back into texture width: with 4 stones
            // each is 64 pixels wide and its middle lies 32 from the edge.
            const float ex = std::min(inStone, 1 - inStone) / static_cast<float>(count) * kSize;
            const float ey = std::min(inRow, 1 - inRow) / static_cast<float>(courses) * kSize;
            const float e = std::min(ex, ey);
            const float bevel = smooth(0.0f, 5.0f, e);
            // Below 1 pixel from the edge it is all mortar, from 2.5 all stone; the bevel goes on
            // lightening the stone up to 5 pixels.
            col = mix(mortar * (0.8f + 0.3f * n.fbm(u, v, 32, 2)), col * (0.7f + 0.3f * bevel), smooth(1.0f, 2.5f, e));
            if (wet) col = mix(col, col * hex(0x7f9a8a), smooth(0.5f, 0.8f, m.fbm(u, v, 2, 4)));
            c.set(x, y, col);
        }
    return c;
}

Canvas brick(uint32_t seed) {
    Canvas c(kSize, kSize);
    Noise n(seed);
    const int courses = 8, per = 4;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            const float across = v * courses;
            const int row = static_cast<int>(across);
            const float inRow = across - static_cast<float>(row);
            // Odd rows shift by 0.125, half of a brick's 0.25. The number of courses must stay
            // even, so that row 7 still meets row 0 in the staggered bond.
            const float along = fract(u + (row % 2) * 0.5f / per) * per;
            const int b = static_cast<int>(along);
            const float inB = along - static_cast<float>(b);
            const float tone = rand01(seed, static_cast<uint32_t>(row * 8 + b), 4);
            Rgb col = mix(hex(0x5e2e20), hex(0x8a4a30), tone) * (0.8f + 0.3f * n.fbm(u, v, 32, 3));
            const float ex = std::min(inB, 1 - inB) * kSize / per, ey = std::min(inRow, 1 - inRow) * kSize / courses;
            // Each brick gives up 2 pixels on every side, so joints come out about 4 pixels wide
            // between bricks of 64 by 32.
            if (std::min(ex, ey) < 2.0f) col = hex(0x6b665c) * (0.8f + 0.3f * n.fbm(u, v, 64, 2));
            c.set(x, y, col);
        }
    return c;
}

Canvas concrete(uint32_t seed, Rgb base, float stains) {
    Canvas c(kSize, kSize);
    Noise n(seed), s(seed + 2);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            Rgb col = base * (0.8f + 0.3f * n.fbm(u, v, 16, 5));
            if (rand01(seed, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) > 0.985f) col = col * 0.7f;  // pores
            // At full strength with stains = 0.7 this leaves 0.3 + 0.7 * 0.55 = 68.5% of the
            // colour.
            col = mix(col, col * 0.55f, stains * smooth(0.55f, 0.85f, s.fbm(u, v, 2, 5)));
            c.set(x, y, col);
        }
    return c;
}

// Large irregular flagstones.
Canvas flagstones(uint32_t seed) { return stoneWall(seed, hex(0x5a5852), hex(0x2c2a26), 3, false); }

Canvas grass(uint32_t seed, bool snow) {
    Canvas c(kSize, kSize);
    Noise n(seed), m(seed + 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            const float blades = n.fbm(u * 1.0f, v * 1.0f, 64, 2);
            const float patch = m.fbm(u, v, 4, 4);
            Rgb col;
            if (snow) {
                col = mix(hex(0xb8c0cc), hex(0xe8eef4), 0.4f + 0.6f * m.fbm(u, v, 8, 4));
                col = col * (0.93f + 0.07f * blades);
                // About one pixel in 200 becomes a white glint.
                if (rand01(seed, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) > 0.995f) col = hex(0xffffff);
            } else {
                col = mix(hex(0x1f2a14), hex(0x4a5a26), blades);
                col = mix(col, hex(0x4a3f26), smooth(0.6f, 0.85f, patch) * 0.7f);  // bare earth
            }
            c.set(x, y, col);
        }
    return c;
}

// Pebbles: a cell grid of round stones on dark grit.
Canvas gravel(uint32_t seed) {
    Canvas c(kSize, kSize);
    Noise n(seed);
    const int cells = 24;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Here u and v count cells, not 0..1, so one cell is 1 unit or about 10.7 pixels.
            const float u = (x + 0.5f) / kSize * cells, v = (y + 0.5f) / kSize * cells;
            // Larger than any distance the search can find, which stays below 2.9 cells.
            float best = 9, second = 9;
            uint32_t bestId = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int cx = static_cast<int>(std::floor(u)) + dx, cy = static_cast<int>(std::floor(v)) + dy;
                    // Only the hash uses the wrapped cell, so cell -1 gets the pebble of cell 23;
                    // the position keeps the unwrapped cx and cy, so distances stay right across
                    // the border.
                    const uint32_t wx = static_cast<uint32_t>((cx % cells + cells) % cells), wy = static_cast<uint32_t>((cy % cells + cells) % cells);
                    const float px = static_cast<float>(cx) + rand01(seed, wx, wy), py = static_cast<float>(cy) + rand01(seed + 1, wx, wy);
                    const float d = std::hypot(u - px, v - py);
                    // The old best must move to second before it is overwritten, or the gap
                    // between them would be lost.
                    if (d < best) { second = best; best = d; bestId = wx * 97 + wy; }
                    else if (d < second) second = d;
                }
            // Near 0 where two pebble centres are equally far away, which is the border between
            // them; the dark grit shows there.
            const float edge = second - best;
            Rgb stone = mix(hex(0x4f4b44), hex(0x8e887c), rand01(seed, bestId, 3));
            Rgb col = mix(hex(0x24221e), stone * (0.8f + 0.3f * n.fbm(x / 256.0f, y / 256.0f, 32, 2)), smooth(0.05f, 0.2f, edge));
            c.set(x, y, col);
        }
    return c;
}

Canvas water(uint32_t seed) {
    Canvas c(kSize, kSize);
    Noise n(seed);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            const float w = n.fbm(u, v, 4, 5);
            c.set(x, y, mix(hex(0x0e1a1c), hex(0x2a4046), smooth(0.3f, 0.8f, w)));
        }
    return c;
}

// Overlapping wooden shingles in rows.
Canvas shingles(uint32_t seed) {
    Canvas c(kSize, kSize);
    Noise n(seed);
    const int rows = 8, per = 6;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            const float across = v * rows;
            const int row = static_cast<int>(across);
            const float inRow = across - static_cast<float>(row);
            const float along = fract(u + (row % 2) * 0.5f / per) * per;
            const int s = static_cast<int>(along);
            const float inS = along - static_cast<float>(s);
            const float tone = rand01(seed, static_cast<uint32_t>(row * 16 + s), 6);
            Rgb col = mix(hex(0x231a14), hex(0x4a3a2c), tone) * (0.8f + 0.3f * n.fbm(u * 4, v, 16, 3));
            // Brightness climbs from 0.55 to 1 down a row and drops back at the next, and that
            // step reads as the overlapping edge.
            col = col * (0.55f + 0.45f * inRow);  // each row shades the top of the next
            if (std::min(inS, 1 - inS) * kSize / per < 1.5f) col = col * 0.4f;
            c.set(x, y, col);
        }
    return c;
}

// A four-panelled door drawn over the whole texture (mapped once per face).
Canvas door(uint32_t seed, Rgb dark, Rgb light) {
    // A single board makes the gaps and nails follow the whole door's width.
    Canvas c = boards(seed, 1, dark, light, 0.5f, 0.2f, true);
    struct P { float x0, y0, x1, y1; };
    const P panels[] = {{0.14f, 0.08f, 0.46f, 0.42f}, {0.54f, 0.08f, 0.86f, 0.42f},
                        {0.14f, 0.52f, 0.46f, 0.92f}, {0.54f, 0.52f, 0.86f, 0.92f}};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            Rgb col = c.get(x, y);
            for (const P& p : panels) {
                if (u < p.x0 || u > p.x1 || v < p.y0 || v > p.y1) continue;
                const float e = std::min(std::min(u - p.x0, p.x1 - u), std::min(v - p.y0, p.y1 - v)) * kSize;
                // A 3-pixel frame, dark at the left and top and light at the right and bottom,
                // makes the panel look sunken. The dark test comes first, so it wins in the two
                // mixed corners.
                if (e < 3) col = col * (u - p.x0 < 3.0f / kSize || v - p.y0 < 3.0f / kSize ? 0.55f : 1.25f);
                else col = col * 0.88f;
            }
            c.set(x, y, col);
        }
    return c;
}

}  // namespace

// Names must also differ from those of propTextures, as both lists are saved to the same folder
// and a repeated name would overwrite the earlier image.
std::vector<NamedCanvas> surfaceTextures() {
    std::vector<NamedCanvas> out;
    auto add = [&](const char* name, Canvas c) { out.push_back({name, std::move(c)}); };
    add("WoodFloor", boards(11, 8, hex(0x2e2015), hex(0x6e4e30), 2.0f, 0.35f));
    add("OldBoards", boards(12, 6, hex(0x2a2118), hex(0x5c4a36), 3.0f, 0.45f));
    add("AtticBoards", boards(13, 5, hex(0x3a2c20), hex(0x7a6046), 3.0f, 0.3f));
    add("DarkWood", boards(14, 4, hex(0x24180e), hex(0x4a3220), 1.0f, 0.2f));
    add("StairWood", boards(15, 3, hex(0x2c1e12), hex(0x5e4028), 1.5f, 0.4f));
    add("Plaster", plaster(21, hex(0x9a8e78), 0.6f));
    add("CeilingPlaster", plaster(22, hex(0x8a8272), 0.8f));
    add("WallpaperGreen", wallpaper(31, hex(0x4e5a44), hex(0x5e6a50), hex(0x8a7a4a)));
    add("WallpaperRose", wallpaper(32, hex(0x6a4a42), hex(0x7a5a50), hex(0x9a8a6a)));
    add("WallpaperOchre", wallpaper(33, hex(0x7a6a48), hex(0x8a7a58), hex(0x5a4a3a)));
    add("BeamedCeiling", beamedCeiling(41));
    add("StoneWall", stoneWall(51, hex(0x6a665e), hex(0x34322c), 6, false));
    add("WetStone", stoneWall(52, hex(0x4a4a44), hex(0x22221e), 5, true));
    add("Flagstones", flagstones(53));
    add("Brick", brick(61));
    add("Concrete", concrete(71, hex(0x5e5c58), 0.7f));
    add("Grass", grass(81, false));
    add("Snow", grass(82, true));
    add("Gravel", gravel(91));
    add("Water", water(101));
    add("Shingles", shingles(111));
    add("SaunaBoards", boards(121, 6, hex(0x6a4a2a), hex(0xa07a4a), 1.5f, 0.2f, true));
    add("PaintedBoards", boards(122, 6, hex(0x5a2218), hex(0x8a3a2a), 1.5f, 0.3f, true));
    add("FenceBoards", boards(123, 5, hex(0x2e2a24), hex(0x5a5246), 2.5f, 0.4f, true));
    add("Door", door(131, hex(0x3a2616), hex(0x6a4628)));
    add("SmallDoor", door(132, hex(0x33271a), hex(0x5e4630)));
    return out;
}

}  // namespace texgen
