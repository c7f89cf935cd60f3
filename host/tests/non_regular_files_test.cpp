#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "data_files/atomic_write.h"
#include "data_files/exports.h"
#include "data_files/location.h"
#include "data_files/primary_document.h"
#include "data_files/revision_reader.h"
#include "store/store.h"
#include "support/app_fixture.h"
#include "support/run_program.h"

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::AppFixture;
using testing::envelope;
using testing::slurp;
using testing::spit;

// What can stand at a name the host opens, besides a regular file.
enum class Planted { Folder, LinkToFile, DanglingLink, Fifo, Socket };

const char* name_of(Planted kind) {
  switch (kind) {
    case Planted::Folder: return "folder";
    case Planted::LinkToFile: return "link to a file";
    case Planted::DanglingLink: return "dangling link";
    case Planted::Fifo: return "named pipe";
    case Planted::Socket: return "socket";
  }
  return "?";
}

// Keeps a socket file bound for the life of the object.
struct PlantedSocket {
  int fd = -1;
  ~PlantedSocket() {
    if (fd >= 0) ::close(fd);
  }
};

void plant(Planted kind, const fs::path& at, PlantedSocket& socket) {
  fs::create_directories(at.parent_path());
  switch (kind) {
    case Planted::Folder: fs::create_directories(at); return;
    case Planted::LinkToFile:
      spit(at.parent_path() / "elsewhere", "");
      fs::create_symlink(at.parent_path() / "elsewhere", at);
      return;
    case Planted::DanglingLink: fs::create_symlink(at.parent_path() / "nowhere", at); return;
    case Planted::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << std::strerror(errno); return;
    case Planted::Socket: {
      socket.fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(at.native().size(), sizeof address.sun_path);
      std::memcpy(address.sun_path, at.c_str(), at.native().size());
      ASSERT_EQ(::bind(socket.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
      return;
    }
  }
}

// A named pipe's open waits for the other end. Should the code under test
// wait there, this opens the other end after a while so the test fails
// instead of hanging.
class PipeRescue {
 public:
  explicit PipeRescue(fs::path fifo)
      : thread_([this, fifo = std::move(fifo)] {
          for (int tick = 0; tick < 1000 && !done_; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          while (!done_) {
            for (int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
              int fd = ::open(fifo.c_str(), flags);
              if (fd >= 0) {
                rescued_ = true;
                ::close(fd);
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  ~PipeRescue() { finish(); }

  // Whether an open had to be released from the outside.
  bool finish() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return rescued_;
  }

 private:
  std::atomic<bool> done_ = false;
  std::atomic<bool> rescued_ = false;
  std::thread thread_;
};

const Planted kEveryKind[] = {Planted::Folder, Planted::LinkToFile, Planted::DanglingLink, Planted::Fifo,
                              Planted::Socket};

// The lock file earlier versions kept in the data folder. Whatever stands at
// its name now, the folder's own lock is held: the save, the move and the
// deletion go on, nothing waits on a pipe, and the thing is left as it was.
TEST(NonRegularFiles, AtTheEarlierLockNameNothingStopsAWriter) {
  for (Planted kind : kEveryKind) {
    SCOPED_TRACE(name_of(kind));
    AppFixture f;
    spit(f.primary(), envelope("old").dump(2));
    const fs::path lock_file = f.data_folder() / ".wendmoor.lock";
    PlantedSocket socket;
    plant(kind, lock_file, socket);
    PipeRescue rescue(lock_file);

    EXPECT_EQ(testing::error_of(data_files::lock_data_folder(f.data_folder())), "");
    EXPECT_EQ(testing::error_of(data_files::save_primary_document(f.app, envelope("new"), "old", false)), "");
    EXPECT_EQ(testing::error_of(data_files::save_primary_document_text(f.app, envelope("newer").dump(2), "new", false)),
              "");
    EXPECT_EQ(testing::error_of(data_files::replace_primary_document(f.app, envelope("newest"))), "");
    auto revision = data_files::read_revision(f.primary());
    ASSERT_TRUE(revision) << revision.error();
    EXPECT_EQ(*revision, "newest");
    EXPECT_EQ(testing::error_of(data_files::delete_saved_data(f.app)), "");

    EXPECT_FALSE(rescue.finish()) << "an open waited for the pipe's other end";
    EXPECT_FALSE(fs::exists(f.primary()));
    EXPECT_FALSE(fs::exists(f.data_folder() / ".wendmoor-data.json.tmp"));
    EXPECT_EQ(fs::symlink_status(lock_file).type() == fs::file_type::regular, false) << "left as it was";
  }
}

// Two writers of one folder, with or without something at the earlier lock
// file's name: every save lands whole, and no writer removes the other's
// temporary file (which used to fail saves with "No such file or directory").
TEST(NonRegularFiles, TwoWritersOfOneFolder) {
  constexpr int kSaves = 40;
  struct Case {
    const char* name;
    std::optional<Planted> planted;
  };
  const Case cases[] = {{"nothing planted", std::nullopt},
                        {"folder", Planted::Folder},
                        {"link to a file", Planted::LinkToFile},
                        {"dangling link", Planted::DanglingLink}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppFixture f;
    spit(f.primary(), envelope("start").dump(2));
    PlantedSocket socket;
    if (c.planted) plant(*c.planted, f.data_folder() / ".wendmoor.lock", socket);

    std::vector<std::string> errors[2];
    auto writer = [&f, &errors](int id) {
      // Large enough that a write takes many system calls.
      Json document = envelope("");
      document["data"]["appData"]["notes"] = std::string(64 * 1024, static_cast<char>('a' + id));
      for (int i = 0; i < kSaves; ++i) {
        document["revision"] = std::to_string(id) + "-" + std::to_string(i);
        errors[id].push_back(testing::error_of(data_files::save_primary_document(f.app, document, std::nullopt, true)));
      }
    };
    std::thread first(writer, 0), second(writer, 1);
    first.join();
    second.join();

    for (const auto& list : errors)
      for (const std::string& error : list) EXPECT_EQ(error, "");
    auto last = data_files::read_revision(f.primary());
    ASSERT_TRUE(last) << last.error();
    EXPECT_TRUE(*last == "0-" + std::to_string(kSaves - 1) || *last == "1-" + std::to_string(kSaves - 1));
    EXPECT_FALSE(fs::exists(f.data_folder() / ".wendmoor-data.json.tmp"));
  }
}

// Every file the host reads in a user's folders is opened without waiting on
// a named pipe and refused when it is not a regular file, in the context of
// the read that met it.
TEST(NonRegularFiles, ReadsRefuseWhatIsNotARegularFile) {
  struct Case {
    const char* name;
    std::function<fs::path(AppFixture&)> where;
    std::function<std::string(AppFixture&, const fs::path&)> read;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"the primary file at a load", [](AppFixture& f) { return f.primary(); },
       [](AppFixture& f, const fs::path&) { return testing::error_of(data_files::load_primary_document(f.app)); },
       "无法读取数据文件: not a regular file"},
      {"the primary file at a save's revision check", [](AppFixture& f) { return f.primary(); },
       [](AppFixture& f, const fs::path&) {
         return testing::error_of(data_files::save_primary_document(f.app, envelope("new"), std::nullopt, false));
       },
       "无法读取数据文件: not a regular file"},
      {"the primary file at a backup", [](AppFixture& f) { return f.primary(); },
       [](AppFixture& f, const fs::path&) {
         return testing::error_of(data_files::replace_primary_document(f.app, envelope("new")));
       },
       "无法创建安全备份: not a regular file"},
      {"the location file", [](AppFixture& f) { return f.location_file(); },
       [](AppFixture& f, const fs::path&) { return testing::error_of(data_files::configured_directory(f.app)); },
       "无法读取数据目录配置: not a regular file"},
      {"an imported file", [](AppFixture& f) { return f.temp.path() / "Downloads" / "import.json"; },
       [](AppFixture& f, const fs::path& at) {
         f.platform.answer(DialogChoice::local(at));
         return testing::error_of(data_files::choose_json_document(f.app));
       },
       "无法读取数据文件: not a regular file"},
      {"a store file", [](AppFixture& f) { return f.temp.path() / "share" / "wendmoor.json"; },
       [](AppFixture& f, const fs::path&) {
         return testing::error_of(f.app.stores.load(f.app, "wendmoor.json", Json::object(), false));
       },
       "failed to read store: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppFixture f;
    const fs::path at = c.where(f);
    fs::create_directories(at.parent_path());
    ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << std::strerror(errno);
    PipeRescue rescue(at);
    EXPECT_EQ(c.read(f, at), c.error);
    EXPECT_FALSE(rescue.finish()) << "an open waited for the pipe's other end";
  }
}

// From the outside: a save through the command line with a named pipe at the
// earlier lock file's name ends at once, saved, instead of waiting for ever.
TEST(NonRegularFiles, CommandLineSaveDoesNotWaitOnAPipe) {
  testing::TempDir home;
  const fs::path data = home.path() / "share" / "app.wendmoor.desktop" / "data";
  fs::create_directories(data);
  ASSERT_EQ(::mkfifo((data / ".wendmoor.lock").c_str(), 0600), 0);
  const testing::ProgramRun run =
      testing::run_program({"--invoke", "save_primary_document", R"({"document":{"revision":"a"},"force":true})"},
                           home.path());
  ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
  auto revision = data_files::read_revision(data / "wendmoor-data.json");
  ASSERT_TRUE(revision) << revision.error();
  EXPECT_EQ(*revision, "a");
}

}  // namespace
}  // namespace wendmoor
