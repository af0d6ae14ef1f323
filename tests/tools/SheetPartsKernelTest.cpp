// The sample parts and the shared real parts, opened through the kernel layer
// as the host opens a sheet part, and measured through its interface.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"
#include "tools/sheetparts/SheetPartFigures.h"
#include "tests/SharedParts.h"

namespace {

/// The bodies of a STEP file, released when the reader goes.
struct TStepBodies {
  explicit TStepBodies(const std::string& path) { result = PkReadStepFile(path.c_str(), bodies); }
  ~TStepBodies()
  {
    for (PkSolid* b : bodies)
      if (b)
        b->Release();
  }
  PkResultType result;
  RPArray<PkSolid> bodies;
};

/// Sheet thickness through the kernel: the distance between the largest
/// planar face and the nearest planar face facing the opposite way; faces
/// under a hundredth of the largest one's area do not count (the slivers a
/// near-sharp bend leaves). -1 when there is none.
double Thickness(const PkSolid& body)
{
  const PkFace* largest = nullptr;
  double largestArea = 0;
  for (std::size_t i = 0; i < body.GetFacesCount(); ++i) {
    const PkFace* f = body.GetFace(i);
    PkPlacement3D place;
    if (!f->GetPlanePlacement(place))
      continue;
    const double area = CalculateArea(*f);
    if (area > largestArea) {
      largest = f;
      largestArea = area;
    }
  }
  PkPlacement3D base;
  if (!largest || !largest->GetPlanePlacement(base))
    return -1;
  const PkVector3D n = base.GetAxisZ();
  double thickness = -1;
  for (std::size_t i = 0; i < body.GetFacesCount(); ++i) {
    const PkFace* f = body.GetFace(i);
    PkPlacement3D place;
    if (!f->GetPlanePlacement(place) || n * place.GetAxisZ() > -1 + 1e-9 || CalculateArea(*f) < largestArea / 100)
      continue;
    const double d = std::fabs((place.GetOrigin() - base.GetOrigin()) * n);
    if (d > 1e-6 && (thickness < 0 || d < thickness))
      thickness = d;
  }
  return thickness;
}

}  // namespace

TEST(SheetPartsKernel, SamplePartsMatchTheirFigures)
{
  for (const SheetParts::TSheetPart& part : SheetParts::SampleParts()) {
    SCOPED_TRACE(part.Name);
    TStepBodies step(std::string(ZV_SAMPLE_PARTS) + "/" + part.Name + ".step");
    ASSERT_EQ(step.result, rt_Success);
    ASSERT_EQ(step.bodies.Count(), 1u);
    const PkSolid& body = *step.bodies[0];
    const SheetParts::TPartFigures& f = part.Figures;
    EXPECT_EQ(static_cast<int>(body.GetFacesCount()), f.Faces.Total);
    // A figure that is not worked out for a part is NaN: both tests fail on it.
    if (f.Volume > 0) {
      EXPECT_TRUE(body.IsClosed());
      EXPECT_NEAR(CalculateVolume(body), f.Volume, f.Volume * 1e-5);
    } else if (f.Volume == 0) {
      EXPECT_FALSE(body.IsClosed());
    }
    if (!std::isnan(f.Area)) {
      EXPECT_NEAR(CalculateArea(body), f.Area, f.Area * 1e-5);
    }
    // Faces by the kind of their surface, and the radii of the cylinders.
    SheetParts::TFaceCounts kinds;
    for (std::size_t i = 0; i < body.GetFacesCount(); ++i) {
      const PkSurface& s = body.GetFace(i)->GetSurface();
      ++kinds.Total;
      if (s.IsA() == st_Plane)
        ++kinds.Planar;
      if (s.IsA() == st_TorusSurface)
        ++kinds.Toroidal;
      if (s.IsA() == st_CylinderSurface) {
        ++kinds.Cylindrical;
        const double r = static_cast<const PkCylinderSurface&>(s).GetRadius();
        EXPECT_TRUE(std::any_of(f.Radii.begin(), f.Radii.end(), [r](double x) { return std::fabs(x - r) < 1e-9; }))
            << "cylinder radius " << r;
      }
    }
    EXPECT_EQ(kinds.Planar, f.Faces.Planar);
    EXPECT_EQ(kinds.Cylindrical, f.Faces.Cylindrical);
    EXPECT_EQ(kinds.Toroidal, f.Faces.Toroidal);
    if (f.Volume > 0 && !std::isnan(f.Thickness)) {
      EXPECT_NEAR(Thickness(body), f.Thickness, 1e-9);
    }
    PkCube box;
    body.GetGabarit(box);
    EXPECT_NEAR(box.pmax.x - box.pmin.x, f.Box.XMax - f.Box.XMin, 0.01);
    EXPECT_NEAR(box.pmax.y - box.pmin.y, f.Box.YMax - f.Box.YMin, 0.01);
    EXPECT_NEAR(box.pmax.z - box.pmin.z, f.Box.ZMax - f.Box.ZMin, 0.01);
  }
}

// An empty or incomplete folder of real parts counts as none: the tests
// that read them skip instead of failing on what is not there.
TEST(SheetPartsKernel, AnEmptyOrIncompleteSharedFolderIsNoFolderOfParts)
{
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(testing::TempDir()) / "zv-shared-parts-check";
  fs::remove_all(folder);
  fs::create_directories(folder);
  EXPECT_EQ(zvtest::MissingSharedPart(folder), zvtest::SharedPartFiles[0]);
  for (const char* name : zvtest::SharedPartFiles)
    std::ofstream(folder / name) << "ISO-10303-21;";
  EXPECT_EQ(zvtest::MissingSharedPart(folder), "");
  std::ofstream(folder / zvtest::SharedPartFiles[4], std::ios::trunc).flush();
  EXPECT_EQ(zvtest::MissingSharedPart(folder), zvtest::SharedPartFiles[4]) << "an empty file";
  fs::remove(folder / zvtest::SharedPartFiles[4]);
  EXPECT_EQ(zvtest::MissingSharedPart(folder), zvtest::SharedPartFiles[4]);
  EXPECT_EQ(zvtest::MissingSharedPart(folder / "none"), zvtest::SharedPartFiles[0]);
  fs::remove_all(folder);
}

TEST(SheetPartsKernel, SharedFlatPartsHoldTheirBlankTimesThickness)
{
  ZV_NEED_SHARED_PARTS();
  // Flat parts of constant thickness: the volume is the blank area times the
  // thickness (the shared folder's README gives both).
  struct Case {
    const char* file;
    double thickness, blankArea, tolerance;
  };
  const Case cases[] = {
    {"ender3_m5_washer.step", 0.6, 60.5, 0.005},
    {"ender3_x_adjustment_block.step", 3.0, 766.6, 0.005},
    {"ender3_y_motor_holder.step", 3.0, 1997.1, 0.005},
    {"ender3_x_motor_bracket.step", 3.0, 5918.9, 0.005},
    {"ender3_enclosure_top_panel.step", 0.8, 18211.7, 0.006},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TStepBodies step(std::string(ZV_SHARED_PARTS) + "/" + c.file);
    ASSERT_EQ(step.result, rt_Success);
    ASSERT_EQ(step.bodies.Count(), 1u);
    EXPECT_TRUE(step.bodies[0]->IsClosed());
    const double expected = c.blankArea * c.thickness;
    EXPECT_NEAR(CalculateVolume(*step.bodies[0]), expected, expected * c.tolerance);
  }
}

TEST(SheetPartsKernel, EverySharedPartIsOneClosedBodyOfItsThickness)
{
  ZV_NEED_SHARED_PARTS();
  // The thickness the shared folder's README gives, to a tenth.
  struct Case {
    const char* file;
    double thickness;
  };
  const Case cases[] = {
    {"ender3_m5_washer.step", 0.6},           {"ender3_x_adjustment_block.step", 3.0},
    {"ender3_y_motor_holder.step", 3.0},      {"ender3_x_motor_bracket.step", 3.0},
    {"ender3_enclosure_top_panel.step", 0.8}, {"ender3_support_frame_bent.step", 1.5},
    {"ender3_e_motor_bracket_bent.step", 2.5}, {"ender3_lcd_support_bent.step", 2.0},
    {"ender3_power_holder_filleted.step", 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TStepBodies step(std::string(ZV_SHARED_PARTS) + "/" + c.file);
    ASSERT_EQ(step.result, rt_Success);
    ASSERT_EQ(step.bodies.Count(), 1u);
    const PkSolid& body = *step.bodies[0];
    EXPECT_TRUE(body.IsClosed());
    EXPECT_GT(CalculateVolume(body), 0);
    EXPECT_NEAR(Thickness(body), c.thickness, 0.01);
  }
}

TEST(SheetPartsKernel, MissingAndDamagedFiles)
{
  TStepBodies missing(std::string(ZV_SAMPLE_PARTS) + "/no-such-part.step");
  EXPECT_EQ(missing.result, rt_FileOpenError);
  EXPECT_EQ(missing.bodies.Count(), 0u);
  TStepBodies notStep(std::string(ZV_SAMPLE_PARTS) + "/figures.json");
  EXPECT_EQ(notStep.result, rt_FileFormatError);
  EXPECT_EQ(notStep.bodies.Count(), 0u);
}
