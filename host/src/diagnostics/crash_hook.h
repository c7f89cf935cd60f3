#pragma once

#include <filesystem>

namespace wendmoor::diagnostics {

// Replaces the default handling of an uncaught exception (std::terminate)
// and of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT in every thread: when
// diagnostics are on, one ERROR line "event=host_panic" is appended to
// `log_file`; nothing else is written anywhere (no message, no backtrace),
// and the process ends by the same signal (SIGABRT for std::terminate).
// The run marker is left alone, so the next start counts the incident.
// Everything the signal path needs is prepared here.
void install_crash_hook(const std::filesystem::path& log_file);

// Puts back the handlers that were in place before install_crash_hook.
void remove_crash_hook();

}  // namespace wendmoor::diagnostics
