// The die's figures a road saved in its technology copy, read back in this
// process through the die operations' own Load: the sheet's thickness, the
// strip's step and its blank's outline (its loops, area and cut length),
// the punch's type, outline length and die-hole clearance, the shear
// strength of the road's material and the die plate's window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/Text.h"
#include "tests/platform/host/DieSections.h"
#include "tests/VizIdav/PluginSource/DieFeatureFixture.h"

namespace roadreadback {

/// The area a loop encloses in plan, its edges sampled finely.
inline double PlanArea(const PkLoop& Loop)
{
  double twice = 0;
  for (std::size_t i = 0; i < Loop.GetEdgesCount(); ++i) {
    const PkOrientedEdge* oe = Loop.GetOrientedEdge(i);
    const PkCurveEdge* e = oe->GetCurveEdge();
    constexpr int n = 2000;
    PkCartPoint3D prev;
    for (int k = 0; k <= n; ++k) {
      const double s = static_cast<double>(oe->GetOrientation() ? k : n - k) / n;
      PkCartPoint3D p;
      e->Point(e->GetTMin() + s * (e->GetTMax() - e->GetTMin()), p);
      if (k > 0)
        twice += prev.x * p.y - p.x * prev.y;
      prev = p;
    }
  }
  return std::fabs(twice) / 2;
}

/// The largest hole through the top face (normal +Z, highest) of a body.
inline double TopWindowArea(const PkSolid& S)
{
  const PkFace* top = diesections::HighestUpwardFace(S);
  double window = 0;
  for (std::size_t i = 0; top && i < top->GetLoopsCount(); ++i)
    if (!top->GetLoop(i)->IsOuter())
      window = std::max(window, PlanArea(*top->GetLoop(i)));
  return window;
}

/// The closed loops an outline's items make, each ordered head to tail:
/// items whose ends meet within 1e-4 go into one loop. Empty when a loop
/// does not close.
inline std::vector<TContour> Loops(const TContour& Outline)
{
  const Integer n = Outline.Count;
  std::vector<Integer> group(static_cast<std::size_t>(n));
  std::iota(group.begin(), group.end(), 0);
  const auto root = [&](Integer i) {
    while (group[static_cast<std::size_t>(i)] != i)
      i = group[static_cast<std::size_t>(i)];
    return i;
  };
  std::vector<TPoint2D> ends;
  for (Integer i = 0; i < n; ++i) {
    const TCurve2D* c = Outline.GetSegment(i);
    TPoint2D a, b;
    c->PointOn(c->GetTMin(), a);
    c->PointOn(c->GetTMax(), b);
    ends.push_back(a);
    ends.push_back(b);
  }
  for (std::size_t i = 0; i < ends.size(); ++i)
    for (std::size_t j = i + 1; j < ends.size(); ++j)
      if (std::fabs(ends[i].x - ends[j].x) <= 1e-4 && std::fabs(ends[i].y - ends[j].y) <= 1e-4)
        group[static_cast<std::size_t>(root(static_cast<Integer>(j / 2)))] = root(static_cast<Integer>(i / 2));
  std::vector<TContour> loops;
  std::vector<Integer> roots;
  for (Integer i = 0; i < n; ++i) {
    const Integer r = root(i);
    auto at = std::find(roots.begin(), roots.end(), r);
    if (at == roots.end()) {
      roots.push_back(r);
      loops.emplace_back();
      at = roots.end() - 1;
    }
    loops[static_cast<std::size_t>(at - roots.begin())].AddItem(Outline.GetSegment(i)->Duplicate());
  }
  for (TContour& l : loops)
    if (!l.MakeDirect(1e-4, true) || !l.IsClosed2(1e-4))
      return {};
  return loops;
}

/// A punch of the die: its type, its step along the strip, its stored cut
/// length and the centre of its outline's box in the plan of the strip's
/// first step.
struct PunchFigures {
  TTypePuanson Type = tpUndefined;
  int Step = 0;
  double Force = 0;
  double X = 0, Y = 0;
  TPlacePuanson Place = ppUndefined;
  double Area = 0;  ///< the area its outline encloses
};

/// The cut length the road's punches take together: the first punch (the
/// blanking one) and each punch piercing a hole at a station before the
/// blanking punch's cut; before each piercing punch a pilot on the same hole
/// enters it at the blanking step. `Pilots` receives how many pilots there
/// are.
inline double CutByPiercingAndBlanking(const std::vector<PunchFigures>& Punches, std::size_t* Pilots = nullptr)
{
  double cut = 0;
  std::size_t pilots = 0;
  for (std::size_t i = 0; i < Punches.size(); ++i) {
    const PunchFigures& p = Punches[i];
    if (i > 0 && p.Type == tpClamp) {
      ++pilots;
      EXPECT_EQ(p.Step, Punches[0].Step) << i;
      EXPECT_TRUE(i + 1 < Punches.size()) << i;
      if (i + 1 < Punches.size()) {
        // In the hole the next punch pierces.
        EXPECT_EQ(Punches[i + 1].Type, tpCut) << i;
        EXPECT_NEAR(p.X, Punches[i + 1].X, 1e-6) << i;
        EXPECT_NEAR(p.Y, Punches[i + 1].Y, 1e-6) << i;
      }
      continue;
    }
    EXPECT_EQ(p.Type, tpCut) << i;
    if (i > 0) {
      EXPECT_GE(p.Step, 0) << i;
      EXPECT_LT(p.Step, std::max(Punches[0].Step, 1)) << i;
    }
    cut += p.Force;
  }
  if (Pilots)
    *Pilots = pilots;
  return cut;
}

/// The holes in the end faces of a body along Z: the inner loops of its
/// faces at its lowest and its highest level (a tube has them, a solid
/// punch with a collar only on its collar's step between).
inline std::size_t EndHoles(const PkSolid& S)
{
  PkCube body;
  S.GetGabarit(body);
  std::size_t n = 0;
  for (std::size_t i = 0; i < S.GetFacesCount(); ++i) {
    PkCube box;
    S.GetFace(i)->GetGabarit(box);
    const bool end = box.pmax.z < body.pmin.z + 1e-6 || box.pmin.z > body.pmax.z - 1e-6;
    for (std::size_t l = 0; end && l < S.GetFace(i)->GetLoopsCount(); ++l)
      n += S.GetFace(i)->GetLoop(l)->IsOuter() ? 0 : 1;
  }
  return n;
}

/// The least distance between a closed outline and its copy moved by
/// `step` along Y: both sampled finely, each point of one against the
/// chords of the other.
inline double LeastGap(const TContour& Outline, double step)
{
  constexpr int n = 3000;
  std::vector<TPoint2D> a, b;
  const double t0 = Outline.GetTMin(), t1 = Outline.GetTMax();
  for (int k = 0; k < n; ++k) {
    TPoint2D p;
    Outline.PointOn(t0 + (t1 - t0) * k / n, p);
    a.push_back(p);
    b.push_back(TPoint2D{p.x, p.y + step});
  }
  const auto toChord = [](const TPoint2D& p, const TPoint2D& u, const TPoint2D& v) {
    const double dx = v.x - u.x, dy = v.y - u.y, l2 = dx * dx + dy * dy;
    const double s = l2 > 0 ? std::clamp(((p.x - u.x) * dx + (p.y - u.y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(p.x - u.x - s * dx, p.y - u.y - s * dy);
  };
  double least = 1e300;
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<TPoint2D>&from = pass ? b : a, &to = pass ? a : b;
    for (const TPoint2D& p : from)
      for (std::size_t k = 0; k < to.size(); ++k)
        least = std::min(least, toChord(p, to[k], to[(k + 1) % to.size()]));
  }
  return least;
}

/// The extent along X of a closed outline, sampled as finely as LeastGap
/// samples it (the boxes of arcs may reach beyond the arcs).
inline double SampledWidth(const TContour& Outline)
{
  constexpr int n = 3000;
  const double t0 = Outline.GetTMin(), t1 = Outline.GetTMax();
  double lo = 1e300, hi = -1e300;
  for (int k = 0; k < n; ++k) {
    TPoint2D p;
    Outline.PointOn(t0 + (t1 - t0) * k / n, p);
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
  }
  return hi - lo;
}

/// The pilots stand in the largest holes: no hole without a pilot is
/// larger, by more than the 5 % that counts as one size, than a hole with
/// one.
inline void CheckPilotsInTheLargestHoles(const std::vector<PunchFigures>& Punches)
{
  double piloted = std::numeric_limits<double>::infinity(), unpiloted = 0;
  for (std::size_t i = 1; i < Punches.size(); ++i) {
    if (Punches[i].Type != tpCut)
      continue;
    if (Punches[i - 1].Type == tpClamp)
      piloted = std::min(piloted, Punches[i].Area);
    else
      unpiloted = std::max(unpiloted, Punches[i].Area);
  }
  if (std::isfinite(piloted)) {
    EXPECT_GE(piloted, 0.95 * unpiloted);
  }
}

/// What the road's die is, as its technology copy holds it.
struct DieFigures {
  double Thickness = 0;
  double Step = 0;
  int Positions = 0;
  double Across = 0, Along = 0;  ///< the blank's extents across the strip and along its feed
  double Bridge = 0;             ///< the least distance between the blanks of two steps
  double LaidWidth = 0;          ///< the outer outline's extent across the strip, sampled
  std::size_t LoopCount = 0;
  double BlankArea = 0;    ///< the outer loop's area less the holes'
  double CutLength = 0;    ///< the length of every loop of the blank
  double OuterLength = 0;  ///< the length of its outer loop
  bool Cutting = false;    ///< the punch is a cutting punch
  double PunchForce = 0;   ///< the punch's stored cut length
  double Clearance = 0;    ///< the punch's die-hole clearance
  double Tau = 0;          ///< the shear strength of the road's material, N/mm2
  double Window = 0;       ///< the die plate's window at its top face
  double OffsetOuter = 0;  ///< the outer loop offset outward by the clearance, its area
  int PunchStep = 0;       ///< the first punch's step along the strip
  std::vector<PunchFigures> Punches;  ///< every punch of the die, in feature order
  std::size_t CuttingBodies = 0;      ///< the bodies of the cutting punches
  std::size_t BlankingPunchHoles = 0; ///< the holes in the end faces of the largest of them
};

/// A test that reads a road's technology copy back in this process.
class RoadReadBack : public DieFeatureTest
{
protected:
  void TearDown() override
  {
    Opened = nullptr;
    DieFeatureTest::TearDown();
  }

  /// Opens `Copy` and reads its figures into `F`; a test failure for what
  /// cannot be read.
  void ReadBack(const std::filesystem::path& Copy, DieFigures& F)
  {
    Opened = app.GetDocuments()->Open(zrapi::FromUtf8(Copy.string()), true, false);
    ASSERT_TRUE(Opened) << Copy << ": " << zrapi::ToUtf8(app.GetZelmarError()->GetErrorText());
    TDieAnalysis& Analysis = TDieAnalysis::Instance();
    TDieStrip& Strip = TDieStrip::Instance();
    TDiePuanson& Punch = TDiePuanson::Instance();
    TDieSocket& Package = TDieSocket::Instance();
    const zrapi::WrapSomething analysis = Feature(Analysis), strip = Feature(Strip), punch = Feature(Punch),
                               package = Feature(Package);
    ASSERT_TRUE(analysis.object && strip.object && punch.object && package.object);
    ASSERT_TRUE(Analysis.Load(analysis));
    ASSERT_TRUE(Strip.Load(strip));
    ASSERT_TRUE(Punch.Load(punch));
    ASSERT_TRUE(Package.Load(package));

    F.Thickness = Analysis.SDA.DetailThickness;
    const TPlaceDetails& PD = Strip.SDA.PlaceDetails;
    F.Step = PD.DieStep;
    F.Positions = PD.APositionDets.Count;
    TRect2D blank;
    PD.DetailOut.Rect(blank);
    F.Across = blank.RU.x - blank.LD.x;
    F.Along = blank.RU.y - blank.LD.y;

    const std::vector<TContour> loops = Loops(PD.Detail);
    ASSERT_FALSE(loops.empty()) << "the blank's outline does not close";
    F.LoopCount = loops.size();
    std::size_t outer = 0;
    for (std::size_t i = 0; i < loops.size(); ++i) {
      F.CutLength += loops[i].GetMetricLength();
      if (std::fabs(loops[i].Area2()) > std::fabs(loops[outer].Area2()))
        outer = i;
    }
    F.BlankArea = std::fabs(loops[outer].Area2());
    for (std::size_t i = 0; i < loops.size(); ++i)
      if (i != outer)
        F.BlankArea -= std::fabs(loops[i].Area2());
    F.OuterLength = loops[outer].GetMetricLength();
    {
      // The outer outline as the strip lays it out, in the part frame
      // where the strip feeds along Y.
      TContour laid(loops[outer]);
      laid.Mtr(-PD.X, -PD.Y, 0, 1);
      laid.Mtr(0, 0, PD.Angle, 1);
      if (PD.APositionDets.Count > 0)
        laid.Mtr(0, 0, PD.APositionDets[0].Angle, 1);
      F.Bridge = LeastGap(laid, PD.DieStep);
      F.LaidWidth = SampledWidth(laid);
    }

    const TPuanson& P = Punch.Puanson;
    F.Cutting = P.tP == tpCut;
    F.PunchForce = P.Force;
    F.Clearance = P.ZSlab;
    F.PunchStep = P.dStep;
    ASSERT_GE(Analysis.SDA.IMaterial, 0);
    ASSERT_LT(Analysis.SDA.IMaterial, Materials.AMaterials.Count);
    F.Tau = Materials.AMaterials[Analysis.SDA.IMaterial].SV * 9.80665;  // kgf/mm2 in the table

    const PkSolid* plate = BodyNamed(L"Матрица");
    ASSERT_TRUE(plate);
    F.Window = TopWindowArea(*plate);
    TCurve2D* offset = loops[outer].Offset(F.Clearance);
    auto* grown = dynamic_cast<TContour*>(offset);
    ASSERT_TRUE(grown);
    F.OffsetOuter = std::fabs(grown->Area2());
    delete offset;

    // Every punch, as the package gathers them, and the cutting punches'
    // bodies: the largest is the blanking punch.
    ASSERT_TRUE(Package.GetPuansons(Core(Top(Opened).Get()).component));
    for (Integer i = 0; i < DieCfg.Puansons.Count; ++i) {
      const TPuanson& Each = DieCfg.Puansons[i];
      TRect2D range;
      range.SetEmpty();
      Each.RangeIn(range);
      F.Punches.push_back({Each.tP, Each.dStep, Each.Force, (range.LD.x + range.RU.x) / 2, (range.LD.y + range.RU.y) / 2,
                          Each.pP, Each.AEdge.Primitivs.Count > 0 ? std::fabs(Each.AEdge.Primitivs[0].Area2()) : 0});
    }
    double largest = 0;
    for (const zrapi::IBodyPtr& b : zrapi::IFeaturePtr(Top(Opened))->GetBodies()) {
      if (zrapi::IModelObjectPtr(b)->GetName() != L"Вырубной пуансон")
        continue;
      ++F.CuttingBodies;
      const PkSolid* s = zrapi::GetTransferService()->GetSolid(b.Get());
      ASSERT_TRUE(s);
      const double volume = CalculateVolume(*s);
      if (volume > largest) {
        largest = volume;
        F.BlankingPunchHoles = EndHoles(*s);
      }
    }
  }

  /// The die feature of the operation in the opened part.
  zrapi::WrapSomething Feature(const Z3D::TPlugin3D& Op)
  {
    return Z3D::FindPluginObj(Core(Top(Opened).Get()).component, Op.Type(), false);
  }
  /// The kernel solid of the opened part's body named `Name`.
  PkSolid* BodyNamed(const std::wstring& Name)
  {
    for (const zrapi::IBodyPtr& b : zrapi::IFeaturePtr(Top(Opened))->GetBodies())
      if (zrapi::IModelObjectPtr(b)->GetName() == Name)
        return zrapi::GetTransferService()->GetSolid(b.Get());
    return nullptr;
  }

  zrapi::IZelmarDocumentPtr Opened;
};

}  // namespace roadreadback
