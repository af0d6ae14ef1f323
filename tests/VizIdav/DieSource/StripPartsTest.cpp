// The strip parts' own sizes and records: the step knife's hand-over from the
// strip layout, its sizes by standard and keep-out test, the guide rails, the
// shank, the step fixing, the guide pins and the first-step stop.
#include <gtest/gtest.h>

#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Detail/Protector.h"
#include "Service/Geom2D/Contour.h"
#include "Service/Geom2D/Elements.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"

namespace {

using namespace ArraysParameter;

/// Every case starts from the die model at start-up, with no knife present.
class StripParts : public ::testing::Test
{
protected:
  // TearDown calls this as well, so the globals a case has changed are reset both before the next
  // case and after the last one. The two knives are cleared after InstallDieControlModel, so a
  // case that needs one must set its flag or count itself.
  void SetUp() override
  {
    ResetDieModel();
    InstallDieControlModel();
    DieControlModel.SetExistDet(dsNizPravyj, 0);
    DieControlModel.SetExistDet(dsNizLivyj, 0);
  }
  void TearDown() override { SetUp(); }
};

/// Hands what W wrote to a reader as a stored block of the version.
void Reread(TKmfData& W, TKmfData& R, Integer Version)
{
  // The version is set by hand after the bytes are loaded. That lets a case write an old layout
  // field by field and have it read under the old number.
  std::vector<Byte> block;
  W.to(block);
  R.from(block);
  R.SetVersion(Version);
}

/// The bytes D's record takes.
std::int64_t RecordBytes(const TDetail& D)
{
  // Taking the difference counts only what D wrote, whatever size a new writer already reports.
  TKmfData w;
  const UInteger before = w.SizeData();
  D.toStream(w);
  return std::int64_t(w.SizeData() - before);
}

/// The strip layout of a die with a right knife of standard 4 cutting 2 mm.
void KnifeLayout(TPlaceDetails& L, Integer Gaps)
{
  // Type 1 and the right-knife bit in Gaps are what let the knife through; the refusal cases below
  // change one or the other.
  L.Type = 1;
  L.UnionGaps = Gaps;
  L.StepKnifeCut = 2;
  L.StepKnifeType = 4;
  L.StepKnifedStep = 1;
  L.DieStep = 25;
  L.MinX = -5;
  L.MinY = -20;
  L.MaxY = 30;
  L.DeltaY = 3;
}

/// The die stack the knife's heights are taken from.
void KnifeStack()
{
  // These globals must be set before the knife is evaluated, since its heights are sums over them.
  // Y[11] and Y[12] are the inputs from which Y[35] and Y[34] are expected.
  StampPuansonUpThickness = 10;
  Bufer.UpThickness = 20;
  Slab.UpThickness = 0;
  SlabPress.Thickness = 18;
  StampAirStratumThickness = 20;
  DetailThickness = 1.5;
  PlaneDirect.Thickness = 5;
  Y[11] = 30;
  Y[12] = 12;
}

}  // namespace

// ---- Step knife ------------------------------------------------------------------------------

TEST_F(StripParts, KnifeHandOverFromTheStripLayout)
{
  KnifeStack();
  TPlaceDetails layout;
  KnifeLayout(layout, TPlaceDetails::mStepKnifeRight);
  // This one call is expected to do everything: set the knife's count and flags, copy the layout
  // into DieCfg, place the window and work out the sizes. No separate Evaluate follows, yet the
  // heights are checked below.
  StepKnife.PreEvaluate(layout);

  EXPECT_EQ(DieControlModel.NumberDet(dsNizPravyj), 200);
  EXPECT_FALSE(DieControlModel.ExistDetail(dsNizLivyj));
  EXPECT_TRUE(vStepKnife);
  EXPECT_FALSE(vTwoStepKnife);
  EXPECT_EQ(DieCfg.PlaceDetails.DieStep, 25);
  EXPECT_EQ(DieCfg.PlaceDetails.UnionGaps, 2);
  EXPECT_EQ(DieCfg.PlaceDetails.Type.Value(), 1);
  const TDieStepKnife& k = StepKnife;
  EXPECT_EQ(k.Cut, 2);
  EXPECT_EQ(k.Type.Value(), 4);
  EXPECT_EQ(k.Width, 8);
  // The step matches the window's extent in y, 15 - (-10) = 25, which is also the layout's
  // DieStep.
  EXPECT_EQ(k.Step, 25);
  EXPECT_EQ(k.dStep.Value(), 1);
  EXPECT_EQ(k.LD.x, -15);
  EXPECT_EQ(k.LD.y, -10);
  EXPECT_EQ(k.RU.x, 31);
  EXPECT_EQ(k.RU.y, 15);
  EXPECT_EQ(X[26], 15);
  EXPECT_EQ(X[27], -10);
  EXPECT_EQ(Y[26], 8);
  EXPECT_EQ(Y[27], 2);
  // With only the right knife Y[34] is Y[12] unchanged, while Y[35] is Y[11] less the cut, 30 - 2
  // = 28.
  EXPECT_EQ(Y[34], 12);
  EXPECT_EQ(Y[35], 28);
  EXPECT_EQ(X[76], 15);
  EXPECT_EQ(Y[21], 0);
  EXPECT_EQ(Y[23], 0);
  EXPECT_EQ(Y[43], 0);
  EXPECT_EQ(k.Z28, 5);
  EXPECT_EQ(k.X28, 31);
  EXPECT_EQ(k.X83, 2);
  EXPECT_EQ(k.Y30, 4);
  EXPECT_EQ(k.Y29, 8);
  EXPECT_EQ(k.X29, 0);
  // 10 + 20 + 0 + 18 + 20 + 2 - 1.5, then 4 and the rails under the stripper.
  EXPECT_DOUBLE_EQ(k.HeightCut, 68.5);
  EXPECT_DOUBLE_EQ(k.Height, 77.5);
}

// The second knife changes one side only. Y[34] now loses the cut too, 12 - 2 = 10, and Y[35]
// stays at the 28 of the single knife.
TEST_F(StripParts, KnivesOnBothSides)
{
  KnifeStack();
  TPlaceDetails layout;
  KnifeLayout(layout, TPlaceDetails::mStepKnifeRight | TPlaceDetails::mStepKnifeLeft);
  StepKnife.PreEvaluate(layout);
  EXPECT_EQ(DieControlModel.NumberDet(dsNizPravyj), 200);
  EXPECT_EQ(DieControlModel.NumberDet(dsNizLivyj), 200);
  EXPECT_TRUE(vTwoStepKnife);
  EXPECT_EQ(Y[34], 10);  // Y12 less the cut
  EXPECT_EQ(Y[35], 28);
}

TEST_F(StripParts, NoKnifeFromALayoutWithoutTheRightKnife)
{
  // The first case lacks the right-knife bit. The second has it, since 3 includes 2, and is
  // refused for its Type 0 instead.
  struct {
    const char* Case;
    int Type;
    Integer Gaps;
  } cases[] = {{"left knife only", 1, TPlaceDetails::mStepKnifeLeft}, {"blanks", 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // The fixture resets only between tests, so each pass resets for itself; otherwise the first
    // pass would leave its marks for the second.
    SetUp();
    // The 5, 7 and 11 are marks set before the call. A refused layout must clear the knife's count
    // but leave the old cut and the stored layout as they were.
    DieControlModel.SetExistDet(dsNizPravyj, 5);
    StepKnife.Cut = 7;
    DieCfg.PlaceDetails.DieStep = 11;
    TPlaceDetails layout;
    KnifeLayout(layout, c.Gaps);
    layout.Type = c.Type;
    StepKnife.PreEvaluate(layout);
    EXPECT_FALSE(DieControlModel.ExistDetail(dsNizPravyj));
    EXPECT_FALSE(vStepKnife);
    EXPECT_EQ(StepKnife.Cut, 7);
    EXPECT_EQ(DieCfg.PlaceDetails.DieStep, 11);
    // The shared table is still unset after the reset, which shows that no sizes were worked out
    // for the refused layout.
    EXPECT_TRUE(X[26].IsUndefined());
  }
}

// The rows run over standards 0 to 5. Standards 3 to 5 repeat the first three but add Z28 = 5, X83
// = 2 and 6 to X28, so 24 becomes 30. Y30 is half the width except for 0 and 3, where it is 0.
// Only 2 and 5 have X29 = 5 and a Y29 that is 0.5 over the width.
TEST_F(StripParts, KnifeSizesByStandard)
{
  // Z28, X28, X83, Y30, Y29, X29 for width 6 and a step of 24.
  const double want[6][6] = {
    {0, 24, 0, 0, 6, 0}, {0, 24, 0, 3, 6, 0},   {0, 24, 0, 3, 6.5, 5},
    {5, 30, 2, 0, 6, 0}, {5, 30, 2, 3, 6, 0}, {5, 30, 2, 3, 6.5, 5},
  };
  KnifeStack();
  // Without the stripper its 18 drops out of the cut height, 68.5 - 18 = 50.5. The rails'
  // thickness is then not added to Height either, so only the 4 remains between the two heights.
  SlabPress.Thickness = 0;  // no rigid stripper
  // Evaluate works only while this flag is set. It is set directly here because PreEvaluate is not
  // called in this case.
  vStepKnife = true;
  TDieStepKnife& k = StepKnife;
  k.Width = 6;
  k.LD = {-10, 0};
  k.RU = {10, 24};
  for (int t = 0; t < 6; ++t) {
    SCOPED_TRACE(t);
    k.Type = t;
    k.Evaluate();
    const double got[6] = {k.Z28, k.X28, k.X83, k.Y30, k.Y29, k.X29};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(got[i], want[t][i]) << "size " << i;
    EXPECT_EQ(k.Step, 24);
    EXPECT_DOUBLE_EQ(k.HeightCut, 50.5);
    EXPECT_DOUBLE_EQ(k.Height, k.HeightCut + 4);
  }

  // Without a step knife the evaluation changes nothing.
  vStepKnife = false;
  // Standard 0 would give Z28 = 0. Finding the 5 left by the last pass of the loop, and the 1
  // still in X[26], shows that Evaluate stopped before writing anything.
  k.Type = 0;
  X[26] = 1;
  k.Evaluate();
  EXPECT_EQ(k.Z28, 5);
  EXPECT_EQ(X[26], 1);
}

TEST_F(StripParts, KnifeRecord)
{
  TDieStepKnife k(15, nullptr);
  k.Design = true;
  k.Code = 7;
  k.LD = {-15, -10};
  k.RU = {31, 15};
  k.Cut = 2;
  k.Width = 8;
  k.Type = 5;
  k.dStep = 1;
  // One byte for Design, 4 for Code, six reals of 8 for the two corners, cut and width, and 4 each
  // for Type and dStep: 1 + 4 + 48 + 8 = 61. A changed total means a changed stored layout.
  EXPECT_EQ(RecordBytes(k), 61);

  // Version 63 is the first to carry Type and dStep. A reader of 62 must not look for them, or it
  // would run past the block; it is expected to give 0 and 2 instead.
  for (Integer version : {TKmfData::StreamVersion, 62}) {
    SCOPED_TRACE(version);
    TKmfData w;
    if (version >= 63)
      k.toStream(w);
    else  // an older record ends after the width
      w << true << Integer(7) << -15.0 << -10.0 << 31.0 << 15.0 << 2.0 << 8.0;
    TKmfData r;
    Reread(w, r, version);
    TDieStepKnife back(15, nullptr);
    back.fromStream(r);
    EXPECT_EQ(r.BytesLeft(), 0);
    EXPECT_TRUE(back.Design);
    EXPECT_EQ(back.Code, 7);
    EXPECT_EQ(back.LD.y, -10);
    EXPECT_EQ(back.RU.x, 31);
    EXPECT_EQ(back.Width, 8);
    EXPECT_EQ(back.Type.Value(), version < 63 ? 0 : 5);
    EXPECT_EQ(back.dStep.Value(), version < 63 ? 2 : 1);
  }

  // A record cut short changes nothing.
  TKmfData w;
  // The record breaks off after two of its reals. The 1.0 for LD.x could still be read, so LD.x
  // staying 0 shows that the fields are taken over only once the whole record has been read.
  w << true << Integer(7) << 1.0 << 2.0;
  TKmfData r;
  Reread(w, r, TKmfData::StreamVersion);
  TDieStepKnife back(15, nullptr);
  back.fromStream(r);
  EXPECT_TRUE(r.Error());
  EXPECT_FALSE(back.Design);
  EXPECT_EQ(back.LD.x, 0);
}

TEST_F(StripParts, KnifeKeepOutWithoutAModeler)
{
  TDieStepKnife& k = StepKnife;
  // The case is about the test done without a modeler, so it stops at once if one is present. The
  // last check makes sure that Admissible did not bring one in.
  ASSERT_FALSE(k.HasModeler());
  k.Width = 6;
  k.LD = {-15, 0};
  k.RU = {30, 24};
  TProtector zones;
  const Real dt = 1;

  // Neither knife: nothing to test.
  TContour* c = zones.BeginProtectContour();
  c->AddItem(new TCircle(k.RU.x + 4, 12, 1, 10));
  zones.EndProtectContour();
  EXPECT_TRUE(k.Admissible(zones, dt));

  // The right knife spans x 29 to 37 with the clearance: the circle at 34 is
  // inside; 12 further out, at 46, it is clear.
  DieControlModel.SetExistDet(dsNizPravyj, 1);
  EXPECT_FALSE(k.Admissible(zones, dt));
  // The first circle must go, because at 34 it would still lie in the right knife's span and hide
  // the result for the new one.
  zones.Clear();
  c = zones.BeginProtectContour();
  c->AddItem(new TCircle(k.RU.x + 16, 12, 1, 10));
  zones.EndProtectContour();
  EXPECT_TRUE(k.Admissible(zones, dt));

  // The left knife spans x -22 to -14: a circle there is caught first.
  DieControlModel.SetExistDet(dsNizLivyj, 1);
  // The zones are not cleared here. The circle at 46 has just passed the right knife, so the
  // refusal can come only from the new one at -15 - 3 = -18. The span is the knife's width 6
  // outward from LD.x with dt = 1 added at both ends: -15 - 6 - 1 = -22 to -15 + 1 = -14.
  c = zones.BeginProtectContour();
  c->AddItem(new TCircle(k.LD.x - 3, 12, 1, 10));
  zones.EndProtectContour();
  EXPECT_FALSE(k.Admissible(zones, dt));
  EXPECT_FALSE(k.HasModeler());
}

// ---- Guide rails -----------------------------------------------------------------------------

namespace {
/// The rails' surroundings: plate, part zone, knife window, socket screws
/// and pins.
void RailDie()
{
  // The plate, zone, knife and fasteners are set directly, without evaluating them, so the rails'
  // results depend on these numbers alone.
  Slab.LD = {-70, -60};
  Slab.RU = {80, 90};
  ZoneDetail.LD.x = -30;
  ZoneDetail.RU.x = 35;
  StepKnife.RU = {40, 15};
  StepKnife.Cut = 2;
  PlaneDirect.Xl = -55;
  PlaneDirect.Xr = 65;
  PlaneDirect.LenAfterSlab = 50;
  PlaneDirect.dX = 5;
  PlaneDirect.dY = 10;
  PlaneDirect.Thickness = 5;
  SocketScrewDn.Radius = 5;
  SocketScrewDn.LD.y = -40;
  SocketScrewDn.RU.y = 70;
  SocketPinDn.Radius = 4;
  X[76] = 15;
}
}  // namespace

TEST_F(StripParts, RailSizes)
{
  RailDie();
  vStepKnife = vTwoStepKnife = true;
  TDiePlaneDirect& p = PlaneDirect;
  // Evaluate both fills the shared X, Y, Z and R tables and sets the rails' own fields. Some
  // values change axis on the way: the part zone's x limits -30 and 35 go to Y[9] and Y[10], dX
  // goes to Y[17] and dY to X[17].
  p.Evaluate();
  EXPECT_EQ(X[5], -40);
  EXPECT_EQ(X[6], 70);
  EXPECT_EQ(R[17], 4);
  EXPECT_EQ(Z[6], 5);
  // The rail's far end lies LenAfterSlab beyond the plate's lower edge: -60 - 50 = -110.
  EXPECT_EQ(X[11], -110);
  EXPECT_EQ(Y[17], 5);
  EXPECT_EQ(X[17], 10);
  EXPECT_EQ(Y[9], -30);
  EXPECT_EQ(Y[10], 35);
  // Y40 runs from the left fastener line to the part zone, -30 - (-55) = 25. Y41 is the same on
  // the right, 65 - 35 = 30. Neither is clamped at zero.
  EXPECT_EQ(p.Y40, 25);
  // The socket screw's radius 5 plus a clearance of 0.5.
  EXPECT_EQ(p.R35, 5.5);
  EXPECT_EQ(p.X11, -110);
  EXPECT_EQ(p.Y41, 30);
  EXPECT_EQ(p.Y11, 40);
  EXPECT_EQ(p.Y34, 40);
  EXPECT_EQ(p.Y35, 38);
  EXPECT_EQ(p.Y12, 42);
  EXPECT_EQ(p.X26, 15);
  EXPECT_EQ(p.X76, 15);
  EXPECT_TRUE(R[35].IsUndefined());  // the clearance is the rails' own

  // A fastener line inside the part zone gives a negative distance.
  p.Xl = -25;
  p.Evaluate();
  EXPECT_EQ(p.Y40, -5);
}

TEST_F(StripParts, RailWidthsByKnives)
{
  RailDie();
  struct {
    // One knife takes the cut of 2 off Y35, 40 - 2 = 38. Y12 changes only when both are present,
    // and then it grows by the cut to 42.
    Boolean One, Two;
    Real Y12, Y35;
  } cases[] = {{false, false, 40, 40}, {true, false, 40, 38}, {true, true, 42, 38}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.One) + int(c.Two));
    vStepKnife = c.One;
    vTwoStepKnife = c.Two;
    PlaneDirect.Evaluate();
    EXPECT_EQ(PlaneDirect.Y12, c.Y12);
    EXPECT_EQ(PlaneDirect.Y35, c.Y35);
  }
}

TEST_F(StripParts, RailRecord)
{
  TDiePlaneDirect p(12, nullptr);
  p.Design = true;
  p.Code = -3;
  // The pointers let one loop fill the nine stored sizes. The second list below must keep the same
  // order, since the two are compared index by index.
  Real* fields[] = {&p.Thickness, &p.Xl,           &p.Xr,      &p.dX,     &p.dY,
                    &p.LenAfterSlab, &p.ScrewRadius, &p.ScrewYu, &p.ScrewYd};
  for (int i = 0; i < 9; ++i)
    *fields[i] = 0.1 * (i + 1) - 7;
  // Y11 is a derived size and is not part of the record. The 99 must not reach the copy, and the
  // 12 put in the copy's Y34 must outlive the read. The 77 bytes are 1 + 4 + 9 x 8.
  p.Y11 = 99;
  EXPECT_EQ(RecordBytes(p), 77);

  TKmfData w;
  p.toStream(w);
  TKmfData r;
  Reread(w, r, TKmfData::StreamVersion);
  TDiePlaneDirect back(12, nullptr);
  back.Y34 = 12;
  back.fromStream(r);
  EXPECT_EQ(r.BytesLeft(), 0);
  EXPECT_TRUE(back.Design);
  EXPECT_EQ(back.Code, -3);
  Real* got[] = {&back.Thickness,    &back.Xl,          &back.Xr,       &back.dX,      &back.dY,
                 &back.LenAfterSlab, &back.ScrewRadius, &back.ScrewYu, &back.ScrewYd};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(*got[i], *fields[i]) << i;  // bit for bit
  EXPECT_EQ(back.Y34, 12);
  EXPECT_EQ(back.Y11, 0);
}

// ---- Shank -----------------------------------------------------------------------------------

TEST_F(StripParts, ShankSizesByKind)
{
  // One object goes through all the kinds in turn, so the order of the blocks matters: later
  // checks rely on sizes left by earlier ones. The radius is half the press's hole, 40 / 2 = 20.
  PressMachins.Current = 0;  // shank hole 40
  Base.UpThickness = 32;
  TDieTail& t = Tail;

  t.Type = TDieTail::ttThread;
  t.Evaluate();
  EXPECT_TRUE(t.Design);
  EXPECT_EQ(t.Radius, 20);
  EXPECT_EQ(t.ThreadRadius, 11);
  EXPECT_EQ(t.HoleLen, 20);
  EXPECT_EQ(t.HoleRadius, 5);
  // The base's thickness enters the length, 32 + 60 = 92. The flanged kind below has 75 instead,
  // which is 60 plus its collar's 15.
  EXPECT_EQ(t.Len, 92);
  EXPECT_EQ(t.ThreadLen, 31);

  t.Type = TDieTail::ttCollar;
  t.Evaluate();
  EXPECT_EQ(t.CollarHeight, 6);
  EXPECT_EQ(t.CollarRadius, 26);
  EXPECT_EQ(t.FRadius, 22);
  EXPECT_EQ(t.FLen, 31);
  EXPECT_EQ(t.Len, 92);

  t.Type = TDieTail::ttFlange;
  t.Evaluate();
  EXPECT_EQ(t.BoltHoleRadius, 3.5);
  EXPECT_EQ(t.BoltHeadHoleRadius, 4.8999999999999995);
  // The numbers fit a chain from the bolt hole: 3.5 x 1.4 = 4.9, then 4.9 x 1.4 = 6.86. That is
  // added once to the radius 20 for the bolt circle, 26.86, and once more for the collar, 33.72.
  EXPECT_DOUBLE_EQ(t.BoltPlaceRadius, 26.86);
  EXPECT_DOUBLE_EQ(t.CollarRadius, 33.72);
  EXPECT_EQ(t.CollarHeight, 15);
  EXPECT_EQ(t.BoltHeadHoleHeight, 7);
  EXPECT_EQ(t.Len, 75);
  EXPECT_EQ(t.CountBolt, 6);

  // Back to threaded: the flange's sizes stay.
  const Real collar = t.CollarRadius, place = t.BoltPlaceRadius;
  t.Type = TDieTail::ttThread;
  t.Evaluate();
  EXPECT_EQ(t.CollarRadius, collar);
  EXPECT_EQ(t.BoltPlaceRadius, place);
  EXPECT_EQ(t.BoltHoleRadius, 3.5);
  EXPECT_EQ(t.CollarHeight, 15);
  EXPECT_EQ(t.Len, 92);

  // An unknown kind clears Design and follows the press alone.
  PressMachins.Current = 7;  // shank hole 60
  t.Type = 3;
  t.Evaluate();
  EXPECT_FALSE(t.Design);
  EXPECT_EQ(t.Radius, 30);
  EXPECT_EQ(t.Len, 92);
  EXPECT_EQ(t.ThreadLen, 31);
  EXPECT_EQ(t.CollarRadius, collar);
}

TEST_F(StripParts, ShankRecord)
{
  // A fresh object carries its defaults.
  {
    // The raw fields are read one by one to pin down their order, which a plain round trip would
    // not notice if writer and reader changed together. The size is 1 + 3 x 4 + 18 x 8 = 157.
    TDieTail fresh(23, nullptr);
    EXPECT_EQ(RecordBytes(fresh), 157);
    TKmfData w;
    fresh.toStream(w);
    TKmfData r;
    Reread(w, r, TKmfData::StreamVersion);
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_EQ(r.ReadInteger(), 0);  // Code
    EXPECT_EQ(r.ReadInteger(), 0);  // Type
    Real v[18];
    for (Real& x : v)
      x = r.ReadReal();
    EXPECT_EQ(v[6], 11);   // ThreadRadius
    EXPECT_EQ(v[8], 6);    // CollarHeight
    EXPECT_EQ(v[16], 20);  // HoleLen
    EXPECT_EQ(r.ReadInteger(), 6);  // CountBolt
  }

  TDieTail t(23, nullptr);
  t.Design = true;
  t.Code = 9;
  t.Type = 2;
  t.X = 12.5;
  t.Y = -3;
  t.LenContoursCut = 400;
  t.ThreadStep = 1.5;
  t.BoltHeadHoleRadius = 4.8999999999999995;
  t.HoleRadius = 5;
  t.CountBolt = 4;
  TKmfData w;
  t.toStream(w);
  TKmfData r;
  Reread(w, r, TKmfData::StreamVersion);
  TDieTail back(23, nullptr);
  back.fromStream(r);
  EXPECT_EQ(r.BytesLeft(), 0);
  EXPECT_TRUE(back.Design);
  EXPECT_EQ(back.Code, 9);
  EXPECT_EQ(back.Type.Value(), 2);
  EXPECT_EQ(back.X, 12.5);
  EXPECT_EQ(back.Y, -3);
  EXPECT_EQ(back.LenContoursCut, 400);
  EXPECT_EQ(back.ThreadStep, 1.5);
  EXPECT_EQ(back.BoltHeadHoleRadius, 4.8999999999999995);
  EXPECT_EQ(back.HoleRadius, 5);
  EXPECT_EQ(back.CountBolt, 4);

  // Version 59: no place and weight; X and Y become 0, the weight stays.
  TKmfData old;
  // This layout has 15 reals against the 18 of the current one; the three absent are X, Y and
  // LenContoursCut.
  old << true << Integer(9) << Integer(1);
  for (int i = 0; i < 15; ++i)
    old << Real(i + 1);  // Radius ... HoleRadius
  old << Integer(6);
  TKmfData r59;
  Reread(old, r59, 59);
  // The read above left 400 here and 12.5 in X. The fresh mark 77 must stay, while X must really
  // be written with 0.
  back.LenContoursCut = 77;
  back.fromStream(r59);
  EXPECT_EQ(r59.BytesLeft(), 0);
  EXPECT_EQ(back.X, 0);
  EXPECT_EQ(back.Y, 0);
  EXPECT_EQ(back.LenContoursCut, 77);
  EXPECT_EQ(back.Radius, 1);
  EXPECT_EQ(back.HoleRadius, 15);
  EXPECT_EQ(back.Type.Value(), 1);

  // A record cut short changes nothing, not even the place.
  TKmfData shortW;
  // Design is stored as false on purpose: the copy holds true, so a reader that took fields over
  // one at a time would be caught by the last check.
  shortW << false << Integer(1) << Integer(0) << 5.0;
  TKmfData rs;
  Reread(shortW, rs, TKmfData::StreamVersion);
  back.X = 8;
  back.fromStream(rs);
  EXPECT_TRUE(rs.Error());
  EXPECT_EQ(back.X, 8);
  EXPECT_TRUE(back.Design);
}

// ---- Step fixing -----------------------------------------------------------------------------

TEST_F(StripParts, StepFixingSizesByKind)
{
  TDieStepFixStrip& f = StepFix;

  // Mushroom fixator: the collar from the sheet, at least 5 x 0.3.
  f.Type = TDieStepFixStrip::tsfFiksatorGrybkovyj;
  const struct {
    // The collar is kept as a product because EXPECT_EQ compares exactly, and 0.3 * 6 in doubles
    // need not equal a typed 1.8. The length is 12 plus the collar.
    Real T, Collar, Len;
  } mushroom[] = {{2, 1.5, 13.5}, {3, 1.5, 13.5}, {4, 0.3 * 6, 12 + 0.3 * 6}, {5, 0.3 * 8, 12 + 0.3 * 8}};
  for (const auto& m : mushroom) {
    SCOPED_TRACE(m.T);
    DetailThickness = m.T;
    f.Evaluate();
    EXPECT_EQ(f.CollarHeight, m.Collar);
    EXPECT_EQ(f.Len, m.Len);
  }

  // Spring fixator with its bar.
  f.Type = TDieStepFixStrip::tsfFiksatorPruzynnyj;
  f.Radius = 5;
  f.CollarRadius = 8;
  f.LD = {3, 4};
  // The loop above leaves DetailThickness at 5 and this block does not set it again, so moving the
  // blocks changes the inputs.
  PlaneDirect.Thickness = 6;
  SlabPress.Thickness = 18;
  Z[7] = 18;
  f.Evaluate();
  EXPECT_DOUBLE_EQ(f.BoltX, 12.6);
  EXPECT_DOUBLE_EQ(f.BoltY, 12.6);
  EXPECT_DOUBLE_EQ(f.PlateWidth, 35.4);
  EXPECT_DOUBLE_EQ(f.PlateHeight, 35.4);
  // sqrt(12.5) is about 3.54 and rounds to 4; X24 is what remains of the radius, 5 - 4 = 1.
  EXPECT_EQ(f.X23, 4);  // round(sqrt(12.5))
  EXPECT_EQ(f.X24, 1);
  EXPECT_EQ(f.FLen, 11);
  EXPECT_EQ(f.Len, 29);
  EXPECT_EQ(f.A, 30);
  EXPECT_EQ(f.Thickness, 8);
  EXPECT_EQ(f.BoltRadius, 2.25);
  EXPECT_EQ(f.BoltHeadRadius, 3.6);
  EXPECT_EQ(f.BoltHeadHeight, 2);
  EXPECT_EQ(f.CollarHoleHeight, 5);
  EXPECT_DOUBLE_EQ(Z[47], 0.9);
  EXPECT_EQ(Z[38], 0.6 * 18);
  EXPECT_EQ(f.Radius, 5);
  EXPECT_EQ(f.LD.x, 3);

  // Spring fixator from below: the base and the length, the bar unchanged.
  f.Type = TDieStepFixStrip::tsfFiksatorPruzynnyjDn;
  f.CollarHeight = 2;
  DetailThickness = 1.5;
  Slab.DnThickness = 28;
  PlaneDirect.Thickness = 5;
  f.Evaluate();
  EXPECT_EQ(f.X23, 4);
  EXPECT_EQ(f.X24, 1);
  EXPECT_EQ(f.FLen, 8);
  EXPECT_EQ(f.Len, 16);  // 28 - 15 + 3, above 2 + 8 + 5
  EXPECT_DOUBLE_EQ(f.PlateWidth, 35.4);
  EXPECT_EQ(f.Thickness, 8);
  // The length is the larger of two sums. With the plate at 20 the first falls to 20 - 15 + 3 = 8,
  // below the pin's own 2 + 8 + 5 = 15.
  Slab.DnThickness = 20;
  f.Evaluate();
  EXPECT_EQ(f.Len, 15);  // the pin's own length wins

  // Knives only: nothing changes.
  for (int type : {0, 1, 2}) {
    // The 15 and 8 are left over from the last evaluation above, so these kinds must not touch the
    // sizes already there.
    f.Type = type;
    f.Evaluate();
    EXPECT_EQ(f.Len, 15);
    EXPECT_EQ(f.FLen, 8);
  }
}

TEST_F(StripParts, StepFixingRecord)
{
  TDieStepFixStrip f(64, nullptr);
  f.Design = true;
  f.Code = 2;
  f.LD = {1, 2};
  f.RU = {3, 4};
  f.Radius = 5;
  f.Len = 29;
  f.Type = 4;
  f.PlateWidth = 35.4;
  f.X24 = 1;
  f.X23 = 4;
  f.BoltY = 12.6;
  // The fifteen sizes take 120 bytes and Type 4, which leaves 69 for the stop pin's part.
  EXPECT_EQ(RecordBytes(f), 193);

  for (Integer version : {TKmfData::StreamVersion, 64}) {
    SCOPED_TRACE(version);
    TKmfData w;
    if (version >= 65) {
      f.toStream(w);
    } else {  // the stop pin's record and the fifteen sizes, no Type
      // The qualified call writes only the base class's part. Each size then gets its own index as
      // its value, so the checks below read as positions: X24 is stored at 9, before X23 at 10,
      // and BoltY is last at 14.
      f.TStopPin::toStream(w);
      for (int i = 0; i < 15; ++i)
        w << Real(i);
    }
    TKmfData r;
    Reread(w, r, version);
    TDieStepFixStrip back(64, nullptr);
    // A record of version 64 has no Type, so the value set here is the one expected after reading
    // it.
    back.Type = 0;
    back.fromStream(r);
    EXPECT_EQ(r.BytesLeft(), 0);
    EXPECT_TRUE(back.Design);
    EXPECT_EQ(back.LD.y, 2);
    EXPECT_EQ(back.RU.x, 3);
    EXPECT_EQ(back.Len, 29);
    if (version >= 65) {
      EXPECT_EQ(back.Type.Value(), 4);
      EXPECT_EQ(back.PlateWidth, 35.4);
      EXPECT_EQ(back.X24, 1);
      EXPECT_EQ(back.X23, 4);
      EXPECT_EQ(back.BoltY, 12.6);
    } else {
      EXPECT_EQ(back.Type.Value(), 0);
      EXPECT_EQ(back.PlateWidth, 0);
      EXPECT_EQ(back.X24, 9);
      EXPECT_EQ(back.X23, 10);
      EXPECT_EQ(back.BoltY, 14);
    }
  }
}

// The two records are read back from one block. The stop comes out right only if the pin's reader
// takes exactly its 101 bytes: 1 + 4 + 12 x 8. The stop's 40 bytes are five reals, with no room
// for Design or Code.
TEST_F(StripParts, GuidePinAndFirstStepStopRecords)
{
  TStampDirectPin pin(14, nullptr);
  pin.LD = {-40, -30};
  pin.RU = {40, 30};
  pin.Radius = 4;
  pin.Len = 23;
  pin.Height = 10;
  pin.HCRadius = 4;
  pin.HCHeight = 8;
  pin.HCFitHeight = 4;
  TLimitFirstStepCut stop(26, nullptr);
  stop.Xl = -130;
  stop.Yd = 40;
  stop.Xr = -30;
  stop.Yu = 48;
  stop.Thickness = 2.5;
  // Set to a value other than zero so that the 0 in the copy shows the length is not carried over.
  stop.Len = 100;
  EXPECT_EQ(RecordBytes(pin), 101);
  EXPECT_EQ(RecordBytes(stop), 40);

  TKmfData w;
  pin.toStream(w);
  stop.toStream(w);
  TKmfData r;
  Reread(w, r, TKmfData::StreamVersion);
  TStampDirectPin pin2(14, nullptr);
  TLimitFirstStepCut stop2(26, nullptr);
  pin2.fromStream(r);
  stop2.fromStream(r);
  EXPECT_EQ(r.BytesLeft(), 0);
  EXPECT_EQ(pin2.LD.x, -40);
  EXPECT_EQ(pin2.RU.y, 30);
  EXPECT_EQ(pin2.Len, 23);
  EXPECT_EQ(pin2.Height, 10);
  EXPECT_EQ(pin2.HCRadius, 4);
  EXPECT_EQ(pin2.HCHeight, 8);
  EXPECT_EQ(pin2.HCFitHeight, 4);
  EXPECT_EQ(stop2.Xl, -130);
  EXPECT_EQ(stop2.Yd, 40);
  EXPECT_EQ(stop2.Xr, -30);
  EXPECT_EQ(stop2.Yu, 48);
  EXPECT_EQ(stop2.Thickness, 2.5);
  EXPECT_EQ(stop2.Len, 0);  // not stored

  // A guide pin of version 44 has no outline; one cut short changes nothing.
  TKmfData old;
  // Eight reals instead of twelve, the four missing ones being LD and RU. The pin must keep the
  // corner 7, 7 it had before the read.
  old << true << Integer(0) << 4.0 << 6.0 << 5.0 << 13.0 << 8.0 << 0.0 << 0.0 << 0.0;
  TKmfData r44;
  Reread(old, r44, 44);
  TStampDirectPin pin3(14, nullptr);
  pin3.LD = {7, 7};
  pin3.fromStream(r44);
  EXPECT_EQ(r44.BytesLeft(), 0);
  EXPECT_EQ(pin3.LD.x, 7);
  EXPECT_EQ(pin3.CollarRadius, 6);
  EXPECT_EQ(pin3.Height, 8);
  TKmfData cut;
  cut << true << Integer(0) << 4.0;
  TKmfData rc;
  Reread(cut, rc, TKmfData::StreamVersion);
  TStampDirectPin pin4(14, nullptr);
  pin4.fromStream(rc);
  EXPECT_TRUE(rc.Error());
  EXPECT_FALSE(pin4.Design);
  EXPECT_EQ(pin4.RU.x, 0);
}
