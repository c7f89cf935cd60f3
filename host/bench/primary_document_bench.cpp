// Save and load of the primary document against a raw baseline that writes,
// fsyncs and reads back the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "common/file_io.h"
#include "app/app.h"
#include "data_files/data_files.h"
#include "../tests/fake_platform.h"

namespace {

using namespace wendmoor;
namespace fs = std::filesystem;

Json make_document(int events) {
  Json list = Json::array();
  for (int i = 0; i < events; ++i) {
    list.push_back({{"id", "8f14e45f-ceea-4a7b-9e2d-" + std::to_string(100000000000 + i)},
                    {"title", "Evening walk " + std::to_string(i)},
                    {"type", i % 4 == 0 ? "focus" : "life"},
                    {"date", "2026-03-" + std::to_string(10 + i % 18)},
                    {"startTime", "18:30"},
                    {"endTime", "19:15"},
                    {"notes", "around the park, then tea"}});
  }
  return {{"formatVersion", 1},
          {"appVersion", "0.1.1-beta.2"},
          {"documentType", "primary"},
          {"savedAt", "2026-03-02T08:15:04.123Z"},
          {"revision", "r0"},
          {"data",
           {{"appData", {{"events", list}, {"projects", Json::array()}, {"profileName", "Ada"}}},
            {"guideState", Json::object()},
            {"languagePreference", "system"}}}};
}

struct Bench {
  fs::path root;
  testing::FakePlatform platform;
  App app;
  explicit Bench(const fs::path& r) : root(r), platform(r), app(platform) {}
};

fs::path bench_root() {
  std::string pattern = (fs::temp_directory_path() / "wendmoor-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

void BM_SavePrimaryDocument(benchmark::State& state) {
  Bench b(bench_root());
  Json doc = make_document(static_cast<int>(state.range(0)));
  std::optional<std::string> expected;
  int n = 0;
  for (auto _ : state) {
    doc["revision"] = "r" + std::to_string(++n);
    auto saved = data_files::save_primary_document(b.app, doc, expected, false);
    if (!saved) state.SkipWithError(saved.error().c_str());
    expected = doc["revision"].get<std::string>();
  }
  fs::remove_all(b.root);
}

void BM_LoadPrimaryDocument(benchmark::State& state) {
  Bench b(bench_root());
  (void)data_files::save_primary_document(b.app, make_document(static_cast<int>(state.range(0))), std::nullopt, true);
  for (auto _ : state) {
    auto loaded = data_files::load_primary_document(b.app);
    benchmark::DoNotOptimize(loaded);
  }
  fs::remove_all(b.root);
}

void BM_RawWriteSyncReadBaseline(benchmark::State& state) {
  fs::path root = bench_root();
  const std::string bytes = make_document(static_cast<int>(state.range(0))).dump(2);
  fs::create_directories(root);
  const FolderLock lock = FolderLock::acquire(root);
  for (auto _ : state) {
    if (!replace_file(lock, root / "raw.json", bytes, "raw.json.tmp")) state.SkipWithError("write failed");
    auto back = read_file(root / "raw.json");
    benchmark::DoNotOptimize(back);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_SavePrimaryDocument)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPrimaryDocument)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteSyncReadBaseline)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
