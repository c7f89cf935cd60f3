#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The host's fixed error texts, each with the stable code the interface
// branches on. The texts never change (files, `--invoke` callers and the
// interface's small print show them); the code is how code recognises them.
// A text stands alone or as the context of a cause: "text: cause".
namespace wendmoor::errors {

struct ErrorText {
  std::string_view code;
  std::string_view text;

  // So a row can stand wherever a context text is expected.
  constexpr operator std::string_view() const { return text; }
  [[nodiscard]] std::string str() const { return std::string(text); }
};

// The primary document and its folder.
inline constexpr ErrorText kRevisionConflict{"REVISION_CONFLICT", "REVISION_CONFLICT"};
inline constexpr ErrorText kDataFileUnreadable{"DATA_FILE_UNREADABLE", "无法读取数据文件"};
inline constexpr ErrorText kDataFileInvalid{"DATA_FILE_INVALID", "数据文件不是有效的 JSON"};
inline constexpr ErrorText kDataFolderUnreadable{"DATA_FOLDER_UNREADABLE", "无法读取数据目录"};
inline constexpr ErrorText kSerializeFailed{"SERIALIZE_FAILED", "无法序列化数据"};
inline constexpr ErrorText kNoParentFolder{"NO_PARENT_FOLDER", "文件路径缺少父目录"};
inline constexpr ErrorText kVerifyFailed{"VERIFY_FAILED", "写入后的数据校验失败"};
inline constexpr ErrorText kPrimaryNotDeleted{"PRIMARY_NOT_DELETED", "无法删除主数据文件"};
// The steps of an atomic write.
inline constexpr ErrorText kDataFolderNotCreated{"DATA_FOLDER_NOT_CREATED", "无法创建数据目录"};
inline constexpr ErrorText kTemporaryNotWritten{"TEMPORARY_NOT_WRITTEN", "无法写入临时数据文件"};
inline constexpr ErrorText kPrimaryNotReplaced{"PRIMARY_NOT_REPLACED", "无法替换主数据文件"};
// Safety backups.
inline constexpr ErrorText kBackupFailed{"BACKUP_FAILED", "无法创建安全备份"};
inline constexpr ErrorText kBackupNotDeleted{"BACKUP_NOT_DELETED", "无法删除安全备份"};
inline constexpr ErrorText kBackupsNotPruned{"BACKUPS_NOT_PRUNED", "无法清理旧安全备份"};
inline constexpr ErrorText kClockInvalid{"CLOCK_INVALID", "系统时间无效"};
// Where the data folder is.
inline constexpr ErrorText kConfigFolderUnknown{"CONFIG_FOLDER_UNKNOWN", "无法定位应用配置目录"};
inline constexpr ErrorText kAppDataFolderUnknown{"APP_DATA_FOLDER_UNKNOWN", "无法定位应用数据目录"};
inline constexpr ErrorText kLocationUnreadable{"LOCATION_UNREADABLE", "无法读取数据目录配置"};
inline constexpr ErrorText kLocationDamaged{"LOCATION_DAMAGED", "数据目录配置已损坏"};
inline constexpr ErrorText kConfigFolderNotCreated{"CONFIG_FOLDER_NOT_CREATED", "无法创建应用配置目录"};
inline constexpr ErrorText kLocationNotWritten{"LOCATION_NOT_WRITTEN", "无法生成数据目录配置"};
// Choosing and moving the data folder.
inline constexpr ErrorText kTargetExists{"TARGET_EXISTS", "TARGET_EXISTS"};
inline constexpr ErrorText kSelectionInvalid{"DIRECTORY_SELECTION_INVALID", "DIRECTORY_SELECTION_INVALID"};
inline constexpr ErrorText kSelectionUnavailable{"DIRECTORY_SELECTION_UNAVAILABLE", "目录授权状态不可用"};
inline constexpr ErrorText kSelectionExhausted{"DIRECTORY_SELECTION_EXHAUSTED", "目录授权编号已耗尽"};
inline constexpr ErrorText kNotADirectory{"NOT_A_DIRECTORY", "所选位置不是目录"};
inline constexpr ErrorText kNoPrimaryFile{"NO_PRIMARY_FILE", "目标目录没有主数据文件"};
inline constexpr ErrorText kOldPrimaryKept{"OLD_PRIMARY_KEPT", "新位置已启用，但无法删除旧主数据文件"};
inline constexpr ErrorText kPickedPathUnreadable{"PICKED_PATH_UNREADABLE", "无法读取所选文件路径"};
// Images.
inline constexpr ErrorText kImageNotWritten{"IMAGE_NOT_WRITTEN", "无法写入图片文件"};
// Calendar and spreadsheet files.
inline constexpr ErrorText kExportNotWritten{"EXPORT_NOT_WRITTEN", "无法写入导出文件"};
inline constexpr ErrorText kImportUnreadable{"IMPORT_UNREADABLE", "无法读取导入文件"};
inline constexpr ErrorText kImportTooLarge{"FILE_TOO_LARGE", "导入文件太大"};
// The command wire.
inline constexpr ErrorText kMalformedMessage{"MALFORMED_MESSAGE", "malformed command message"};

// Every row above, for the lookup and its tests.
[[nodiscard]] std::span<const ErrorText> error_table();

// The code of an error text: the row whose text is the whole message or its
// context (the message starts with the text and ": "). None for texts
// outside the table.
[[nodiscard]] std::optional<std::string_view> code_of(std::string_view message);

}  // namespace wendmoor::errors
