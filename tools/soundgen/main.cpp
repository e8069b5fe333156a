// hexma_soundgen OUTDIR: writes the game's synthesized sounds as OUTDIR/sounds/<name>.wav
// (16-bit mono, 48 kHz). Run by the build; every sound is made from scratch, deterministically.
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Sounds.h"

namespace {

bool writeWav(const std::filesystem::path& path, const soundgen::Buffer& b) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) return false;
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    // Two bytes a sample; the RIFF size below leaves out the first 8 of the 44 header bytes, so
    // 48000 samples give 96000 data bytes and a RIFF size of 96036.
    uint32_t bytes = static_cast<uint32_t>(b.size() * 2);
    std::fwrite("RIFF", 1, 4, f), u32(36 + bytes), std::fwrite("WAVEfmt ", 1, 8, f), u32(16), u16(1), u16(1);
    u32(soundgen::kRate), u32(soundgen::kRate * 2), u16(2), u16(16), std::fwrite("data", 1, 4, f), u32(bytes);
    std::vector<int16_t> pcm(b.size());
    // Clamping comes first because a sample past full scale would not fit in 16 bits.
    for (size_t i = 0; i < b.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32767));
    bool ok = std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();
    // fclose runs even after a short write, and its result counts because buffered data may fail
    // only when flushed.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hexma_soundgen OUTDIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path dir = fs::path(argv[1]) / "sounds";
    std::error_code ec;
    // With the error code this does not throw; if the folder is missing, writeWav fails to open
    // its file and the sound is reported below.
    fs::create_directories(dir, ec);
    std::vector<soundgen::Recipe> all = soundgen::effectRecipes();
    for (auto& m : soundgen::musicRecipes()) all.push_back(std::move(m));
    // Two workers: the build machine may have only two cores.
    std::vector<int> failed(all.size(), 0);
    // One worker takes the even indices and the other the odd, so they never write the same slot
    // of `failed`. Its int elements allow that without a lock; packed vector<bool> bits would not.
    auto work = [&](size_t first) {
        for (size_t i = first; i < all.size(); i += 2) {
            soundgen::Buffer b = all[i].make();
            failed[i] = b.empty() || !writeWav(dir / (all[i].name + ".wav"), b);
        }
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    int bad = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (failed[i]) std::fprintf(stderr, "hexma_soundgen: cannot make %s\n", all[i].name.c_str()), ++bad;
    return bad ? 1 : 0;
}
