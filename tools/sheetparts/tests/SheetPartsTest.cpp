// Sample sheet parts and the real parts of the shared folder, read back from
// STEP with OpenCASCADE and measured against the figures worked out by hand.
#include "tests/TestPaths.h"
#include "tools/sheetparts/SheetPartFigures.h"
#include "tools/sheetparts/SheetPartModels.h"
#include "tests/SharedParts.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace SheetParts;

namespace {

constexpr double Pi = std::numbers::pi;

TopoDS_Shape ReadStep(const std::string& path) {
  SetUpStepExchange();
  STEPControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
  reader.TransferRoots();
  return reader.OneShape();
}

int Count(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
  int n = 0;
  for (TopExp_Explorer e(shape, kind); e.More(); e.Next()) ++n;
  return n;
}

double FaceArea(const TopoDS_Face& face) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  return props.Mass();
}

/// What the tests measure of a model.
struct TMeasured {
  TFaceCounts Faces;
  double Volume = 0;
  double Area = 0;
  std::vector<double> Radii;  ///< cylinder radii and torus minor radii, once each
  Bnd_Box Box;
};

TMeasured Measure(const TopoDS_Shape& shape) {
  TMeasured m;
  GProp_GProps volume, area;
  BRepGProp::VolumeProperties(shape, volume);
  BRepGProp::SurfaceProperties(shape, area);
  m.Volume = volume.Mass();
  m.Area = area.Mass();
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    BRepAdaptor_Surface surface(TopoDS::Face(e.Current()));
    ++m.Faces.Total;
    switch (surface.GetType()) {
      case GeomAbs_Plane: ++m.Faces.Planar; break;
      case GeomAbs_Cylinder: ++m.Faces.Cylindrical, m.Radii.push_back(surface.Cylinder().Radius()); break;
      case GeomAbs_Torus: ++m.Faces.Toroidal, m.Radii.push_back(surface.Torus().MinorRadius()); break;
      default: break;
    }
  }
  std::sort(m.Radii.begin(), m.Radii.end());
  m.Radii.erase(std::unique(m.Radii.begin(), m.Radii.end(), [](double a, double b) { return std::abs(a - b) < 1e-6; }),
                m.Radii.end());
  BRepBndLib::AddOptimal(shape, m.Box, /*useTriangulation=*/false, /*useShapeTolerance=*/false);
  return m;
}

/// Area of the faces reached from the start face across smooth edges: the
/// upper side of a sheet part.
double UpperSideArea(const TopoDS_Shape& shape) {
  double area = 0;
  for (const TopoDS_Face& face : UpperSideFaces(shape)) area += FaceArea(face);
  return area;
}

/// The largest planar face.
TopoDS_Face LargestPlanarFace(const TopoDS_Shape& shape) {
  TopoDS_Face largest;
  double largestArea = 0;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face face = TopoDS::Face(e.Current());
    gp_Dir n;
    gp_Pnt p;
    if (!PlaneOf(face, n, p)) continue;
    const double area = FaceArea(face);
    if (area > largestArea) largest = face, largestArea = area;
  }
  return largest;
}

/// Sheet thickness as the distance between the largest planar face and the
/// nearest planar face facing the opposite way; -1 when there is none. Faces
/// under a hundredth of the largest one's area do not count, so that the
/// slivers a near-sharp bend leaves at its ends are passed over.
double Thickness(const TopoDS_Shape& shape) {
  const TopoDS_Face largest = LargestPlanarFace(shape);
  gp_Dir n;
  gp_Pnt p;
  if (largest.IsNull() || !PlaneOf(largest, n, p)) return -1;
  const double minArea = FaceArea(largest) / 100;
  double thickness = -1;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face face = TopoDS::Face(e.Current());
    gp_Dir m;
    gp_Pnt q;
    if (!PlaneOf(face, m, q) || n.Dot(m) > -1 + 1e-9 || FaceArea(face) < minArea) continue;
    const double d = std::abs(gp_Vec(p, q).Dot(gp_Vec(n)));
    if (d > 1e-6 && (thickness < 0 || d < thickness)) thickness = d;
  }
  return thickness;
}

std::string SamplePath(const std::string& name) { return std::string(ZV_SAMPLE_PARTS) + "/" + name + ".step"; }

/// Relative comparison for figures of very different sizes.
void ExpectClose(double measured, double expected, double relative, const char* what) {
  EXPECT_NEAR(measured, expected, relative * std::max(1.0, std::abs(expected))) << what;
}

// --- the checks the generator was asked to pass ----------------------------

TEST(SheetParts, FlatPlateIsAClosedBoxOf9600) {
  const TopoDS_Shape shape = ReadStep(SamplePath("M1"));
  ASSERT_EQ(Count(shape, TopAbs_SOLID), 1);
  EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
  EXPECT_TRUE(BRep_Tool::IsClosed(TopExp_Explorer(shape, TopAbs_SHELL).Current()));
  const TMeasured m = Measure(shape);
  EXPECT_EQ(m.Faces.Total, 6);
  EXPECT_NEAR(m.Volume, 9600, 1e-6);
  double x0, y0, z0, x1, y1, z1;
  m.Box.Get(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(z1, 2, 1e-9);  // top face on z = 2
}

TEST(SheetParts, LBracketHasTwoConcentricBendFacesAndTheMidLineVolume) {
  const TopoDS_Shape shape = ReadStep(SamplePath("M3"));
  ASSERT_EQ(Count(shape, TopAbs_SOLID), 1);
  const TMeasured m = Measure(shape);
  EXPECT_EQ(m.Faces.Total, 10);
  EXPECT_EQ(m.Faces.Cylindrical, 2);
  EXPECT_EQ(m.Radii, (std::vector<double>{2, 4}));
  // Both bend faces about one axis.
  std::vector<gp_Ax1> axes;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    BRepAdaptor_Surface surface(TopoDS::Face(e.Current()));
    if (surface.GetType() == GeomAbs_Cylinder) axes.push_back(surface.Cylinder().Axis());
  }
  ASSERT_EQ(axes.size(), 2u);
  EXPECT_TRUE(axes[0].IsCoaxial(axes[1], 1e-9, 1e-9));
  // Outside flange lengths 40 and 30 keep 40 - 4 and 30 - 4 straight; the
  // bend's mid line is pi/2 x 3 long; t 2, width 20.
  const double expected = (36 + 26 + Pi / 2 * 3) * 2 * 20;
  EXPECT_NEAR(m.Volume, expected, 0.001 * expected);
}

TEST(SheetParts, FlangelessCupShellHasTheAreaOfDiscFilletAndWall) {
  const TopoDS_Shape shape = ReadStep(SamplePath("M10b"));
  EXPECT_EQ(Count(shape, TopAbs_SOLID), 0);
  ASSERT_EQ(Count(shape, TopAbs_SHELL), 1);
  // Disc r 17; fillet: a quarter turn of radius 3 about the circle r 17,
  // 2 pi x 3 x (17 pi/2 + 3); wall r 20 from z 3 to z 20.
  const double disc = Pi * 17 * 17, fillet = 2 * Pi * 3 * (17 * Pi / 2 + 3), wall = 2 * Pi * 20 * 17;
  const double expected = disc + fillet + wall;
  EXPECT_NEAR(Measure(shape).Area, expected, 0.005 * expected);
  // Its faces point into the cup: the bottom disc faces +Z.
  gp_Dir n;
  gp_Pnt p;
  const TopoDS_Face start = StartFace(shape);
  ASSERT_TRUE(PlaneOf(start, n, p));
  EXPECT_NEAR(n.Z(), 1, 1e-12);
  EXPECT_NEAR(p.Z(), 0, 1e-12);
  // Its blank, by equal area, agrees with the handbook's cup blank
  // D = sqrt(d² + 4dh - 1.72dr - 0.56r²) for d 40, h 20, r 3.
  const double handbook = std::sqrt(40.0 * 40 + 4 * 40 * 20 - 1.72 * 40 * 3 - 0.56 * 9);
  EXPECT_NEAR(FindSamplePart("M10b")->Figures.BlankSize, handbook, 0.005 * handbook);
}

// --- every sample part against its figures ----------------------------------

class SamplePart : public testing::TestWithParam<std::string> {};

TEST_P(SamplePart, MatchesItsFigures) {
  const TSheetPart* part = FindSamplePart(GetParam());
  ASSERT_NE(part, nullptr);
  const TPartFigures& f = part->Figures;
  const TopoDS_Shape shape = ReadStep(SamplePath(part->Name));
  ASSERT_FALSE(shape.IsNull()) << SamplePath(part->Name);
  EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
  const bool shell = f.Volume == 0;
  EXPECT_EQ(Count(shape, TopAbs_SOLID), shell ? 0 : 1);
  EXPECT_EQ(Count(shape, TopAbs_SHELL), 1);

  const TMeasured m = Measure(shape);
  EXPECT_EQ(m.Faces.Total, f.Faces.Total);
  EXPECT_EQ(m.Faces.Planar, f.Faces.Planar);
  EXPECT_EQ(m.Faces.Cylindrical, f.Faces.Cylindrical);
  EXPECT_EQ(m.Faces.Toroidal, f.Faces.Toroidal);
  ASSERT_EQ(m.Radii.size(), f.Radii.size());
  for (size_t i = 0; i < m.Radii.size(); ++i) EXPECT_NEAR(m.Radii[i], f.Radii[i], 1e-9);
  for (double r : f.BendRadii) EXPECT_TRUE(std::binary_search(f.Radii.begin(), f.Radii.end(), r)) << r;

  if (!shell) {
    ExpectClose(m.Volume, f.Volume, 1e-6, "volume");
    EXPECT_NEAR(Thickness(shape), f.Thickness, 1e-9);
  }
  if (!std::isnan(f.Area)) ExpectClose(m.Area, f.Area, 1e-6, "area");
  const TopoDS_Face start = StartFace(shape);
  ASSERT_FALSE(start.IsNull());
  ASSERT_FALSE(std::isnan(f.TopFaceArea) || std::isnan(f.UpperSideArea));
  ExpectClose(FaceArea(start), f.TopFaceArea, 1e-6, "top face area");
  ExpectClose(UpperSideArea(shape), f.UpperSideArea, 1e-6, "upper side area");

  double x0, y0, z0, x1, y1, z1;
  m.Box.Get(x0, y0, z0, x1, y1, z1);
  const double tol = 1e-6;
  EXPECT_NEAR(x0, f.Box.XMin, tol);
  EXPECT_NEAR(y0, f.Box.YMin, tol);
  EXPECT_NEAR(z0, f.Box.ZMin, tol);
  EXPECT_NEAR(x1, f.Box.XMax, tol);
  EXPECT_NEAR(y1, f.Box.YMax, tol);
  EXPECT_NEAR(z1, f.Box.ZMax, tol);
}

INSTANTIATE_TEST_SUITE_P(Generated, SamplePart,
                         testing::Values("M1", "M2", "M3", "M3s", "M4", "M5", "M7", "M10", "M12", "M10b", "M1b", "M15", "M3u", "M6",
                                         "M8", "M9", "M10c", "M3u-upper", "M6-upper", "M7-upper", "M8-upper", "M9-upper",
                                         "M12b", "M16"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(SheetParts, FiguresBesideThePartsAreTheCurrentOnes) {
  std::ifstream in(std::string(ZV_SAMPLE_PARTS) + "/figures.json", std::ios::binary);
  ASSERT_TRUE(in) << "figures.json missing from " << ZV_SAMPLE_PARTS;
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), FiguresJson());
  for (const TSheetPart& part : SampleParts())
    EXPECT_NE(text.str().find("\"name\": \"" + part.Name + "\""), std::string::npos) << part.Name;
}

TEST(SheetParts, TheHollowedBoxByHandAndInBSplineFaces) {
  // M16: the outside is the core 68 x 48 swept by a half ball R6 below (its
  // flat, quarter rods round its 232 of sides, a half ball's worth at the
  // corners) under the rounded section standing 24; the inside the same core
  // with R4.5 from z 1.5; the tap 6 x 4 x 6 on top.
  const double k = 4 - Pi;
  const double outside = 68 * 48 * 6 + 116 * Pi * 36 / 2 + 2 * Pi * 216 / 3 + (80 * 60 - k * 36) * 24;
  const double inside = 68 * 48 * 4.5 + 116 * Pi * 20.25 / 2 + 2 * Pi * 91.125 / 3 + (77 * 57 - k * 20.25) * 24;
  const TPartFigures& m16 = FindSamplePart("M16")->Figures;
  EXPECT_NEAR(m16.Volume, outside - inside + 144, 1e-9);
  // Skins: flat 3264, rods 116 pi R, corners 2 pi R², walls 24 round the
  // section's 232 + 2 pi R; the rim's ring less the 6 x 1.5 under the tap;
  // the tap's top, inner face, ends and underside beyond the wall.
  const auto skin = [](double r) { return 3264 + 116 * Pi * r + 2 * Pi * r * r + 24 * (232 + 2 * Pi * r); };
  EXPECT_NEAR(m16.Area, skin(6) + skin(4.5) + (80 * 60 - k * 36) - (77 * 57 - k * 20.25) - 9 + 24 + 36 + 36 + 48 + 15, 1e-9);
  EXPECT_NEAR(m16.UpperSideArea, skin(4.5), 1e-9);
  EXPECT_NEAR(m16.Thickness, 1.5, 1e-12);

  // M16b is M16 in B-spline faces alone: no plane, cylinder or ball is left,
  // the solid and its figures are M16's.
  const TopoDS_Shape m16b = ReadStep(SamplePath("M16b"));
  ASSERT_FALSE(m16b.IsNull());
  EXPECT_TRUE(BRepCheck_Analyzer(m16b).IsValid());
  EXPECT_EQ(Count(m16b, TopAbs_SOLID), 1);
  int splines = 0;
  for (TopExp_Explorer e(m16b, TopAbs_FACE); e.More(); e.Next())
    splines += BRepAdaptor_Surface(TopoDS::Face(e.Current())).GetType() == GeomAbs_BSplineSurface;
  EXPECT_EQ(splines, 41);
  const TMeasured m = Measure(m16b);
  EXPECT_EQ(m.Faces.Total, FindSamplePart("M16b")->Figures.Faces.Total);
  ExpectClose(m.Volume, m16.Volume, 1e-6, "volume");
  ExpectClose(m.Area, m16.Area, 1e-6, "area");
}

TEST(SheetParts, HandWorkedFiguresOfTheBentAndDrawnParts) {
  // Worked on paper from the dimensions, apart from the code.
  const TPartFigures& m4 = FindSamplePart("M4")->Figures;  // web 50 - 2 x 4, flanges 25 - 4, t 2, width 30
  EXPECT_NEAR(m4.Volume, (42 + 2 * 21 + 2 * Pi / 2 * 3) * 2 * 30, 1e-9);
  EXPECT_NEAR(m4.TopFaceArea, 42 * 30, 1e-9);
  EXPECT_NEAR(m4.BlankSize, 42 + 2 * 21 + 2 * Pi / 2 * (2 + 0.4 * 2), 1e-9);
  const TPartFigures& m5 = FindSamplePart("M5")->Figures;  // flanges 30 - 4, web 30 - 8
  EXPECT_NEAR(m5.Volume, (26 + 22 + 26 + 2 * Pi / 2 * 3) * 2 * 20, 1e-9);
  // Upper side: both flanges, the web, the outer arc of the first bend and
  // the inner arc of the second.
  EXPECT_NEAR(m5.UpperSideArea, (26 + 22 + 26 + Pi / 2 * 4 + Pi / 2 * 2) * 20, 1e-9);
  // The cup by Pappus: bottom disc r 17, quarter rings 3..4 about r 17 and
  // r 24, wall 20..21 for 13, flange 24..40.
  const TPartFigures& m10 = FindSamplePart("M10")->Figures;
  const double ringArea = Pi / 4 * (16 - 9), ringMoment = (64.0 - 27) / 3;
  const double cup = Pi * 17 * 17 + 2 * Pi * (17 * ringArea + ringMoment) + Pi * (21 * 21 - 20 * 20) * 13 +
                     2 * Pi * (24 * ringArea - ringMoment) + Pi * (40 * 40 - 24 * 24);
  EXPECT_NEAR(m10.Volume, cup, 1e-9 * cup);
  EXPECT_NEAR(m10.TopFaceArea, Pi * (40 * 40 - 24 * 24), 1e-9);
  EXPECT_NEAR(m10.OutlinePerimeter, 80 * Pi, 1e-9);
  const TPartFigures& m2 = FindSamplePart("M2")->Figures;
  // 100 x 50 less the corners, the hole r 5, the slot 12 x 8 + r 4, and the
  // notch (shoelace: 174).
  const double blank = 5000 - (4 - Pi) * 25 - Pi * 25 - (12 * 8 + Pi * 16) - 174;
  EXPECT_NEAR(m2.TopFaceArea, blank, 1e-9);
  EXPECT_NEAR(m2.CutLength, 300 - 40 + 10 * Pi - 23 + 13 + std::sqrt(160.0) + 10 + 10 * Pi + 24 + 8 * Pi, 1e-9);
}

void ExpectBoxOf(const TBox& b, const TBox& want, const std::string& what) {
  EXPECT_NEAR(b.XMin, want.XMin, 1e-9) << what;
  EXPECT_NEAR(b.YMin, want.YMin, 1e-9) << what;
  EXPECT_NEAR(b.ZMin, want.ZMin, 1e-9) << what;
  EXPECT_NEAR(b.XMax, want.XMax, 1e-9) << what;
  EXPECT_NEAR(b.YMax, want.YMax, 1e-9) << what;
  EXPECT_NEAR(b.ZMax, want.ZMax, 1e-9) << what;
}

TEST(SheetParts, HandWorkedFiguresOfTheUnbendAndFlatBlankSamples) {
  // M3u: flats 30 and 25 on the upper face, the concave bend R3 between
  // them, t 1.5, width 20; the outer bend is R4.5.
  const TPartFigures& m3u = FindSamplePart("M3u")->Figures;
  EXPECT_NEAR(m3u.Volume, (30 + 25 + Pi / 2 * 3.75) * 1.5 * 20, 1e-9);
  EXPECT_NEAR(m3u.BlankSize, 30 + 25 + Pi / 2 * (3 + 0.4 * 1.5), 1e-9);
  EXPECT_NEAR(m3u.BlankSize, 60.655, 5e-4);
  ExpectBoxOf(m3u.Box, {0, 0, -1.5, 34.5, 20, 28}, "M3u");
  const TPartFigures& m3uUpper = FindSamplePart("M3u-upper")->Figures;
  EXPECT_NEAR(m3uUpper.Area, (30 + 25 + Pi / 2 * 3) * 20, 1e-9);
  EXPECT_EQ(m3uUpper.Radii, (std::vector<double>{3}));
  ExpectBoxOf(m3uUpper.Box, {0, 0, 0, 33, 20, 28}, "M3u-upper");
  // M6 is M3 with four bend faces; M8 the top flange 36 and the quarter turn
  // R2..R4 about (4, 26).
  EXPECT_NEAR(FindSamplePart("M6")->Figures.Volume, (36 + 26 + Pi / 2 * 3) * 2 * 20, 1e-9);
  EXPECT_EQ(FindSamplePart("M6")->Figures.Faces.Cylindrical, 4);
  const TPartFigures& m8 = FindSamplePart("M8")->Figures;
  EXPECT_NEAR(m8.Volume, (36 + Pi / 2 * 3) * 2 * 20, 1e-9);
  ExpectBoxOf(m8.Box, {0, 0, 26, 40, 20, 30}, "M8");
  EXPECT_NEAR(FindSamplePart("M8-upper")->Figures.Area, (36 + Pi / 2 * 4) * 20, 1e-9);
  // M9: straight 16 on top across 50, the bend R2..R4, then 10 down on
  // y 0..20, nothing on y 20..30, 50 down on y 30..50.
  const TPartFigures& m9 = FindSamplePart("M9")->Figures;
  const double arc = Pi / 2 * 3;
  EXPECT_NEAR(m9.Volume, 2 * ((16 + arc) * 50 + 10 * 20 + 50 * 20), 1e-9);
  ExpectBoxOf(m9.Box, {0, 0, -24, 20, 50, 30}, "M9");
  const TPartFigures& m9Upper = FindSamplePart("M9-upper")->Figures;
  EXPECT_NEAR(m9Upper.Area, 16 * 50 + Pi / 2 * 4 * 50 + 10 * 20 + 50 * 20, 1e-9);
  EXPECT_NEAR(m9Upper.TopFaceArea, 800, 1e-9);
  // The tab alone is larger than the top flange and the short flange.
  EXPECT_GT(50 * 20, 16 * 50);
  // M10c: disc r15 and the wall 15 high.
  const TPartFigures& m10c = FindSamplePart("M10c")->Figures;
  EXPECT_NEAR(m10c.Area, Pi * 15 * 15 + 2 * Pi * 15 * 15, 1e-9);
  EXPECT_TRUE(m10c.BendRadii.empty());
  ExpectBoxOf(m10c.Box, {-15, -15, 0, 15, 15, 15}, "M10c");
  // M12b by Pappus about the core 54 x 34 with corners R5 (perimeter
  // 136 + 10 pi): the floor fillet (length 3 pi / 2, moment 9), the wall
  // from 3 to 12 at s = 3, the flange fillet about (6, 12) (3 pi / 2,
  // 9 pi - 9) and the flange from s = 6 to 13 on z = 15.
  const double p0 = 136 + 10 * Pi, a0 = 54 * 34 - (4 - Pi) * 25;
  const double length = 3 * Pi / 2 + 9 + 3 * Pi / 2 + 7, moment = 9 + 27 + 9 * Pi - 9 + (169 - 36) / 2.0;
  const TPartFigures& m12b = FindSamplePart("M12b")->Figures;
  EXPECT_NEAR(m12b.Area, a0 + p0 * length + 2 * Pi * moment, 1e-9);
  // The floor is larger than the flange, 80 x 60 R18 less 66 x 46 R11.
  EXPECT_NEAR(m12b.TopFaceArea, a0, 1e-9);
  EXPECT_LT(80 * 60 - (4 - Pi) * 18 * 18 - (66 * 46 - (4 - Pi) * 11 * 11), a0);
  ExpectBoxOf(m12b.Box, {-40, -30, 0, 40, 30, 15}, "M12b");
}

TEST(SheetParts, UpperShellsFaceTheOpenSide) {
  // Each shell's normals, sampled at the middle of every face, point where
  // the part is open: M3u's up and towards -X, the cups' into the cup.
  struct TCase {
    const char* Name;
    gp_Pnt Inside;  ///< a point on the open side, towards which every normal leans
  };
  for (const TCase& c : {TCase{"M3u-upper", gp_Pnt(20, 10, 20)}, TCase{"M10c", gp_Pnt(0, 0, 10)},
                         TCase{"M12b", gp_Pnt(0, 0, 100)}, TCase{"M9-upper", gp_Pnt(-10, 25, 40)}}) {
    const TopoDS_Shape shape = ReadStep(SamplePath(c.Name));
    ASSERT_FALSE(shape.IsNull()) << c.Name;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
      const TopoDS_Face face = TopoDS::Face(e.Current());
      BRepAdaptor_Surface surface(face);
      const double u = (surface.FirstUParameter() + surface.LastUParameter()) / 2;
      const double v = (surface.FirstVParameter() + surface.LastVParameter()) / 2;
      gp_Pnt p;
      gp_Vec du, dv;
      surface.D1(u, v, p, du, dv);
      gp_Vec n = du.Crossed(dv);
      if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
      EXPECT_GT(n.Dot(gp_Vec(p, c.Inside)), 0) << c.Name << " at " << p.X() << " " << p.Y() << " " << p.Z();
    }
  }
}

// --- the real parts of the shared folder -------------------------------------

/// A part as its README describes it. Flat parts list their blank area and
/// cut length (the largest planar face's area and its total edge length);
/// zero where the README gives none.
struct TSharedPart {
  const char* File;
  double Thickness;
  double Box[3];  ///< extents, ascending; a flat part's thickness-wise extent is not given (0)
  int Holes;      ///< holes in the largest planar face
  double BlankArea;
  double CutLength;
  std::vector<double> BendRadii;
  /// How far, relatively, the volume of a flat part may stray from blank
  /// area x thickness: half a percent, as the README says.
  double VolumeSlack = 0.005;
};

// Test names and reports show the part's file, not the parameter's bytes.
void PrintTo(const TSharedPart& part, std::ostream* os) { *os << part.File; }

const TSharedPart SharedParts[] = {
    {"ender3_m5_washer.step", 0.6, {0, 10.2, 10.2}, 1, 60.5, 48.4, {}},
    {"ender3_x_adjustment_block.step", 3.0, {0, 20, 46.7}, 3, 766.6, 168.3, {}},
    {"ender3_y_motor_holder.step", 3.0, {0, 52, 62}, 7, 1997.1, 366.5, {}},
    {"ender3_x_motor_bracket.step", 3.0, {0, 94.5, 109.8}, 10, 5918.9, 535.2, {}},
    // What stands out of the panel's sheet (it is 5 deep) adds 0.51 %.
    {"ender3_enclosure_top_panel.step", 0.8, {0, 113, 166}, 39, 18211.7, 1061.1, {}, 0.006},
    {"ender3_support_frame_bent.step", 1.5, {21, 43, 150}, 4, 0, 0, {0.002, 1.502}},
    {"ender3_e_motor_bracket_bent.step", 2.5, {53.5, 94.5, 96.5}, 5, 0, 0, {}},
    {"ender3_lcd_support_bent.step", 2.0, {92.9, 102, 105.4}, 2, 0, 0, {2}},
    // The README's 115.8 x 70.8 is the kernel's loose box, which the corner
    // tori and spheres swell by 0.82; the part spans 115 x 70.
    {"ender3_power_holder_filleted.step", 2.0, {56, 70, 115}, 0, 0, 0, {0.5}},
};

class SharedPart : public testing::TestWithParam<TSharedPart> {};

TEST_P(SharedPart, MatchesItsReadme) {
  ZV_NEED_SHARED_PARTS();
  const TSharedPart& c = GetParam();
  const TopoDS_Shape shape = ReadStep(std::string(ZV_SHARED_PARTS) + "/" + c.File);
  ASSERT_FALSE(shape.IsNull()) << c.File;
  ASSERT_EQ(Count(shape, TopAbs_SOLID), 1);
  EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());

  // The README rounds to a tenth.
  EXPECT_NEAR(Thickness(shape), c.Thickness, 0.01);
  const TMeasured m = Measure(shape);
  double x0, y0, z0, x1, y1, z1;
  m.Box.Get(x0, y0, z0, x1, y1, z1);
  double extents[3] = {x1 - x0, y1 - y0, z1 - z0};
  std::sort(extents, extents + 3);
  for (int i = 0; i < 3; ++i) {
    if (c.Box[i] > 0) {
      EXPECT_NEAR(extents[i], c.Box[i], 0.06) << "extent " << i;
    }
  }

  const TopoDS_Face largest = LargestPlanarFace(shape);
  EXPECT_EQ(Count(largest, TopAbs_WIRE) - 1, c.Holes);
  if (c.BlankArea > 0) {
    const double area = FaceArea(largest);
    EXPECT_NEAR(area, c.BlankArea, 0.06);
    double cut = 0;
    for (TopExp_Explorer e(largest, TopAbs_EDGE); e.More(); e.Next()) {
      GProp_GProps props;
      BRepGProp::LinearProperties(e.Current(), props);
      cut += props.Mass();
    }
    EXPECT_NEAR(cut, c.CutLength, 0.06);
    // Prismatic: the volume is the blank area times the thickness.
    EXPECT_NEAR(m.Volume, area * c.Thickness, c.VolumeSlack * m.Volume);
  }
  for (double r : c.BendRadii)
    EXPECT_TRUE(std::any_of(m.Radii.begin(), m.Radii.end(), [r](double x) { return std::abs(x - r) < 1e-3; })) << r;
}

INSTANTIATE_TEST_SUITE_P(Readme, SharedPart, testing::ValuesIn(SharedParts),
                         [](const testing::TestParamInfo<TSharedPart>& info) {
                           std::string name = info.param.File;
                           name = name.substr(0, name.find('.'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(SheetParts, WasherIsTheAnnulusOfItsReadme) {
  ZV_NEED_SHARED_PARTS();
  // OD 10.2, ID 5.2: area pi/4 (D² - d²), cut length pi (D + d).
  const TopoDS_Shape shape = ReadStep(std::string(ZV_SHARED_PARTS) + "/ender3_m5_washer.step");
  const TopoDS_Face largest = LargestPlanarFace(shape);
  EXPECT_NEAR(FaceArea(largest), Pi / 4 * (10.2 * 10.2 - 5.2 * 5.2), 1e-6);
  EXPECT_NEAR(Measure(shape).Volume, Pi / 4 * (10.2 * 10.2 - 5.2 * 5.2) * 0.6, 1e-6);
}

}  // namespace
