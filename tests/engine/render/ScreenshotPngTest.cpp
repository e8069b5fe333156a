// The screenshot writer: what it writes reads back as the frame it was given, rows in order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/GlBackend.h"

namespace {

TEST(ScreenshotPng, AFrameReadsBackPixelForPixelTopRowFirstAndOpaque) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("hexma-shot-" + std::to_string(::getpid()) + ".png");
    // Odd sizes, a gradient, noise and a repeated row (what the row filter works on).
    const int w = 37, h = 23;
    std::vector<unsigned char> rgba(static_cast<size_t>(w * h * 4));
    unsigned seed = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            seed = seed * 1103515245u + 12345u;
            const int row = y == 5 ? 4 : y;
            p[0] = static_cast<unsigned char>(x * 7);
            p[1] = static_cast<unsigned char>(row * 11);
            p[2] = static_cast<unsigned char>(row < 12 ? (seed >> 16) : 200);
            p[3] = 17;  // GL's alpha is not written: the frame is opaque
        }
    for (int i = 0; i < w * 4; ++i) rgba[static_cast<size_t>(5 * w * 4 + i)] = rgba[static_cast<size_t>(4 * w * 4 + i)];
    for (bool bottomUp : {false, true}) {
        ASSERT_TRUE(engine::writeScreenshotPng(file.string(), w, h, rgba.data(), bottomUp));
        int rw = 0, rh = 0;
        std::vector<unsigned char> back = engine::loadImageRgba(file.string(), rw, rh);
        ASSERT_EQ(rw, w);
        ASSERT_EQ(rh, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    const int srcRow = bottomUp ? h - 1 - y : y;
                    const unsigned char want = c == 3 ? 255 : rgba[static_cast<size_t>((srcRow * w + x) * 4 + c)];
                    ASSERT_EQ(back[static_cast<size_t>((y * w + x) * 4 + c)], want)
                        << "bottomUp " << bottomUp << " at " << x << "," << y << " channel " << c;
                }
    }
    EXPECT_FALSE(engine::writeScreenshotPng((file / "no-such-dir" / "x.png").string(), w, h, rgba.data(), false));
    fs::remove(file);
}

}  // namespace
