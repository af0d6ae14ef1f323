// Unbending sheet bent sharp: an inner radius of 0.002 under a sheet of 1.5,
// as some exports hand bends over. The generator's L-bracket of that kind,
// the same bracket with a corner of its flange cut off beside the bend (the
// bend's straight side then runs on past the flange), and the real support
// frame, a channel bent that way.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/SharedParts.h"
#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMeasure.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

using namespace SheetPartTest;

namespace {

constexpr Real Pi = std::numbers::pi;
constexpr Real T = 1.5;
/// The sharp bracket M3s: flanges 40 and 30 to the outer faces, width 20,
/// inner radius 0.002, so 40 - 1.502 and 30 - 1.502 of straight sheet and
/// the bend on the neutral layer (0.002 + 0.4 t) pi / 2, either side.
const Real SharpLength = 38.498 + 28.498 + (0.002 + 0.4 * T) * Pi / 2;

/// The cylindrical faces of a body about one axis, the bends of a body in
/// groups (axes within 1e-6 in direction, 1e-4 in place).
std::vector<RPArray<const PkFace>> Bends(const PkSolid& S)
{
  std::vector<RPArray<const PkFace>> groups;
  std::vector<TCylinder> axes;
  for (std::size_t i = 0; i < S.GetFacesCount(); ++i) {
    const PkFace* f = S.GetFace(i);
    TCylinder c;
    if (!c.Init(f))
      continue;
    std::size_t g = 0;
    for (; g < axes.size(); ++g) {
      const TVector3D& a = axes[g].AxleZ;
      const TVector3D& b = c.AxleZ;
      const TVector3D cross(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
      const TVector3D d(c.Origin.x - axes[g].Origin.x, c.Origin.y - axes[g].Origin.y, c.Origin.z - axes[g].Origin.z);
      const Real along = d.x * a.x + d.y * a.y + d.z * a.z;
      const TVector3D off(d.x - along * a.x, d.y - along * a.y, d.z - along * a.z);
      if (std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z) <= 1e-6 &&
          std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z) <= 1e-4)
        break;
    }
    if (g == axes.size()) {
      axes.push_back(c);
      groups.emplace_back();
    }
    groups[g].Add(f);
  }
  return groups;
}

class SharpBend : public BoundAnalyzerTest<>
{
protected:
  /// The body analysed as the part analysis does it (its thickness
  /// measured), at the version the unbending runs at.
  void Analyse(PkSolid* S)
  {
    ASSERT_TRUE(A.Analysis(S));
    A.Version = 97;
  }
  /// The body less the block over the rectangle (x0, y0) - (x1, y1) of XOY
  /// from z = -1 up 40; null when the cut fails.
  PkSolid* CutAway(PkSolid& S, Real x0, Real y0, Real x1, Real y1)
  {
    modeler.drPlaneEskis(zrapi::o3d_planeXOY, -1, 0, "");
    modeler.drRectAngle(x0, y0, x1, y1, 1);
    modeler.drBaseExtrusion(dtNormal, etBlind, 40, 0);
    TBody box(modeler.getSolid());
    modeler.setSolid(nullptr);
    PkSolid* cut = nullptr;
    PkBooleanFlags flags;
    if (!box.Solid || BooleanResult(S, cm_Copy, *box.Solid, cm_Copy,
                                    PkBooleanOperationParams(bo_Difference, flags, PkSNameMaker()), cut) != rt_Success)
      return nullptr;
    return cut;
  }
};

TEST_F(SharpBend, BothSidesUnrollToTheSameLength)
{
  // The upper side is the convex one (the neutral layer 0.6 t inside its
  // radius 1.502), the lower the concave one (0.4 t outside 0.002): 0.602
  // both ways. The top flange, the larger, keeps its place on z = 30, x 1.502
  // to 40, and its underside on z = 28.5.
  EXPECT_NEAR(SharpLength, 67.942, 5e-4);
  for (const TSColor side : {UpColor, DnColor}) {
    SCOPED_TRACE(side == UpColor ? "upper side" : "lower side");
    TBody shell(SideShell(A, "M3s", side, 1));
    ASSERT_TRUE(shell.Solid);
    const std::vector<RPArray<const PkFace>> bends = Bends(*shell.Solid);
    ASSERT_EQ(bends.size(), 1u);
    A.DetailThickness = T;
    TBody flat(A.CreateUnBend(shell.Solid, bends[0], 0.4, 0, true));
    ASSERT_TRUE(flat.Solid);
    const Real z = side == UpColor ? 30 : 28.5;
    ExpectBox(Box(flat.Solid), 40 - SharpLength, 0, z, 40, 20, z, 1e-3);
    EXPECT_NEAR(CalculateArea(*flat.Solid), SharpLength * 20, 0.05);
  }
}

TEST_F(SharpBend, TheBracketDevelopsFlatAndKeepsTheMiddleLayersVolume)
{
  TBody bracket(Sample("M3s"));
  ASSERT_TRUE(bracket.Solid);
  Analyse(bracket.Solid);
  EXPECT_NEAR(A.DetailThickness, T, 1e-9);
  const std::vector<RPArray<const PkFace>> bends = Bends(*bracket.Solid);
  ASSERT_EQ(bends.size(), 1u);
  ASSERT_EQ(bends[0].Count(), 2u);
  TBody flat(A.CreateUnBendBody(bracket.Solid, bends[0], 0.4, 0, true));
  ASSERT_TRUE(flat.Solid);
  EXPECT_TRUE(flat->IsClosed());
  ExpectBox(Box(flat.Solid), 40 - SharpLength, 0, 28.5, 40, 20, 30, 1e-3);
  // The bend loses (0.5 - 0.4) t of its middle layer's length.
  const Real volume = CalculateVolume(*bracket.Solid) - (0.5 - 0.4) * T * T * Pi / 2 * 20;
  EXPECT_NEAR(CalculateVolume(*flat.Solid), volume, 1e-4 * volume);
  EXPECT_NEAR(CalculateVolume(*flat.Solid), SharpLength * 20 * T, 1e-4 * volume);
}

TEST_F(SharpBend, AFlangeWhoseCornerIsCutOffBesideTheBendThickensWhole)
{
  // A notch 8.498 x 1.5 through the top flange at its corner beside the
  // bend (x 1.502 to 10, y 0 to 1.5): the bend's straight side meets the
  // flange for y 1.5 to 20 and the notch's wall before, so the bend's side
  // edge there touches the flange, which stays, at one vertex; the
  // developed bend's edge along the flange runs on free past the flange.
  TBody bracket(Sample("M3s"));
  ASSERT_TRUE(bracket.Solid);
  TBody notched(CutAway(*bracket.Solid, 1.502, -5, 10, 1.5));
  ASSERT_TRUE(notched.Solid);
  const Real notch = 8.498 * 1.5 * T;
  ASSERT_NEAR(CalculateVolume(*notched.Solid), CalculateVolume(*bracket.Solid) - notch, 1e-6);

  Analyse(notched.Solid);
  EXPECT_NEAR(A.DetailThickness, T, 1e-9);
  const std::vector<RPArray<const PkFace>> bends = Bends(*notched.Solid);
  ASSERT_EQ(bends.size(), 1u);
  TBody flat(A.CreateUnBendBody(notched.Solid, bends[0], 0.4, 0, true));
  ASSERT_TRUE(flat.Solid);
  EXPECT_TRUE(flat->IsClosed());
  ExpectBox(Box(flat.Solid), 40 - SharpLength, 0, 28.5, 40, 20, 30, 1e-3);
  const Real volume = SharpLength * 20 * T - notch;
  EXPECT_NEAR(CalculateVolume(*flat.Solid), volume, 1e-4 * volume);
}

/// The support frame turned as the part analysis turns it: the normal of its
/// largest planar face (the web's inner side) along +Z. The web then lies in
/// z 0 to 1.5 with the channel along -X (x -150 to 0), the flanges stand up
/// to z 10 on y -1.5 to 0 and 40 to 41.5, and the foot stands up to z 21 on
/// x -1.5 to 0.
void TurnTheFrame(TPkSheetDetailAnalyzer& A, PkSolid& Frame)
{
  const PkFace* largest = nullptr;
  for (std::size_t i = 0; i < Frame.GetFacesCount(); ++i) {
    const PkFace* f = Frame.GetFace(i);
    if (f->IsPlanar() && (!largest || CalculateArea(*f) > CalculateArea(*largest) + 1e-6))
      largest = f;
  }
  ASSERT_TRUE(largest);
  PkPlacement3D place;
  ASSERT_TRUE(largest->GetPlanePlacement(place));
  const PkVector3D n = place.GetAxisZ();
  A.Transform(&Frame, TVector3D(n.x, n.y, n.z), 0, true);
}

TEST_F(SharpBend, TheSupportFrameIsMeasuredAndDevelopedInTwoUnbendings)
{
  ZV_NEED_SHARED_PARTS();
  TBody frame(Shared("ender3_support_frame_bent.step"));
  ASSERT_TRUE(frame.Solid);
  TurnTheFrame(A, *frame.Solid);
  Analyse(frame.Solid);
  EXPECT_TRUE(A.ThicknessFound);
  EXPECT_NEAR(A.DetailThickness, T, 1e-6);

  // The bends: the faces about one axis holding the two radii 0.002 and
  // 1.502 (a hole's wall has one).
  const auto bendsOf = [](const PkSolid& S) {
    std::vector<RPArray<const PkFace>> bends;
    for (const RPArray<const PkFace>& g : Bends(S)) {
      bool inner = false, outer = false;
      for (const PkFace* f : g) {
        const Real r = PkSurfaceRadius(f->GetSurface());
        inner = inner || std::fabs(r - 0.002) < 1e-6;
        outer = outer || std::fabs(r - 1.502) < 1e-6;
      }
      if (inner && outer)
        bends.push_back(g);
    }
    return bends;
  };
  std::vector<RPArray<const PkFace>> bends = bendsOf(*frame.Solid);
  ASSERT_EQ(bends.size(), 2u);
  TBody once(A.CreateUnBendBody(frame.Solid, bends[0], 0.4, 0, true));
  ASSERT_TRUE(once.Solid);
  EXPECT_TRUE(once->IsClosed());
  bends = bendsOf(*once.Solid);
  ASSERT_EQ(bends.size(), 1u);
  TBody flat(A.CreateUnBendBody(once.Solid, bends[0], 0.4, 0, true));
  ASSERT_TRUE(flat.Solid);
  EXPECT_TRUE(flat->IsClosed());
  // Flat on the web's plane (z 0 to 1.5), as long as the channel up to the
  // foot's inner corner, as wide as the web and both flanges developed: the
  // web 43 and the flanges 10 to their outer faces, less 1.502 at each bend,
  // and two bends of (0.002 + 0.4 t) pi / 2.
  const TCube3D box = Box(flat.Solid);
  const Real width = 43 - 2 * 1.502 + 2 * (10 - 1.502) + 2 * (0.002 + 0.4 * T) * Pi / 2;
  EXPECT_NEAR(width, 58.883, 5e-4);
  ExpectBox(box, -150, 20 - width / 2, 0, -0.002, 20 + width / 2, T, 1e-3);
  // The sheet keeps its thickness everywhere: the volume is the top's area
  // times the thickness.
  Real top = 0;
  for (std::size_t i = 0; i < flat->GetFacesCount(); ++i) {
    const PkFace* f = flat->GetFace(i);
    PkPlacement3D p;
    PkCube b;
    f->GetGabarit(b);
    if (f->IsPlanar() && f->GetPlanePlacement(p) && std::fabs(p.GetAxisZ().z - 1) < 1e-9 && std::fabs(b.pmax.z - T) < 1e-6)
      top += CalculateArea(*f);
  }
  EXPECT_NEAR(CalculateVolume(*flat.Solid), top * T, 1e-4 * top * T);
}

/// The faces of one side of the analysed body flagged.
TArrayOf<bool> SideFlags(const TPkSheetDetailAnalyzer& A, TSColor Side)
{
  TArrayOf<bool> side(A.aDSurface.Count, 64);
  side.Count = A.aDSurface.Count;
  for (Integer i = 0; i < A.aDSurface.Count; ++i)
    side[i] = A.aDSurface[i].UTyp == Side;
  return side;
}

TEST_F(SharpBend, ASideStandsForTheWholePartOnlyWhenNoLegIsLeftOut)
{
  // The bracket M3s from either side: the bend's convex face (radius
  // 1.502, the metal inside it) on the upper side, its concave one (0.002,
  // the metal outside it, 0.002 * pi / 2 * 20 of area holding 1.5 * 1.502 *
  // pi / 2 * 20 of the corner's metal) on the lower side.
  TBody bracket(Sample("M3s"));
  ASSERT_TRUE(bracket.Solid);
  Analyse(bracket.Solid);
  EXPECT_TRUE(A.isWholeSheet(SideFlags(A, UpColor)));
  EXPECT_TRUE(A.isWholeSheet(SideFlags(A, DnColor)));

  // The support frame's marked sheet is the channel: its foot, bent off at
  // a sharp inner edge with no inner bend face, and joined to the flanges,
  // is left out, and holds about 12 % of the part.
  ZV_NEED_SHARED_PARTS();
  TBody frame(Shared("ender3_support_frame_bent.step"));
  ASSERT_TRUE(frame.Solid);
  TurnTheFrame(A, *frame.Solid);
  Analyse(frame.Solid);
  TArrayOf<bool> last;
  A.GetTStep(A.LastStep(), last);
  EXPECT_FALSE(A.isPlanarDetail(last));
  EXPECT_FALSE(A.isWholeSheet(last));

  // The channel with its foot's end cut off (x -10 up) is a whole sheet.
  TBody channel(CutAway(*frame.Solid, -10, -10, 10, 60));
  ASSERT_TRUE(channel.Solid);
  Analyse(channel.Solid);
  EXPECT_NEAR(A.DetailThickness, T, 1e-6);
  A.GetTStep(A.LastStep(), last);
  EXPECT_TRUE(A.isWholeSheet(last));
}

TEST_F(SharpBend, ABendWithASharpInnerEdgeDevelopsFromItsOuterFace)
{
  // The bracket of M3s bent with no inner radius at all: its legs' inner
  // faces meet at an edge, and the bend has one face, the outer one of
  // radius t about that edge. Legs 38.5 and 28.5 past the edge, width 20.
  // The neutral layer lies 0.4 t from the edge: developed, the bracket is
  // 38.5 + 28.5 + 0.4 t pi / 2 long, and it loses of the bend's quarter
  // disc pi t^2 / 4 what the neutral layer below the middle leaves out,
  // (0.5 - 0.4) t^2 pi / 2 per mm of width.
  modeler.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  modeler.drLine(0, 0, 0, 28.5, 1);
  modeler.drLine(0, 28.5, -T, 28.5, 1);
  modeler.drLine(-T, 28.5, -T, 0, 1);
  modeler.drArc(0, 0, T, -T, 0, 0, -T, 1, 1);
  modeler.drLine(0, -T, 38.5, -T, 1);
  modeler.drLine(38.5, -T, 38.5, 0, 1);
  modeler.drLine(38.5, 0, 0, 0, 1);
  modeler.drBaseExtrusion(dtNormal, etBlind, 20, 0);
  TBody bracket(modeler.getSolid());
  modeler.setSolid(nullptr);
  ASSERT_TRUE(bracket.Solid);
  const Real part = ((28.5 + 38.5) * T + Pi * T * T / 4) * 20;
  ASSERT_NEAR(CalculateVolume(*bracket.Solid), part, 1e-6 * part);

  // Drawn across XOY, the bracket's largest face up is its end: the
  // thickness is given as the part analysis measures it on the part laid flat.
  A.DetailThickness = T;
  const std::vector<RPArray<const PkFace>> bends = Bends(*bracket.Solid);
  ASSERT_EQ(bends.size(), 1u);
  ASSERT_EQ(bends[0].Count(), 1u);
  TBody flat(A.CreateUnBendBody(bracket.Solid, bends[0], 0.4, 0, true));
  ASSERT_TRUE(flat.Solid);
  EXPECT_TRUE(flat->IsClosed());
  const Real length = 38.5 + 28.5 + 0.4 * T * Pi / 2;
  EXPECT_NEAR(length, 67.94248, 1e-5);
  ExpectBox(Box(flat.Solid), 38.5 - length, -T, 0, 38.5, 0, 20, 1e-3);
  const Real volume = part - (0.5 - 0.4) * T * T * Pi / 2 * 20;
  EXPECT_NEAR(volume, length * T * 20, 1e-9 * volume);
  EXPECT_NEAR(CalculateVolume(*flat.Solid), volume, 1e-5 * volume);
}

}  // namespace
