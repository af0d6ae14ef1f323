// Exchange of bodies with STEP files.
#include "PkTestUtil.h"

#include "platform/p7k/PkStep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using pktest::Held;

namespace {

std::string Part(const char* name) { return std::string(ZV_SHARED_PARTS) + "/" + name; }

bool HaveParts() { return std::filesystem::is_directory(ZV_SHARED_PARTS); }

struct Bodies {
  RPArray<PkSolid> list;
  ~Bodies() {
    for (PkSolid* s : list) delete s;
  }
};

TEST(PkStep, ReadsRealFlatPartsWithTheirVolumes) {
  if (!HaveParts()) GTEST_SKIP() << "no shared parts at " << ZV_SHARED_PARTS;
  // Volume = blank area × thickness for the flat parts (within 0.5 %).
  struct Case {
    const char* file;
    double area, thickness;
  } cases[] = {{"ender3_m5_washer.step", 60.5, 0.6},
               {"ender3_x_adjustment_block.step", 766.6, 3.0},
               {"ender3_x_motor_bracket.step", 5918.9, 3.0}};
  for (const Case& c : cases) {
    Bodies b;
    ASSERT_EQ(PkReadStepFile(Part(c.file).c_str(), b.list), rt_Success) << c.file;
    ASSERT_EQ(b.list.Count(), 1u) << c.file;
    PkSolid* s = b.list[0];
    EXPECT_TRUE(s->IsClosed());
    EXPECT_NEAR(CalculateVolume(*s), c.area * c.thickness, c.area * c.thickness * 0.005) << c.file;
    for (std::size_t i = 0; i < s->GetFacesCount(); ++i)
      EXPECT_EQ(s->GetFace(i)->GetName(), PkName({0, 0, static_cast<SimpleName>(i)}));
  }
  // The washer: an annulus 10.2 / 5.2, 0.6 thick.
  Bodies w;
  ASSERT_EQ(PkReadStepFile(Part("ender3_m5_washer.step").c_str(), w.list), rt_Success);
  PkCube box;
  w.list[0]->GetGabarit(box);
  EXPECT_NEAR(box.GetLengthX(), 10.2, 1e-3);
  EXPECT_NEAR(box.GetLengthY(), 10.2, 1e-3);
  EXPECT_NEAR(std::min({box.GetLengthX(), box.GetLengthY(), box.GetLengthZ()}), 0.6, 1e-3);
}

TEST(PkStep, WritesAndReadsBackBodies) {
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 5));
  Held<PkSolid> other(pktest::Box(100, 0, 0, 10, 10, 10));
  const std::string path = (std::filesystem::temp_directory_path() / "p7kTests_out.step").string();
  ASSERT_EQ(PkWriteStepFile(path.c_str(), RPArray<PkSolid>{box.get(), nullptr, other.get()}), rt_Success);
  Bodies b;
  ASSERT_EQ(PkReadStepFile(path.c_str(), b.list), rt_Success);
  ASSERT_EQ(b.list.Count(), 2u);
  EXPECT_NEAR(CalculateVolume(*b.list[0]), 1000, 1e-6);
  EXPECT_EQ(b.list[0]->GetFacesCount(), 6u);
  EXPECT_NEAR(CalculateVolume(*b.list[1]), 1000, 1e-6);
  EXPECT_EQ(b.list[1]->GetFace(0)->GetName(), PkName({0, 1, 0}));
  std::remove(path.c_str());
}

TEST(PkStep, ErrorsLeaveTheListUntouched) {
  Bodies b;
  EXPECT_EQ(PkReadStepFile("/nonexistent/part.step", b.list), rt_FileOpenError);
  const std::string junk = (std::filesystem::temp_directory_path() / "p7kTests_junk.step").string();
  { std::ofstream(junk) << "not a step file\n"; }
  EXPECT_EQ(PkReadStepFile(junk.c_str(), b.list), rt_FileFormatError);
  EXPECT_EQ(b.list.Count(), 0u);
  std::remove(junk.c_str());
  EXPECT_EQ(PkWriteStepFile(junk.c_str(), RPArray<PkSolid>()), rt_Empty);
  Held<PkSolid> box(pktest::Box(0, 0, 0, 1, 1, 1));
  EXPECT_EQ(PkWriteStepFile("/nonexistent/dir/x.step", RPArray<PkSolid>{box.get()}), rt_FileOpenError);
}

}  // namespace
