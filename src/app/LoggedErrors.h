#pragma once
// app/LoggedErrors.h — error records fail a run. The engine logs the failures of hooks and
// routines at error level, a scene or template that does not load, and a bot whose frame
// update fails; this counts the ones logged while it lives.
namespace pb {

class LoggedErrors {
public:
    LoggedErrors();

    int Count() const;
    // `exitCode` when nothing was logged at error level; else 1, with a line that says how
    // many records there were.
    int ExitCode(int exitCode) const;

private:
    int before;  // the log's count when this started
};

}  // namespace pb
