// hexma_texgen OUTDIR: writes the house's surface textures and pictures to OUTDIR/textures and
// the on-screen icons to OUTDIR/ui, as PNG. Run by the build; the output depends only on this code.
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>

#include "Surfaces.h"

namespace texgen {

bool Canvas::writePng(const std::string& path) const {
    std::vector<unsigned char> bytes(px_.size());
    for (size_t i = 0; i < px_.size(); ++i) bytes[i] = static_cast<unsigned char>(std::lround(clamp01(px_[i]) * 255.0f));
    return stbi_write_png(path.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
}

}  // namespace texgen

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hexma_texgen OUTDIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out(argv[1]);
    std::error_code ec;
    fs::create_directories(out / "textures", ec);
    fs::create_directories(out / "ui", ec);
    int written = 0;
    auto save = [&](const fs::path& dir, const std::vector<texgen::NamedCanvas>& list) {
        for (const auto& [name, canvas] : list) {
            const fs::path p = dir / (name + ".png");
            if (!canvas.writePng(p.string())) {
                std::fprintf(stderr, "hexma_texgen: cannot write %s\n", p.c_str());
                return false;
            }
            ++written;
        }
        return true;
    };
    if (!save(out / "textures", texgen::surfaceTextures()) || !save(out / "textures", texgen::propTextures()) ||
        !save(out / "ui", texgen::hudIcons()) || !save(out / "ui", texgen::screenOverlays()))
        return 1;
    std::printf("hexma_texgen: %d images in %s\n", written, out.c_str());
    return 0;
}
