#pragma once

#include <atomic>
#include <filesystem>

namespace wendmoor::diagnostics {

// Replaces the default handling of an uncaught exception (std::terminate)
// and of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT in every thread: when
// diagnostics are on, one ERROR line "event=host_panic" is appended to
// `log_file`; nothing else is written anywhere (no message, no backtrace),
// and the process ends by the same signal (SIGABRT for std::terminate).
// The run marker is left alone, so the next start counts the incident.
// Everything the signal path needs is prepared here.
// The line is written only while `enabled` is set.
void install_crash_hook(const std::filesystem::path& log_file, const std::atomic<bool>& enabled);

// The hook writes nothing more if it reads `enabled`; for its owner's end.
void forget_crash_hook_switch(const std::atomic<bool>& enabled);

// A library that installs its own handlers for these signals after ours
// comes first and may run without an alternate stack, so a stack overflow
// would end the process silently. This puts ours back on top; the other
// handler is no longer called (see the shell for why that is sound there).
void reassert_crash_hook();

// Gives the calling thread its own alternate signal stack, so that a stack
// overflow on it still writes the crash line. Threads of the host that run
// commands call it first; the installing thread has one already.
void use_alternate_signal_stack();

// Puts back the handlers that were in place before install_crash_hook.
void remove_crash_hook();

}  // namespace wendmoor::diagnostics
