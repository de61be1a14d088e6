// The single-precision sine, cosine and their kin, taken in double precision and rounded to
// float. The desktop's C library (glibc) and the browser build's (musl) each have their own
// float versions, and those differ in the last bit for a few angles in every thousand; the
// physics library calls them in every step, so the same seed parted between the two builds a
// few fights in. The double versions of both libraries are accurate to well under a float's
// last bit, so rounded to float they agree. Defined in the executable, these take the place
// of the C library's for every caller in the process (the physics library included).
#include <cmath>

namespace {
float Narrow(double v) { return static_cast<float>(v); }
double Wide(float v) { return static_cast<double>(v); }
}  // namespace

extern "C" {

float sinf(float x) { return Narrow(std::sin(Wide(x))); }
float cosf(float x) { return Narrow(std::cos(Wide(x))); }
float tanf(float x) { return Narrow(std::tan(Wide(x))); }
float asinf(float x) { return Narrow(std::asin(Wide(x))); }
float acosf(float x) { return Narrow(std::acos(Wide(x))); }
float atanf(float x) { return Narrow(std::atan(Wide(x))); }
float atan2f(float y, float x) { return Narrow(std::atan2(Wide(y), Wide(x))); }
float expf(float x) { return Narrow(std::exp(Wide(x))); }
float logf(float x) { return Narrow(std::log(Wide(x))); }
float powf(float x, float y) { return Narrow(std::pow(Wide(x), Wide(y))); }
// The compilers join a sine and a cosine of the same angle into one call of this.
void sincosf(float x, float* s, float* c) {
    const double d = Wide(x);
    *s = Narrow(std::sin(d));
    *c = Narrow(std::cos(d));
}

}  // extern "C"
