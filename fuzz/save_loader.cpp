// Fuzzes the save file reader with arbitrary bytes: it must never crash or throw, and
// whatever it accepts must come back unchanged through a write and a second read.
#include "progress/SaveFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = pb::SaveFile::Parse(text);
    if (!parsed) return 0;

    const std::string written = pb::SaveFile::Serialize(*parsed);
    const auto reread = pb::SaveFile::Parse(written);
    if (!reread || !(*reread == *parsed)) {
        std::fprintf(stderr, "round trip changed the record; written text:\n%s\n", written.c_str());
        std::abort();
    }
    if (pb::SaveFile::Serialize(*reread) != written) {
        std::fprintf(stderr, "writing the same record twice gave different text\n");
        std::abort();
    }
    return 0;
}
