#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include "common/json.h"
#include "common/result.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// The commands on the data folder's primary file.

// The answer as JSON text: the file's text goes into it as read, once it has
// passed every check of read_document.
[[nodiscard]] Result<std::string> load_primary_document_text(App& app);
[[nodiscard]] Result<Json> load_primary_document(App& app);
[[nodiscard]] Result<void> save_primary_document(App& app, const Json& document,
                                                 const std::optional<std::string>& expected_revision,
                                                 bool force);
// The same with the document already serialised: checked, not rebuilt.
[[nodiscard]] Result<void> save_primary_document_text(App& app, std::string_view text,
                                                      const std::optional<std::string>& expected_revision,
                                                      bool force);
[[nodiscard]] Result<void> replace_primary_document(App& app, const Json& document);
[[nodiscard]] Result<void> delete_saved_data(App& app);

}  // namespace wendmoor::data_files
