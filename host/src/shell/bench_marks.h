#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace wendmoor::shell {

// Start-up marks for scripts/bench. Only when WENDMOOR_BENCH is set does the
// process print "bench-mark NAME NANOSECONDS" lines (monotonic clock) on
// standard output; normal runs print and register nothing.
bool bench_enabled();
void bench_mark(std::string_view name);

// Lets the page report its own marks: a "wendmoorBench" message handler and a
// script that reports "first-script" when the document starts.
void install_bench_marks(WebKitUserContentManager* content);

}  // namespace wendmoor::shell
