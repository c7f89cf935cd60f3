/*
 * Stores and serves the start view as one file in the data folder: a JSON header line with the
 * primary document's path and file stamp, then the view text. keep_start_view writes it only when
 * the primary file is still the one this process last read or wrote at the given revision.
 * load_start_view_text hands the text back only when a header rebuilt from the file's current
 * stamp equals the stored one.
 */
#include "data_files/start_view.h"

#include "app/app.h"
#include "common/error_texts.h"
#include "common/file_io.h"
#include "common/json.h"
#include "common/try.h"
#include "data_files/atomic_write.h"
#include "data_files/errors.h"
#include "data_files/file_names.h"
#include "data_files/location.h"
#include "data_files/own_revisions.h"

namespace wendmoor::data_files {
namespace {

// The file is a line of JSON naming the document file and its stamp, then
// the view as the page sent it.
Json header_of(const fs::path& primary, const FileStamp& stamp) {
  return Json{{"file", primary.string()},
              {"device", stamp.device},
              {"inode", stamp.inode},
              {"size", stamp.size},
              {"modifiedNs", stamp.modified_ns},
              {"changedNs", stamp.changed_ns}};
}

Result<fs::path> view_path(App& app) {
  auto dir = TRY_CONTEXT(app.platform.data_dir(), errors::kAppDataFolderUnknown);
  return dir / kStartViewFileName;
}

Result<fs::path> primary_path(App& app) { return TRY(configured_directory(app)) / kPrimaryFileName; }

}  // namespace

Result<bool> keep_start_view(App& app, const std::string& revision, std::string_view view) {
  if (!Json::accept(view)) return fail("the start view is not JSON");
  const fs::path primary = TRY(primary_path(app));
  const std::optional<ServedRevision> known = known_document(primary);
  // A different revision, a document this process never read or wrote, or one with no recorded
  // stamp all give false without touching the kept file.
  if (!known || known->revision != revision || !known->stamp) return false;
  const std::optional<FileStamp> now = file_stamp(primary);
  if (!now || !now->same_file_as(*known->stamp)) return false;
  std::string text = answer_text(header_of(primary, *known->stamp));
  text += '\n';
  text += view;
  TRY(atomic_write(TRY(view_path(app)), text));
  return true;
}

std::string load_start_view_text(App& app) {
  const auto primary = primary_path(app);
  const auto path = view_path(app);
  if (!primary || !path || !can_inspect(*path)) return "null";
  const std::optional<FileStamp> stamp = file_stamp(*primary);
  if (!stamp) return "null";
  auto text = read_file(*path);
  if (!text) return "null";
  const std::string_view all = *text;
  const std::size_t end = all.find('\n');
  if (end == std::string_view::npos) return "null";
  auto header = parse_json(all.substr(0, end));
  // Any change to the primary file's device, inode, size or times since the view was kept makes
  // the two headers differ.
  if (!header || *header != header_of(*primary, *stamp)) return "null";
  // Checked when it was kept and written whole; the page checks it again.
  return std::string(all.substr(end + 1));
}

}  // namespace wendmoor::data_files
