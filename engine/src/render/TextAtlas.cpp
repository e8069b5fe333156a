/*
 * Bakes a font into a one-channel atlas and turns text into textured rectangles. build has to
 * succeed before layout gives any glyphs. Text is decoded to code points, find maps each to its
 * baked metrics, and these are scaled from kBakeSize to the wanted size. Wrapping, alignment and
 * placement use the same advances, so measured and drawn widths agree.
 */
#include "TextAtlas.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace engine {

// Bad input does not stop the decoding: each byte that cannot start a complete sequence becomes
// U+FFFD and the scan moves on by one.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. Stray
        // continuation bytes get 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte. For C3 A9: 0xC3 & 0x1F = 3,
        // then (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = len == 1 ? c : c & (0x7Fu >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = ok && (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only the lead byte is skipped, so C3 41 gives U+FFFD and then
        // still 'A'.
        i += ok ? static_cast<size_t>(len) : 1;
    }
    return out;
}

// stb_truetype reads the font in place, so ttf must stay alive until packing is over; afterwards
// only the copied metrics and pixels are needed.
bool TextAtlas::build(const std::string& fontPath) {
    std::ifstream f(fontPath, std::ios::binary);
    if (!f) return false;
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), 0)) return false;
    int a, d, g;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    // Font metrics come in the font's own units; s turns them into pixels at kBakeSize. The
    // descent is normally negative, which is why layout subtracts it.
    float s = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    ascent_ = static_cast<float>(a) * s;
    descent_ = static_cast<float>(d) * s;
    lineGap_ = static_cast<float>(g) * s;

    pixels_.assign(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0);
    stbtt_pack_context pc;
    // One byte a pixel, rows without gaps, and one pixel of padding so that filtering does not
    // pick up neighbouring glyphs.
    if (!stbtt_PackBegin(&pc, pixels_.data(), size_, size_, 0, 1, nullptr)) return false;
    // Must come before packing. Glyphs take twice the atlas pixels each way while offsets and
    // advances stay in bake-size units, so layout uses x0..y1 for texture coordinates only.
    stbtt_PackSetOversampling(&pc, 2, 2);
    // First code point, count, and offset into chars_: 32 to 126, then 0xA0 to 0x17F, 95 + 224 =
    // 319 glyphs. A new range also needs room in `packed` and another entry in `pr`.
    ranges_ = {{32, 95, 0}, {0xA0, 0x180 - 0xA0, 95}};
    std::vector<stbtt_packedchar> packed(95 + (0x180 - 0xA0));
    stbtt_pack_range pr[2] = {};
    for (int i = 0; i < 2; ++i) {
        pr[i].font_size = kBakeSize;
        pr[i].first_unicode_codepoint_in_range = ranges_[static_cast<size_t>(i)].first;
        pr[i].num_chars = ranges_[static_cast<size_t>(i)].count;
        pr[i].chardata_for_range = packed.data() + ranges_[static_cast<size_t>(i)].offset;
    }
    int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, pr, 2);
    stbtt_PackEnd(&pc);
    if (!ok) return false;
    chars_.resize(packed.size());
    for (size_t i = 0; i < packed.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        chars_[i] = {p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2};
    }
    return true;
}

// Code points outside the ranges fall back to '?', and the test for '?' itself ends the recursion.
// 0xE9 lies in the second range, at 95 + (233 - 160) = 168. The pointer refers into chars_, so do
// not keep it across a build.
const TextAtlas::Packed* TextAtlas::find(uint32_t cp) const {
    for (const Range& r : ranges_)
        if (cp >= static_cast<uint32_t>(r.first) && cp < static_cast<uint32_t>(r.first + r.count))
            return &chars_[r.offset + (cp - static_cast<uint32_t>(r.first))];
    return cp == '?' ? nullptr : find('?');
}

// Expects a single line: a newline is in no range and would be measured as '?'.
float TextAtlas::lineWidth(std::string_view text, float fontSize) const {
    const float k = fontSize / kBakeSize;
    float w = 0;
    for (uint32_t cp : decodeUtf8(text))
        if (const Packed* p = find(cp)) w += p->xadvance * k;
    return w;
}

// Appends to `out` without clearing it. align is negative for left, 0 for centre, positive for
// right. Text too large for the box is not clipped.
void TextAtlas::layout(std::string_view text, float fontSize, Vec2 min, Vec2 max, int align,
                       std::vector<Glyph>& out) const {
    if (chars_.empty() || fontSize <= 0) return;
    const float k = fontSize / kBakeSize;
    const float boxW = max.x - min.x;
    // Break into lines: explicit newlines, then words wrapped at the box width.
    std::vector<std::string> lines;
    size_t start = 0;
    // The `<=` lets empty text, or the part after a final newline, give an empty line: "a\n"
    // counts as two lines and is centred as such.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        size_t i = 0;
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
            std::string trial = line.empty() ? std::string(word) : line + " " + std::string(word);
            // A line breaks only if it already has a word, so one wider than the box stands alone
            // and sticks out. A box without width turns wrapping off.
            if (!line.empty() && boxW > 0 && lineWidth(trial, fontSize) > boxW) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = trial;
            }
            if (sp == std::string_view::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    const float lineH = (ascent_ - descent_ + lineGap_) * k;
    const float blockH = lineH * static_cast<float>(lines.size());
    // y grows downwards. In a box from 0 to 100, two lines of 20 make a block of 40 starting at
    // 30; adding the ascent gives the first baseline.
    float baseline = min.y + 0.5f * ((max.y - min.y) - blockH) + ascent_ * k;
    const float inv = 1.0f / static_cast<float>(size_);
    for (const std::string& line : lines) {
        float w = lineWidth(line, fontSize);
        float x = align < 0 ? min.x : align > 0 ? max.x - w : min.x + 0.5f * (boxW - w);
        for (uint32_t cp : decodeUtf8(line)) {
            const Packed* p = find(cp);
            if (!p) continue;
            // A glyph with an empty rectangle gets no quad, but its advance below still moves x
            // on.
            if (p->x1 > p->x0)
                out.push_back({{x + p->xoff * k, baseline + p->yoff * k},
                               {x + p->xoff2 * k, baseline + p->yoff2 * k},
                               {p->x0 * inv, p->y0 * inv},
                               {p->x1 * inv, p->y1 * inv}});
            x += p->xadvance * k;
        }
        baseline += lineH;
    }
}

}  // namespace engine
