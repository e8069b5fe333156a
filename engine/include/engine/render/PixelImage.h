#pragma once
// Image files as plain RGBA8 pixels, top row first.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    bool empty() const { return rgba.empty(); }
    Color pixel(int x, int y) const;  // (0, 0) is the top left; black outside the image
};

// Reads a PNG or JPEG; an empty image when the file cannot be read.
PixelImage readImage(const std::string& path);

}  // namespace engine
