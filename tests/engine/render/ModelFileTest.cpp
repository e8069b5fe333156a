// The mesh cache's file format: what the build writes reads back the same, and a damaged file
// is refused with a reason instead of handing the renderer bad buffers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "render/ModelFormat.h"

namespace fs = std::filesystem;
namespace mf = engine::modelfile;

namespace {

// Round-trips a small model through the mesh file writer and reader, then damages the written
// bytes to check that reading fails with a fitting message. twoParts builds the sample: three
// vertices of eight floats each, shared by both parts, with different index lists. The fixture's
// one file passes between the steps, so each test writes it before reading.
mf::Model twoParts() {
    mf::Model m;
    m.boundsMin = {-1, 0, -2};
    m.boundsMax = {1, 3, 2};
    mf::Part a;
    a.texture = "Chair_0.png";
    a.color = {0.5f, 0.25f, 0.125f, 1};
    a.vertices = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    a.indices = {0, 1, 2};
    mf::Part b = a;
    b.texture.clear();
    b.indices = {2, 1, 0, 0, 1, 2};
    m.parts = {a, b};
    return m;
}

class ModelFile : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time off each other's file.
    fs::path file = fs::temp_directory_path() / ("hexma-model-" + std::to_string(::getpid()) + ".hxm");
    void TearDown() override { fs::remove(file); }
    std::string bytes() {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // next read opens it.
    void rewrite(const std::string& b) { std::ofstream(file, std::ios::binary | std::ios::trunc) << b; }
};

TEST_F(ModelFile, AWrittenModelReadsBackPartForPart) {
    ASSERT_TRUE(mf::write(file.string(), twoParts()));
    mf::Model back;
    std::string error;
    ASSERT_TRUE(mf::read(file.string(), back, error)) << error;
    ASSERT_EQ(back.parts.size(), 2u);
    EXPECT_EQ(back.parts[0].texture, "Chair_0.png");
    EXPECT_EQ(back.parts[1].texture, "");
    EXPECT_EQ(back.parts[0].color, (std::array<float, 4>{0.5f, 0.25f, 0.125f, 1}));
    EXPECT_EQ(back.parts[1].indices, (std::vector<uint32_t>{2, 1, 0, 0, 1, 2}));
    EXPECT_EQ(back.parts[0].vertices, twoParts().parts[0].vertices);
    EXPECT_EQ(back.boundsMax, (std::array<float, 3>{1, 3, 2}));
    // Three indices in the first part and six in the second make 9 / 3 = 3 triangles.
    EXPECT_EQ(back.triangles(), 3u);
}

TEST_F(ModelFile, DamagedFilesAreRefusedWithAReason) {
    ASSERT_TRUE(mf::write(file.string(), twoParts()));
    const std::string good = bytes();
    struct Case {
        const char* what;
        std::string content;
        const char* says;
    };
    std::string badIndex = good;
    // The last index of the last part points past its three vertices.
    const uint32_t nine = 9;
    // The file ends with the second part's indices, so its last four bytes hold the final 2. Nine
    // replaces it, while three vertices allow only 0 to 2.
    badIndex.replace(badIndex.size() - 4, 4, reinterpret_cast<const char*>(&nine), 4);
    const Case cases[] = {
        {"another format", "PK\x03\x04 a zip file", "not a model"},
        {"cut in the middle of a part", good.substr(0, good.size() / 2), "cut short"},
        {"an index past the part's vertices", badIndex, "points past"},
        {"empty", "", "not a model"},
    };
    for (const Case& c : cases) {
        rewrite(c.content);
        mf::Model m;
        std::string error;
        EXPECT_FALSE(mf::read(file.string(), m, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    mf::Model m;
    std::string error;
    // Nothing creates this path, so opening itself has to fail.
    EXPECT_FALSE(mf::read((file.string() + ".missing"), m, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
