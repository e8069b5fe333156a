// Every input that ever crashed a reader (found by the fuzzers or by hand) lives in
// tests/data/crashes/<reader>/ and goes through the same harness as the fuzz targets, with the
// real readers: none may crash again, and each reader's promises hold for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/Harness.h"

namespace fs = std::filesystem;

namespace {

TEST(CrashRegressions, EveryInputThatEverCrashedAReaderNowLoadsWithItsPromisesKept) {
    const fs::path root = fs::path(HEXMA_TEST_DATA) / "crashes";
    for (const std::string& target : hexma::fuzz::targets()) {
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(root / target)) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        EXPECT_FALSE(files.empty()) << "no inputs for " << target;
        for (const fs::path& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            EXPECT_EQ(hexma::fuzz::run(target, ss.str()), "") << f.filename();
        }
    }
}

// The fuzzers' own seeds are valid inputs: they must load with every promise kept too.
TEST(CrashRegressions, TheFuzzSeedsFromTheDocsHoldTheirPromises) {
    const fs::path root = fs::path(HEXMA_SOURCE_DIR) / "fuzz" / "corpus";
    for (const std::string& target : hexma::fuzz::targets())
        for (auto& e : fs::directory_iterator(root / target)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            EXPECT_EQ(hexma::fuzz::run(target, ss.str()), "") << e.path().filename();
        }
}

}  // namespace
