/*
 * Turns errors logged during its lifetime into exit code 1, by subtracting the count at
 * construction: 2 then and 5 now gives 3.
 */
#include "app/LoggedErrors.h"

#include "platform/core/Log.h"

#include <cstdio>

namespace pb {

LoggedErrors::LoggedErrors() : before(Log::ErrorCount()) {}

int LoggedErrors::Count() const { return Log::ErrorCount() - before; }

int LoggedErrors::ExitCode(int exitCode) const {
    const int errors = Count();
    if (errors == 0) return exitCode;
    std::printf("pillowbrawl: %d error line(s) in the log\n", errors);
    return 1;
}

}  // namespace pb
