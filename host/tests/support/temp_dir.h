/*
 * Test helpers. TempDir creates a uniquely named folder with mkdtemp and removes it with all its
 * contents on destruction. error_of, slurp and spit return a result's error text, and read or
 * write a whole file as raw bytes.
 */
#pragma once

#include <unistd.h>

#include <expected>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace wendmoor::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wendmoor-test-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the buffer itself, so the pattern must be a
    // writable string.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The error text of a result, or "" when it succeeded.
template <class T>
std::string error_of(const std::expected<T, std::string>& outcome) {
  return outcome ? std::string() : outcome.error();
}

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const std::filesystem::path& path, const std::string& bytes) {
  // Missing parent folders are created first, and an existing file is truncated, so the file holds
  // exactly the given bytes.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace wendmoor::testing
