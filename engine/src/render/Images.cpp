// Image files: finding them among the assets, decoding (stb_image from libstb), PNG writing.
#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "GlBackend.h"

namespace engine {

std::string findImage(const std::string& assetsDir, const std::string& name, const std::string& cacheDir) {
    namespace fs = std::filesystem;
    if (name.empty() || name.find("..") != std::string::npos) return {};
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> found;
    const std::string key = assetsDir + '\n' + cacheDir + '\n' + name;
    std::lock_guard lock(mutex);
    if (auto it = found.find(key); it != found.end()) return it->second;
    std::string result;
    for (const std::string& rootDir : {assetsDir, cacheDir}) {
        if (rootDir.empty() || !result.empty()) continue;
        const fs::path root(rootDir);
        for (const char* dir : {"textures", "ui", ""})
            for (const char* ext : {".png", ".jpg", ""}) {
                fs::path p = root / dir / (name + ext);
                std::error_code ec;
                if (result.empty() && fs::is_regular_file(p, ec)) result = p.string();
            }
    }
    found.emplace(key, result);
    return result;
}

std::string findModel(const std::string& cacheDir, const std::string& name) {
    namespace fs = std::filesystem;
    if (cacheDir.empty() || name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return {};
    fs::path p = fs::path(cacheDir) / "models" / (name + ".hxm");
    std::error_code ec;
    return fs::is_regular_file(p, ec) ? p.string() : std::string();
}

std::vector<unsigned char> loadImageRgba(const std::string& path, int& w, int& h) {
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return {};
    std::vector<unsigned char> out(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return out;
}

Color meanColorOfImage(const std::string& path) {
    int w = 0, h = 0;
    std::vector<unsigned char> px = loadImageRgba(path, w, h);
    if (px.empty()) return {};
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i < px.size(); i += 4)
        for (int c = 0; c < 3; ++c) sum[c] += px[i + static_cast<size_t>(c)];
    double n = static_cast<double>(px.size() / 4) * 255.0;
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n), 1};
}

bool writePngRgba(const std::string& path, int w, int h, const unsigned char* rows, bool bottomUp) {
    stbi_flip_vertically_on_write(bottomUp ? 1 : 0);
    int ok = stbi_write_png(path.c_str(), w, h, 4, rows, w * 4);
    stbi_flip_vertically_on_write(0);
    return ok != 0;
}

}  // namespace engine

#include "engine/render/PixelImage.h"

namespace engine {

Color PixelImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 1};
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

PixelImage readImage(const std::string& path) {
    PixelImage img;
    std::vector<unsigned char> px = loadImageRgba(path, img.width, img.height);
    img.rgba.assign(px.begin(), px.end());
    if (img.rgba.empty()) img.width = img.height = 0;
    return img;
}

}  // namespace engine
