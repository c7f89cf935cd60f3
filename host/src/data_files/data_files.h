#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/file_io.h"
#include "common/utf8.h"
#include "common/json.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

namespace fs = std::filesystem;

inline constexpr std::string_view kPrimaryFileName = "wendmoor-data.json";
inline constexpr std::string_view kLocationFileName = "storage-location.json";
inline constexpr std::string_view kTemporaryFileName = ".wendmoor-data.json.tmp";
inline constexpr std::string_view kBackupPrefix = "wendmoor-auto-backup-";
inline constexpr std::string_view kDefaultDataFolder = "data";
inline constexpr std::size_t kBackupsKept = 3;

// "<context>: <cause>".
[[nodiscard]] std::string io_error(std::string_view context, const std::error_code& cause);
[[nodiscard]] std::string io_error(std::string_view context, std::string_view cause);

// Path as text for the interface; bytes that are not UTF-8 become U+FFFD.
[[nodiscard]] std::string path_text(const fs::path& path);

// Whether the path can be inspected (exists and its metadata is readable).
[[nodiscard]] bool can_inspect(const fs::path& path);

[[nodiscard]] Result<fs::path> config_path(App& app);
[[nodiscard]] Result<fs::path> configured_directory(App& app);

// Creates the folder when missing ("无法创建数据目录") and takes its write
// lock, which every writer of the folder's files holds for its whole write:
// from reading what is there through the rename to the read-back.
// A lock file that cannot be made, or something other than a regular file at
// its name, refuses the write ("无法写入临时数据文件: <lock file>: <cause>").
[[nodiscard]] Result<FolderLock> lock_data_folder(const fs::path& folder);
// The lock for removing files from a folder that is not created for it: none
// when the folder does not exist (nothing to remove); "<context>: <lock file>:
// <cause>" when it cannot be taken.
[[nodiscard]] Result<std::optional<FolderLock>> lock_existing_folder(const fs::path& folder,
                                                                     std::string_view context);

[[nodiscard]] Result<Json> read_document(const fs::path& path);
// Without a lock these take the target folder's lock themselves.
[[nodiscard]] Result<void> write_document(const fs::path& path, const Json& value);
[[nodiscard]] Result<void> write_document(const FolderLock& lock, const fs::path& path, const Json& value);
[[nodiscard]] Result<void> atomic_write(const fs::path& target, std::string_view bytes);
[[nodiscard]] Result<void> atomic_write(const FolderLock& lock, const fs::path& target, std::string_view bytes);
// Reads a document file only for its `revision` (a string, else none), with
// the same checks and errors as read_document.
[[nodiscard]] Result<std::optional<std::string>> read_revision(const fs::path& path);
[[nodiscard]] Result<std::optional<std::string>> revision_in_text(std::string_view text);
// The document's `revision` when it is a string.
[[nodiscard]] std::optional<std::string> document_revision(const Json& document);

// A document text checked as the library would read it, without building
// it: `json` is the text without a byte order mark.
struct DocumentText {
  std::string_view json;
  std::optional<std::string> revision;  // the top-level `revision` string
};
// The error is the parser's own description.
[[nodiscard]] Result<DocumentText> check_document_text(std::string_view text);
// Whether checked JSON is already byte for byte what the document writer
// makes of it.
[[nodiscard]] bool in_file_format(std::string_view json);
// Writes a document given as text: as it is when it is in the file format,
// else through the writer.
[[nodiscard]] Result<void> write_document_text(const FolderLock& lock, const fs::path& path, std::string_view text);

// Test seam: runs after each atomic write's rename, before the read-back.
void set_after_write_hook(std::function<void(const fs::path&)> hook);

[[nodiscard]] Result<void> create_backup(App& app, const FolderLock& lock, const fs::path& folder);
[[nodiscard]] Result<std::vector<fs::path>> backup_files(const fs::path& folder);

// Commands.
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
