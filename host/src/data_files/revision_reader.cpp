#include "data_files/revision_reader.h"

#include "common/error_texts.h"
#include "common/file_io.h"
#include "common/json.h"
#include "data_files/errors.h"
#include "data_files/revision_scan.h"

namespace wendmoor::data_files {
namespace {

// Checks that a text is JSON and picks out the top-level `revision` string
// without building the document: saves read the file twice (before and after
// the write) and only ever need this one member.
class RevisionFinder : public nlohmann::json_sax<Json> {
 public:
  std::optional<std::string> revision;
  std::string error;

  bool null() override { return scalar(); }
  bool boolean(bool) override { return scalar(); }
  bool number_integer(number_integer_t) override { return scalar(); }
  bool number_unsigned(number_unsigned_t) override { return scalar(); }
  bool number_float(number_float_t, const string_t&) override { return scalar(); }
  bool string(string_t& value) override {
    if (depth_ == 1 && in_top_object_ && key_is_revision_) revision = value;
    return scalar();
  }
  bool binary(binary_t&) override { return scalar(); }
  bool start_object(std::size_t) override {
    if (!enter()) return false;
    if (depth_ == 0) in_top_object_ = true;
    key_is_revision_ = false;
    ++depth_;
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1) {
      // A later duplicate member wins, as in the full parser.
      key_is_revision_ = name == "revision";
      if (key_is_revision_) revision.reset();
    }
    return true;
  }
  bool end_object() override {
    --depth_;
    key_is_revision_ = false;
    return true;
  }
  bool start_array(std::size_t) override {
    if (!enter()) return false;
    ++depth_;
    key_is_revision_ = false;
    return true;
  }
  bool end_array() override {
    --depth_;
    key_is_revision_ = false;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = e.what();
    return false;
  }

 private:
  // The same limit as every other reader of a document.
  bool enter() {
    if (static_cast<std::size_t>(depth_) < kMaxJsonDepth) return true;
    error = too_deep_message();
    return false;
  }

  bool scalar() {
    if (depth_ == 1) key_is_revision_ = false;
    return true;
  }
  int depth_ = 0;
  bool in_top_object_ = false;
  bool key_is_revision_ = false;
};

}  // namespace

Result<std::optional<std::string>> revision_in_text(std::string_view text) {
  std::optional<std::string> revision;
  if (scan_revision(text, revision) == ScanOutcome::Valid) return revision;
  // Not JSON, or unusual: the library decides and words the error.
  if (auto refused = check_json_text(text); !refused)
    return fail(io_error(errors::kDataFileInvalid, refused.error()));
  RevisionFinder finder;
  if (!Json::sax_parse(text, &finder)) return fail(io_error(errors::kDataFileInvalid, finder.error));
  return finder.revision;
}

Result<std::optional<std::string>> read_revision(const fs::path& path, FileStamp* stamp) {
  auto text = read_file(path, stamp);
  if (!text) return fail(io_error(errors::kDataFileUnreadable, text.error()));
  return revision_in_text(*text);
}

}  // namespace wendmoor::data_files
