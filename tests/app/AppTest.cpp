// Whole-program runs of the game executable, headless.
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pb::test {
namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the game binary with these arguments (no shell involved).
RunResult RunGame(const std::vector<std::string>& args) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        dup2(pipefd[1], STDERR_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char*> argv;
        std::string bin = PB_APP_BINARY;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    RunResult r;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(GameExecutable, HeadlessRunCreatesTheFirstLaunchSaveFile) {
    TempDir dir;
    auto data = dir / "data";
    RunResult r = RunGame({"--headless", "--frames", "10", "--data-dir", data.string(), "--seed", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("ran 10 frames"), std::string::npos) << r.output;
    const std::string expected =
        "{\n"
        "    \"scores\": 0,\n"
        "    \"sceneName\": \"Parking\",\n"
        "    \"lvls\": 1,\n"
        "    \"firstLaunch\": true,\n"
        "    \"randomLevelIndex\": 0,\n"
        "    \"atkRangeLvl\": 0,\n"
        "    \"atkSpeedLvl\": 0,\n"
        "    \"moveSpeedLvl\": 0,\n"
        "    \"accLvl\": 0,\n"
        "    \"hpLvl\": 0\n"
        "}";
    EXPECT_EQ(ReadFile(data / "Save.json"), expected);
}

TEST(GameExecutable, KeepsProgressOfAnEarlierRun) {
    TempDir dir;
    auto data = dir / "data";
    std::filesystem::create_directories(data);
    {
        std::ofstream out(data / "Save.json");
        out << R"({"scores": 420, "sceneName": "Ring", "lvls": 7, "firstLaunch": false, "hpLvl": 2})";
    }
    RunResult r = RunGame({"--headless", "--frames", "5", "--data-dir", data.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string saved = ReadFile(data / "Save.json");
    EXPECT_NE(saved.find("\"scores\": 420"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"lvls\": 7"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"hpLvl\": 2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"firstLaunch\": false"), std::string::npos) << saved;
}

TEST(GameExecutable, RefusesAnUnknownSceneAndBadOptions) {
    TempDir dir;
    RunResult unknown = RunGame({"--headless", "--frames", "1", "--data-dir", dir.path().string(), "--scene", "NoSuchScene"});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_NE(unknown.output.find("NoSuchScene"), std::string::npos) << unknown.output;

    RunResult escape = RunGame({"--headless", "--frames", "1", "--data-dir", dir.path().string(), "--scene", "../CMakeLists"});
    EXPECT_NE(escape.exitCode, 0) << escape.output;

    RunResult frames = RunGame({"--headless", "--frames", "-3"});
    EXPECT_NE(frames.exitCode, 0);

    RunResult help = RunGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--data-dir"), std::string::npos);
}

}  // namespace
}  // namespace pb::test
