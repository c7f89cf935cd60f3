#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendmoor::data_files {

enum class ScanOutcome {
  Valid,    // JSON; `revision` holds the top-level revision string, if any
  Invalid,  // not JSON
  Unsure,   // escapes where the revision is read: ask the full parser
};

// The quick check behind every save: validity and the top-level revision
// without building the document.
[[nodiscard]] ScanOutcome scan_revision(std::string_view text, std::optional<std::string>& revision);

}  // namespace wendmoor::data_files
