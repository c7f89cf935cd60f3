#include "common/file_io.h"
#include "data_files/data_files.h"
#include "data_files/directories.h"

namespace wendmoor::data_files {

Result<bool> save_png_file(App& app, const std::string& default_file_name, const std::vector<std::uint8_t>& bytes) {
  const DialogChoice choice = app.platform.save_file(FileFilter{"PNG", "png"}, default_file_name);
  if (choice.kind == DialogChoice::Kind::Cancelled) return false;
  auto path = selected_path(choice);
  if (!path) return fail(path.error());
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (auto written = write_file_synced(*path, data); !written)
    return fail(io_error("无法写入图片文件", written.error()));
  return true;
}

}  // namespace wendmoor::data_files
