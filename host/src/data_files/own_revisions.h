#pragma once

#include <string>

namespace wendmoor::data_files {

// The revisions this process wrote into document files, so that a watcher of
// the data folder can tell our own saves from another program's. Noted before
// the write, so a watcher that looks mid-write already knows it.
void note_own_revision(const std::string& revision);
[[nodiscard]] bool is_own_revision(const std::string& revision);

}  // namespace wendmoor::data_files
