/*
 * Tests the wire layer. MessageAssembler turns page messages into WireCalls. A message is either a
 * JSON header line, optionally followed after the first line feed by document text, or a document
 * sent as "+id index" part messages followed by a save header that names the id and the part
 * count. The tests check joining, refusal of each malformed sequence as MALFORMED_MESSAGE with no
 * parts left held, recovery from stale parts, and that the size limit applies to the whole
 * document. They also check the encoding of error replies, the executor's routing by mode, and the
 * ordering of CommandQueue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_queue.h"
#include "commands/dispatcher.h"
#include "commands/wire.h"
#include "common/error_texts.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace wendmoor {
namespace {

using commands::MessageAssembler;
using commands::WireCall;
using commands::WireLimits;

// Builds the header line "+id index", then a line feed and the raw piece.
std::string part(std::string_view id, std::size_t index, std::string_view text) {
  return "+" + std::string(id) + " " + std::to_string(index) + "\n" + std::string(text);
}

// The final piece travels on the save message itself, after its header. count is the number of
// part messages sent before it, not counting this final piece.
std::string save(std::string_view id, std::size_t count, std::string_view last) {
  Json header = {{"name", "save_primary_document"},
                 {"args", {{"force", false}}},
                 {"parts", {{"id", std::string(id)}, {"count", count}}}};
  return header.dump() + "\n" + std::string(last);
}

// Feeds every message; answers the one call that came out, or the first refusal.
struct Fed {
  std::vector<std::string> refusals;
  std::vector<WireCall> calls;
};

// take yields an error for a refusal, an empty optional for a message it consumed without
// finishing a call (a part), or a finished call.
Fed feed(MessageAssembler& wire, const std::vector<std::string>& messages) {
  Fed fed;
  for (const std::string& message : messages) {
    auto taken = wire.take(message);
    if (!taken) fed.refusals.push_back(taken.error());
    else if (*taken) fed.calls.push_back(std::move(**taken));
  }
  return fed;
}

TEST(Wire, ReadsCommandsWithAndWithoutADocument) {
  MessageAssembler wire;
  Fed fed = feed(wire, {
                           R"({"name":"get_diagnostics_status"})",
                           R"({"name":"set_diagnostics_enabled","args":{"enabled":true}})",
                           R"({"name":"save_primary_document","args":{"force":true}})" "\n" R"({"a":"b\nc"})",
                           R"({"name":"save_primary_document","args":null})" "\n",
                       });
  ASSERT_TRUE(fed.refusals.empty()) << fed.refusals.front();
  ASSERT_EQ(fed.calls.size(), 4u);
  EXPECT_EQ(fed.calls[0].name, "get_diagnostics_status");
  // A header with no args gives an empty object.
  EXPECT_EQ(fed.calls[0].args, Json::object());
  EXPECT_EQ(fed.calls[1].args, (Json{{"enabled", true}}));
  // The document is the text after the first line feed, as it is.
  EXPECT_EQ(fed.calls[2].args, (Json{{"force", true}, {"documentText", "{\"a\":\"b\\nc\"}"}}));
  // Null args followed by a bare line feed give an empty documentText and nothing else.
  EXPECT_EQ(fed.calls[3].args, (Json{{"documentText", ""}}));
}

TEST(Wire, JoinsTheDocumentsPartsInOrder) {
  MessageAssembler wire;
  // Parts 0 and 1, "{\"x\":" and "[1,", plus the last piece "2]}", join to {"x":[1,2]}. The count
  // of 2 matches the two part messages.
  Fed fed = feed(wire, {part("p1-1", 0, "{\"x\":"), R"({"name":"get_diagnostics_status"})", part("p1-1", 1, "[1,"),
                        save("p1-1", 2, "2]}")});
  ASSERT_TRUE(fed.refusals.empty()) << fed.refusals.front();
  ASSERT_EQ(fed.calls.size(), 2u);
  // Another command between the parts leaves them alone.
  EXPECT_EQ(fed.calls[0].name, "get_diagnostics_status");
  EXPECT_EQ(fed.calls[1].args["documentText"], "{\"x\":[1,2]}");
  // A completed save clears the parts it used.
  EXPECT_FALSE(wire.holds_parts());
}

// Every sequence is refused at some message, and no call carrying a document
// ever comes out of it: a refused save reaches no command.
TEST(Wire, RefusesMalformedSequencesCleanly) {
  // big is 40 bytes, so two of them (80 bytes) exceed the 64-byte limit. Four parts exceed
  // max_parts 3.
  const WireLimits small{.max_document_bytes = 64, .max_parts = 3};
  const std::string big(40, 'x');
  struct Case {
    std::string what;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"a missing part", {part("a-1", 0, "{"), part("a-1", 2, "}"), save("a-1", 3, "")}},
      {"a missing first part", {part("a-1", 1, "{"), save("a-1", 2, "}")}},
      {"a duplicated part", {part("a-1", 0, "{"), part("a-1", 0, "{"), save("a-1", 2, "}")}},
      {"parts out of order", {part("a-1", 1, "}"), part("a-1", 0, "{"), save("a-1", 2, "")}},
      {"parts interleaved from two saves",
       {part("a-1", 0, "{\"a\":"), part("a-2", 0, "{\"b\":"), part("a-1", 1, "1"), save("a-1", 2, "}")}},
      {"a save naming another save's parts", {part("a-1", 0, "{"), part("a-1", 1, "\"a\":1"), save("a-2", 2, "}")}},
      {"a part count that says more", {part("a-1", 0, "{"), save("a-1", 2, "}")}},
      {"a part count that says fewer", {part("a-1", 0, "{"), part("a-1", 1, ""), save("a-1", 1, "}")}},
      {"a part count that is not a number", {part("a-1", 0, "{"), R"({"name":"save_primary_document","parts":{"id":"a-1","count":"1"}})" "\n}"}},
      {"named parts that never came", {save("a-1", 1, "{}")}},
      {"named parts without the last piece",
       {part("a-1", 0, "{}"), R"({"name":"save_primary_document","parts":{"id":"a-1","count":1}})"}},
      {"parts named by a bare string", {part("a-1", 0, "{"), R"({"name":"save_primary_document","parts":"a-1"})" "\n}"}},
      {"a document over the limit in parts", {part("a-1", 0, big), part("a-1", 1, big), save("a-1", 2, "")}},
      {"a document over the limit at the end", {part("a-1", 0, big), save("a-1", 1, big)}},
      {"a document over the limit alone", {R"({"name":"save_primary_document"})" "\n" + big + big}},
      {"too many parts",
       {part("a-1", 0, "1"), part("a-1", 1, "2"), part("a-1", 2, "3"), part("a-1", 3, "4"), save("a-1", 4, "")}},
      {"a part without a header line", {"+a-1 0", save("a-1", 1, "{}")}},
      {"a part header without an index", {"+a-1\n{", save("a-1", 1, "}")}},
      {"a part header with a bad index", {"+a-1 x\n{", save("a-1", 1, "}")}},
      {"a part header with a negative index", {"+a-1 -1\n{", save("a-1", 1, "}")}},
      {"a part id with odd characters", {"+a/1 0\n{", save("a/1", 1, "}")}},
      {"a header line that is not JSON", {"{name: save_primary_document}\n{}"}},
      {"a header that is not an object", {R"(["save_primary_document"])" "\n{}"}},
      {"a header without a name", {R"({"args":{}})" "\n{}"}},
      {"a name that is not a string", {R"({"name":7})" "\n{}"}},
      {"documentText given twice", {R"({"name":"save_primary_document","args":{"documentText":"{}"}})" "\n{}"}},
      {"arguments that are not an object beside a document", {R"({"name":"save_primary_document","args":[1]})" "\n{}"}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh assembler, and the holds_parts check below shows that a refusal also
    // discards any held parts.
    MessageAssembler wire(small);
    Fed fed = feed(wire, c.messages);
    EXPECT_FALSE(fed.refusals.empty()) << c.what;
    for (const std::string& refusal : fed.refusals)
      EXPECT_EQ(errors::code_of(refusal), "MALFORMED_MESSAGE") << c.what << ": " << refusal;
    for (const WireCall& call : fed.calls) ADD_FAILURE() << c.what << ": a call came out: " << call.args.dump();
    EXPECT_FALSE(wire.holds_parts()) << c.what << ": parts left behind";
  }
}

// A save cut short (the page reloaded, its web process ended) leaves parts
// under an id; the next save, whatever its id, is whole and alone.
TEST(Wire, AStaleSaveNeverJoinsTheNextOne) {
  {
    MessageAssembler wire;
    // A part under a new id starts afresh, and the held "old-1" piece is discarded rather than
    // joined in.
    Fed fed = feed(wire, {part("old-1", 0, "{\"stale\":"), part("new-1", 0, "{\"a\":"), save("new-1", 1, "1}")});
    ASSERT_TRUE(fed.refusals.empty()) << fed.refusals.front();
    ASSERT_EQ(fed.calls.size(), 1u);
    EXPECT_EQ(fed.calls[0].args["documentText"], "{\"a\":1}");
  }
  {
    // The same id again after a reload: the page dropped its parts.
    MessageAssembler wire;
    Fed stale = feed(wire, {part("p-1", 0, "{\"stale\":")});
    ASSERT_TRUE(wire.holds_parts());
    // drop_parts is how the host discards held parts. Without it, the reused id p-1 would join the
    // stale piece.
    wire.drop_parts();
    Fed fed = feed(wire, {part("p-1", 0, "{\"a\":"), save("p-1", 1, "1}")});
    ASSERT_TRUE(fed.refusals.empty()) << fed.refusals.front();
    ASSERT_EQ(fed.calls.size(), 1u);
    EXPECT_EQ(fed.calls[0].args["documentText"], "{\"a\":1}");
  }
  {
    // A save whose parts were dropped is refused, and the next one works.
    MessageAssembler wire;
    Fed first = feed(wire, {part("p-1", 0, "{\"a\":")});
    wire.drop_parts();
    Fed refused = feed(wire, {part("p-1", 1, "1"), save("p-1", 2, "}")});
    // After the drop, part 1 arrives without a part 0 and is refused, and the save naming those
    // parts is refused too, which gives two refusals.
    EXPECT_EQ(refused.refusals.size(), 2u);
    EXPECT_TRUE(refused.calls.empty());
    Fed next = feed(wire, {part("p-2", 0, "{\"b\":"), save("p-2", 1, "2}")});
    ASSERT_EQ(next.calls.size(), 1u);
    EXPECT_EQ(next.calls[0].args["documentText"], "{\"b\":2}");
  }
}

TEST(Wire, TheLimitIsOnTheWholeDocument) {
  MessageAssembler wire({.max_document_bytes = 8, .max_parts = 2});
  // The pieces are 4, 2 and 2 bytes, exactly 8 in total. Neither per-part sizes nor a total equal
  // to the limit cause a refusal. Two part messages also meet max_parts 2.
  Fed fed = feed(wire, {part("a-1", 0, "1234"), part("a-1", 1, "56"), save("a-1", 2, "78")});
  ASSERT_TRUE(fed.refusals.empty()) << fed.refusals.front();
  ASSERT_EQ(fed.calls.size(), 1u);
  EXPECT_EQ(fed.calls[0].args["documentText"], "12345678");
}

TEST(Wire, ErrorRepliesCarryTheCodeAndTheExactText) {
  struct Case {
    std::string message;
    Json code;
  };
  const std::vector<Case> cases = {
      {"REVISION_CONFLICT", "REVISION_CONFLICT"},
      {"无法读取数据文件: Permission denied (os error 13)", "DATA_FILE_UNREADABLE"},
      {"command nope not allowed", nullptr},
      // A cause that is not valid UTF-8 still makes a reply.
      {"无法读取数据目录: /home/\xff", "DATA_FOLDER_UNREADABLE"},
  };
  for (const Case& c : cases) {
    // wire_error builds the reply text. A known message or prefix gives its code, and an unknown
    // text gives a null code.
    auto reply = parse_json(commands::wire_error(c.message));
    ASSERT_TRUE(reply) << c.message;
    EXPECT_EQ((*reply)["code"], c.code) << c.message;
    // An invalid byte cannot appear unchanged in a JSON string, so the message is compared only
    // for valid text.
    if (c.message.find('\xff') == std::string::npos) EXPECT_EQ((*reply)["message"], c.message);
  }
}

// One executor chooses the thread from the row's mode, for the window and
// the command line alike.
TEST(Wire, TheExecutorRunsEachRowWhereItsModeSays) {
  testing::TempDir temp;
  testing::FakePlatform platform{temp.path()};
  App app{platform};
  std::vector<std::string> ran;
  commands::Executor executor;
  // Each hook records its name, then runs the work inline, so ran shows which hook the dispatcher
  // chose.
  executor.ui = [&ran](commands::Job job) {
    ran.push_back("ui");
    job();
  };
  executor.data = [&ran](commands::Job job) {
    ran.push_back("data");
    job();
  };
  executor.task = [&ran](commands::Task task, commands::Reply reply) {
    ran.push_back("task");
    reply(task());
  };
  commands::Dispatcher dispatcher(app, executor);
  for (const commands::Command& row : commands::command_table()) {
    // Only rows that run without arguments; the mode decides, not the name.
    if (row.name == "restart_application") continue;
    ran.clear();
    bool answered = false;
    // Every row must reply, even one that refuses empty arguments.
    ASSERT_TRUE(dispatcher.dispatch(row.name, Json::object(), [&answered](Result<Json>) { answered = true; }));
    EXPECT_TRUE(answered) << row.name;
    // prepare checks the arguments by itself. When it fails, the reply above came without any hook
    // running.
    auto prepared = commands::prepare(row.name, Json::object());
    if (!prepared) {
      EXPECT_TRUE(ran.empty()) << row.name << ": an argument error runs nowhere";
      continue;
    }
    // Dialog rows go through the task hook, DataFile rows through the data hook, and every other
    // mode through the ui hook.
    const char* expected = row.mode == commands::Mode::Dialog     ? "task"
                           : row.mode == commands::Mode::DataFile ? "data"
                                                                  : "ui";
    EXPECT_EQ(ran, std::vector<std::string>{expected}) << row.name;
  }
}

// The window's command thread: messages are read and data-file rows run in
// the order they were posted, and a finish runs what was pushed before it.
TEST(Wire, TheCommandThreadKeepsTheOrderAndFinishesItsJobs) {
  std::vector<int> ran;
  {
    commands::CommandQueue queue;
    for (int i = 0; i < 100; ++i) queue.push([&ran, i] { ran.push_back(i); });
    // Closing runs the 100 jobs pushed before it. The job pushed after close must never run.
    queue.close({});
    queue.push([&ran] { ran.push_back(-1); });
  }
  // The expected list is 0 to 99 in push order, with no -1.
  std::vector<int> expected(100);
  for (int i = 0; i < 100; ++i) expected[i] = i;
  EXPECT_EQ(ran, expected);
}

}  // namespace
}  // namespace wendmoor
