#pragma once
// Whole-file text reads and writes for tests, and the JSON-lines files the game writes
// (autoplay reports, analytics).
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace pb::test {

// The whole file as bytes; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);
// Replaces the file with `text`, bytes as they are.
void WriteText(const std::filesystem::path& path, const std::string& text);
// One parsed JSON value per non-empty line.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& path);

}  // namespace pb::test
