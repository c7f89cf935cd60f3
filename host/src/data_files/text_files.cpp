#include "data_files/text_files.h"

#include <system_error>

#include "app/app.h"
#include "common/error_texts.h"
#include "common/file_io.h"
#include "common/try.h"
#include "common/utf8.h"
#include "data_files/errors.h"
#include "data_files/png_file.h"
#include "data_files/selected_path.h"

namespace wendmoor::data_files {
namespace {

// Text the page can take: bytes that are not UTF-8 (an old encoding, a binary
// file) become U+FFFD, and the page's own checks say what the file is.
std::string as_utf8(std::string bytes) {
  if (is_valid_utf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size());
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const std::size_t length = utf8_sequence_length(rest);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      rest.remove_prefix(1);
    } else {
      out.append(rest.substr(0, length));
      rest.remove_prefix(length);
    }
  }
  return out;
}

}  // namespace

std::optional<FileFilter> text_file_filter(const std::string& kind) {
  if (kind == "ics") return FileFilter{"iCalendar", "ics"};
  if (kind == "csv") return FileFilter{"CSV", "csv"};
  return std::nullopt;
}

Result<bool> save_text_file(App& app, const std::string& kind, const std::string& default_file_name,
                            const std::string& text) {
  const auto filter = text_file_filter(kind);
  if (!filter) return fail(io_error(errors::kExportNotWritten, "unknown kind of file"));
  return save_through_dialog(app, *filter, default_file_name, text, errors::kExportNotWritten);
}

Result<std::optional<std::string>> choose_calendar_file(App& app, std::uint64_t max_bytes) {
  const DialogChoice choice = app.platform.open_file(FileFilter{"iCalendar", "ics"});
  if (choice.kind == DialogChoice::Kind::Cancelled) return std::optional<std::string>();
  const fs::path path = TRY(selected_path(choice));
  // The size first: a huge file is refused without reading it into memory.
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return fail(io_error(errors::kImportUnreadable, ec));
  if (size > max_bytes) return fail(errors::kImportTooLarge.str());
  auto text = read_file(path);
  if (!text) return fail(io_error(errors::kImportUnreadable, text.error()));
  return std::optional<std::string>(as_utf8(std::move(*text)));
}

}  // namespace wendmoor::data_files
