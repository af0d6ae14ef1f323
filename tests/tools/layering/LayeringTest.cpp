// The layering check on small trees written for each test, and on the
// build's own graph.
#include "tests/TestPaths.h"
#include "tools/layering/Layering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Layering;

namespace {

// A small tree shaped like ours: core, plane geometry, space geometry (kernel
// layer PRIVATE), numerics above space geometry, the modeler above plane
// geometry, a headers-only canvas folder, the kernel layer with a private
// subfolder, and the umbrella.
class LayeringTree : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = fs::temp_directory_path() /
           ("zv-layering-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    Write("zoverorado/Source/Service/Core/DString.h", "#pragma once\n#include <string>\n");
    Write("zoverorado/Source/Service/Core/DString.cpp", "#include \"Service/Core/DString.h\"\n");
    Write("zoverorado/Source/Service/Geom2D/Contour.h",
          "#pragma once\n#include \"Service/Core/DString.h\"\n#include <vector>\n");
    Write("zoverorado/Source/Service/Geom2D/Contour.cpp",
          "#include \"Contour.h\"\n"
          "// #include \"Service/Modeler/drModeler.h\"\n"
          "/* #include \"Service/Modeler/drModeler.h\"\n"
          "   #include \"Events/TGImage.h\" */\n"
          "#include <zlib.h>\n");
    Write("zoverorado/Source/Service/Modeler/drModeler.h", "#pragma once\n#include \"Service/Geom2D/Contour.h\"\n");
    Write("zoverorado/Source/Service/Modeler/drModeler.cpp",
          "#include \"Service/Modeler/drModeler.h\"\n#include \"Service/Core/DString.h\"\n");
    Write("zoverorado/Source/Service/Mathemat3d/Mathemat3d.h", "#pragma once\n#include \"Service/Geom2D/Contour.h\"\n");
    Write("zoverorado/Source/Service/Mathemat3d/Mathemat3d.cpp",
          "#include \"Service/Mathemat3d/Mathemat3d.h\"\n#include \"platform/p7k/PkDefs.h\"\n");
    Write("zoverorado/Source/Service/TVector/TVector.cpp", "#include \"Service/Mathemat3d/Mathemat3d.h\"\n");
    Write("zoverorado/Source/Events/TGImage.h", "#pragma once\n#include \"Service/Geom2D/Contour.h\"\n");
    Write("platform/p7k/PkDefs.h", "#pragma once\n");
    Write("platform/p7k/PkBase.cpp", "#include \"platform/p7k/PkDefs.h\"\n#include \"platform/p7k/Impl/PkTopoImpl.h\"\n");
    Write("platform/p7k/Impl/PkTopoImpl.h", "// Private to the kernel layer.\n#pragma once\n");
    Graph = "root\t..\ninclude\tzoverorado/Source\ninclude\t.\nscan\tzoverorado\nscan\tplatform\n"
            "target\tp7k\tSHARED_LIBRARY\tplatform/p7k\nsource\tplatform/p7k/PkBase.cpp\n"
            "target\tzvCore\tSTATIC_LIBRARY\tzoverorado/Source/Service/Core\n"
            "source\tzoverorado/Source/Service/Core/DString.cpp\n"
            "target\tzvGeom2D\tSTATIC_LIBRARY\tzoverorado/Source/Service/Geom2D\n"
            "source\tzoverorado/Source/Service/Geom2D/Contour.cpp\npublic\tzvCore\n"
            "target\tzvMathemat3d\tSTATIC_LIBRARY\tzoverorado/Source/Service/Mathemat3d\n"
            "source\tzoverorado/Source/Service/Mathemat3d/Mathemat3d.cpp\npublic\tzvGeom2D\nprivate\tp7k\n"
            "target\tzvTVector\tSTATIC_LIBRARY\tzoverorado/Source/Service/TVector\n"
            "source\tzoverorado/Source/Service/TVector/TVector.cpp\npublic\tzvMathemat3d\n"
            "target\tzvModeler\tSTATIC_LIBRARY\tzoverorado/Source/Service/Modeler\n"
            "source\tzoverorado/Source/Service/Modeler/drModeler.cpp\npublic\tzvGeom2D\n"
            "target\tzvEvents\tINTERFACE_LIBRARY\tzoverorado/Source/Events\npublic\tzvGeom2D\n"
            "target\tzoverorado\tINTERFACE_LIBRARY\tzoverorado\npublic\tzvModeler\npublic\tzvEvents\n"
            "public\tzvTVector\numbrella\n";
  }
  void TearDown() override { fs::remove_all(Root); }

  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((Root / path).parent_path());
    std::ofstream(Root / path) << text;
  }
  void Append(const std::string& path, const std::string& text) {
    std::ofstream(Root / path, std::ios::app) << text;
  }
  // Runs the check; the report in Report.
  int RunCheck() {
    Write("build/zv-layers.txt", Graph);  // the root is the folder above the file
    std::ostringstream out;
    int code = Layering::Run((Root / "build/zv-layers.txt").string(), out);
    Report = out.str();
    return code;
  }

  fs::path Root;
  std::string Graph;
  std::string Report;
};

TEST_F(LayeringTree, KeptLayersPass) {
  // Own headers (by folder and relative), headers passed on PUBLIC, system
  // and outside headers, includes in comments, a private subfolder.
  EXPECT_EQ(RunCheck(), 0) << Report;
  EXPECT_NE(Report.find("8 targets"), std::string::npos) << Report;
}

TEST_F(LayeringTree, UpwardIncludeNamesFileLineHeaderAndBothTargets) {
  Append("zoverorado/Source/Service/Geom2D/Contour.cpp", "#include \"Service/Modeler/drModeler.h\"\n");
  ASSERT_EQ(RunCheck(), 1);
  EXPECT_NE(Report.find("zoverorado/Source/Service/Geom2D/Contour.cpp:6: includes \"Service/Modeler/drModeler.h\" "
                        "of target zvModeler, which target zvGeom2D does not link"),
            std::string::npos)
      << Report;
  EXPECT_NE(Report.find("1 fault(s)"), std::string::npos) << Report;
}

TEST_F(LayeringTree, AFolderTheBuildLeavesOutIsNotChecked) {
  // A program whose target an option of the build turns off: unchecked while
  // it is off, a file in no target's folder when it is not declared at all.
  Write("platform/bench/PkBench.cpp", "#include \"platform/p7k/Impl/PkTopoImpl.h\"\n");
  ASSERT_EQ(RunCheck(), 1);
  EXPECT_NE(Report.find("platform/bench/PkBench.cpp: in no target's folder"), std::string::npos) << Report;
  Graph += "skip\tplatform/bench\n";
  EXPECT_EQ(RunCheck(), 0) << Report;
}

TEST_F(LayeringTree, ALibraryWithSourcesInSubfoldersOwnsTheFolderOfItsHeaders) {
  fs::remove(Root / "platform/p7k/PkBase.cpp");
  Write("platform/p7k/base/PkBase.cpp", "#include \"platform/p7k/PkDefs.h\"\n#include \"platform/p7k/Impl/PkTopoImpl.h\"\n");
  const auto at = Graph.find("source\tplatform/p7k/PkBase.cpp");
  ASSERT_NE(at, std::string::npos);
  Graph.replace(at, std::string("source\tplatform/p7k/PkBase.cpp").size(), "source\tplatform/p7k/base/PkBase.cpp");
  EXPECT_EQ(RunCheck(), 0) << Report;
  Append("zoverorado/Source/Service/TVector/TVector.cpp", "#include \"platform/p7k/PkDefs.h\"\n");
  ASSERT_EQ(RunCheck(), 1);
  EXPECT_NE(Report.find("includes \"platform/p7k/PkDefs.h\" of target p7k, which target zvTVector does not link"),
            std::string::npos)
      << Report;
}

TEST_F(LayeringTree, Faults) {
  struct TCase {
    const char* what;
    std::string file, text, graphExtra, expected;
    std::string header = {};  // a file made for the case only
  } cases[] = {
      {"a PRIVATE link is not passed on", "zoverorado/Source/Service/TVector/TVector.cpp",
       "#include \"platform/p7k/PkDefs.h\"\n", "",
       "TVector.cpp:2: includes \"platform/p7k/PkDefs.h\" of target p7k, which target zvTVector does not link"},
      {"a private header serves its own target only", "zoverorado/Source/Service/Mathemat3d/Mathemat3d.cpp",
       "#include \"platform/p7k/Impl/PkTopoImpl.h\"\n", "",
       "Mathemat3d.cpp:3: includes \"platform/p7k/Impl/PkTopoImpl.h\", which is private to target p7k"},
      {"a header-only folder without a target", "zoverorado/Source/Service/Geom2D/Contour.h",
       "#include \"Service/Plugin/Plugin.h\"\n", "",
       "Contour.h:4: includes \"Service/Plugin/Plugin.h\", which is in no target's folder",
       "zoverorado/Source/Service/Plugin/Plugin.h"},
      {"an interface target's headers", "zoverorado/Source/Service/Modeler/drModeler.cpp",
       "#include \"Events/TGImage.h\"\n", "",
       "drModeler.cpp:3: includes \"Events/TGImage.h\" of target zvEvents, which target zvModeler does not link"},
      {"a subsystem linking the umbrella", "zoverorado/Source/Service/TVector/TVector.cpp", "",
       "target\tzvPlugin\tSTATIC_LIBRARY\tzoverorado/Source/Service/Plugin\npublic\tzoverorado\n",
       "target zvPlugin links the umbrella target zoverorado"},
  };
  const std::string graph = Graph;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ifstream in(Root / c.file);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Append(c.file, c.text);
    if (!c.header.empty())
      Write(c.header, "#pragma once\n");
    Graph = graph + c.graphExtra;
    EXPECT_EQ(RunCheck(), 1);
    EXPECT_NE(Report.find(c.expected), std::string::npos) << Report;
    Write(c.file, saved);
    if (!c.header.empty())
      fs::remove(Root / c.header);
  }
}

TEST_F(LayeringTree, BadGraphFileNamesTheLine) {
  struct TCase {
    std::string text, expected;
  } cases[] = {
      {"root\t.\nsource\ta.cpp\n", "zv-layers.txt:2: 'source' before any target"},
      {"root\t.\ntarget\ta\tEXECUTABLE\n", "zv-layers.txt:2: 'target' with 2 fields where 3 were expected"},
      {"root\t.\nlink\ta\n", "zv-layers.txt:2: unknown record 'link'"},
      {"scan\tzoverorado\n", "zv-layers.txt: no root recorded"},
  };
  for (const auto& c : cases) {
    Write("build/zv-layers.txt", c.text);
    std::ostringstream out;
    EXPECT_EQ(Layering::Run((Root / "build/zv-layers.txt").string(), out), 2);
    EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
  }
  std::ostringstream out;
  EXPECT_EQ(Layering::Run((Root / "missing.txt").string(), out), 2);
}

TEST(LayeringIncludes, OutsideCommentsOnly) {
  auto includes = ParseIncludes(
      "#include \"a.h\"\n"
      "  #  include <b/c.h>  // note\n"
      "// #include \"x.h\"\n"
      "int i; /* #include \"y.h\"\n"
      "#include \"z.h\" */ #include \"d.h\"\n"
      "#define X \"#include\"\n"
      "#include MACRO\n");
  ASSERT_EQ(includes.size(), 3u);
  EXPECT_EQ(includes[0].Name, "a.h");
  EXPECT_TRUE(includes[0].Quoted);
  EXPECT_EQ(includes[1].Name, "b/c.h");
  EXPECT_FALSE(includes[1].Quoted);
  EXPECT_EQ(includes[1].Line, 2);
  // After a block comment closes, the rest of the line counts.
  EXPECT_EQ(includes[2].Name, "d.h");
  EXPECT_EQ(includes[2].Line, 5);
}

// The build's own graph: space geometry keeps the kernel layer PRIVATE, so a
// target that links it without the kernel layer may not include the layer.
TEST(LayeringBuildGraph, KernelLayerStaysPrivateToSpaceGeometry) {
  auto graph = ReadGraph(ZV_LAYERS);
  ASSERT_TRUE(graph.Targets.count("zvMathemat3d"));
  const auto& m3d = graph.Targets.at("zvMathemat3d");
  EXPECT_EQ(std::count(m3d.Private.begin(), m3d.Private.end(), "p7k"), 1);
  EXPECT_EQ(std::count(m3d.Public.begin(), m3d.Public.end(), "p7k"), 0);
  graph.Targets["probe"] = {"probe", "STATIC_LIBRARY", "probe", {}, {"zvMathemat3d"}, {}, false};
  TChecker checker(std::move(graph));
  EXPECT_EQ(checker.Allowed("zvMathemat3d").count("p7k"), 1u);
  EXPECT_EQ(checker.Allowed("probe").count("p7k"), 0u);
  EXPECT_EQ(checker.Allowed("probe").count("zvGeom2D"), 1u);
  EXPECT_EQ(checker.Owners("platform/p7k/PkDefs.h"), std::vector<std::string>{"p7k"});
  EXPECT_EQ(checker.Owners("zoverorado/Source/Events/TGImage.h"), std::vector<std::string>{"zvEvents"});
}

// The die's seams the build declares, upper target over lower: an upper
// target links the lower one, the lower one does not see the upper, and each
// header named belongs to its side. A file of the lower side that included a
// header of the upper would include a header of a target it does not link.
struct TSeam {
  const char* Upper;
  const char* Lower;
  std::vector<std::string> UpperHeaders;
  std::vector<std::string> LowerHeaders;
};

TEST(LayeringBuildGraph, DieSeamsHold) {
  const std::string die = "VizIdav/DieSource/";
  const TSeam seams[] = {
    // The pages and commands over the operations.
    {"zvDieCommands", "zvDieOperations", {"VizIdav/DieSource/pmCommands/pmPlacing2.h"},
     {"VizIdav/PluginSource/plDieStrip.h"}},
    // The design (rules, control model, the objects' definitions) over the
    // builders.
    {"zvDieSource", "zvDieBuilders", {die + "DieDesign/DieProtector.h", die + "DieDesign/DieCfgStream.h"},
     {die + "StripParts/DieTail.h", die + "DieSet/Slab.h", die + "DieParts/DiePartsDraw.h"}},
    // The builders over the die model's headers they read.
    {"zvDieBuilders", "zvDieState", {die + "StripParts/DieTail.h", die + "DieSet/DieStamp.h"},
     {die + "DieState/DieObjects.h", die + "DieState/DieGlobals.h", die + "DieState/ControlModelDie.h",
      die + "DieState/WholeRecord.h"}},
    // Those headers over the die's reference data.
    {"zvDieState", "zvDieModel", {die + "DieState/DieCfg.h"}, {die + "DieModel/PressMachins.h"}},
  };
  TChecker checker(ReadGraph(ZV_LAYERS));
  for (const TSeam& seam : seams) {
    SCOPED_TRACE(std::string(seam.Upper) + " over " + seam.Lower);
    EXPECT_EQ(checker.Allowed(seam.Upper).count(seam.Lower), 1u);
    EXPECT_EQ(checker.Allowed(seam.Lower).count(seam.Upper), 0u);
    for (const auto& header : seam.UpperHeaders)
      EXPECT_EQ(checker.Owners(header), std::vector<std::string>{seam.Upper}) << header;
    for (const auto& header : seam.LowerHeaders)
      EXPECT_EQ(checker.Owners(header), std::vector<std::string>{seam.Lower}) << header;
  }
}

// A planted back-include fails: the build's own graph over a tree holding
// only the files named, where a builder includes a header of the design and
// a die-model header includes a builder's; the includes downward pass.
TEST(LayeringBuildGraph, DieBackIncludesFail) {
  auto graph = ReadGraph(ZV_LAYERS);
  const fs::path root = fs::temp_directory_path() / ("zv-layering-die-" + std::to_string(getpid()));
  fs::remove_all(root);
  auto write = [&](const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  };
  const std::string die = "VizIdav/DieSource/";
  write(die + "DieState/DieObjects.h", "#pragma once\n");
  write(die + "DieState/DieCfg.h", "#pragma once\n#include \"VizIdav/DieSource/StripParts/DieTail.h\"\n");
  write(die + "DieDesign/DieCfgStream.h", "#pragma once\n#include \"VizIdav/DieSource/DieState/DieObjects.h\"\n");
  write(die + "StripParts/DieTail.h", "#pragma once\n#include \"VizIdav/DieSource/DieState/DieObjects.h\"\n");
  write(die + "StripParts/DieTail.cpp",
        "#include \"VizIdav/DieSource/StripParts/DieTail.h\"\n"
        "#include \"VizIdav/DieSource/DieState/DieObjects.h\"\n"
        "#include \"VizIdav/DieSource/DieDesign/DieCfgStream.h\"\n");
  write(die + "DieDesign/DieCfg.cpp",
        "#include \"VizIdav/DieSource/StripParts/DieTail.h\"\n"
        "#include \"VizIdav/DieSource/DieDesign/DieCfgStream.h\"\n");
  graph.Root = root.string();
  const auto faults = TChecker(std::move(graph)).Check();
  fs::remove_all(root);
  ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
  EXPECT_EQ(faults[0].rfind(die + "DieState/DieCfg.h:2: includes \"" + die + "StripParts/DieTail.h\" of target "
                            "zvDieBuilders, which target zvDieState does not link", 0), 0u) << faults[0];
  EXPECT_EQ(faults[1].rfind(die + "StripParts/DieTail.cpp:3: includes \"" + die + "DieDesign/DieCfgStream.h\" of "
                            "target zvDieSource, which target zvDieBuilders does not link", 0), 0u) << faults[1];
}

// The commands and the operations reach the builders through the die model
// (DieState/): the package's page edits the parts' sizes through the handles
// of DiePartHandles.h, and none of them includes a builder's header.
TEST(LayeringBuildGraph, DieCommandsAndOperationsReachTheBuildersThroughTheDieModel) {
  auto graph = ReadGraph(ZV_LAYERS);
  ASSERT_TRUE(graph.Targets.count("zvDieCommands"));
  ASSERT_TRUE(graph.Targets.count("zvDieOperations"));
  const std::string die = "VizIdav/DieSource/";
  for (const std::string& folder : {die + "pmCommands", std::string("VizIdav/PluginSource")}) {
    auto files = CodeFiles(graph.Root, folder);
    ASSERT_GE(files.size(), 9u) << folder;
    for (const auto& file : files) {
      std::ifstream in(fs::path(graph.Root) / file);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const auto& include : ParseIncludes(text))
        for (const char* builders : {"StripParts/", "DieSet/", "DieParts/"})
          EXPECT_NE(include.Name.rfind(die + builders, 0), 0u)
              << file << ":" << include.Line << " includes " << include.Name;
    }
  }
}

// The die's operations share one target; each reaches the others through the
// plug-in base (plDieFeatures.h), so none includes another operation's header.
TEST(LayeringBuildGraph, DieOperationsIncludeNoOtherOperation) {
  auto graph = ReadGraph(ZV_LAYERS);
  ASSERT_TRUE(graph.Targets.count("zvDieOperations"));
  const std::string folder = "VizIdav/PluginSource/";
  const std::vector<std::string> shared = {"plDieBlock.h", "plDieFaces.h", "plDieFeatures.h", "plRebuildCache.h"};
  const auto& sources = graph.Targets.at("zvDieOperations").Sources;
  ASSERT_GE(sources.size(), 8u);
  for (const auto& source : sources) {
    const std::string stem = fs::path(source).stem().string();
    for (const std::string& file : std::vector<std::string>{source, folder + stem + ".h"}) {
      std::ifstream in(fs::path(graph.Root) / file);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const auto& include : ParseIncludes(text)) {
        if (include.Name.rfind(folder, 0) != 0)
          continue;
        const std::string header = include.Name.substr(folder.size());
        const bool own = header == stem + ".h";
        const bool common = std::find(shared.begin(), shared.end(), header) != shared.end();
        EXPECT_TRUE(own || common) << file << ":" << include.Line << " includes " << include.Name;
      }
    }
  }
}

}  // namespace
