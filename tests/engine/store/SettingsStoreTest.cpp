// The settings store: defaults, durability of a flush, and never losing a file it cannot read.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/store/Store.h"
#include "tests/support/Fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test works on a settings path in its own empty folder, and the file is what carries values
// from one SettingsStore to the next. A store loads the file when it is made and saves unsaved
// writes when it is destroyed, so blocks and temporaries decide when the file changes. Two tests
// go through Store::write and a running Engine instead, to check the flush on pause and the trace.
class SettingsStoreTest : public ::testing::Test {
protected:
    fs::path dir;
    std::string file;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hexma-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "settings.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string slurp(const std::string& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next line of a test opens it.
    void writeFile(const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(SettingsStoreTest, MissingKeysReadZeroAndWritesAreVisibleAtOnce) {
    SettingsStore s(file);
    EXPECT_EQ(s.read("DiffData"), 0);
    EXPECT_FALSE(s.has("graphSettings"));
    s.write("graphSettings", 0);
    // The stored 0 equals the default, so only has can tell a written zero from a missing key.
    EXPECT_TRUE(s.has("graphSettings"));
    // Written as a subtraction because 2147483648 does not fit in an int, so its negation would
    // not be an int literal.
    s.write("SensSlideData", -2147483647 - 1);
    EXPECT_EQ(s.read("SensSlideData"), INT32_MIN);
    EXPECT_EQ(s.read("sensslidedata"), 0) << "keys are case-sensitive";
}

TEST_F(SettingsStoreTest, FlushReplacesTheFileAtomicallyAndAReloadSeesEverything) {
    {
        SettingsStore s(file);
        s.write("DiffData", 3);
        ASSERT_TRUE(s.flush());
    }
    // A reader holding the old file keeps seeing it whole: the new one is renamed over it.
    int oldFd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(oldFd, 0);
    {
        SettingsStore s(file);
        EXPECT_EQ(s.read("DiffData"), 3);
        s.write("fogOnExtreme", 1);
        ASSERT_TRUE(s.flush());
    }
    char buf[256] = {};
    // The descriptor still refers to the file it opened. Had the flush rewritten that file in
    // place, the new key would appear in this read.
    ssize_t n = ::pread(oldFd, buf, sizeof buf - 1, 0);
    ::close(oldFd);
    ASSERT_GT(n, 0);
    auto old = nlohmann::json::parse(std::string(buf, static_cast<size_t>(n)));
    EXPECT_FALSE(old.contains("fogOnExtreme"));
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    SettingsStore again(file);
    EXPECT_EQ(again.read("DiffData"), 3);
    EXPECT_EQ(again.read("fogOnExtreme"), 1);
}

TEST_F(SettingsStoreTest, UnflushedWritesArePersistedWhenTheStoreCloses) {
    { SettingsStore(file).write("limpingOnOff", 1); }
    // The first store was a temporary that died at the end of its statement without a flush call,
    // so the value got here through its closing.
    EXPECT_EQ(SettingsStore(file).read("limpingOnOff"), 1);
}

TEST_F(SettingsStoreTest, PausingTheGameFlushesUnsavedWrites) {
    Engine eng;
    eng.setStore(std::make_unique<SettingsStore>(file));
    Store::write("SensSlideData", 150);
    // A write alone stays in memory; setting the time scale to 0 on the next line is what brings
    // it to disk.
    EXPECT_FALSE(fs::exists(file));
    Time::setTimeScale(0);
    // A separate store can see the value only through the file, as the engine's own store is still
    // open.
    EXPECT_EQ(SettingsStore(file).read("SensSlideData"), 150);
    Time::setTimeScale(1);
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsKeptAsideAndTheGameStartsEmpty) {
    hexma::test::LogCapture logs;
    writeFile("{\"DiffData\": 2,");  // cut off mid-write by some other tool
    {
        SettingsStore s(file);
        EXPECT_EQ(s.read("DiffData"), 0);
        s.write("DiffData", 1);
    }
    EXPECT_EQ(slurp(file + ".corrupt"), "{\"DiffData\": 2,");
    EXPECT_TRUE(logs.contains(file + ".corrupt"));
    EXPECT_EQ(SettingsStore(file).read("DiffData"), 1);
    // A second broken file does not overwrite the first one kept aside.
    writeFile("not json");
    // Opening is enough to move the broken file aside; nothing is read or written through this
    // store.
    SettingsStore second(file);
    EXPECT_EQ(slurp(file + ".corrupt"), "{\"DiffData\": 2,");
    EXPECT_EQ(slurp(file + ".corrupt.1"), "not json");
}

TEST_F(SettingsStoreTest, WrongTypesAreSkippedWithAWarningButUnknownEntriesSurviveAFlush) {
    hexma::test::LogCapture logs;
    // One string, one number outside the int32 range (2 to the power 32), one key no other test
    // uses and one ordinary value. Just the last is rewritten below.
    writeFile(R"({"DiffData": "hard", "big": 4294967296, "futureKey": 5, "randomNR": 2})");
    SettingsStore s(file);
    EXPECT_EQ(s.read("DiffData"), 0);
    EXPECT_EQ(s.read("big"), 0);
    EXPECT_EQ(s.read("futureKey"), 5);
    EXPECT_TRUE(logs.contains("'DiffData'"));
    s.write("randomNR", 3);
    ASSERT_TRUE(s.flush());
    auto doc = nlohmann::json::parse(slurp(file));
    // The entries that read as 0 keep their original values in the file: skipping applies to
    // reading, not to saving.
    EXPECT_EQ(doc["DiffData"], "hard");
    EXPECT_EQ(doc["big"], 4294967296LL);
    EXPECT_EQ(doc["randomNR"], 3);
}

TEST_F(SettingsStoreTest, AFailedFlushReportsFailureAndKeepsTheOldFile) {
    hexma::test::LogCapture logs;
    {
        SettingsStore s(file);
        s.write("DiffData", 4);
        ASSERT_TRUE(s.flush());
    }
    SettingsStore blocked((dir / "sub" / "settings.json").string());
    // Made after the store was opened, so it is the flush that meets the obstacle.
    fs::create_directories(dir / "sub" / "settings.json.tmp");  // a folder where the temporary file must go
    blocked.write("DiffData", 1);
    EXPECT_FALSE(blocked.flush());
    // The value still counts as unsaved after the failure.
    EXPECT_TRUE(blocked.dirty());
    EXPECT_FALSE(logs.errors.empty());
    fs::remove_all(dir / "sub");
    EXPECT_EQ(SettingsStore(file).read("DiffData"), 4);
}

TEST(SettingsStoreTraceTest, EveryWriteIsTraced) {
    Engine eng;
    // Capture has to begin before the write and is closed before the lines are read. Each captured
    // line is a JSON object of its own.
    Trace::captureToMemory();
    Store::write("musikOnOff", 1);
    Trace::close();
    ASSERT_EQ(Trace::captured().size(), 1u);
    auto line = nlohmann::json::parse(Trace::captured()[0]);
    EXPECT_EQ(line["event"], "settings_write");
    EXPECT_EQ(line["key"], "musikOnOff");
    EXPECT_EQ(line["value"], 1);
}

}  // namespace
