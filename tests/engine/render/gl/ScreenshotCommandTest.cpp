// The hexma command's window, screenshot, view and input options, run as a player or a script would.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/PixelImage.h"
#include "tests/support/Fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the built hexma program through the shell and judges it from outside, by its exit code, its
// error output and the pixels of the images it leaves. Each test gets a folder of its own holding
// a small scene, the settings, the screenshots and the captured errors, and TearDown deletes it.
// Most tests go through run(); the virtual display test builds its own command because it has to
// wrap the program in xvfb-run. A run that fails on its way exits with 1, refused options with 2.
struct RunResult {
    // The program's exit code as the shell passes it on, or -1 when the shell itself did not exit
    // normally.
    int code;
    std::string err;
};

class ScreenshotCommandTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hexma-shot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an earlier run is cleared first.
        // The folders must exist before write(), as an output stream does not create them.
        fs::remove_all(dir);
        fs::create_directories(dir / "assets" / "scenes");
        // A red box ahead of the camera, a blue box to be looked at with --view.
        write("assets/scenes/Shot.json", R"({"objects": [
          {"name": "Lighting", "components": [{"type": "RenderSettings", "fog": true, "fogColor": [0.2, 0.4, 0.9],
            "fogStart": 5, "fogEnd": 20}]},
          {"name": "Sun", "components": [{"type": "Light", "kind": "directional"}]},
          {"name": "Main Camera", "components": [{"type": "Camera", "clearToColor": true, "backgroundColor": [0, 0, 0]}]},
          {"name": "RedBox", "position": [0, 0, 3], "components": [{"type": "MeshRenderer", "color": [1, 0, 0]}]},
          {"name": "BlueBox", "position": [10, 0, 0], "components": [{"type": "MeshRenderer", "color": [0, 0, 1]}]},
          {"name": "BlueView", "position": [10, 0, -3]}
        ]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // A file that cannot be opened gives an empty string, not an error.
    std::string slurp(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // env comes straight after the env command, so it can hold -u options as well as assignments.
    // args is pasted in as shell text, so callers put their own quotes around paths. Normal output
    // is dropped and the error output goes to a file that is read back after the run.
    RunResult run(const std::string& env, const std::string& args) {
        std::string cmd = "env " + env + " HEXMA_ASSETS='" + (dir / "assets").string() + "' LP_NUM_THREADS=2 '" +
                          HEXMA_EXE + "' --settings '" + (dir / "settings.json").string() + "' " + args + " >/dev/null 2>'" +
                          (dir / "err").string() + "'";
        int status = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code, so it has to be unpacked before it
        // can be compared with 1 or 2.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir / "err")};
    }
    std::string p(const char* name) { return (dir / name).string(); }
};

TEST_F(ScreenshotCommandTest, HeadlessRunsWriteScreenshotsAtTheirTimesAndAtTheEnd) {
    // One run of 1 second takes three pictures: at 0.5, at 0.2 and, for the one without a time, at
    // the end. The times are not in order on the command line, and --view holds for all three.
    RunResult r = run("", "--headless --scene Shot --seconds 1 --size 160x90 --screenshot '" + p("half.png") +
                              "@0.5' --screenshot '" + p("end.png") + "' --screenshot '" + p("blue.png") + "@0.2' --view BlueView");
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* f : {"half.png", "end.png", "blue.png"}) {
        engine::PixelImage img = engine::readImage(p(f));
        ASSERT_EQ(img.width, 160) << f;
        ASSERT_EQ(img.height, 90) << f;
        engine::Color c = img.pixel(80, 45);
        EXPECT_GT(c.b, 0.8f) << f << ": --view shows the blue box from its own pose";
    }
}

TEST_F(ScreenshotCommandTest, ARedBoxAheadOfTheActiveCamera) {
    ASSERT_EQ(run("", "--headless --scene Shot --seconds 0.1 --size 64x64 --screenshot '" + p("a.png") + "'").code, 0);
    engine::PixelImage img = engine::readImage(p("a.png"));
    ASSERT_FALSE(img.empty());
    EXPECT_GT(img.pixel(32, 32).r, 0.9f);
    EXPECT_LT(img.pixel(32, 32).b, 0.1f);
}

TEST_F(ScreenshotCommandTest, AWindowUnderAVirtualDisplayShowsTheRedBox) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // Both variables are removed so that SDL neither keeps a driver chosen for the other tests nor
    // opens a window on the user's Wayland desktop. With -a, xvfb-run looks for a free display
    // number itself.
    std::string cmd = "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY HEXMA_ASSETS='" + (dir / "assets").string() +
                      "' LP_NUM_THREADS=2 xvfb-run -a -s '-screen 0 640x480x24' '" + HEXMA_EXE + "' --settings '" +
                      p("settings.json") + "' --scene Shot --seconds 0.3 --size 64x64 --screenshot '" + p("w.png") +
                      "' >/dev/null 2>'" + p("err") + "'";
    int status = std::system(cmd.c_str());
    std::string err = slurp(dir / "err");
    // Only a missing display skips the test, and this is looked at before the exit code. Every
    // other failure still fails it.
    if (err.find("no display") != std::string::npos) GTEST_SKIP() << "no virtual display could be made: " << err;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    engine::PixelImage img = engine::readImage(p("w.png"));
    ASSERT_FALSE(img.empty());
    EXPECT_GT(img.pixel(32, 32).r, 0.9f) << "a real window drew the red box";
    EXPECT_LT(img.pixel(32, 32).b, 0.1f);
}

TEST_F(ScreenshotCommandTest, AScreenshotTimeTheRunNeverReachesFailsTheRun) {
    // The run ends at 0.5 seconds, so a picture due at 3 is never taken, and the run must say so
    // rather than end as a success.
    RunResult r = run("", "--headless --scene Shot --seconds 0.5 --size 64x64 --screenshot '" + p("late.png") + "@3'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("before game time 3"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(p("late.png")));
}

TEST_F(ScreenshotCommandTest, AScreenshotThatCannotBeWrittenFailsTheRunAndLeavesNoFile) {
    // A full disk (a link to the device that is always full), and a folder that does not exist.
    ASSERT_EQ(::symlink("/dev/full", p("full.png").c_str()), 0);
    struct Case { std::string shot; std::string error; };
    // The full disk is tried with a timed picture and with one at the end of the run.
    const Case cases[] = {
        {p("full.png") + "@0.2", "error: cannot write the screenshot " + p("full.png") + ": No space left on device\n"},
        {p("full.png"), "error: cannot write the screenshot " + p("full.png") + ": No space left on device\n"},
        {p("none/a.png"), "error: cannot write the screenshot " + p("none/a.png") + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run("", "--headless --scene Shot --seconds 0.5 --size 64x64 --screenshot '" + c.shot + "'");
        EXPECT_EQ(r.code, 1) << c.shot;
        // The whole error output is compared, so a second message or a repeated one would fail
        // here too.
        EXPECT_EQ(r.err, c.error) << c.shot;
    }
    // Cleaning up after the failed write must not remove or replace the link. read_symlink looks
    // at the link itself, where exists() would follow it to the device.
    EXPECT_EQ(fs::read_symlink(p("full.png")), "/dev/full");
    EXPECT_FALSE(fs::exists(p("none")));
}

TEST_F(ScreenshotCommandTest, WindowedWithoutAnyDisplaySaysSoInOneLine) {
    // Without these three variables SDL has no X or Wayland display to find and no driver picked
    // for it, whatever the machine running the test has set.
    RunResult r = run("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--scene Shot --seconds 1");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(ScreenshotCommandTest, BadOptionsAndBadScriptsAreRefusedWithAReason) {
    // The first line is valid, so the error must carry the number of the second.
    write("bad.txt", "1.0 key e\n2.0 jump high\n");
    struct Case { std::string args; const char* error; };
    // --view and --input stand last on the command line when given bare, so no value follows them.
    // 10x10 and 45 are well formed and are refused for their values.
    const Case cases[] = {
        {"--screenshot shot.jpg", "--screenshot"},
        {"--screenshot shot.png@soon", "--screenshot"},
        {"--size 10x10", "--size"},
        {"--size 640", "--size"},
        {"--fps 45", "--fps"},
        {"--view", "--view"},
        {"--input", "--input"},
        {"--input '" + p("bad.txt") + "'", "bad.txt:2: unknown action 'jump'"},
        {"--input '" + p("missing.txt") + "'", "cannot read the input script"},
    };
    for (const Case& c : cases) {
        RunResult r = run("", "--headless --scene Shot --seconds 0.1 " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << ": " << r.err;
    }
}

}  // namespace
