// The sketch editor's steps in roads: reading `sketch { ... }` blocks, and
// running them in process through the test library, whose command 31 opens
// the editor on a new sketch and logs what was drawn in it.
#include "tests/TestPaths.h"
#include "platform/host/Road.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/Library.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/zrapi.h"

using namespace zrhost;

namespace {

TEST(SketchRoad, ReadsEachBlockIntoItsCommand) {
  Road road;
  std::string error;
  ASSERT_TRUE(ParseRoad("run 31\n"
                        "press ok\n"
                        "sketch {  # the insertion points\n"
                        "  point 10 20\n"
                        "\n"
                        "  line 0 0 5   5\n"
                        "  move 0 12 20  # a little to the right\n"
                        "}\n"
                        "sketch {\n"
                        "}\n"
                        "run 42\n"
                        "sketch {\n"
                        "  point -1 2.5\n"
                        "  close\n"
                        "}\n",
                        road, error))
      << error;
  ASSERT_EQ(road.Commands.size(), 2u);
  const RoadCommand& first = road.Commands[0];
  ASSERT_EQ(first.Steps.size(), 1u);  // the press; the blocks are apart
  ASSERT_EQ(first.Sketches.size(), 2u);
  const zrapi::SketchBlock& b = first.Sketches[0];
  EXPECT_EQ(b.Line, 3);
  EXPECT_EQ(b.EndLine, 8);
  ASSERT_EQ(b.Steps.size(), 3u);
  EXPECT_EQ(b.Steps[1].Line, 6);
  EXPECT_EQ(b.Steps[1].Text, "line 0 0 5 5");
  EXPECT_EQ(b.Steps[2].Text, "move 0 12 20");
  EXPECT_TRUE(first.Sketches[1].Steps.empty());  // opened and closed again
  ASSERT_EQ(road.Commands[1].Sketches.size(), 1u);
  EXPECT_EQ(road.Commands[1].Sketches[0].Steps.size(), 2u);
}

TEST(SketchRoad, RefusesMalformedBlocksNamingTheLine) {
  const struct {
    const char* road;
    const char* error;
  } cases[] = {
      {"sketch {\n}\nrun 31\n", "line 1: sketch before the first run"},
      {"run 31\nsketch\npoint 1 2\n}\n", "line 2: sketch takes its steps in { }"},
      {"run 31\nsketch { point 1 2 }\n", "line 2: sketch takes its steps in { }"},
      {"run 31\nsketch {\n  point 1\n}\n", "line 3: sketch: \"point\" takes 2 numbers"},
      {"run 31\nsketch {\n  circle 0 0 5\n}\n", "line 3: sketch: unknown step \"circle\""},
      {"run 31\nsketch {\n  point 1 2\n  move 1.5 0 0\n}\n", "line 4: sketch: not a number (or a point index)"},
      {"run 31\nsketch {\n  close\n  point 1 2\n}\n", "line 4: sketch: \"point 1 2\" after close"},
      {"run 31\nsketch {\n  point 1 2\nrun 42\n", "line 4: run inside a sketch block: the block is not closed"},
      {"run 31\n\nsketch {\n  point 1 2\n", "line 3: the sketch block is not closed"},
      {"run 303\nfor-each-bend {\n  sketch {\n  }\n}\n", "line 3: sketch inside for-each-bend"},
  };
  for (const auto& c : cases) {
    Road road;
    std::string error;
    EXPECT_FALSE(ParseRoad(c.road, road, error)) << c.road;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.road << " gave: " << error;
  }
}

/// The test library loaded into a headless host in process, as the host
/// program loads it, with an empty part open.
class SketchRoadRun : public ::testing::Test {
 protected:
  void SetUp() override {
    log = std::filesystem::path(host.Options().TemporaryDir) / "testlib.log";
    setenv("ZRTESTLIB_LOG", log.c_str(), 1);
    std::string error;
    ASSERT_TRUE(lib.Load(ZRTESTLIB_PATH, error)) << error;
    host.AddLibrary(zrapi::PathToWide(lib.Path()), L"", zrapi::PathToWide(lib.Path().stem()));
    ASSERT_TRUE(lib.Entry()(host.App(), *host.LibraryActions().Get()));
    ASSERT_TRUE(host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true));
  }
  void TearDown() override {
    host.CloseAllDocuments();
    if (lib.Exit()) lib.Exit()();
    host.ForgetLibraryActions();
    lib.Close();
    unsetenv("ZRTESTLIB_LOG");
  }
  /// Runs the road; its error, empty when it succeeded.
  std::string Run(const std::string& text) {
    Road road;
    std::string error;
    EXPECT_TRUE(ParseRoad(text, road, error)) << error;
    std::ostringstream out;
    std::vector<CommandRun> runs;
    return RunRoad(host, road, out, runs, error) ? std::string() : error;
  }
  /// The lines the library logged about its sketches.
  std::vector<std::string> Sketches() const {
    std::vector<std::string> r;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("sketch", 0) == 0 || line == "no editor") r.push_back(line);
    return r;
  }
  std::size_t ForcedCloses() {
    std::size_t n = 0;
    for (const zrapi::JournalEntry& e : host.GetJournal().Entries())
      if (e.Interface == "SketchEditor" && e.Member == "Close" && e.Result == "forced") ++n;
    return n;
  }

  zrapi::Host host;
  LoadedLibrary lib;
  std::filesystem::path log;
};

TEST_F(SketchRoadRun, EachBlockDrawsInTheEditorItsCommandOpens) {
  EXPECT_EQ(Run("run 31\n"
                "sketch {\n"
                "  point 10 20\n"
                "  line 0 0 5 5\n"
                "  point -30 5\n"
                "  move 0 12 20\n"
                "}\n"
                "run 31\n"
                "sketch {\n"
                "  point 1 1\n"
                "  close\n"
                "}\n"
                "run 31\n"),
            "");
  // The third command has no block: the user walks away and the host
  // closes the editor with nothing drawn.
  EXPECT_EQ(Sketches(), (std::vector<std::string>{"sketch (12,20) (0,0)-(5,5) (-30,5)", "sketch (1,1)", "sketch"}));
  EXPECT_EQ(ForcedCloses(), 1u);
  EXPECT_TRUE(host.User().ScriptErrors().empty());
}

TEST_F(SketchRoadRun, ABlockTheRunLeavesFailsTheRoadAtItsLine) {
  // Two blocks for the one editor command 31 opens.
  EXPECT_EQ(Run("run 31\nsketch {\n  point 1 1\n}\n\nsketch {\n  point 2 2\n}\n"),
            "line 6: command 31: its run left this sketch block unused (the command opened the sketch editor fewer "
            "times than it has blocks)");
  EXPECT_EQ(Sketches(), (std::vector<std::string>{"sketch (1,1)"}));
  // A block in a command that opens no editor.
  EXPECT_EQ(Run("run 42\nsketch {\n  point 3 3\n}\n").rfind("line 2: command 42: its run left this sketch block", 0),
            0u);
  // What they left does nothing in the editor a later command opens.
  EXPECT_EQ(Run("run 31\nsketch {\n  point 5 5\n}\n"), "");
  EXPECT_EQ(Sketches(), (std::vector<std::string>{"sketch (1,1)", "sketch (5,5)"}));
  EXPECT_EQ(ForcedCloses(), 0u);
}

TEST_F(SketchRoadRun, AStepTheEditorCannotTakeFailsTheCommand) {
  EXPECT_EQ(Run("run 31\nsketch {\n  point 1 1\n  move 3 0 0\n  point 2 2\n}\n"),
            "line 4: command 31: sketch: move 3 0 0: the sketch has no point 3 (it has 1)");
  // The step was skipped, the others taken, and the editor closed at the
  // block's end.
  EXPECT_EQ(Sketches(), (std::vector<std::string>{"sketch (1,1) (2,2)"}));
  EXPECT_EQ(ForcedCloses(), 0u);
  ASSERT_EQ(host.User().ScriptErrors().size(), 1u);
  EXPECT_EQ(host.User().ScriptErrors()[0], "sketch, line 4: move 3 0 0: the sketch has no point 3 (it has 1)");
}

}  // namespace
