#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace wendmoor::data_files {

// The revisions this process wrote into document files, so that a watcher of
// the data folder can tell our own saves from another program's. Noted before
// the write, so a watcher that looks mid-write already knows it.
void note_own_revision(const std::string& revision);
[[nodiscard]] bool is_own_revision(const std::string& revision);

// The revision a load handed to the page (none for a folder without a
// document), so that a watch started after the load compares the file with
// what the page holds, not with what is there by then.
void note_served_revision(const std::filesystem::path& folder, const std::optional<std::string>& revision);
// What the last load of this folder served; nothing when it was not loaded.
[[nodiscard]] std::optional<std::optional<std::string>> served_revision(const std::filesystem::path& folder);

}  // namespace wendmoor::data_files
