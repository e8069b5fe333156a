// Where the settings live is outside input: a path that is not a settings file is refused and
// left exactly as it was, the temporary file of a write is never followed, and a write killed at
// any moment loses nothing.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "engine/store/Store.h"
#include "tests/support/Fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// These tests run SettingsStore on real files, in a folder made afresh for each test. They put
// something awkward at the settings path or beside it, such as a directory, a link, a deeply
// nested document or a writer that gets killed, and then use the store. The result is judged from
// outside the store, by node identity, folder listing, raw text or a separate JSON parse. Stores
// are often confined to a block, because closing one also saves its unsaved writes and the checks
// must come after that.
class SettingsPathTest : public ::testing::Test {
protected:
    fs::path dir;
    std::string file;
    void SetUp() override {
        // Process id and test name together keep test processes running at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() / ("hexma-settings-path-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Sets 0755 whatever the umask is, so that the unprivileged child used in a root run can
        // enter the folder.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        file = (dir / "settings.json").string();
    }
    void TearDown() override {
        std::error_code ec;
        // One test takes write permission off the folder; without giving it back, an ordinary user
        // could not delete the files in it. The error code keeps cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // Gives an empty string when the file cannot be opened, so a missing file looks the same as an
    // empty one.
    static std::string slurp(const std::string& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting makes two listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Device and inode say which node it is, mode holds its kind and permissions. Equal states mean
// the node was neither replaced nor changed in mode.
struct NodeState {
    dev_t dev;
    ino_t ino;
    mode_t mode;
    bool operator==(const NodeState&) const = default;
};
NodeState nodeAt(const std::string& p) {
    struct stat st {};
    // lstat looks at a link itself; stat would follow it and fail on the link to nothing.
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return {st.st_dev, st.st_ino, st.st_mode};
}

TEST_F(SettingsPathTest, APathThatIsNotASettingsFileIsRefusedAndLeftAsItWas) {
    struct Row {
        const char* what;
        std::function<bool(const std::string&)> make;  // false: cannot be made here (skipped)
        const char* error;
    };
    const Row rows[] = {
        {"a directory", [](const std::string& p) { return fs::create_directory(p); }, "is a directory"},
        {"a fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, "is a fifo"},
        {"a socket",
         [](const std::string& p) {
             int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             if (p.size() >= sizeof addr.sun_path) return false;
             std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
             bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
             ::close(fd);
             // Closing the descriptor does not remove the node that bind created, so the socket is
             // still at the path for the test.
             return ok;
         },
         "is a socket"},
        // The node a null device has, made here only when we may (as root).
        {"a device node", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         "is a device"},
        {"a link to nothing", [](const std::string& p) { return ::symlink("gone.json", p.c_str()) == 0; },
         "is a link to nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the node of the previous row, whatever its kind; a link is removed without
        // touching its target.
        fs::remove_all(file);
        if (!row.make(file)) {
            std::printf("skipped: %s cannot be made here\n", row.what);
            continue;
        }
        const NodeState before = nodeAt(file);
        const std::vector<std::string> names = entries();
        std::string error;
        {
            // Declared before the store and so destroyed after it, which keeps the capture in
            // place while the store closes. The block ends before the node is compared, so a write
            // made on closing would be noticed too.
            hexma::test::LogCapture log;
            EXPECT_EQ(SettingsStore::open(file, error), nullptr);
            // A store made on it anyway works in memory and writes nothing there.
            SettingsStore s(file);
            s.write("DiffData", 2);
            EXPECT_FALSE(s.flush());
        }
        // The path must be followed directly by the reason, as in "settings.json is a fifo".
        EXPECT_NE(error.find(file + " " + row.error), std::string::npos) << error;
        EXPECT_EQ(nodeAt(file), before) << "the node is the same one, of the same kind";
        EXPECT_EQ(entries(), names) << "nothing moved aside, nothing written beside it";
    }
    // Under a regular file there is no folder to make.
    std::ofstream(dir / "plain") << "x";
    std::string error = SettingsStore::checkPath((dir / "plain" / "settings.json").string());
    EXPECT_NE(error.find("cannot be used: Not a directory"), std::string::npos) << error;
}

TEST_F(SettingsPathTest, AStaleTemporaryFileIsRemovedAndALinkThereIsNeverFollowed) {
    const std::string victim = (dir / "victim.txt").string();
    std::ofstream(victim) << "not ours";
    // The link sits exactly where the store puts its temporary file, so a plain open for writing
    // would go through it and overwrite the victim.
    ASSERT_EQ(::symlink(victim.c_str(), (file + ".tmp").c_str()), 0);
    {
        SettingsStore s(file);
        s.write("DiffData", 3);
        ASSERT_TRUE(s.flush());
    }
    EXPECT_EQ(slurp(victim), "not ours");
    EXPECT_EQ(nlohmann::json::parse(slurp(file))["DiffData"], 3);
    // symlink_status examines the link itself, so a link left behind would be found whatever it
    // points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file + ".tmp")));
    // A half-written temporary file of a killed run: replaced, not appended to.
    std::ofstream(file + ".tmp") << "{\"DiffData\": 9, \"cut off";
    SettingsStore s(file);
    s.write("fogOnExtreme", 1);
    ASSERT_TRUE(s.flush());
    auto doc = nlohmann::json::parse(slurp(file));
    // 3 comes from the settings file; 9 would mean that the cut-off temporary file had been read.
    EXPECT_EQ(doc["DiffData"], 3);
    EXPECT_EQ(doc["fogOnExtreme"], 1);
}

// Runs `check` as an unprivileged user when we are root (who may write anywhere), else as we are.
bool asUnprivileged(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    // Privileges are dropped in a child process, because the test process could not get them back
    // afterwards.
    pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, since after setuid the process may no longer change it. _exit ends
        // the child without running the exit handlers and buffer flushes it inherited from the
        // test process. Code 3 counts as a failed check.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that was killed by a signal also counts as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SettingsPathTest, AFolderThatCannotBeWrittenIsRefusedBeforeTheGameStarts) {
    std::ofstream(file) << R"({"DiffData": 1})";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Mode 0555: nothing can be created or renamed in the folder, even by an owner who may still
    // write the settings file itself.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const std::string path = file;
    EXPECT_TRUE(asUnprivileged([path] {
        std::string why = SettingsStore::checkPath(path);
        // This file does not exist, so the refusal has to come from the folder alone.
        std::string missing = SettingsStore::checkPath(fs::path(path).replace_filename("new.json").string());
        return why.find("cannot be written: Permission denied") != std::string::npos &&
               missing.find("cannot be written") != std::string::npos;
    }));
    EXPECT_EQ(slurp(file), R"({"DiffData": 1})");
}

TEST_F(SettingsPathTest, AValueNestedThousandsDeepIsNotASettingsFileAndIsKeptAside) {
    // The 5000 opening brackets are matched by 5000 closing ones, so the text is well-formed JSON
    // and is turned down for its depth, not its syntax.
    const std::string deep = "{\"DiffData\": 2, \"x\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    std::ofstream(file) << deep;
    hexma::test::LogCapture log;
    {
        SettingsStore s(file);
        // DiffData stands before the deep part and still reads 0: the document is refused as a
        // whole.
        EXPECT_EQ(s.read("DiffData"), 0);
        s.write("DiffData", 1);
    }
    EXPECT_EQ(slurp(file + ".corrupt"), deep);
    EXPECT_EQ(SettingsStore(file).read("DiffData"), 1);
}

TEST_F(SettingsPathTest, AKeyThatIsNotUtf8IsRefusedAndTheFileStaysValid) {
    hexma::test::LogCapture log;
    {
        SettingsStore s(file);
        // The byte 0xff cannot occur in UTF-8. The valid write after it must still be saved, and
        // on its own.
        s.write("\xff\xfe", 1);
        s.write("DiffData", 2);
    }
    EXPECT_FALSE(log.errors.empty());
    auto doc = nlohmann::json::parse(slurp(file));
    EXPECT_EQ(doc.size(), 1u);
    EXPECT_EQ(doc["DiffData"], 2);
}

TEST_F(SettingsPathTest, AThousandKillsDuringWritesLoseNothingThatWasFlushed) {
    // A killed process loses what the kernel has not got; syncing to the disk plays no part in
    // that, so the file lives in memory (when it can) to keep the thousand rounds quick.
    std::error_code ec;
    const fs::path shm = fs::path("/dev/shm") / dir.filename();
    // create_directories returns true only if it made the folder, so a leftover folder or a system
    // without /dev/shm keeps the one from SetUp.
    if (fs::create_directories(shm, ec) && !ec) {
        fs::remove_all(dir);
        // TearDown deletes whatever dir names, so the old folder is removed first and both dir and
        // file move to the new place.
        dir = shm;
        file = (dir / "settings.json").string();
    }
    {
        SettingsStore s(file);
        s.write("n", 0);
        // The children do not write this key, so it shows whether flushes of "n" carry the rest of
        // the document along.
        s.write("keep", 7);
        ASSERT_TRUE(s.flush());
    }
    // The fixed seed repeats the same delays, though scheduling still shifts the exact moment of a
    // kill.
    std::mt19937 rng(12345);
    int lastSeen = 0;
    for (int kill = 0; kill < 1000; ++kill) {
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            // Counts up from what is stored, flushing after each write, until killed.
            ::close(pipeFd[0]);
            SettingsStore s(file);
            bool told = false;
            // With 41 stored, the child flushes 42 before it reports through the pipe, so the
            // parent must later find at least 42.
            for (int32_t n = s.read("n") + 1;; ++n) {
                s.write("n", n);
                if (!s.flush()) ::_exit(1);
                if (!told && ::write(pipeFd[1], "x", 1) != 1) ::_exit(1);
                told = true;
            }
        }
        ::close(pipeFd[1]);
        char c;
        // The parent has closed its own write end, so a child that exits early makes this read
        // return 0 instead of waiting for good.
        ASSERT_EQ(::read(pipeFd[0], &c, 1), 1);  // it has flushed at least once
        // A random 0 to 400 microseconds lets the kill land at different stages of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400)(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(pipeFd[0]);
        // With exceptions turned off, broken text gives a discarded value; the next check then
        // fails and names the round.
        auto doc = nlohmann::json::parse(slurp(file), nullptr, false);
        ASSERT_TRUE(doc.is_object()) << "after kill " << kill;
        ASSERT_EQ(doc["keep"], 7);
        ASSERT_GT(doc["n"].get<int>(), lastSeen) << "after kill " << kill;
        lastSeen = doc["n"].get<int>();
    }
    // A child that had found an unreadable file on opening would have left it here under a
    // .corrupt name.
    for (const std::string& name : entries()) EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
}

}  // namespace
