#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "common/file_io.h"
#include "data_files/primary_document.h"
#include "support/app_fixture.h"

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::AppFixture;
using testing::TempDir;

// The tests' lock files go to a runtime folder of their own, not the user's.
class PrivateRuntimeFolder : public ::testing::Environment {
 public:
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1); }

 private:
  TempDir folder_;
};
[[maybe_unused]] ::testing::Environment* const kRuntime =
    ::testing::AddGlobalTestEnvironment(new PrivateRuntimeFolder);

// Sets some variables for one scope; the others named are unset.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      set(name, value);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) set(name, value);
  }

 private:
  static void set(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

// Where the lock file goes, by what the environment names.
TEST(LockFiles, KeptOutOfTheFolderInTheUsersOwnPlaces) {
  TempDir temp;
  const fs::path folder = temp.path() / "synced";
  fs::create_directories(folder);
  const std::string root = temp.path().string();
  struct Case {
    const char* name;
    std::optional<std::string> runtime, cache, home;
    fs::path directory;  // empty: in the folder itself
  };
  const Case cases[] = {
      {"runtime folder", root + "/run", root + "/cache", root + "/home", temp.path() / "run/wendmoor/locks"},
      {"cache folder without a runtime folder", std::nullopt, root + "/cache", root + "/home",
       temp.path() / "cache/wendmoor/locks"},
      {"home only", std::nullopt, std::nullopt, root + "/home", temp.path() / "home/.cache/wendmoor/locks"},
      {"relative paths are no place", "run", "cache", root + "/home", temp.path() / "home/.cache/wendmoor/locks"},
      {"nothing named", std::nullopt, std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment env({{"XDG_RUNTIME_DIR", c.runtime}, {"XDG_CACHE_HOME", c.cache}, {"HOME", c.home}});
    auto file = lock_file_for(folder);
    ASSERT_TRUE(file.has_value()) << file.error().message();
    if (c.directory.empty()) {
      EXPECT_EQ(*file, fs::canonical(folder) / kLockFileName);
    } else {
      EXPECT_EQ(file->parent_path(), c.directory);
      EXPECT_EQ(file->extension(), ".lock");
    }
  }
}

// Every way to one folder meets one lock file; another folder has its own;
// a missing folder has none.
TEST(LockFiles, OneLockFilePerFolderWhateverThePath) {
  TempDir temp;
  const fs::path folder = temp.path() / "data";
  const fs::path other = temp.path() / "other";
  fs::create_directories(folder);
  fs::create_directories(other);
  fs::create_directory_symlink(folder, temp.path() / "link");
  const auto direct = lock_file_for(folder);
  ASSERT_TRUE(direct.has_value());
  EXPECT_EQ(lock_file_for(temp.path() / "link"), direct);
  EXPECT_EQ(lock_file_for(temp.path() / "other" / ".." / "data"), direct);
  EXPECT_NE(lock_file_for(other), direct);
  EXPECT_EQ(lock_file_for(temp.path() / "missing").error(), std::errc::no_such_file_or_directory);
}

// A save leaves nothing of the lock in the data folder, where a sync engine
// would copy it to the other machine.
TEST(LockFiles, ASaveLeavesOnlyTheDocumentInTheFolder) {
  AppFixture f;
  ASSERT_TRUE(data_files::save_primary_document(f.app, testing::envelope("one"), std::nullopt, false));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(f.data_folder())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"wendmoor-data.json"});
}

// Another process holding the folder's lock through its real path excludes
// a holder that came through a link, and lets it in once it lets go.
TEST(LockFiles, ExcludesAnotherProcessThatCameThroughALink) {
  TempDir temp;
  const fs::path folder = temp.path() / "data";
  fs::create_directories(folder);
  fs::create_directory_symlink(folder, temp.path() / "link");
  int held[2], release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto lock = FolderLock::acquire(folder);
    char byte = lock ? 'y' : 'n';
    (void)!::write(held[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(held[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');

  const auto file = lock_file_for(temp.path() / "link");
  ASSERT_TRUE(file.has_value());
  const int fd = ::open(file->c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), -1);
  EXPECT_EQ(errno, EWOULDBLOCK);

  (void)!::write(release[1], "x", 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "free once the other process ended";
  ::close(fd);
  auto through_link = FolderLock::acquire(temp.path() / "link");
  EXPECT_TRUE(through_link.has_value());
  for (int p : {held[0], held[1], release[0], release[1]}) ::close(p);
}

}  // namespace
}  // namespace wendmoor
