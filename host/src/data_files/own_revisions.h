#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/file_io.h"

namespace wendmoor::data_files {

// The revisions this process wrote into document files, so that a watcher of
// the data folder can tell our own saves from another program's. Noted before
// the write, so a watcher that looks mid-write already knows it.
void note_own_revision(const std::string& revision);
[[nodiscard]] bool is_own_revision(const std::string& revision);

// The revision a load handed to the page (none for a folder without a
// document), so that a watch started after the load compares the file with
// what the page holds, not with what is there by then; with the stamp of the
// file it came from, so that the watch need not read it again.
struct ServedRevision {
  std::optional<std::string> revision;
  std::optional<FileStamp> stamp;
};
void note_served_revision(const std::filesystem::path& folder, ServedRevision served);
// What the last load of this folder served; nothing when it was not loaded.
[[nodiscard]] std::optional<ServedRevision> served_revision(const std::filesystem::path& folder);

// The revision and stamp of the document file this process last read whole or
// wrote and checked, whichever came last: what a start view is tied to,
// without reading the file again.
void note_known_document(const std::filesystem::path& file, ServedRevision known);
[[nodiscard]] std::optional<ServedRevision> known_document(const std::filesystem::path& file);

}  // namespace wendmoor::data_files
