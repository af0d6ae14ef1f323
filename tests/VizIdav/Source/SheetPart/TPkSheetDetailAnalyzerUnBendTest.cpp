// Unbending on the upper shells of the bent sample parts, as the die's
// operations hand the analysed copy over: developed sizes, which part stays,
// steps, holes of the bend, and the failures.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>

#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KTestUtil.h"

#include "Service/P7K/DebugSaveP7K.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

using namespace SheetPartTest;

namespace {

constexpr Real Pi = std::numbers::pi;
/// M3 unrolled on its upper side: 36 + 26 and the outer bend R 4 on the
/// neutral layer 4 - 0.6 * 2. Its top flange runs from x = 4 to 40 on
/// z = 30, the other flange down x = 0 from z = 26.
const Real M3Length = 36 + 26 + Pi / 2 * 2.8;
const Real M3Left = 40 - M3Length;

/// A kernel modeler that counts its macros.
class TMacroModeler : public P7K::TModelerP7K
{
public:
  void drMacro3D(const Str& Name, Boolean) override { Macros.push_back(Name.toUtf8()); }
  void drEndMacro3D() override { ++Ends; }
  std::vector<std::string> Macros;
  Integer Ends = 0;
};

class UnBend : public BoundAnalyzerTest<TMacroModeler>
{
protected:
  /// The faces of one side of the sample (the upper one unless told) as one
  /// open shell carrying step 1, as the analysed copy does; its cylindrical
  /// faces in Bends.
  PkSolid* SideShell(const std::string& Name, TSColor Side = UpColor)
  {
    PkSolid* shell = SheetPartTest::SideShell(A, Name, Side, 1);
    if (!shell)
      return nullptr;
    Bends = RPArray<const PkFace>();
    for (std::size_t i = 0; i < shell->GetFacesCount(); ++i)
      if (shell->GetFace(i)->GetSurface().IsA() == st_CylinderSurface)
        Bends.Add(shell->GetFace(i));
    A.DetailThickness = 2;
    return shell;
  }
  RPArray<const PkFace> Bends;

  /// M7's upper side (kept in Shell) developed about the two faces of its
  /// bend R 4, which the hole splits, with K 0.4; null when the side or its
  /// two bend faces are not found.
  PkSolid* DevelopedM7(TBody& Shell)
  {
    Shell.Solid = SideShell("M7");
    if (!Shell.Solid)
      return nullptr;
    RPArray<const PkFace> bend;
    for (const PkFace* f : Bends)
      if (std::fabs(static_cast<const PkCylinderSurface&>(f->GetSurface()).GetRadius() - 4) < 1e-9)
        bend.Add(f);
    if (bend.Count() != 2u)
      return nullptr;
    return A.CreateUnBend(Shell.Solid, bend, 0.4, 0, true);
  }
};

TEST_F(UnBend, LBracketDevelopsOnTheLargerFlange)
{
  TBody shell(SideShell("M3"));
  ASSERT_TRUE(shell.Solid);
  ASSERT_EQ(Bends.Count(), 1u);
  p7ktest::TMessageLog log;
  TBody flat(A.CreateUnBend(shell.Solid, Bends, 0.4, 0, true));
  ASSERT_TRUE(flat.Solid);
  EXPECT_TRUE(log.Texts.empty());
  // The top flange (36 x 20 against 26 x 20) stays on z = 30; the rest
  // continues it flat.
  const TCube3D box = Box(flat.Solid);
  ExpectBox(box, M3Left, 0, 30, 40, 20, 30, 1e-6);
  EXPECT_NEAR(box.Max.x - box.Min.x, 66.398, 0.001);
  EXPECT_NEAR(CalculateArea(*flat.Solid), M3Length * 20, 0.05);
  EXPECT_EQ(flat->GetShell()->GetFacesCount(), 3u);
  TArrayOf<bool> steps;
  A.GetFaceAttrStep(flat.Solid, 1, steps);
  ASSERT_EQ(steps.Count, 3);
  for (Integer i = 0; i < steps.Count; ++i)
    EXPECT_TRUE(steps[i]) << i;
  Integer step = -1;
  EXPECT_TRUE(P7K::GetAttrInteger(flat.Solid, A.NameAttr_Step, step));
  EXPECT_EQ(step, 1);
  ASSERT_EQ(modeler.Macros.size(), 1u);
  EXPECT_EQ(modeler.Macros[0], "Разгиб");
  EXPECT_EQ(modeler.Ends, 1);
  ExpectBox(Box(shell.Solid), 0, 0, 0, 40, 20, 30, 1e-9);  // the input is untouched
}

TEST_F(UnBend, TheInnerSideDevelopsToTheSameLength)
{
  // The lower side of M3: the flange's face on z = 28, the concave bend R 2
  // (neutral layer 2 + 0.4 * 2) and the flange's face on x = 2.
  TBody shell(SideShell("M3", DnColor));
  ASSERT_TRUE(shell.Solid);
  ASSERT_EQ(Bends.Count(), 1u);
  TBody flat(A.CreateUnBend(shell.Solid, Bends, 0.4, 0, true));
  ASSERT_TRUE(flat.Solid);
  ExpectBox(Box(flat.Solid), M3Left, 0, 28, 40, 20, 28, 1e-6);
}

TEST_F(UnBend, TheSmallerFlangeStaysAndATurnBackLandsOnIt)
{
  TBody shell(SideShell("M3"));
  ASSERT_TRUE(shell.Solid);
  // The vertical flange on x = 0 (z 0 to 26) stays; the rest goes up from it.
  TBody moved(A.CreateUnBend(shell.Solid, Bends, 0.4, 0, false));
  ASSERT_TRUE(moved.Solid);
  ExpectBox(Box(moved.Solid), 0, 0, 0, 0, 20, M3Length, 1e-6);
  // Turned back by the whole bend: the flat body runs down the vertical flange.
  TBody turned(A.CreateUnBend(shell.Solid, Bends, 0.4, 90, true));
  ASSERT_TRUE(turned.Solid);
  ExpectBox(Box(turned.Solid), 0, 0, 0, 0, 20, M3Length, 1e-6);
}

TEST_F(UnBend, FacesThatAreNotBendsAreLeftOut)
{
  TBody shell(SideShell("M3"));
  ASSERT_TRUE(shell.Solid);
  RPArray<const PkFace> planes;
  for (std::size_t i = 0; i < shell->GetFacesCount(); ++i)
    if (shell->GetFace(i)->GetSurface().IsA() != st_CylinderSurface)
      planes.Add(shell->GetFace(i));
  RPArray<const PkFace> mixed;
  mixed.Add(planes[0]);
  mixed.Add(Bends[0]);
  TBody flat(A.CreateUnBend(shell.Solid, mixed, 0.4, 0, true));
  ASSERT_TRUE(flat.Solid);
  ExpectBox(Box(flat.Solid), M3Left, 0, 30, 40, 20, 30, 1e-6);
  EXPECT_EQ(A.CreateUnBend(shell.Solid, planes, 0.4, 0, true), nullptr);
  EXPECT_EQ(A.CreateUnBend(shell.Solid, RPArray<const PkFace>(), 0.4, 0, true), nullptr);
  EXPECT_EQ(A.CreateUnBend(nullptr, Bends, 0.4, 0, true), nullptr);
}

TEST_F(UnBend, AFailedStitchGivesNoBody)
{
  TBody shell(SideShell("M3"));
  ASSERT_TRUE(shell.Solid);
  p7ktest::TProbeKernel kernel;
  kernel.StitchThrows = true;
  modeler.SetKernel(&kernel);
  EXPECT_EQ(A.CreateUnBend(shell.Solid, Bends, 0.4, 0, true), nullptr);
  EXPECT_EQ(kernel.Stitches, 1);
  EXPECT_EQ(modeler.getSolid(), nullptr);
  EXPECT_EQ(modeler.Ends, 1);  // the macro is closed all the same
  modeler.SetKernel(nullptr);
}

TEST_F(UnBend, ABendSplitByAHoleUnrollsAsOne)
{
  // The hole d6 along the bisector reaches into both flanges and cuts the
  // upper bend face into two faces on one cylinder.
  TBody shell(nullptr);
  TBody flat(DevelopedM7(shell));
  ASSERT_TRUE(flat.Solid);
  ExpectBox(Box(flat.Solid), M3Left, 0, 30, 40, 20, 30, 1e-6);
  EXPECT_EQ(flat->GetFacesCount(), 4u);  // two patches and the two flanges
  // The hole's rim on the bend, |4 sin a| and the width offset within 3 for
  // a in [-45, 45] degrees, unrolled at the neutral radius 2.8: 2.8 times the
  // integral of 2 sqrt(9 - 16 sin^2 a), 21.145; the two notches it leaves in
  // the flanges (x^2 / 2 + w^2 < 9 beyond x = 4), 0.325 each. The rim is
  // drawn by chords, so a little less goes.
  EXPECT_NEAR(CalculateArea(*flat.Solid), M3Length * 20 - 21.145 - 2 * 0.325, 0.3);
}

TEST_F(UnBend, AHoleAcrossTheBendIsInTheOutlineOfTheDevelopedSide)
{
  // The outline the strip lays out, taken from the developed side of M7:
  // the blank's rectangle M3Length x 20, and the hole's rim inside it, 6
  // across the width about its middle (10 +- 3), and along the part the
  // bend's unrolled length 2.8 pi / 2 and the two notches in the flanges,
  // each sqrt(18) - 4 = 0.243 deep (x^2 / 2 + w^2 < 9 at w = 0).
  TBody shell(nullptr);
  TBody flat(DevelopedM7(shell));
  ASSERT_TRUE(flat.Solid);
  ASSERT_TRUE(A.LoadGeometry(flat.Solid, true));
  for (Integer i = 0; i < A.aDSurface.Count; ++i)
    A.aDSurface[i].Exluded = false;
  ASSERT_TRUE(A.GetBoundaryEdge(A.PlaceDetails));
  const TContour& outline = A.PlaceDetails.Detail;
  TRect2D all;
  outline.Rect(all);
  EXPECT_NEAR(all.RU.x - all.LD.x, M3Length, 1e-3);
  EXPECT_NEAR(all.RU.y - all.LD.y, 20, 1e-3);
  // The items off the rectangle are the hole's rim.
  Real rim = 0, outer = 0;
  TRect2D hole;
  Boolean any = false;
  for (Integer i = 0; i < outline.Count; ++i) {
    TRect2D r;
    outline[i]->Rect(r);
    const Boolean inner = r.LD.x > all.LD.x + 0.5 && r.RU.x < all.RU.x - 0.5 && r.LD.y > all.LD.y + 0.5 &&
                          r.RU.y < all.RU.y - 0.5;
    (inner ? rim : outer) += outline[i]->GetMetricLength();
    if (!inner)
      continue;
    if (!any)
      hole = r;
    hole.Add(r);
    any = true;
  }
  ASSERT_TRUE(any);
  EXPECT_NEAR(outer, 2 * (M3Length + 20), 1e-3);
  EXPECT_NEAR(hole.LD.y - all.LD.y, 7, 0.02);
  EXPECT_NEAR(hole.RU.y - all.LD.y, 13, 0.02);
  EXPECT_NEAR(hole.RU.x - hole.LD.x, Pi / 2 * 2.8 + 2 * (std::sqrt(18) - 4), 0.02);
  EXPECT_GT(rim, 2 * 6);
}

TEST_F(UnBend, AHoleAcrossTheBendStaysAHoleOfTheBlankOnTheStrip)
{
  // The strip laid out for the developed upper side of M7 (the hole's rim
  // inside the blank M3Length x 20, 21.795 of it: see above), its faces
  // split by the part's outline: at each shown step, on each side of the
  // sheet, the blank is one face with the hole's rim for its inner loop and
  // a face of its own fills the hole, as with any other hole of a blank.
  // A strip stored before splits by every edge of the developed faces: the
  // lines the bend was developed along cut the blank into the two flanges
  // and the bend's two patches beside the hole, none with a hole.
  TBody shell(nullptr);
  TBody flat(DevelopedM7(shell));
  ASSERT_TRUE(flat.Solid);
  ASSERT_TRUE(A.InitStrip(flat.Solid));
  const Integer steps = A.PlaceDetails.CountViewStep;
  ASSERT_GE(steps, 1);
  const Real blank = M3Length * 20 - 21.795;
  for (const Integer version : {TPkSheetDetailAnalyzer::VersionStripSplitByOutline - 1,
                                TPkSheetDetailAnalyzer::VersionStripSplitByOutline}) {
    SCOPED_TRACE(version);
    A.Version = version;
    TBody strip(A.CreateStrip(flat.Solid, true));
    ASSERT_TRUE(strip.Solid);
    Integer blanks = 0, holed = 0, fillers = 0;
    for (std::size_t i = 0; i < strip->GetFacesCount(); ++i) {
      const PkFace* f = strip->GetFace(i);
      const Real area = CalculateArea(*f);
      if (std::fabs(area - blank) < 0.3) {
        ++blanks;
        holed += f->GetLoopsCount() == 2 ? 1 : 0;
      }
      fillers += std::fabs(area - 21.795) < 0.3 ? 1 : 0;
    }
    const Boolean byOutline = version >= TPkSheetDetailAnalyzer::VersionStripSplitByOutline;
    EXPECT_EQ(blanks, byOutline ? 2 * steps : 0);
    EXPECT_EQ(holed, blanks);
    EXPECT_EQ(fillers, 2 * steps);
  }
}

TEST_F(UnBend, AHoleInTheBendIsCutOutOfItsPatch)
{
  // M3's upper shell with a hole d2 in the middle of the bend, projected
  // along the bisector onto the bend face.
  TBody shell(SideShell("M3"));
  ASSERT_TRUE(shell.Solid);
  ASSERT_EQ(Bends.Count(), 1u);
  const Real c = std::sqrt(0.5);
  const PkPlacement3D place(PkCartPoint3D(4 - 10 * c, 10, 26 + 10 * c), PkVector3D(c, 0, -c), true);
  modeler.drPlaneEskis(place, 0.0);
  modeler.drCircle(0, 0, 1, 1);
  const RPArray<PkContour> contours = modeler.drGetSketch(false);
  PArray<PkFace> faces(1, 1, false);  // the face stays the shell's
  faces.Add(const_cast<PkFace*>(Bends[0]));
  PkSolid* split = modeler.drSplit(shell.Solid, place, sv_Both, contours, faces, cm_Same);
  ASSERT_EQ(split, shell.Solid);
  // The disk goes; the bend keeps the hole.
  PkFaceShell* fs = shell->GetShell();
  const PkFace* disk = nullptr;
  for (std::size_t i = 0; i < fs->GetFacesCount(); ++i)
    if (fs->GetFace(i)->GetSurface().IsA() == st_CylinderSurface && CalculateArea(*fs->GetFace(i)) < 10)
      disk = fs->GetFace(i);
  ASSERT_TRUE(disk);
  ASSERT_TRUE(fs->DeleteFace(disk));
  RPArray<const PkFace> bend;
  for (std::size_t i = 0; i < fs->GetFacesCount(); ++i)
    if (fs->GetFace(i)->GetSurface().IsA() == st_CylinderSurface)
      bend.Add(fs->GetFace(i));
  ASSERT_EQ(bend.Count(), 1u);
  ASSERT_EQ(bend[0]->GetLoopsCount(), 2u);
  A.SetAttrStep(shell.Solid, 1);

  TBody flat(A.CreateUnBend(shell.Solid, bend, 0.4, 0, true));
  ASSERT_TRUE(flat.Solid);
  ExpectBox(Box(flat.Solid), M3Left, 0, 30, 40, 20, 30, 1e-6);
  Integer holed = 0;
  for (std::size_t i = 0; i < flat->GetFacesCount(); ++i)
    holed += flat->GetFace(i)->GetLoopsCount() == 2 ? 1 : 0;
  EXPECT_EQ(holed, 1);
  // The hole on the cylinder, (4 sin a)^2 + w^2 < 1, unrolled at the neutral
  // radius 2.8: 2.8 times the integral of 2 sqrt(1 - 16 sin^2 a), 2.217.
  // Its rim is drawn by ten chords (the least an edge gets), which leave
  // out up to 1 - 10 sin(36) / (2 pi) = 6.5% of it.
  const Real area = CalculateArea(*flat.Solid);
  EXPECT_NEAR(area, M3Length * 20 - 2.217 * (1 - 0.065), 0.02);
}

TEST_F(UnBend, ABendThatEndsTheBodyKeepsTheRestInPlace)
{
  // M3's upper shell without the flange on x = 0: the bend ends the body.
  TBody full(SideShell("M3"));
  ASSERT_TRUE(full.Solid);
  ASSERT_TRUE(A.LoadGeometry(full.Solid, false));
  TArrayOf<bool> keep(A.aDSurface.Count, 64);
  keep.Count = A.aDSurface.Count;
  for (Integer i = 0; i < keep.Count; ++i)
    keep[i] = !A.aDSurface[i].Gabaryt.EquEps(TCube3D(TPoint3D(0, 0, 0), TPoint3D(0, 20, 26)), 1e-6);
  TBody shell(A.drCopy(keep, false));
  ASSERT_TRUE(shell.Solid);
  ASSERT_EQ(shell->GetFacesCount(), 2u);
  A.SetAttrStep(shell.Solid, 1);
  RPArray<const PkFace> bend;
  for (std::size_t i = 0; i < shell->GetFacesCount(); ++i)
    if (shell->GetFace(i)->GetSurface().IsA() == st_CylinderSurface)
      bend.Add(shell->GetFace(i));
  ASSERT_EQ(bend.Count(), 1u);

  ASSERT_TRUE(A.LoadGeometry(shell.Solid, true));
  TArrayOf<TCylinder> CA;
  ASSERT_TRUE(A.InitFacesUnBend(bend, CA));
  TArrayOf<bool> FA, MA;
  Integer fixed = -2, moving = -2;
  ASSERT_TRUE(A.SeparateUnBend(CA, FA, MA, fixed, moving, nullptr));
  EXPECT_EQ(moving, -1);
  EXPECT_NE(fixed, CA[0].Index);
  for (Integer i = 0; i < MA.Count; ++i)
    EXPECT_FALSE(MA[i]);

  // The flange stays on z = 30 and the bend lies flat beyond x = 4, whichever
  // part is asked to stay.
  for (Boolean fixedPart : {true, false}) {
    TBody flat(A.CreateUnBend(shell.Solid, bend, 0.4, 0, fixedPart));
    ASSERT_TRUE(flat.Solid) << fixedPart;
    ExpectBox(Box(flat.Solid), 4 - Pi / 2 * 2.8, 0, 30, 40, 20, 30, 1e-6);
    EXPECT_NEAR(CalculateArea(*flat.Solid), (36 + Pi / 2 * 2.8) * 20, 0.05);
  }
}

TEST_F(UnBend, UChannelMovesOnlyTheFlangeBeyondTheBend)
{
  // Web 42 straight on z = 25 between the bend axes x = 4 and 46 (z = 21),
  // flanges of 21 straight down x = 0 and x = 50. Either bend moves its own
  // flange only (the web with the other side is larger).
  TBody shell(SideShell("M4"));
  ASSERT_TRUE(shell.Solid);
  ASSERT_EQ(Bends.Count(), 2u);
  const Real reach = Pi / 2 * 2.8 + 21;
  for (std::size_t b = 0; b < 2; ++b) {
    RPArray<const PkFace> bend;
    bend.Add(Bends[b]);
    TCylinder C;
    ASSERT_TRUE(C.Init(Bends[b]));
    const Boolean right = C.Origin.x > 25;
    TBody flat(A.CreateUnBend(shell.Solid, bend, 0.4, 0, true));
    ASSERT_TRUE(flat.Solid);
    if (right)
      ExpectBox(Box(flat.Solid), 0, 0, 0, 46 + reach, 30, 25, 1e-6);
    else
      ExpectBox(Box(flat.Solid), 4 - reach, 0, 0, 50, 30, 25, 1e-6);
  }
}

TEST_F(UnBend, DebugDumpsOnlyAtARaisedLevel)
{
  TBody shell(SideShell("M3"));
  ASSERT_TRUE(shell.Solid);
  p7ktest::TDumpDirectoryScope dir;
  {
    TBody flat(A.CreateUnBend(shell.Solid, Bends, 0.4, 0, true));
    ASSERT_TRUE(flat.Solid);
    EXPECT_FALSE(std::filesystem::exists(dir.Directory) && !std::filesystem::is_empty(dir.Directory));
  }
  p7ktest::TDebugLevelScope level(1);
  TDebugCapture trace;
  TBody flat(A.CreateUnBend(shell.Solid, Bends, 0.4, 0, true));
  ASSERT_TRUE(flat.Solid);
  // The unrolled points are traced, about one per mm of the bend's edges.
  Integer points = 0;
  for (const std::string& line : trace.Lines)
    points += line.rfind("Next point ", 0) == 0 ? 1 : 0;
  EXPECT_GE(points, 2 * 20 + 2 * 10);
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Directory))
    names.insert(e.path().filename().string());
  for (const char* want : {"Source.p7k", "MA.p7k", "FA.p7k", "Result.p7k"})
    EXPECT_TRUE(names.count(want)) << want;
  for (const std::string& n : names)
    EXPECT_EQ(n.find('\\'), std::string::npos) << n;
}

}  // namespace

