// The host-names check on small trees written for each test: a kernel
// stand-in header declaring a name the library may use and names it may not,
// a host stand-in header whose names live in its namespace, and library files.
#include "tools/layering/HostNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace HostNames;

namespace {

// Gives each test its own tree on disk and a default List that the tree satisfies. A test plants
// files with Write or edits List, then calls Faults, as often as it needs.
class HostNamesTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests running in parallel out of each other's trees.
    Root = fs::temp_directory_path() /
           ("zv-host-names-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    // The default list allows three names of this header: PkResultType, BooleanResult and
    // SetMultithreadedMode. The macro, PkParallelFor and PkViewDeflection are left for tests to
    // plant as faults.
    Write("platform/p7k/PkDefs.h",
          "#pragma once\n#include <functional>\n"
          "#define PK_SPEED 3\n"
          "enum PkResultType { rt_Success, rt_Error };\n"
          "class PkSolid;\n"
          "PkResultType BooleanResult(PkSolid& a, PkSolid& b);\n"
          "void PkParallelFor(int n, const std::function<void(int)>& body);\n"
          "inline double PkViewDeflection(double size) { double d = size / 500; return d; }\n"
          "namespace Math { inline void SetMultithreadedMode(int mode) { (void)mode; } }\n");
    // Includes PkDefs.h, so a library file that includes this header alone still reaches the names
    // declared there.
    Write("platform/p7k/PkSolid.h",
          "#pragma once\n#include \"platform/p7k/PkDefs.h\"\n"
          "class PkSolid : public Base {\n public:\n  void CutSolids();\n};\n");
    Write("platform/p7k/PkWorkers.h", "#pragma once\nint PkRunWorkerProcesses(int n);\n");
    // Count is a global name here and also a member of TOwn in drCut.cpp, which must not be taken
    // for it.
    Write("platform/p7k/Impl/PkTopoImpl.h", "#pragma once\nint Count(int n);\n");
    Write("platform/zrapi/Host.h",
          "#pragma once\nnamespace zrapi {\nclass Host {\n public:\n  int UseCount() const;\n};\n"
          "using HostPtr = Host*;\n}  // namespace zrapi\n");
    // The one library file of the default tree, and it must give no fault. It holds forbidden
    // names in a comment and a raw string, and members of its own spelled like platform names.
    Write("zoverorado/Source/Service/P7K/drCut.cpp",
          "#include \"platform/p7k/PkSolid.h\"\n"
          "// PkParallelFor in a comment counts for nothing, nor \"PkParallelFor\" in a string.\n"
          "/* PkViewDeflection(3) */\n"
          "static const char* Text = R\"x(PkParallelFor)x\";\n"
          "PkResultType Cut(PkSolid& a, PkSolid& b) { Math::SetMultithreadedMode(31); a.CutSolids();\n"
          "  return BooleanResult(a, b); }\n"
          "struct TOwn { int Host = 0; int Count(int n) { return n; } };\n");
    // A header alone on its line is allowed whole; a header with a colon is allowed only for the
    // names after it, and an indented line continues those names.
    List = "# what the library may use\n"
           "platform/p7k/PkSolid.h\n"
           "platform/zrapi/Host.h\n"
           "platform/p7k/PkDefs.h: PkResultType\n"
           "    BooleanResult SetMultithreadedMode\n";
  }
  void TearDown() override { fs::remove_all(Root); }

  // The path is relative to Root and missing folders are made. Writing to an existing path
  // replaces its text, and the temporary stream closes the file before the method returns.
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((Root / path).parent_path());
    std::ofstream(Root / path) << text;
  }
  // Parses List and scans the tree anew on each call, so changes made between two calls show in
  // the second result.
  std::vector<std::string> Faults() { return Check(Root.string(), ReadAllowed(List)); }
  static bool Has(const std::vector<std::string>& faults, const std::string& part) {
    return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(part) != std::string::npos; });
  }

  fs::path Root;
  std::string List;
};

TEST_F(HostNamesTree, ALibraryThatKeepsToTheListPasses) {
  const auto faults = Faults();
  // The message is evaluated only on failure, when the vector has a first element to print.
  EXPECT_TRUE(faults.empty()) << faults.front();
  std::ostringstream out;
  // Run reads the list from a file, while Check takes it already parsed.
  Write("host-names.txt", List);
  EXPECT_EQ(HostNames::Run(Root.string(), (Root / "host-names.txt").string(), out), 0) << out.str();
  // Three headers are listed: PkSolid.h and Host.h whole, and PkDefs.h for its three names.
  EXPECT_NE(out.str().find("3 platform headers (1 of them for 3 names)"), std::string::npos) << out.str();
}

// A planted use of each kind of stand-in-only name: a function, a macro, and
// one reached through an allowed header that includes its own.
TEST_F(HostNamesTree, APlantedStandInNameFailsNamingItsFileLineAndHeader) {
  Write("VizIdav/Source/Mesh.cpp",
        "#include \"platform/p7k/PkSolid.h\"\n"
        "void Mesh(int n) {\n"
        "  PkParallelFor(n, [](int) {});\n"
        "  double d = ::PkViewDeflection(2) * PK_SPEED;\n"
        "  PkParallelFor(n, [](int) {}); PkParallelFor(1, [](int) {});\n"
        "}\n");
  const auto faults = Faults();
  ASSERT_EQ(faults.size(), 4u) << faults.front();
  // The header reported is the one that declares the name, PkDefs.h, not PkSolid.h, which the file
  // includes.
  EXPECT_EQ(faults[0], "VizIdav/Source/Mesh.cpp:3: uses `PkParallelFor` (platform/p7k/PkDefs.h), which the library may not use");
  EXPECT_TRUE(Has(faults, "Mesh.cpp:4: uses `PkViewDeflection`"));
  EXPECT_TRUE(Has(faults, "Mesh.cpp:4: uses `PK_SPEED`"));
  EXPECT_TRUE(Has(faults, "Mesh.cpp:5: uses `PkParallelFor`")) << "once a line";
  std::ostringstream out;
  Write("host-names.txt", List);
  EXPECT_EQ(HostNames::Run(Root.string(), (Root / "host-names.txt").string(), out), 1);
  EXPECT_NE(out.str().find("host-names: 4 fault(s)"), std::string::npos) << out.str();
}

TEST_F(HostNamesTree, AnIncludeOfAnUnlistedHeaderFailsAndItsNamesToo) {
  Write("zoverorado/Source/Build/Workers.h",
        "#pragma once\n"
        "// #include \"platform/p7k/Impl/PkTopoImpl.h\" (a comment)\n"
        "#include \"platform/p7k/PkWorkers.h\"\n"
        "inline int Run() { return PkRunWorkerProcesses(2); }\n");
  const auto faults = Faults();
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0], "zoverorado/Source/Build/Workers.h:3: includes platform/p7k/PkWorkers.h, which the library may not use");
  EXPECT_TRUE(Has(faults, "Workers.h:4: uses `PkRunWorkerProcesses` (platform/p7k/PkWorkers.h)"));
}

// A host name lives in its namespace: the library's own Host, UseCount or
// Count are not the host's; zrapi::Host, or Host where the file opens zrapi,
// is. Members reached through an object are the object's.
TEST_F(HostNamesTree, TheHostsNamesCountOnlyWhereTheFileReachesItsNamespace) {
  // Replaces the default list to leave out Host.h, so that reaching a zrapi name becomes a fault.
  List = "platform/p7k/PkSolid.h\nplatform/p7k/PkDefs.h: PkResultType BooleanResult SetMultithreadedMode\n";
  // Has its own Host and UseCount and never mentions zrapi, so it adds no fault.
  Write("zoverorado/Source/Core/Messager.cpp",
        "struct T { int Host() { return 1; } int UseCount = 0; };\n"
        "int F(T& t) { return t.Host() + t.UseCount; }\n");
  Write("zoverorado/Source/Core/Frame.cpp", "#include \"platform/zrapi/Host.h\"\nzrapi::HostPtr P = nullptr;\n");
  Write("zoverorado/Source/Core/Open.cpp", "using namespace zrapi;\nHost* H = nullptr;\nint N = H->UseCount();\n");
  const auto faults = Faults();
  ASSERT_EQ(faults.size(), 3u) << faults.front();
  EXPECT_EQ(faults[0], "zoverorado/Source/Core/Frame.cpp:1: includes platform/zrapi/Host.h, which the library may not use");
  EXPECT_TRUE(Has(faults, "Frame.cpp:2: uses `HostPtr` (platform/zrapi/Host.h)"));
  EXPECT_TRUE(Has(faults, "Open.cpp:2: uses `Host` (platform/zrapi/Host.h)"));
}

// A name allowed one file alone: that file may include its header and use
// it; the same use in any other file is a fault.
TEST_F(HostNamesTree, ANameAllowedOneFileFailsInAnyOther) {
  Write("platform/p7k/PkSheet.h", "#pragma once\nint TriangleSheet(int n);\nint JoinSheet(int n);\n");
  const std::string use = "#include \"platform/p7k/PkSheet.h\"\nint Sheet(int n) { return ::TriangleSheet(n); }\n";
  Write("zoverorado/Source/Service/P7K/drSheet.cpp", use);
  Write("VizIdav/Source/SheetPart/Flat.cpp", use);
  // An entry that starts with a library file grants the header and the names after it to that file
  // alone.
  List += "zoverorado/Source/Service/P7K/drSheet.cpp: platform/p7k/PkSheet.h\n    TriangleSheet\n";
  const auto faults = Faults();
  ASSERT_EQ(faults.size(), 2u) << faults.front();
  EXPECT_EQ(faults[0], "VizIdav/Source/SheetPart/Flat.cpp:1: includes platform/p7k/PkSheet.h, which the library may not use");
  EXPECT_EQ(faults[1], "VizIdav/Source/SheetPart/Flat.cpp:2: uses `TriangleSheet` (platform/p7k/PkSheet.h), which the library may not use");

  // Only the names listed for it: JoinSheet stays a fault in that file too.
  Write("zoverorado/Source/Service/P7K/drSheet.cpp", use + "int Join(int n) { return JoinSheet(n); }\n");
  fs::remove(Root / "VizIdav/Source/SheetPart/Flat.cpp");
  const auto more = Faults();
  ASSERT_EQ(more.size(), 1u);
  EXPECT_TRUE(Has(more, "drSheet.cpp:3: uses `JoinSheet`"));

  // An entry for a file that is gone, or a name its header lacks, is stale.
  List += "zoverorado/Source/Gone.cpp: platform/p7k/PkSheet.h JoinSheet Unknown\n";
  // The JoinSheet use planted above is still in the tree, so the stale entries are looked for by
  // text and not by a total.
  const auto stale = Faults();
  EXPECT_TRUE(Has(stale, "the list names zoverorado/Source/Gone.cpp, which does not exist"));
  EXPECT_TRUE(Has(stale, "the list names `Unknown` of platform/p7k/PkSheet.h, which does not declare it"));
}

TEST_F(HostNamesTree, AStaleOrBadListIsReported) {
  List += "platform/p7k/PkGone.h\nplatform/p7k/PkSolid2.h: PkSolid\n";
  // 20 is the length of SetMultithreadedMode, so the name is replaced by itself followed by an
  // undeclared one.
  List.replace(List.find("SetMultithreadedMode"), 20, "SetMultithreadedMode PkUnknown");
  const auto faults = Faults();
  EXPECT_TRUE(Has(faults, "the list names platform/p7k/PkGone.h, which does not exist"));
  EXPECT_TRUE(Has(faults, "the list names platform/p7k/PkSolid2.h, which does not exist"));
  EXPECT_TRUE(Has(faults, "the list names `PkUnknown` of platform/p7k/PkDefs.h, which does not declare it"));

  // Each text must be refused while parsing, before any tree is read: names with no entry above
  // them, a library file with no header, names without a colon, a header listed twice, a name
  // starting with a digit, a header outside the platform folder, and the same file and header
  // paired twice.
  for (const std::string bad : {"    BooleanResult\n", "zoverorado/X.h\n", "platform/p7k/PkDefs.h BooleanResult\n",
                                "platform/p7k/PkDefs.h\nplatform/p7k/PkDefs.h\n", "platform/p7k/PkDefs.h: 3D\n",
                                "zoverorado/X.cpp:\n", "zoverorado/X.cpp: PkDefs.h BooleanResult\n",
                                "zoverorado/X.cpp: platform/p7k/PkDefs.h A\nzoverorado/X.cpp: platform/p7k/PkDefs.h B\n"})
    EXPECT_THROW(ReadAllowed(bad), std::runtime_error) << bad;
  std::ostringstream out;
  // A list that cannot be read returns 2, apart from 1 for faults found and 0 for a tree that
  // passes.
  EXPECT_EQ(HostNames::Run(Root.string(), (Root / "missing.txt").string(), out), 2);
}

TEST(HostNames, TheNamesAHeaderDeclares) {
  // The text mixes names that must be found with ones that must not: a forward declaration, class
  // members, enumerators, parameters, template parameters and a local variable.
  const auto names = DeclaredNames(
      "#pragma once\n#define PK_A 1\n#define PK_F(x) (x)\n"
      "class PkFwd;\n"
      "namespace zrapi {\nclass Host : public Base {\n  int Member(int);\n  int field;\n};\n"
      "struct Pair { int a; };\nenum class Kind { k1, k2 };\nusing HostPtr = Host*;\ntypedef int (*Fn)(int);\n"
      "template <class T, typename U = int> T* Make(U u);\n"
      "namespace detail { inline int Inner() { int local = Call(3); return local; } }\n"
      "}  // namespace zrapi\n"
      "extern \"C\" { int LoadIt(int); }\n"
      "extern const double PkLimit;\ninline constexpr int PkCount = 3;\n");
  // Each name maps to its enclosing namespace, nested ones joined as in zrapi::detail. The global
  // namespace is an empty string, and an extern "C" block adds nothing to it.
  const std::map<std::string, std::string> expected = {
      {"PK_A", ""},        {"PK_F", ""},       {"Host", "zrapi"},  {"Pair", "zrapi"},   {"Kind", "zrapi"},
      {"HostPtr", "zrapi"}, {"Fn", "zrapi"},   {"Make", "zrapi"},  {"Inner", "zrapi::detail"},
      {"LoadIt", ""},      {"PkLimit", ""},    {"PkCount", ""}};
  // Comparing whole maps makes an extra name fail the test as surely as a lost one.
  EXPECT_EQ(names, expected);
}

}  // namespace
