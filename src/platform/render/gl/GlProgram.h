#pragma once
// A linked GL ES shader program made from vertex and fragment source. Compile and link
// errors throw std::runtime_error with the driver's log, naming the program.
#include <string>

namespace pb {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& o) noexcept;
    GlProgram& operator=(GlProgram&& o) noexcept;

    unsigned id() const { return id_; }
    // Location of a uniform (-1 when the program has none of that name, which GL ignores).
    int Uniform(const char* name) const;

private:
    unsigned id_ = 0;
};

}  // namespace pb
