/*
 * Maps host error messages back to their stable codes by checking each against a fixed table, in
 * table order.
 */
#include "common/error_texts.h"

#include <array>

namespace wendmoor::errors {
namespace {

// code_of scans in this order and returns the first row that fits.
constexpr std::array kTable = {
    kRevisionConflict,     kDataFileUnreadable,     kDataFileInvalid,      kDataFolderUnreadable,
    kSerializeFailed,      kNoParentFolder,         kVerifyFailed,         kPrimaryNotDeleted,
    kDataFolderNotCreated, kTemporaryNotWritten,    kPrimaryNotReplaced,   kBackupFailed,
    kBackupNotDeleted,     kBackupsNotPruned,       kClockInvalid,         kConfigFolderUnknown,
    kAppDataFolderUnknown, kLocationUnreadable,     kLocationDamaged,      kConfigFolderNotCreated,
    kLocationNotWritten,   kTargetExists,           kSelectionInvalid,     kSelectionUnavailable,
    kSelectionExhausted,   kNotADirectory,          kNoPrimaryFile,        kOldPrimaryKept,
    kPickedPathUnreadable, kImageNotWritten,        kMalformedMessage,     kExportNotWritten,
    kImportUnreadable,     kImportTooLarge,
};

}  // namespace

std::span<const ErrorText> error_table() { return kTable; }

std::optional<std::string_view> code_of(std::string_view message) {
  // Only the outermost context counts: a cause may quote another row's text.
  for (const ErrorText& row : kTable) {
    if (!message.starts_with(row.text)) continue;
    const std::string_view rest = message.substr(row.text.size());
    // A bare prefix is not enough: a row's text matches "text" or "text: cause" but not a longer
    // text that merely begins with it.
    if (rest.empty() || rest.starts_with(": ")) return row.code;
  }
  return std::nullopt;
}

}  // namespace wendmoor::errors
