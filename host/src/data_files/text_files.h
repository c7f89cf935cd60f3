#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include "common/platform.h"
#include "common/result.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

// Calendar (.ics) and spreadsheet (.csv) files through the native dialogs, on
// a worker thread.

// The dialog filter of a kind of text file ("ics" or "csv"), or none for another kind.
[[nodiscard]] std::optional<FileFilter> text_file_filter(const std::string& kind);

// True when written, false when the dialog was cancelled.
[[nodiscard]] Result<bool> save_text_file(App& app, const std::string& kind, const std::string& default_file_name,
                                          const std::string& text);

// The chosen calendar file's text, or nullopt when the dialog was cancelled.
// A file over max_bytes is refused before it is read.
[[nodiscard]] Result<std::optional<std::string>> choose_calendar_file(App& app, std::uint64_t max_bytes);

}  // namespace wendmoor::data_files
