// STEP files with an assembly structure: names and placed bodies.
#include "PkTestUtil.h"

#include "platform/p7k/PkStep.h"
#include "platform/p7k/PkStepAssembly.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using pktest::Held;

namespace {

// The process id keeps test runs that share the temp folder out of each other's files. Within one
// run a leaf gives the same path each time, so a test may call Temp again instead of keeping the
// string.
std::string Temp(const std::string& leaf) {
  return (std::filesystem::temp_directory_path() / ("p7kAsm_" + std::to_string(getpid()) + "_" + leaf)).string();
}

// Owns the bodies a read adds to the list and deletes them on leaving the test, also when a failed
// ASSERT returns early.
struct Bodies {
  RPArray<PkSolid> list;
  ~Bodies() {
    for (PkSolid* s : list) delete s;
  }
};

TEST(PkStepAssembly, WritesNamedPlacedProductsInOrder) {
  Held<PkSolid> plate(pktest::Box(0, 0, 0, 10, 20, 5));
  Held<PkSolid> punch(pktest::Box(0, 0, 0, 4, 4, 30));
  PkMatrix3D lifted;
  lifted.InitMove(PkVector3D(100, 0, 50));
  const std::string path = Temp("die.step");
  // The null body stands between two real ones, so the checks below show that it is left out
  // without shifting its neighbours.
  std::vector<PkAssemblyItem> items = {{plate.get(), PkMatrix3D(), "ПЛ-01 Плита матрицы"},
                                       {nullptr, PkMatrix3D(), "skipped"},
                                       {punch.get(), lifted, "Пуансон"}};
  std::string error;
  ASSERT_EQ(PkWriteStepAssembly(path.c_str(), "M3-99", items, &error), rt_Success) << error;

  std::vector<std::string> names;
  ASSERT_EQ(PkReadStepProductNames(path.c_str(), names, &error), rt_Success) << error;
  // The root name comes first, then the items in the order given; the null item leaves no name.
  EXPECT_EQ(names, (std::vector<std::string>{"M3-99", "ПЛ-01 Плита матрицы", "Пуансон"}));

  // The plain reader gives the bodies under their placements.
  Bodies b;
  ASSERT_EQ(PkReadStepFile(path.c_str(), b.list), rt_Success);
  ASSERT_EQ(b.list.Count(), 2u);
  EXPECT_NEAR(CalculateVolume(*b.list[0]), 1000, 1e-6);
  // The punch is 4 x 4 x 30 = 480, so its placement has not scaled it.
  EXPECT_NEAR(CalculateVolume(*b.list[1]), 480, 1e-6);
  PkCube box;
  b.list[1]->GetGabarit(box);
  EXPECT_NEAR(box.pmin.x, 100, 1e-6);
  EXPECT_NEAR(box.pmin.z, 50, 1e-6);
  // The punch runs from z 0 to 30 and is moved up by 50, which gives 50 to 80.
  EXPECT_NEAR(box.pmax.z, 80, 1e-6);
  std::filesystem::remove(path);
}

TEST(PkStepAssembly, RefusesNothingToWriteAndBadFiles) {
  std::string error;
  EXPECT_EQ(PkWriteStepAssembly(Temp("none.step").c_str(), "root", {{nullptr, PkMatrix3D(), "x"}}, &error), rt_Empty);
  EXPECT_FALSE(std::filesystem::exists(Temp("none.step")));

  Held<PkSolid> box(pktest::Box(0, 0, 0, 1, 1, 1));
  PkMatrix3D sheared;
  sheared.el[0][1] = 0.5;
  // The element above is written directly, past the matrix's own methods, so the flag is set by
  // hand with it.
  sheared.flag = MB_UNSET;
  EXPECT_EQ(PkWriteStepAssembly(Temp("bad.step").c_str(), "root", {{box.get(), sheared, "x"}}, &error), rt_ParameterError);
  // The error text quotes the name of the item whose placement was refused.
  EXPECT_NE(error.find("\"x\""), std::string::npos) << error;
  EXPECT_EQ(PkWriteStepAssembly((Temp("no-such-folder") + "/a.step").c_str(), "root", {{box.get(), PkMatrix3D(), "x"}},
                                &error),
            rt_FileOpenError);

  // A leftover entry shows that a failed read empties the vector rather than leaving old names in
  // it.
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(PkReadStepProductNames(Temp("missing.step").c_str(), names, &error), rt_FileOpenError);
  EXPECT_TRUE(names.empty());
  const std::string junk = Temp("junk.step");
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // read.
  std::ofstream(junk) << "not a step file\n";
  EXPECT_EQ(PkReadStepProductNames(junk.c_str(), names, &error), rt_FileFormatError);
  std::filesystem::remove(junk);
}

}  // namespace
