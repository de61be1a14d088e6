/*
 * Reads and writes whole files through standard streams, and parses line-based JSON.
 */
#include "support/TextFiles.h"

#include <fstream>
#include <iterator>

namespace pb::test {

std::string ReadText(const std::filesystem::path& path) {
    // Binary mode keeps line endings unconverted, so comparisons see the real bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    std::string line;
    // A file that cannot be opened gives an empty list, while a malformed line makes parse throw.
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

}  // namespace pb::test
