// Save and load of the primary document against a raw baseline that writes,
// fsyncs and reads back the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "common/file_io.h"
#include "app/app.h"
#include "data_files/document_text.h"
#include "data_files/documents.h"
#include "data_files/primary_document.h"
#include "../tests/support/fake_platform.h"

namespace {

using namespace wendmoor;
namespace fs = std::filesystem;

// Builds a primary document holding `events` events. Ids differ only in their numeric suffix
// (100000000000 + i). Every fourth event (i = 0, 4, 8, …) is "focus" and the rest are "life". The
// day is 10 + i % 18, so i = 17 gives day 27 and i = 18 wraps back to day 10.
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
  // This is the envelope around the data. The save benchmarks overwrite `revision` on every
  // iteration, so its value here only matters for the setup saves.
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

// Fields are built in declaration order, so `platform` exists before `app` binds its reference to
// it; moving `app` above `platform` would bind it to an unbuilt object.
struct Bench {
  fs::path root;
  testing::FakePlatform platform;
  App app;
  explicit Bench(const fs::path& r) : root(r), platform(r), app(platform) {}
};

// mkdtemp replaces the X characters in the writable buffer and creates the folder, so each
// benchmark gets its own empty root.
fs::path bench_root() {
  std::string pattern = (fs::temp_directory_path() / "wendmoor-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

// Times the whole save of a Json value. Each save passes the previous revision as expected,
// starting from no expected revision at all.
void BM_SavePrimaryDocument(benchmark::State& state) {
  Bench b(bench_root());
  Json doc = make_document(static_cast<int>(state.range(0)));
  std::optional<std::string> expected;
  int n = 0;
  for (auto _ : state) {
    // Gives each save a new revision: the first save writes "r1" with no expected revision, the
    // second writes "r2" expecting "r1", and so on.
    doc["revision"] = "r" + std::to_string(++n);
    auto saved = data_files::save_primary_document(b.app, doc, expected, false);
    // A failed save marks the run as errored with the save's own message.
    if (!saved) state.SkipWithError(saved.error().c_str());
    // The revision just written becomes the expected value passed to the next save.
    expected = doc["revision"].get<std::string>();
  }
  fs::remove_all(b.root);
}

// One untimed setup save writes the file; each iteration then loads that same file.
void BM_LoadPrimaryDocument(benchmark::State& state) {
  Bench b(bench_root());
  (void)data_files::save_primary_document(b.app, make_document(static_cast<int>(state.range(0))), std::nullopt, true);
  for (auto _ : state) {
    auto loaded = data_files::load_primary_document(b.app);
    benchmark::DoNotOptimize(loaded);
  }
  fs::remove_all(b.root);
}

// A save as the interface sends it: the serialised document, checked and
// written as it is.
void BM_SavePrimaryDocumentText(benchmark::State& state) {
  // Only save_primary_document_text is timed. Bumping the revision and serialising the document
  // happen while timing is paused.
  Bench b(bench_root());
  Json doc = make_document(static_cast<int>(state.range(0)));
  std::optional<std::string> expected;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    doc["revision"] = "r" + std::to_string(++n);
    // pretty_json returns a result, which is dereferenced here.
    const std::string text = *pretty_json(doc);
    state.ResumeTiming();
    auto saved = data_files::save_primary_document_text(b.app, text, expected, false);
    if (!saved) state.SkipWithError(saved.error().c_str());
    expected = doc["revision"].get<std::string>();
  }
  fs::remove_all(b.root);
}

// The same save when the document came as a value inside the message: the
// message parsed into a document, then written by the writer.
void BM_SavePrimaryDocumentFromMessage(benchmark::State& state) {
  // The message is built while timing is paused. The timed part is parsing the whole message plus
  // saving the document found inside it.
  Bench b(bench_root());
  Json doc = make_document(static_cast<int>(state.range(0)));
  std::optional<std::string> expected;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    doc["revision"] = "r" + std::to_string(++n);
    const std::string message = Json{{"name", "save_primary_document"}, {"args", {{"document", doc}}}}.dump();
    state.ResumeTiming();
    auto parsed = parse_json(message);
    // Only the `document` value under `args` of the parsed message is saved.
    auto saved = data_files::save_primary_document(b.app, (*parsed)["args"]["document"], expected, false);
    if (!saved) state.SkipWithError(saved.error().c_str());
    expected = doc["revision"].get<std::string>();
  }
  fs::remove_all(b.root);
}

// The checks of a save's text alone: JSON, nesting, UTF-8, revision, format.
void BM_CheckDocumentText(benchmark::State& state) {
  // The text is serialised once, outside the loop. The loop times the text checks and the format
  // check on the parsed JSON.
  const std::string text = *pretty_json(make_document(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    auto checked = data_files::check_document_text(text);
    benchmark::DoNotOptimize(checked);
    benchmark::DoNotOptimize(data_files::in_file_format(checked->json));
  }
  // Reports the size of the checked text, so results can be read per byte.
  state.counters["bytes"] = static_cast<double>(text.size());
}

// The start-up answer: the file passed through after its checks, against the
// earlier read, parse and serialise of the whole document.
void BM_LoadAnswerText(benchmark::State& state) {
  Bench b(bench_root());
  (void)data_files::save_primary_document(b.app, make_document(static_cast<int>(state.range(0))), std::nullopt, true);
  for (auto _ : state) {
    auto answer = data_files::load_primary_document_text(b.app);
    benchmark::DoNotOptimize(answer);
  }
  fs::remove_all(b.root);
}

// Reads the file again, parses it and serialises it into an answer object. This is the comparison
// point for BM_LoadAnswerText.
void BM_LoadAnswerParsedAndDumped(benchmark::State& state) {
  Bench b(bench_root());
  (void)data_files::save_primary_document(b.app, make_document(static_cast<int>(state.range(0))), std::nullopt, true);
  // A fixed path under the root; it must match where the setup save above wrote the primary file.
  const fs::path primary = b.root / "share" / "data" / "wendmoor-data.json";
  for (auto _ : state) {
    auto document = data_files::read_document(primary);
    if (!document) state.SkipWithError(document.error().c_str());
    // Builds the answer from the folder and the parsed document, moving the document in, then
    // dumps it to one string.
    std::string answer = Json{{"directory", primary.parent_path().string()}, {"document", std::move(*document)}}.dump();
    benchmark::DoNotOptimize(answer);
  }
  fs::remove_all(b.root);
}

// Uses no App. It locks the root folder once, then each iteration replaces raw.json by way of a
// temporary file and reads it back.
void BM_RawWriteSyncReadBaseline(benchmark::State& state) {
  fs::path root = bench_root();
  const std::string bytes = make_document(static_cast<int>(state.range(0))).dump(2);
  // Without the folder lock, replace_file cannot be called, so the benchmark is skipped before its
  // loop.
  auto lock = lock_folder(root);
  if (!lock) {
    state.SkipWithError("cannot lock the folder");
    return;
  }
  for (auto _ : state) {
    if (!replace_file(*lock, root / "raw.json", bytes, "raw.json.tmp")) state.SkipWithError("write failed");
    auto back = read_file(root / "raw.json");
    benchmark::DoNotOptimize(back);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  fs::remove_all(root);
}

}  // namespace

// Each benchmark runs at 1000, 10000 and 50000 events and reports milliseconds; the text check
// alone runs only at 50000.
BENCHMARK(BM_SavePrimaryDocument)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPrimaryDocument)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePrimaryDocumentText)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePrimaryDocumentFromMessage)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckDocumentText)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAnswerText)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAnswerParsedAndDumped)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteSyncReadBaseline)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
