/*
 * Starts the game binary as a child process, collects what it prints through a pipe until end of
 * file, then reaps it for the exit code.
 */
#include "support/RunGame.h"

#include <sys/wait.h>
#include <unistd.h>

namespace pb::test {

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
        // Reached only when execv fails; the caller then sees exit code 127.
        _exit(127);
    }
    // The parent has to drop its own write end, or read would never report end of file after the
    // child exits.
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

}  // namespace pb::test
