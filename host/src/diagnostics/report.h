#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::diagnostics {

// Heading name of a log file whose own name is missing or not UTF-8.
inline constexpr std::string_view kFallbackSectionName = "diagnostic.log";

// The plain-text report into `target` (created or replaced): four header
// lines, then for each diagnostic file, oldest first, "--- <name> ---", its
// bytes unchanged and one newline. Written atomically: a failure leaves the
// file that was there before, or none.
[[nodiscard]] Result<void> write_report(const std::filesystem::path& log_directory, bool enabled,
                                        const std::filesystem::path& target);

// Asks for a ".txt" location with the platform's save dialog (blocking; call
// it off the UI thread), writes the report there and then logs
// "event=diagnostics_exported". False when the dialog was cancelled.
[[nodiscard]] Result<bool> export_diagnostics(App& app, const std::string& default_file_name);

}  // namespace wendmoor::diagnostics
