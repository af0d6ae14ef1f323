// The companions' bodies and insertions: the buffer holder's stack and the
// spring ejector's spring, on the recording modeler and on the kernel.
#include "VizIdav/Source/Punch/PunchCompanions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <vector>

#include "Service/Core/TextBase.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/Source/Punch/TPuanson.h"
#include "tests/VizIdav/Source/Punch/PunchTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

using punchtest::DieStack;

/// The die stack bound and a die whose holder parts (35 to 39) and spring
/// ejector spring (47) are present.
class Companions : public testing::Test
{
protected:
  Companions()
  {
    Die.Values = DieStack();
    Die.Set = &Set;
    Model.SetDetails(Table, 60);
    for (Integer d : {35, 36, 37, 38, 39, 47})
      Model.SetExistDet(d, 1);
    Model.prFileName = "die/die-";
    SetControlModel(&Model);
    P7K::ADP.Clear(true);
    H.Set2(5, -5, 14, 0);
  }
  ~Companions() override
  {
    P7K::ADP.Clear(true);
    SetControlModel(nullptr);
    TextBase.Reset();
  }

  /// Three plain punches and a lower cutting punch with its cross-arm, on
  /// sheet 2 (pass 3 leaves out the plain ones).
  TCrossArm& CrossArm(TypeCrossArm Type)
  {
    Die.Values.DetailThickness = 2;
    for (Integer i = 0; i < 3; ++i)
      Set.Add(TPuanson());
    TPuanson P;
    P.pP = ppDn, P.tP = tpCut;
    P.Gabaryt = TCube3D(TPoint3D(0, 0, 0), TPoint3D(10, 10, 1));
    Set.Add(P);
    Set[3].AllocateMemory();
    TCrossArm& c = *Set[3].CrossArm();
    c.Type = Type;
    c.Radius = 20;
    c.dZ = 2.5;
    c.Evaluate();
    return c;
  }

  TPuansons Set{8, 8, 1};
  TPunchDieValues Die;
  TPunchDieBinding Binding{Die};
  TControlModel::dcDetail Table[60];
  TControlModel Model{"state", "help"};
  /// The holder of Set2 (5, -5, 14, 0): four rubbers, the rod at 19 along x,
  /// discs of radius 25, ejector 94 long, rod 161 long.
  THolder H;
};

/// (x, y, z) of each insertion of the detail, in order, with its suffix.
std::vector<std::vector<Real>> Inserted(const TRecordModeler& M, Integer Detail, Integer Suffix)
{
  std::vector<std::vector<Real>> at;
  for (const TDrawCall& c : M.Of(TDrawCall::kAddDetail))
    if (c.Ints[0] == Detail) {
      EXPECT_EQ(c.Ints[1], Suffix);
      EXPECT_EQ(c.Ints[2], 0) << "no Z reversal";
      at.push_back(c.Args);
    }
  return at;
}

}  // namespace

// The stack from -50 - 5 - 14 down: washer 6, rubbers squeezed to 16 with
// gaskets of 3 between them, the lower washer; the rod's flatted end 25
// above the stack's bottom less its length.
TEST_F(Companions, HolderStack)
{
  const THolder& h = H;
  TRecordModeler M;
  h.dr3D(M, 5, -5, -50, 2);
  using V = std::vector<std::vector<Real>>;
  EXPECT_EQ(Inserted(M, 39, 2), (V{{5, -5, -69}}));
  EXPECT_EQ(Inserted(M, 36, 2), (V{{5, -5, -69}, {5, -5, -148}}));
  EXPECT_EQ(Inserted(M, 37, 2), (V{{5, -5, -75}, {5, -5, -94}, {5, -5, -113}, {5, -5, -132}}));
  EXPECT_EQ(Inserted(M, 38, 2), (V{{5, -5, -91}, {5, -5, -110}, {5, -5, -129}}));
  EXPECT_EQ(Inserted(M, 35, 2), (V{{24, -5, -18}, {-14, -5, -18}}));
  // a second ejector only when offset
  ASSERT_EQ(M.Count(TDrawCall::kAddDetailIf), 1);
  const TDrawCall second = M.Of(TDrawCall::kAddDetailIf)[0];
  EXPECT_EQ(second.Args, (std::vector<Real>{5, -5, -69}));
  EXPECT_EQ(second.Ints, (std::vector<Integer>{39, 2, 0, 0}));
  EXPECT_EQ(h.RubberThickness, 20);
  // bodies in the order ejector, rod, washer, rubber, gasket
  std::vector<Integer> built;
  for (const TDrawCall& c : M.Of(TDrawCall::kCreate3DNewPartPlane))
    built.push_back(c.Ints[0]);
  EXPECT_EQ(built, (std::vector<Integer>{39, 35, 36, 37, 38}));
}

TEST_F(Companions, HolderOffsetEjectorAndSingleRubber)
{
  THolder& h = H;
  h.OustDX = 10;
  h.RodDX = 0;
  h.RodDY = 0;
  h.CountRubber = 0;  // counts as one ring
  h.Evaluate();
  EXPECT_EQ(h.CountRubber, 0) << "the stored count stays";
  TRecordModeler M;
  h.dr3D(M, 0, 0, 0, 1);
  const TDrawCall second = M.Of(TDrawCall::kAddDetailIf)[0];
  EXPECT_EQ(second.Args, (std::vector<Real>{-10, 0, -19}));
  EXPECT_EQ(second.Ints[2], 1) << "inserted";
  EXPECT_EQ(Inserted(M, 37, 1).size(), 1u);
  EXPECT_TRUE(Inserted(M, 38, 1).empty());
  // washer at -19, rubber -25 to -41, lower washer -41 to -47
  using V = std::vector<std::vector<Real>>;
  EXPECT_EQ(Inserted(M, 36, 1), (V{{0, 0, -19}, {0, 0, -41}}));
  EXPECT_EQ(Inserted(M, 35, 1), (V{{0, 0, -47 + h.x71 - 25}})) << "one rod on the axis";
}

// The washer: a disc of radius 25, 6 thick, 1 x 45 chamfers on both outer
// edges and two holes of radius 4.5 at x = +-19.
TEST_F(Companions, HolderWasherBody)
{
  const THolder& h = H;
  p7ktest::TReleasingModeler K;
  h.dr3D_Washer(K, 2);
  const PkSolid* body = P7K::ADP.PfA(36, 2, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  const double chamfer = 2 * M_PI * (25 - 1.0 / 3) * 0.5;
  const double volume = M_PI * 625 * 6 - 2 * chamfer - 2 * M_PI * 4.5 * 4.5 * 6;
  EXPECT_NEAR(volume, 10862.6, 0.1);
  EXPECT_NEAR(CalculateVolume(*body), volume, volume * 1e-3);
  PkCube box;
  body->GetGabarit(box);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 6, 1e-6);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 50, 1e-6);
}

// The rod: 161 long and 8 across, the two flats leave 4 across over 8.
TEST_F(Companions, HolderRodBody)
{
  const THolder& h = H;
  p7ktest::TReleasingModeler K;
  h.dr3D_Rod(K, 2);
  const PkSolid* body = P7K::ADP.PfA(35, 2, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  PkCube box;
  body->GetGabarit(box);
  EXPECT_NEAR(box.pmin.z, -161, 1e-6);
  EXPECT_NEAR(box.pmax.z, 0, 1e-6);
  EXPECT_NEAR(box.pmax.y - box.pmin.y, 8, 1e-6);
  // the flats take off two segments of the 8 circle beyond x = +-2 over 8
  const double seg = 16 * std::acos(0.5) - 2 * std::sqrt(12);
  const double whole = M_PI * 16 * 161;
  const double volume = CalculateVolume(*body);
  EXPECT_LT(volume, whole - 2 * seg * 8 + 1);  // the chamfers take a little more
  EXPECT_GT(volume, whole - 2 * seg * 8 - 2 * M_PI * 16 * 2);
  // the flats at the flatted end, the one the holder screws into the base
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(3, 0, -4)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(1.9, 0, -4)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(3, 0, -12)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 3.5, -4)), pl_Inside) << "round across the flats";
}

TEST_F(Companions, HolderEjectorBody)
{
  const THolder& h = H;
  p7ktest::TReleasingModeler K;
  h.dr3D_Oust(K, 2);
  const PkSolid* body = P7K::ADP.PfA(39, 2, 0);
  ASSERT_TRUE(body);
  PkCube box;
  body->GetGabarit(box);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 94, 1e-6);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 12, 1e-6) << "the collar";
  // collar radius 6, 5 high, shank radius 5 (chamfers aside)
  const double volume = CalculateVolume(*body);
  EXPECT_LT(volume, M_PI * (36 * 5 + 25 * 89));
  EXPECT_GT(volume, M_PI * (36 * 5 + 25 * 89) - 2 * M_PI * 6);
}

// The default spring ejector: the spring 10 across with a wire of 2 and 20
// high, a part file of its own for each copy, inserted at dZ below and W[5]
// higher above.
TEST_F(Companions, SpringEjector)
{
  TPuanson P;
  P.pP = ppDn;
  P.W[5] = 30;
  const TSpringOust s(P);
  TRecordModeler M;
  s.dr3D(M, 3, 4, -50, 6);
  ASSERT_EQ(M.Count(TDrawCall::kCreate3D), 1);
  const TDrawCall create = M.Of(TDrawCall::kCreate3D)[0];
  EXPECT_EQ(create.Texts[0], Model.sfDetail3D(47, 6));
  EXPECT_EQ(create.Texts[1], Str("Пружина-  10.00*   2.00")) << "the wire taken whole";
  EXPECT_EQ(M.Of(TDrawCall::kCutExtrusion)[0].Args[0], 20) << "ground across 2 D";
  const std::vector<TDrawCall> sets = M.Of(TDrawCall::kSet);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].Texts, (std::vector<TString>{"Пружина-  10.00*  20.00", "", "Пружина толкателя"}));
  EXPECT_EQ(sets[1].Ints.back(), 25);
  using V = std::vector<std::vector<Real>>;
  EXPECT_EQ(Inserted(M, 47, 6), (V{{3, 4, -50}}));

  P.pP = ppUp;
  Model.SetExistDet(47, 0);
  M.Clear();
  s.dr3D(M, 3, 4, -50, 6);
  EXPECT_EQ(M.Count(TDrawCall::kCreate3D), 0) << "no part without the detail";
  EXPECT_EQ(Inserted(M, 47, 6), (V{{3, 4, -20}}));
}

// The gasket's sheet: the view at (0, -4), the dimensioned side, the end
// view 25 + 50 + 3 along, the hardness and tolerance lines.
TEST_F(Companions, HolderGasketSheet)
{
  TRecordModeler M;
  H.dr2D_Gasket(M);
  ASSERT_EQ(M.Count(TDrawCall::kLeafStampView1), 1);
  const TDrawCall open = M.Of(TDrawCall::kLeafStampView1)[0];
  EXPECT_EQ(open.Args, (std::vector<Real>{0, -4}));
  EXPECT_EQ(open.Ints[0], 38);
  const std::vector<TDrawCall> placed = M.Of(TDrawCall::kMtr);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].Args, (std::vector<Real>{0, 0, 0, 1}));
  EXPECT_EQ(placed[1].Args, (std::vector<Real>{78, 0, 0, 1}));
  std::vector<Real> values;
  for (const TDrawCall& d : M.Of(TDrawCall::kDimL))
    values.push_back(d.Args[0]);
  EXPECT_EQ(values, (std::vector<Real>{1, 50, 3}));
  const std::vector<TDrawCall> signs = M.Of(TDrawCall::kRough);
  ASSERT_EQ(signs.size(), 2u);
  EXPECT_EQ(signs[0].Args, (std::vector<Real>{0, -20, 180}));
  EXPECT_EQ(signs[1].Args, (std::vector<Real>{3, -10, 0}));
  EXPECT_EQ(signs[0].Texts[0], Str("1,6"));
  // the disc, its chamfer circle and the two rod holes at +-19
  std::vector<std::vector<Real>> circles;
  for (const TDrawCall& c : M.Of(TDrawCall::kCircle))
    circles.push_back(c.Args);
  EXPECT_EQ(circles.size(), 4u);
  const TDrawCall close = M.Calls.back();
  ASSERT_EQ(close.Kind, TDrawCall::kCloseViewTDemCloseLeaf);
  EXPECT_EQ(close.Texts[0], Str(" 30...34 HRCэ"));
  EXPECT_EQ(close.Texts[1], Str(" Неуказанные предельные отклонения по H14, h14, Js14"));

  M.Clear();
  M.Answer = false;
  H.dr2D_Gasket(M);
  EXPECT_EQ(M.Count(TDrawCall::kLine), 0) << "nothing drawn on a sheet that did not open";
}

// A round cross-arm under entry 3 of the set: the buffer, the ejector detail
// and both pins at the level with the owner's index, the plate and its push
// rod 27.5 + 6 higher with the punch's copy.
TEST_F(Companions, CrossArmStack)
{
  const TCrossArm& c = CrossArm(caTypicalCircle);
  ASSERT_EQ(c.LenMove, 4.5);
  ASSERT_EQ(c.OustLen, 27.5);
  TRecordModeler M;
  c.dr3D(M, 0, 0, -40, 5);
  EXPECT_EQ(c.IPearentPuanson, 3);
  using V = std::vector<std::vector<Real>>;
  EXPECT_EQ(Inserted(M, 44, 3), (V{{0, 0, -40}}));
  EXPECT_EQ(Inserted(M, 45, 3), (V{{0, 0, -40}}));
  EXPECT_EQ(Inserted(M, 43, 3), (V{{0, 0, -40}, {0, 0, -40}})) << "both pins even without an offset";
  EXPECT_EQ(Inserted(M, 42, 5), (V{{0, 0, -6.5}}));
  EXPECT_EQ(Inserted(M, 41, 5), (V{{0, 0, -6.5}}));
  std::vector<Integer> built;
  for (const TDrawCall& k : M.Of(TDrawCall::kCreate3DNewPartPlane))
    built.push_back(k.Ints[0]);
  EXPECT_EQ(built, (std::vector<Integer>{41, 42, 43, 44, 45}));
  EXPECT_TRUE(Set[3].InSocket) << "the ejector detail places its punch";
  EXPECT_EQ(M.Count(TDrawCall::kMacro3D), 0) << "no upper punch over it";
}

// On sheet 1.5 the rubber buffer (9) is built 7.5 high and the ejector
// detail sits that much lower; the stored thickness stays.
TEST_F(Companions, CrossArmRubberBuffer)
{
  Die.Values.DetailThickness = 1.5;
  TCrossArm& c = CrossArm(caRubber);
  Die.Values.DetailThickness = 1.5;
  c.Evaluate();
  ASSERT_EQ(c.BuferThickness, 9);
  TRecordModeler M;
  c.dr3D(M, 0, 0, -40, 5);
  EXPECT_EQ(Inserted(M, 45, 3), (std::vector<std::vector<Real>>{{0, 0, -47.5}}));
  const std::vector<TDrawCall> ext = M.Of(TDrawCall::kBaseExtrusion);
  ASSERT_GE(ext.size(), 2u);
  EXPECT_EQ(ext[0].Args[0], 6) << "the rubber kind's plate extrudes no curve";
  EXPECT_EQ(ext[1].Args[0], 7.5);
  EXPECT_EQ(c.BuferThickness, 9);

  // Given the level of the blank on the lower punch when the die is closed
  // (-60), the ejector detail reaches from under the buffer down to it.
  TRecordModeler F;
  c.dr3D(F, 0, 0, -40, 5, -60);
  EXPECT_EQ(Inserted(F, 45, 3), (std::vector<std::vector<Real>>{{0, 0, -47.5}}));
  const std::vector<TDrawCall> own = F.Of(TDrawCall::kBaseExtrusion);
  EXPECT_TRUE(std::any_of(own.begin(), own.end(), [](const TDrawCall& k) { return k.Args[0] == 12.5; }));
}

TEST_F(Companions, CrossArmPlates)
{
  TCrossArm& c = CrossArm(caTypicalRect);
  c.RX = 40, c.RY = 20, c.RA = 30;
  TRecordModeler M;
  c.IPearentPuanson = 3;
  c.dr3D_CrossArm(M);
  ASSERT_EQ(M.Count(TDrawCall::kMtr), 1);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{0, 0, 30, 1}));
  EXPECT_EQ(M.Count(TDrawCall::kLine), 4);
  M.Clear();
  c.Type = caRubber;
  c.dr3D_CrossArm(M);
  EXPECT_EQ(M.Count(TDrawCall::kLine) + M.Count(TDrawCall::kCircle), 0);
  c.IPearentPuanson = 8;
  M.Clear();
  c.dr3D_CrossArm(M);
  EXPECT_TRUE(M.Calls.empty()) << "no owner in the set";

  // the round plate on the kernel: pi 20^2 6
  c.Type = caTypicalCircle;
  c.IPearentPuanson = 3;
  Model.SetExistDet(42, 1);
  p7ktest::TReleasingModeler K;
  c.dr3D_CrossArm(K);
  const PkSolid* body = P7K::ADP.PfA(42, 3, 0);
  ASSERT_TRUE(body);
  EXPECT_NEAR(CalculateVolume(*body), 7539.82, 7.5);
}

// An upper punch over the owner: a circular seating opens its W[21] circle,
// another its outline, inside one macro group, through the whole buffer
// (10 high) downwards from its top face.
TEST_F(Companions, CrossArmOpeningsForUpperPunches)
{
  TCrossArm& c = CrossArm(caTypicalCircle);
  TPuanson Q;
  Q.pP = ppUp;
  Q.tTB = TTechnologicalBase::tiCircle;
  Q.Pxc = 5, Q.Pyc = 6, Q.W[21] = 3;
  Q.Gabaryt = TCube3D(TPoint3D(5, 5, 0), TPoint3D(20, 20, 1));
  Set.Add(Q);
  TPuanson far = Q;
  far.Gabaryt = TCube3D(TPoint3D(50, 50, 0), TPoint3D(60, 60, 1));
  Set.Add(far);
  c.IPearentPuanson = 3;
  TRecordModeler M;
  c.dr3D_BuferOustDetail(M, 10);
  ASSERT_EQ(M.Count(TDrawCall::kMacro3D), 1);
  EXPECT_EQ(M.Of(TDrawCall::kMacro3D)[0].Texts[0], Str("Фиксирующие окна пуансонов"));
  EXPECT_EQ(M.Count(TDrawCall::kEndMacro3D), 1);
  bool found = false;
  for (const TDrawCall& k : M.Of(TDrawCall::kCircle))
    found = found || k.Args == std::vector<Real>{5, 6, 3};
  EXPECT_TRUE(found);
  ASSERT_EQ(M.Count(TDrawCall::kCutExtrusion), 1) << "the far punch opens nothing";
  EXPECT_EQ(M.Of(TDrawCall::kCutExtrusion)[0].Args[0], 10);
  EXPECT_EQ(M.Of(TDrawCall::kCutExtrusion)[0].Ints[0], dtReverse);
}

// The push rod's sheet with its three dimensions.
TEST_F(Companions, CrossArmPushRodSheet)
{
  TCrossArm c;
  TRecordModeler M;
  c.dr2D_OustCrossArm(M);
  ASSERT_EQ(M.Count(TDrawCall::kLeafStampView1), 1);
  EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Args, (std::vector<Real>{0, -4}));
  EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Ints[0], 41);
  const std::vector<TDrawCall> dims = M.Of(TDrawCall::kDimL);
  ASSERT_EQ(dims.size(), 3u);
  // the value and the two points, last in the record
  const auto ends = [](const TDrawCall& d) {
    return std::vector<Real>{d.Args[0], d.Args[d.Args.size() - 4], d.Args[d.Args.size() - 3],
                             d.Args[d.Args.size() - 2], d.Args.back()};
  };
  EXPECT_EQ(ends(dims[0]), (std::vector<Real>{8, 99, -4, 99, 4}));
  EXPECT_EQ(dims[0].Texts[1], Str("&02"));
  EXPECT_EQ(dims[0].Texts[3], Str("h12"));
  EXPECT_EQ(ends(dims[1]), (std::vector<Real>{100, 0, -3, 100, -3}));
  EXPECT_EQ(dims[1].Texts[3], Str("h6"));
  EXPECT_EQ(ends(dims[2]), (std::vector<Real>{1, 99, 4, 100, 3}));
  EXPECT_EQ(dims[2].Texts[3], Str("&04~45&01"));
  EXPECT_EQ(M.Calls.back().Texts[0], Str(" 30...34 HRCэ"));
}

// The rod's sheet: the dimensioned side with its thread, flats and length,
// the end view 8 x 4 below with the width across the flats.
TEST_F(Companions, HolderRodSheet)
{
  TRecordModeler M;
  H.dr2D_Rod(M);
  ASSERT_EQ(M.Count(TDrawCall::kLeafStampView1), 1);
  EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Args, (std::vector<Real>{0, -4}));
  const std::vector<TDrawCall> placed = M.Of(TDrawCall::kMtr);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[1].Args, (std::vector<Real>{4, -32, 0, 1}));
  std::vector<Real> values;
  for (const TDrawCall& d : M.Of(TDrawCall::kDimL))
    values.push_back(d.Args[0]);
  EXPECT_EQ(values, (std::vector<Real>{8, 8, 25, 30, 161, 2, 4}));
  EXPECT_EQ(M.Calls.back().Texts[0], Str(" Неуказанные предельные отклонения по H14, h14, Js14"));
}
