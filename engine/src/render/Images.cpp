// Image files: finding them among the assets, decoding (stb_image from libstb), and writing
// screenshots as PNG (zlib).
#include <stb_image.h>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include "GlBackend.h"
#include "engine/io/FileWrite.h"

namespace engine {

// The first match wins: textures, then ui, then the folder itself, each tried with .png, .jpg and
// the bare name, and the whole assets tree before the cache. One lock covers both lookup and
// probing, so threads share the table and a name is probed once.
std::string findImage(const std::string& assetsDir, const std::string& name, const std::string& cacheDir) {
    namespace fs = std::filesystem;
    // Any ".." refuses the name, even inside a word such as "a..b"; these refusals return before
    // the table is touched.
    if (name.empty() || name.find("..") != std::string::npos) return {};
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> found;
    // The newlines keep the three parts apart, so folder "ab" with name "c" cannot share a key
    // with folder "a" and name "bc".
    const std::string key = assetsDir + '\n' + cacheDir + '\n' + name;
    std::lock_guard lock(mutex);
    if (auto it = found.find(key); it != found.end()) return it->second;
    std::string result;
    for (const std::string& rootDir : {assetsDir, cacheDir}) {
        // An empty root has to be skipped, as it would make the paths relative to the working
        // directory.
        if (rootDir.empty() || !result.empty()) continue;
        const fs::path root(rootDir);
        for (const char* dir : {"textures", "ui", ""})
            for (const char* ext : {".png", ".jpg", ""}) {
                fs::path p = root / dir / (name + ext);
                std::error_code ec;
                // The error_code form gives false for a missing or unreadable path, where the
                // other overload could throw.
                if (result.empty() && fs::is_regular_file(p, ec)) result = p.string();
            }
    }
    // Misses are stored too, as "", so an absent image costs its file probes only once.
    found.emplace(key, result);
    return result;
}

// A name holding a slash or ".." gives "" without a probe. Unlike findImage nothing is remembered,
// so each call asks the file system again.
std::string findModel(const std::string& cacheDir, const std::string& name) {
    namespace fs = std::filesystem;
    if (cacheDir.empty() || name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return {};
    fs::path p = fs::path(cacheDir) / "models" / (name + ".hxm");
    std::error_code ec;
    return fs::is_regular_file(p, ec) ? p.string() : std::string();
}

// The 4 makes stb_image deliver four channels whatever the file has; n receives the file's own
// count and is not used. The pixels are copied so that stb's buffer can be freed here. Rely on w
// and h only when the result is not empty.
std::vector<unsigned char> loadImageRgba(const std::string& path, int& w, int& h) {
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return {};
    std::vector<unsigned char> out(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return out;
}

// Averages the stored 8-bit values as they are, without weighting by alpha, so transparent pixels
// count in full. The sums are doubles because a 4096x4096 image can reach about 4.3e9 a channel,
// beyond the whole numbers a float holds exactly.
Color meanColorOfImage(const std::string& path) {
    int w = 0, h = 0;
    std::vector<unsigned char> px = loadImageRgba(path, w, h);
    if (px.empty()) return {};
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i < px.size(); i += 4)
        for (int c = 0; c < 3; ++c) sum[c] += px[i + static_cast<size_t>(c)];
    // Folds the pixel count and the 0..255 scale into one divisor: reds of 255 and 0 sum to 255,
    // and 255 / (2 * 255) = 0.5.
    double n = static_cast<double>(px.size() / 4) * 255.0;
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n), 1};
}

namespace {
// PNG stores its integers with the highest byte first: 640 becomes 00 00 02 80.
void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}
// Appends one PNG chunk: length, four-letter type, data, CRC. The length counts the data alone
// while the CRC covers type and data, which is why `at` is taken after the length is written.
void chunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, size_t n) {
    put32(out, static_cast<uint32_t>(n));
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (n) out.insert(out.end(), data, data + n);
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(n + 4))));
}
}  // namespace

// The frame is opaque: an RGB PNG, every row with the "up" filter (rendered rows repeat the one
// above them), deflated at zlib's fastest level. About six times faster than stb's writer.
bool writeScreenshotPng(const std::string& path, int w, int h, const unsigned char* rgba, bool bottomUp,
                        std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (w <= 0 || h <= 0) return fail(path + ": the image is empty");
    // Each PNG row is one filter byte plus three bytes a pixel, so a width of 2 gives a stride of
    // 7.
    const size_t W = static_cast<size_t>(w), H = static_cast<size_t>(h), stride = 1 + W * 3;
    std::vector<unsigned char> raw(stride * H);
    // The up filter takes the row above the first as zeros, so the first row is stored unchanged.
    std::vector<unsigned char> prev(W * 3, 0), row(W * 3);
    for (size_t y = 0; y < H; ++y) {
        // PNG wants the top row first; with bottomUp, output row 0 comes from source row H - 1.
        const unsigned char* src = rgba + (bottomUp ? H - 1 - y : y) * W * 4;
        for (size_t x = 0; x < W; ++x) {
            row[x * 3] = src[x * 4];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4 + 2];
        }
        unsigned char* dst = raw.data() + y * stride;
        dst[0] = 2;  // up
        // The difference wraps modulo 256: 10 under 20 is stored as 246, and a decoder gets 246 +
        // 20 = 266, again 10.
        for (size_t i = 0; i < row.size(); ++i) dst[1 + i] = static_cast<unsigned char>(row[i] - prev[i]);
        // prev must hold the unfiltered row, as the next row is measured against it. The swap
        // saves a copy, and row is overwritten in full on the next pass.
        prev.swap(row);
    }
    // compressBound gives the worst case, so the buffer is large enough. packed goes in as
    // capacity and comes out as the real length, hence its use for the IDAT chunk instead of
    // idat.size().
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> idat(packed);
    if (compress2(idat.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        return fail(path + ": the image could not be compressed");
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    chunk(png, "IHDR", ihdr.data(), ihdr.size());
    chunk(png, "IDAT", idat.data(), packed);
    chunk(png, "IEND", nullptr, 0);
    // Every write checked, so a full disk is a failure, not a cut-off file.
    std::string why;
    if (io::writeWholeFile(path, {reinterpret_cast<const char*>(png.data()), png.size()}, why)) return true;
    return fail(why);
}

}  // namespace engine

#include "engine/render/PixelImage.h"

namespace engine {

// Outside the image the answer is opaque black. An image that failed to load has size 0 x 0, so
// this test also keeps its empty rgba from being indexed. For width 4, pixel (1, 2) starts at (2 *
// 4 + 1) * 4 = 36.
Color PixelImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 1};
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

PixelImage readImage(const std::string& path) {
    PixelImage img;
    std::vector<unsigned char> px = loadImageRgba(path, img.width, img.height);
    img.rgba.assign(px.begin(), px.end());
    // A failed decode may leave any size behind; zeroing it keeps size and pixels in step, which
    // pixel() relies on.
    if (img.rgba.empty()) img.width = img.height = 0;
    return img;
}

}  // namespace engine
