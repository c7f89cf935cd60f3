#include "data_files/png_file.h"

#include "common/error_texts.h"
#include "app/app.h"
#include "common/file_io.h"
#include "common/try.h"
#include "data_files/errors.h"
#include "data_files/file_names.h"
#include "data_files/selected_path.h"

namespace wendmoor::data_files {

Result<bool> save_through_dialog(App& app, const FileFilter& filter, const std::string& default_file_name,
                                 std::string_view data, const errors::ErrorText& failure) {
  const DialogChoice choice = app.platform.save_file(filter, default_file_name);
  if (choice.kind == DialogChoice::Kind::Cancelled) return false;
  const fs::path path = TRY(selected_path(choice));
  // The dialog only offers existing folders; one that vanished meanwhile is
  // not created again behind the user's back.
  std::error_code ec;
  if (!fs::is_directory(path.parent_path(), ec))
    return fail(io_error(failure, ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)));
  // Through a temporary file and a rename: a failed write while replacing an
  // earlier file leaves that file whole.
  const FolderLock lock = FolderLock::within_process();
  if (auto written = replace_file(lock, path, data, kTemporaryFileName); !written)
    return fail(io_error(failure, written.error().cause));
  return true;
}

Result<bool> save_png_file(App& app, const std::string& default_file_name, const std::vector<std::uint8_t>& bytes) {
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return save_through_dialog(app, FileFilter{"PNG", "png"}, default_file_name, data, errors::kImageNotWritten);
}

}  // namespace wendmoor::data_files
