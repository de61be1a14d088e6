#pragma once
// Runs the built game executable as a player's shell would, without a shell in between.
#include <string>
#include <vector>

namespace pb::test {

struct RunResult {
    int exitCode = -1;   // -1 when the process did not exit normally (or could not start)
    std::string output;  // stdout and stderr together
};

// Runs the game binary with these arguments and waits for it.
RunResult RunGame(const std::vector<std::string>& args);

}  // namespace pb::test
