/*
 * Each test gets its own folder, and run() starts the built executable through the shell with both
 * output streams sent to files there. It waits for the end and returns the exit code and texts as
 * a RunResult. traceLines() reads a trace the command wrote.
 */
#pragma once
// Runs the hexma command as a player or a script would, in a fresh folder per test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace hexma::test {

struct RunResult {
    // The exit code, or -1 when the process that system() waited for did not exit normally.
    int code;
    std::string out, err;
};

class HexmaCommandTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("hexma-cmd-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers under the same name are cleared first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static std::string slurp(const std::filesystem::path& p) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // `prefix` goes before the command (an environment, a user switch).
    RunResult run(const std::string& args, const std::string& prefix = "") {
        // `args` reaches the shell as it stands, so callers quote their own paths. The shell opens
        // the redirections before it starts `prefix`, so a run under another user can still fill
        // these files.
        std::string cmd = prefix + " '" + HEXMA_EXE + "' " + args + " >'" + (dir / "out").string() + "' 2>'" +
                          (dir / "err").string() + "'";
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir / "out"), slurp(dir / "err")};
    }
    std::vector<nlohmann::json> traceLines(const std::filesystem::path& p) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(p);
        // parse() throws on a line that is not JSON, an empty one included.
        for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
        return lines;
    }
};

}  // namespace hexma::test
