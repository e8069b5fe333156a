#pragma once
// A font baked into one alpha atlas (stb_truetype): ASCII, Latin-1 and Latin Extended-A, so the
// game's Swedish, German, Polish and Danish texts draw; other code points draw as '?'.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class TextAtlas {
public:
    struct Glyph {
        Vec2 min, max;        // window pixels
        Vec2 uvMin, uvMax;    // atlas coordinates of the top-left and bottom-right corners
    };
    bool build(const std::string& fontPath);
    int width() const { return size_; }
    int height() const { return size_; }
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    // Lays `text` out inside [min, max]: words wrap at the width, lines are centred vertically,
    // align -1 left, 0 centre, 1 right. Appends one glyph per visible character.
    void layout(std::string_view text, float fontSize, Vec2 min, Vec2 max, int align, std::vector<Glyph>& out) const;
    // Width in pixels of one line of text at this size.
    float lineWidth(std::string_view text, float fontSize) const;

    static constexpr float kBakeSize = 48.0f;

private:
    struct Range {
        int first, count;
        size_t offset;  // index of its first entry in chars_
    };
    struct Packed {
        unsigned short x0, y0, x1, y1;
        float xoff, yoff, xadvance, xoff2, yoff2;
    };
    int size_ = 1024;
    std::vector<unsigned char> pixels_;
    std::vector<Packed> chars_;
    std::vector<Range> ranges_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    const Packed* find(uint32_t cp) const;
};

// Decodes UTF-8; invalid bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view s);

}  // namespace engine
