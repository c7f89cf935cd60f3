#include <gtest/gtest.h>

#include "data_files/primary_document.h"
#include "data_files/start_view.h"
#include "support/app_fixture.h"

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::envelope;
using testing::slurp;
using testing::spit;
using Fixture = testing::AppFixture;

const std::string kView = R"({"weekStart":"2026-03-02","document":{"revision":"r1"}})";

fs::path view_file(const Fixture& f) { return f.temp.path() / "share" / "start-view.json"; }

TEST(StartView, KeptForTheDocumentSavedOrLoadedAndHandedOutWhileThatFileStands) {
  Fixture f;
  // Nothing saved yet: nothing to tie a view to.
  EXPECT_EQ(data_files::load_start_view_text(f.app), "null");
  auto refused = data_files::keep_start_view(f.app, "r1", kView);
  ASSERT_TRUE(refused) << refused.error();
  EXPECT_FALSE(*refused);
  EXPECT_FALSE(fs::exists(view_file(f)));

  ASSERT_TRUE(data_files::save_primary_document_text(f.app, envelope("r1").dump(2), std::nullopt, false));
  // A view cut from another revision than the one on disk is not kept.
  EXPECT_FALSE(*data_files::keep_start_view(f.app, "r0", kView));
  auto kept = data_files::keep_start_view(f.app, "r1", kView);
  ASSERT_TRUE(kept) << kept.error();
  EXPECT_TRUE(*kept);
  EXPECT_EQ(data_files::load_start_view_text(f.app), kView);

  // Another program replaces the document: the view no longer belongs to it,
  // and cannot be kept for it until this process has read the new file.
  spit(f.primary(), envelope("r2").dump(2));
  EXPECT_EQ(data_files::load_start_view_text(f.app), "null");
  EXPECT_FALSE(*data_files::keep_start_view(f.app, "r2", kView));
  ASSERT_TRUE(data_files::load_primary_document(f.app));
  EXPECT_TRUE(*data_files::keep_start_view(f.app, "r2", kView));
  EXPECT_EQ(data_files::load_start_view_text(f.app), kView);
}

TEST(StartView, ADamagedOrForeignViewFileIsNoView) {
  Fixture f;
  ASSERT_TRUE(data_files::save_primary_document_text(f.app, envelope("r1").dump(2), std::nullopt, false));
  ASSERT_TRUE(*data_files::keep_start_view(f.app, "r1", kView));
  const std::string whole = slurp(view_file(f));
  const std::size_t line = whole.find('\n');
  ASSERT_NE(line, std::string::npos);
  const std::string header = whole.substr(0, line);

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"no header line", kView},
      {"empty", ""},
      {"another file's header", R"({"file":"/elsewhere/wendmoor-data.json"})" + whole.substr(line)},
      {"a header not JSON", "{" + whole.substr(line)},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    spit(view_file(f), text);
    EXPECT_EQ(data_files::load_start_view_text(f.app), "null");
  }
  spit(view_file(f), header + "\n" + kView);
  EXPECT_EQ(data_files::load_start_view_text(f.app), kView);

  // The data folder moved elsewhere: the view names a file that is no longer the document.
  spit(f.location_file(), Json((f.temp.path() / "moved").string()).dump());
  EXPECT_EQ(data_files::load_start_view_text(f.app), "null");
}

TEST(StartView, TextThatIsNotJsonIsRefused) {
  Fixture f;
  ASSERT_TRUE(data_files::save_primary_document_text(f.app, envelope("r1").dump(2), std::nullopt, false));
  EXPECT_FALSE(data_files::keep_start_view(f.app, "r1", "{\"weekStart\":"));
  EXPECT_FALSE(fs::exists(view_file(f)));
}

}  // namespace
}  // namespace wendmoor
