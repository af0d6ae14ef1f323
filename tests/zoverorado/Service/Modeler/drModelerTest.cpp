/*
 * Exercises a 2D modeler through a recording subclass, which logs each drawing call in `Calls` so
 * that tests can compare kinds, arguments and order without a real drawing target. Composite calls
 * such as corners and chamfers break down into primitive lines and arcs, which go either to the
 * log or, while an output contour is set, into that contour as elements. The registry `R2` holds
 * the state shared between calls: naming counters, cut points, the stack of outputs and the stack
 * of transforms. Both stacks need matching pushes and pops, and the later tests check nesting,
 * surplus pops and growth.
 */
#include "Service/Modeler/drModelerRecord.h"

#include "Service/Geom2D/Contour.h"
#include "Service/Mathemat3d/Mathemat3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr Real kPi = 3.14159265358979323846;
}

// A nonzero second argument to `drItem` replaces the element's own attribute, while zero keeps it:
// the segment built with 3 is logged with 9, the arc keeps its 4. Text and a null pointer add no
// call, so four elements and a null leave three entries.
TEST(Modeler, DrawsElementsByKind)
{
  TRecordModeler M;
  const TArc arc(1, 2, 3, 0, kPi / 2, 4);
  const TCircle circle(5, 6, 7, 2);
  const TLineSeg seg(0, 0, 1, 1, 3);
  const TText text(0, 0, 0, 5, "A");
  M.drItem(&arc, 0);
  M.drItem(&circle, 0);
  M.drItem(&seg, 9);
  M.drItem(&text, 0);
  M.drItem(nullptr, 0);
  // An ASSERT rather than an EXPECT, because it ends the test on a wrong size and the indexing
  // below would then read past the end of the vector.
  ASSERT_EQ(M.Calls.size(), 3u);
  EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kArcAngles);
  EXPECT_EQ(M.Calls[0].Attr, 4);
  EXPECT_EQ(M.Calls[0].Napr, TArc::BackClockWise);
  EXPECT_EQ(M.Calls[1].Kind, TDrawCall::kCircle);
  EXPECT_EQ(M.Calls[1].Attr, 2);
  EXPECT_EQ(M.Calls[2].Attr, 9);
}

TEST(Modeler, CornerComposites)
{
  TRecordModeler M;
  // A path turning left at the origin, filleted with radius 1.
  M.drCLL(-1, 0, 0, 0, 0, 0, 0, 1, 1, 1);
  ASSERT_EQ(M.Calls.size(), 3u);
  // At a right angle the tangent point lies one radius from the corner. Radius 1 therefore uses up
  // the whole unit segment, and the first line is still drawn, with zero length, from (-1, 0) to
  // (-1, 0).
  EXPECT_EQ(M.Calls[0].Args, (std::vector<Real>{-1, 0, -1, 0}));
  const auto& a = M.Calls[1];
  EXPECT_EQ(a.Kind, TDrawCall::kArcPoints);
  EXPECT_EQ(a.Napr, 1);
  // Args follow the parameter order of `drArc`: centre, radius, start, end. The centre is (-1, 1),
  // and indexes 5 and 6 are the end point (0, 1).
  EXPECT_NEAR(a.Args[0], -1, 1e-15);
  EXPECT_NEAR(a.Args[1], 1, 1e-15);
  EXPECT_NEAR(a.Args[5], 0, 1e-15);
  EXPECT_NEAR(a.Args[6], 1, 1e-15);
  // Parallel lines: the corner as it is.
  M.Clear();
  // With no fillet the first line runs on to the third point, (2, 0), rather than stopping at (1,
  // 0), and only two lines are logged.
  M.drCLL(0, 0, 1, 0, 2, 0, 3, 0, 1, 2);
  ASSERT_EQ(M.Calls.size(), 2u);
  EXPECT_EQ(M.Calls[0].Args, (std::vector<Real>{0, 0, 2, 0}));

  // The chamfer is measured along each axis.
  M.Clear();
  M.drFsk(0, 0, 10, 0, 10, 10, 2, 1);
  ASSERT_EQ(M.Calls.size(), 3u);
  // A size of 2 cuts the corner (10, 0) back to (8, 0) on the incoming side and (10, 2) on the
  // outgoing side.
  EXPECT_EQ(M.Calls[1].Args, (std::vector<Real>{8, 0, 10, 2}));

  M.Clear();
  M.drCVR(0, 0, 10, 0, 10, 10, 20, 10, 2, 1);
  ASSERT_EQ(M.Calls.size(), 5u);
  EXPECT_EQ(M.Calls[1].Napr, 1);   // left at (10, 0)
  EXPECT_EQ(M.Calls[3].Napr, -1);  // right at (10, 10)
  // The middle side from (10, 0) to (10, 10) loses the radius 2 at both ends, so it is drawn from
  // y = 2 to y = 8.
  EXPECT_NEAR(M.Calls[2].Args[1], 2, 1e-12);
  EXPECT_NEAR(M.Calls[2].Args[3], 8, 1e-12);
}

// Outputs nest: setting a contour pushes it, and setting null pops back to the one before. The
// line drawn after the first pop therefore lands in `outer`, giving it two elements, and recording
// resumes only once the stack is empty.
TEST(Modeler, CaptureIntoContours)
{
  TRecordModeler M;
  TContour outer, inner;
  M.SetOutput(&outer);
  M.drLine(0, 0, 1, 0, 1);
  M.SetOutput(&inner);
  M.drArc(0, 0, 2, 2, 0, 0, 2, 1, 2);
  M.drArc(0, 0, 2, 0.0, kPi, 3, -1);
  M.drCircle(5, 5, 1, 4);
  M.drText(1, 1, 30, 5, 1, 1, "T");
  M.SetOutput(nullptr);
  M.drLine(1, 0, 1, 1, 1);
  M.SetOutput(nullptr);
  M.SetOutput(nullptr);  // popping an empty stack changes nothing
  M.drLine(9, 9, 8, 8, 1);
  EXPECT_FALSE(M.isOutput());
  ASSERT_EQ(M.Calls.size(), 1u);  // only the last line was drawn
  ASSERT_EQ(outer.Count, 2);
  ASSERT_EQ(inner.Count, 4);
  const TArc* a = inner.AItem(0);
  EXPECT_EQ(a->sense, TArc::BackClockWise);
  // The arc was given by its end points, (2, 0) and (0, 2), so the stored angles 0 and pi/2 are
  // worked out from them around the centre.
  EXPECT_NEAR(a->A1, 0, 1e-15);
  EXPECT_NEAR(a->A2, kPi / 2, 1e-15);
  EXPECT_EQ(a->Atr, 2);
  const TArc* b = inner.AItem(1);
  EXPECT_EQ(b->sense, TArc::ByClockWise);
  EXPECT_NEAR(b->GetMetricLength(), 2 * kPi, 1e-14);  // clockwise from 0 round to pi
  EXPECT_EQ(inner.CItem(2)->Atr, 4);
  EXPECT_EQ(inner[3]->IsType(), tText);
  EXPECT_EQ(*inner.TItem(3)->Text, TString("T"));
  EXPECT_EQ(inner.TItem(3)->Angle, 30);
}

// Registry and state operations ---------------------------------------------------------------

TEST(Modeler, NamingCounters)
{
  TRecordModeler M;
  EXPECT_EQ(M.GetMainName(), 0xFFFFFFFFu);
  EXPECT_EQ(M.GetVersion(), 0);
  EXPECT_EQ(M.GetAdditionalName(), 0u);
  // Set to a nonzero value first, so that the check below proves `SetMainName` resets this second
  // counter and doesn't merely find it at its initial zero.
  M.R2->AdditionalName2 = 9;
  M.SetMainName(7, 0);
  EXPECT_EQ(M.R2->AdditionalName2, 0u);
  // The counter is raised before it is returned: starting from 0 the first name is 1, and
  // `GetAdditionalName` then reports the last one handed out.
  EXPECT_EQ(M.GetNextAdditionalName(), 1u);
  EXPECT_EQ(M.GetNextAdditionalName(), 2u);
  EXPECT_EQ(M.GetNextAdditionalName(), 3u);
  EXPECT_EQ(M.GetAdditionalName(), 3u);
  EXPECT_EQ(M.GetMainName(), 7u);
  M.SetVersion(87);
  EXPECT_EQ(M.GetVersion(), 87);
}

TEST(Modeler, RegistryStartsAsDeclared)
{
  TRecordModeler M, N;
  const TRegistryModeler2D& R = *M.R2;
  EXPECT_TRUE(M.R2.Owner);
  EXPECT_NE(M.GetCount(), N.GetCount());  // each modeler numbered
  EXPECT_EQ(R.IDetCode, 0);
  EXPECT_EQ(R.Transf2D.Level(), 0);
  EXPECT_EQ(R.Transf2D.AMtr.FSize, 64);
  EXPECT_EQ(R.ACutPoint.FSize, 32);
  EXPECT_EQ(R.APrevCommand.FSize, 32);
  EXPECT_EQ(R.AContour.FSize, 8);
  EXPECT_EQ(R.AGroup.FSize, 0);
  EXPECT_EQ(R.ATime.FSize, 16);
  EXPECT_TRUE(R.Tread);
  EXPECT_FALSE(R.OnlySizes2D);
  // The registry refers to the modeler's own recorder rather than holding another, so changes made
  // through either are seen by both.
  EXPECT_EQ(&R.Constraint2D, &M.Constraint2D());
  EXPECT_TRUE(M.NeedFixConstraintPoint());
  EXPECT_EQ(&M.Constraint2D().First, &M.Constraint2D()[0]);
  EXPECT_EQ(M.Constraint2D().FSize, 64);
  EXPECT_FALSE(M.Constraint2D().Active);
  EXPECT_FALSE(M.Constraint2D().ActiveConnest);

  M.SetDetCode(12);
  EXPECT_EQ(M.GetDetCode(), 12);
  M.R2->DI.cDetail = 307;
  M.R2->DI.cSuffics = 0x102;  // only the low byte is the suffix
  // The detail number sits above the low 16 bits and the suffix is masked to one byte: 0x102 gives
  // 2, so the code is 307 * 65536 + 2 = 20119554.
  EXPECT_EQ(M.GetDetailCode(), 307 * 65536 + 2);
}

// Points are transformed when they are added, so the first keeps (1, 2) although a transform
// follows. Under the quarter turn and the move by 10, (1, 0) becomes (0, 1) and then (10, 1),
// while (0, 1) becomes (-1, 0) and then (9, 0). A false condition adds no point.
TEST(Modeler, CutPointsFollowTheTransform)
{
  TRecordModeler M;
  M.ACT(1, 2);
  M.drMtr(10, 0, 90, 1);
  M.ACT(1, 0);
  M.ACTIf(false, 5, 5);
  M.ACTIf(true, 0, 1);
  const auto& P = M.R2->ACutPoint;
  ASSERT_EQ(P.Count, 3);
  EXPECT_EQ(P[0].x, 1);
  EXPECT_EQ(P[0].y, 2);
  EXPECT_NEAR(P[1].x, 10, 1e-12);
  EXPECT_NEAR(P[1].y, 1, 1e-12);
  EXPECT_NEAR(P[2].x, 9, 1e-12);
  EXPECT_NEAR(P[2].y, 0, 1e-12);
  M.NewCut();
  EXPECT_EQ(P.Count, 0);
}

// With no capture active, `drHatch` pushes the registry's `HatchContour` as the output and
// `drEndObj` pops it. Inside an outer capture neither touches the stack, so the lines go to the
// caller's contour and that contour is still the output afterwards.
TEST(Modeler, HatchOutlineIsCapturedUntilEndObj)
{
  TRecordModeler M;
  M.drHatch(0, 45, 2);
  M.drLine(0, 0, 1, 0, 1);
  M.drLine(1, 0, 1, 1, 1);
  M.drEndObj();
  const TRegistryModeler2D& R = *M.R2;
  EXPECT_EQ(R.HatchContour.Count, 2);
  EXPECT_EQ(R.AContour.Count, 0);
  ASSERT_EQ(M.Calls.size(), 2u);  // the hatch and its end; the lines went into the outline
  EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kHatch);
  EXPECT_EQ(M.Calls[0].Args, (std::vector<Real>{45, 2}));
  EXPECT_EQ(M.Calls[1].Kind, TDrawCall::kEndObj);

  // A new hatch starts from an empty outline.
  M.drHatch(0, 45, 2);
  EXPECT_EQ(R.HatchContour.Count, 0);
  M.drEndObj();

  // Under capture the hatch leaves the stack alone, and so does its end.
  TContour out;
  M.SetOutput(&out);
  M.drHatch(0, 45, 2);
  M.drLine(0, 0, 2, 0, 1);
  M.drEndObj();
  EXPECT_EQ(R.AContour.Count, 1);
  EXPECT_EQ(M.OutputContour(), &out);
  EXPECT_EQ(out.Count, 1);
  EXPECT_EQ(R.HatchContour.Count, 0);
}

TEST(Modeler, LetCopiesOnlyTheListedState)
{
  TRecordModeler A, B;
  A.SetMainName(5, 3);
  // Must come after `SetMainName`, which would clear it.
  A.R2->AdditionalName2 = 4;
  A.SetVersion(90);
  A.SetDetCode(77);
  A.R2->PrevIndex = 2;
  A.R2->HatchContour.AddItem(new TLineSeg(0, 0, 1, 1, 1));
  A.R2->DI.cDetail = 9;
  A.R2->OnlySizes2D = true;
  A.drMtr(1, 1, 0, 1);
  TContour out;
  A.SetOutput(&out);
  A.ACT(1, 1);

  // Gives the target a transform of its own with scale 3, unlike the source's scale 1, so that an
  // overwritten stack would show up below even though both have one level.
  B.drMtr(0, 0, 0, 3);
  B.R2->DI.cDetail = 4;
  B.R2->Let(*A.R2);
  const TRegistryModeler2D& R = *B.R2;
  EXPECT_EQ(R.MainName, 5u);
  EXPECT_EQ(R.AdditionalName, 3u);
  EXPECT_EQ(R.AdditionalName2, 4u);
  EXPECT_EQ(R.Version, 90);
  EXPECT_EQ(R.IDetCode, 77);
  EXPECT_EQ(R.PrevIndex, 2);
  ASSERT_EQ(R.HatchContour.Count, 1);
  EXPECT_NE(R.HatchContour[0], A.R2->HatchContour[0]);  // a copy, not the same element
  // Not copied: the detail, the flags, the stacks and the cut points.
  EXPECT_EQ(R.DI.cDetail, 4);
  EXPECT_FALSE(R.OnlySizes2D);
  EXPECT_EQ(R.Transf2D.Level(), 1);
  EXPECT_EQ(R.Transf2D.ScaleMtr(), 3);
  EXPECT_EQ(R.AContour.Count, 0);
  EXPECT_EQ(R.ACutPoint.Count, 0);
  EXPECT_NE(R.Count, A.R2->Count);
}

namespace {
// Notes whether the constraint recorder was told of a fillet while each
// primitive was drawn.
class TConnestProbe : public TRecordModeler
{
public:
  std::vector<bool> During;
  void drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr) override
  {
    // The flag is read before the base call, so it shows the recorder's state at the moment the
    // composite issues the primitive.
    During.push_back(Constraint2D().ActiveConnest);
    TRecordModeler::drLine(x1, y1, x2, y2, Attr);
  }
  // Overriding one overload hides the base class's other `drArc` forms, which is why the using
  // declaration below is needed to keep the angle form callable on this class.
  void drArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1, const Real& x2,
             const Real& y2, Integer Napr, Integer Attr) override
  {
    During.push_back(Constraint2D().ActiveConnest);
    TRecordModeler::drArc(Xc, Yc, R, x1, y1, x2, y2, Napr, Attr);
  }
  using TRecordModeler::drArc;
};
}  // namespace

TEST(Modeler, FilletsMarkTheConstraintRecorderOnlyWhileDrawn)
{
  TConnestProbe M;
  M.drCLL(-1, 0, 0, 0, 0, 0, 0, 1, 1, 1);
  EXPECT_EQ(M.During, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(M.Constraint2D().ActiveConnest);
  M.During.clear();
  M.drCLL(0, 0, 1, 0, 2, 0, 3, 0, 1, 2);  // parallel: no fillet
  EXPECT_EQ(M.During, (std::vector<bool>{false, false}));
  M.During.clear();
  M.drCVR(0, 0, 10, 0, 10, 10, 20, 10, 2, 1);
  // The mark covers the straight pieces as well as the two arcs, and it is cleared again before
  // `drCVR` returns. A chamfer, below, never sets it.
  EXPECT_EQ(M.During, std::vector<bool>(5, true));
  EXPECT_FALSE(M.Constraint2D().ActiveConnest);
  M.During.clear();
  M.drFsk(0, 0, 10, 0, 10, 10, 2, 1);
  EXPECT_EQ(M.During, std::vector<bool>(3, false));
}

// Transform stack ----------------------------------------------------------------------------

TEST(Transf2D, LevelsComposeInsideOut)
{
  TTransf2D T;
  Real x = 0, y = 0;
  T.xyMtr(3, 4, x, y);  // empty: unchanged
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(T.ScaleMtr(), 1);
  EXPECT_EQ(T.AngleMtr(), 0);

  T.drMtr(10, 0, 90, 2, false);
  T.xyMtr(1, 0, x, y);
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
  T.drMtr(0, 5, 0, 1, false);  // its move first, then the enclosing level
  T.xyMtr(1, 0, x, y);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
  T.drMtr(0, 5, 0, 1, true);  // a new sequence ignores the levels below
  T.xyMtr(1, 0, x, y);
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 5, 1e-12);
  EXPECT_EQ(T.Level(), 3);
  // Two pops remove the new sequence and the inner move, so the first level must give its earlier
  // result again.
  T.drDeleteMtr();
  T.drDeleteMtr();
  T.xyMtr(1, 0, x, y);
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);

  TMtr2D L;
  L.Move(1, 1);
  T.drMtr(L, false);
  T.xyMtr(0, 0, x, y);  // (1, 1) through the level below
  EXPECT_NEAR(x, 8, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
}

TEST(Transf2D, ScaleAndAngleOfTheTop)
{
  TTransf2D T;
  T.drMtr(0, 0, 30, 2.5, false);
  EXPECT_NEAR(T.ScaleMtr(), 2.5, 1e-12);
  EXPECT_NEAR(T.AngleMtr(), 30, 1e-12);
  T.drMtr(7, 7, -60, 2, false);
  // Scales multiply, 2.5 * 2 = 5, and angles add, 30 - 60 = -30, which is reported as 330 in the
  // range of a full turn.
  EXPECT_NEAR(T.ScaleMtr(), 5, 1e-12);
  EXPECT_NEAR(T.AngleMtr(), 330, 1e-12);
}

TEST(Transf2D, UnbalancedPopChangesNothing)
{
  TRecordModeler M;
  M.drDeleteMtr();
  EXPECT_EQ(M.R2->Transf2D.Level(), 0);
  M.drMtr(1, 2, 0, 1);
  M.drDeleteMtr();
  M.drDeleteMtr();
  EXPECT_EQ(M.R2->Transf2D.Level(), 0);
}

// The stack starts with room for 64 levels, so 100 pushes force it to grow. Each level moves by 1,
// so the top maps the origin to x equal to the depth; checking this on the way down shows that the
// levels stored before the growth survived it.
TEST(Transf2D, StackGrowsPastSixtyFourAndKeepsItsLevels)
{
  TTransf2D T;
  for (Integer i = 0; i < 100; ++i)
    T.drMtr(1, 0, 0, 1, false);
  EXPECT_EQ(T.Level(), 100);
  Real x = 0, y = 0;
  T.xyMtr(0, 0, x, y);
  EXPECT_NEAR(x, 100, 1e-9);
  for (Integer i = 100; i > 0; --i) {
    T.xyMtr(0, 0, x, y);
    ASSERT_NEAR(x, i, 1e-9) << "level " << i;
    T.drDeleteMtr();
  }
  EXPECT_EQ(T.Level(), 0);
}

// The recording modeler ---------------------------------------------------------------------

TEST(RecordModeler, LogsEveryCallWithItsArguments)
{
  TRecordModeler M;
  M.drMtr(1, 2, 30, 1);
  M.drDimL(12, "h7", 0, 5, 1, 0, 0, 0, 0, 0, 1, 0, 12, 0, 1, 0, "a", "b", "c");
  M.drBaseExtrusion(dtBoth, etThroughAll, 10, 3);
  M.drBaseExtrusion(dtNormal, etBlind, 4, 0, true);
  TMtr3D placement;
  M.AddDetail(5, 1, placement);
  M.drClose3D(true, P7K::tSborka);
  EXPECT_TRUE(M.drSetDC(3, 0));
  // `Answer` is what the recorder returns from its yes-or-no calls. The calls are logged whichever
  // value is returned, so the two that follow still count among the eleven.
  M.Answer = false;
  EXPECT_FALSE(M.drLeafStamp(3, 0, true));
  EXPECT_FALSE(M.GetActiveDoc());
  M.drEllipse(0, 0, 2, 1, 0, 1);
  TContour out;
  M.SetOutput(&out);
  M.drEllipse(0, 0, 2, 1, 0, 1);  // dropped under capture
  M.drPoint(1, 1);                // still recorded
  M.SetOutput(nullptr);
  EXPECT_EQ(out.Count, 0);

  ASSERT_EQ(M.Calls.size(), 11u);
  const auto& dim = M.Calls[1];
  EXPECT_EQ(dim.Kind, TDrawCall::kDimL);
  // Arguments are sorted by type into `Args`, `Ints` and `Texts`, each keeping the order of the
  // call, so a position here is not the position in the parameter list.
  EXPECT_EQ(dim.Args, (std::vector<Real>{12, 0, 5, 0, 0, 0, 0, 12, 0}));
  EXPECT_EQ(dim.Ints, (std::vector<Integer>{1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(dim.Texts, (std::vector<TString>{"h7", "a", "b", "c"}));
  EXPECT_EQ(M.Calls[2].Ints, (std::vector<Integer>{dtBoth, etThroughAll}));
  EXPECT_EQ(M.Calls[2].Args, (std::vector<Real>{10, 3}));
  EXPECT_EQ(M.Calls[3].Kind, TDrawCall::kBaseExtrusionDim);
  EXPECT_EQ(M.Calls[3].Ints, (std::vector<Integer>{dtNormal, etBlind, 1}));
  EXPECT_EQ(M.Calls[4].Kind, TDrawCall::kAddDetailMtr);
  // The placement is logged as the 16 entries of its matrix.
  EXPECT_EQ(M.Calls[4].Args.size(), 16u);
  EXPECT_EQ(M.Calls[4].Args[0], 1);  // the identity's first entry
  EXPECT_EQ(M.Calls[5].Ints, (std::vector<Integer>{1, P7K::tSborka}));
  EXPECT_EQ(M.Calls[8].Kind, TDrawCall::kGetActiveDoc);
  EXPECT_EQ(M.Calls[9].Kind, TDrawCall::kEllipse);
  EXPECT_EQ(M.Calls[10].Kind, TDrawCall::kPoint);
  EXPECT_EQ(M.Count(TDrawCall::kMtr), 1);
  EXPECT_EQ(M.R2->Transf2D.Level(), 1);  // the base behaviour ran too
}
