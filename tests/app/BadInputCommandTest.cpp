// The hexma command given what a new user or a broken machine gives it: settings paths that are
// not settings files, numbers the game cannot hold, names with control characters, outputs that
// cannot be written, and signals. Each is one error line and a non-zero exit, never a crash,
// and nothing that is not ours is moved or written.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/app/CommandRun.h"

extern char** environ;

namespace fs = std::filesystem;
using hexma::test::HexmaCommandTest;

namespace {

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// As root we may write anywhere: runs the command as nobody where a test needs a folder we cannot write.
std::string unprivileged() { return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : ""; }

TEST_F(HexmaCommandTest, ASettingsPathThatIsNotASettingsFileStopsTheRunAndIsLeftAlone) {
    struct Row {
        const char* what;
        std::function<bool(const std::string&)> make;
        const char* error;
    };
    const Row rows[] = {
        {"a directory", [](const std::string& p) { return fs::create_directory(p); }, "is a directory"},
        {"a fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, "is a fifo"},
        {"a device node", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         "is a device"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = (dir / "settings.json").string();
        fs::remove_all(path);
        if (!row.make(path)) {
            std::printf("skipped: %s cannot be made here\n", row.what);
            continue;
        }
        struct stat before {}, after {};
        ::lstat(path.c_str(), &before);
        auto r = run("--headless --scene Splash --seconds 1 --set DiffData=1 --settings '" + path + "'");
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "error: the settings path " + path + " " + row.error + ", not a settings file\n");
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_FALSE(fs::exists(path + ".corrupt"));
        EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
}

TEST_F(HexmaCommandTest, ALookValueTheGameCannotHoldIsAParseErrorBeforeTheRun) {
    std::ofstream(dir / "look.txt") << "21 look 1e39 0 1\n";
    auto r = run("--headless --scene Scene --seconds 300 --input '" + (dir / "look.txt").string() + "' --settings '" +
                 (dir / "s.json").string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("look.txt:1: number out of range: 1e39 (usage: look X Y SECONDS)"), std::string::npos) << r.err;
    EXPECT_EQ(lines(r.err), 1) << r.err;
}

TEST_F(HexmaCommandTest, BadNamesAndPathsAreOneLineEachWithControlCharactersEscaped) {
    fs::create_directories(dir / "folder");
    const std::string settings = " --settings '" + (dir / "s.json").string() + "'";
    struct Row {
        std::string args;
        std::string error;  // part of the one line
    };
    const Row rows[] = {
        {"--scene 'Sc\nene\x1b[2J'", "not a scene name: Sc\\nene\\x1b[2J"},
        {"--input '" + (dir / "folder").string() + "'", "the input script " + (dir / "folder").string() + " is a directory"},
        {"--input '" + (dir / "none.txt").string() + "'", "none.txt: No such file or directory"},
        {"--set '\xff\xfe=1'", "--set: the key is not valid UTF-8 text"},
        {"--settings ''", "--settings needs a file path"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        // (Arguments go through sh in single quotes, control bytes and all.)
        auto r = run("--headless --scene Splash --seconds 1 " + row.args +
                     (row.args.find("--settings") == std::string::npos ? settings : ""));
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(row.error), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.err), 1) << r.err;
    }
}

TEST_F(HexmaCommandTest, ATraceThatCannotBeWrittenFailsTheRunWithOneErrorNotAnEmptyFile) {
    auto full = run("--headless --scene Splash --seconds 2 --trace /dev/full --settings '" + (dir / "s.json").string() + "'");
    EXPECT_EQ(full.code, 1);
    EXPECT_EQ(full.err, "error: cannot write the trace file /dev/full: No space left on device\n");

    // A folder the game may not write in (a read-only copy, another user's folder).
    fs::create_directories(dir / "mine");
    fs::create_directories(dir / "readonly");
    fs::permissions(dir / "mine", fs::perms::all);
    fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const std::string trace = (dir / "readonly" / "t.jsonl").string();
    auto ro = run("--headless --scene Splash --seconds 2 --trace '" + trace + "' --settings '" +
                      (dir / "mine" / "s.json").string() + "'",
                  unprivileged());
    EXPECT_EQ(ro.code, 1);
    EXPECT_EQ(ro.err, "error: cannot write the trace file " + trace + ": Permission denied\n");
    EXPECT_FALSE(fs::exists(trace));
}

// Starts the command and returns its pid, once it catches `sig` (so a signal sent then is handled).
pid_t startCatching(const std::vector<std::string>& args, int sig) {
    std::vector<char*> argv;
    std::string exe = HEXMA_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    for (int i = 0; i < 6000; ++i) {
        std::ifstream in(status);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1u) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid;
}

TEST_F(HexmaCommandTest, HangupAndTerminateStopTheRunAndKeepTheSettingsItChanged) {
    for (int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        const std::string settings = (dir / (std::to_string(sig) + ".json")).string();
        pid_t pid = startCatching({"--headless", "--scene", "Splash", "--seconds", "3600", "--settings", settings,
                                   "--set", "limpingOnOff=1"},
                                  sig);
        ASSERT_GT(pid, 0);
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(nlohmann::json::parse(slurp(settings))["limpingOnOff"], 1);
    }
}

TEST_F(HexmaCommandTest, TraceLinesStayJsonWhateverTheNamesHold) {
    fs::path trace = dir / "t.jsonl";
    auto r = run("--headless --scene Splash --seconds 2 --set 'odd\x01\tkey\"=1' --trace '" + trace.string() +
                 "' --settings '" + (dir / "s.json").string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    bool found = false;
    for (const nlohmann::json& l : traceLines(trace))  // throws, failing the test, on a line that is not JSON
        found = found || (l["event"] == "settings_write" && l["key"] == "odd\x01\tkey\"");
    EXPECT_TRUE(found);
}

}  // namespace
