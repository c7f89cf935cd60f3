#pragma once

#include <filesystem>

namespace wendmoor {

// File operations the portable file layer cannot spell the same way on every
// system; each system's backend is in system/<system>/.

// Renames `from` to `to` unless `to` exists; 0, or the errno-style error
// (EEXIST when the name is taken).
[[nodiscard]] int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace wendmoor
