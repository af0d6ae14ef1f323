// The kernel modeler: sweeps of a profile along a path (evolution) and the
// spiral path.
#include "Service/P7K/drModelerP7K.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/TDebug.h"
#include "Service/P7K/drModelerP7KDebug.h"

#include <cmath>

#include "platform/p7k/PkSolid.h"

namespace P7K {

using namespace ModelerDebug;

// Sweeps a profile along a path with the kernel's evolution and either leaves the swept body
// alone, unites it with the current solid or cuts it from it. The outcome travels through the
// shared R3->ISolid and R3->IResult as well as the return value. A sweep overwrites R3->ISolid, so
// the combining methods flush the pending cuts, save the current solid, sweep, and then combine or
// put the saved solid back. A row of paths is first tried as one joined tool. The spiral builder
// only makes a path and touches no solid.
PkSolid* TModelerP7K::drBodyEvolution(const PkPlacement3D& Place, PkContour& Cont, const PkCurve3D* Path,
                                      Boolean Mitre)
{
  FlushCuts();
  if (!Path) {
    TDebug::Instance().AOutput(DC("Караул!"));
    return nullptr;
  }
  try {
    RPArray<PkContour> contours;
    contours.Add(&Cont);
    const PkSweptData data(Place, contours, false);
    EvolutionValues values;
    values.thickness1 = values.thickness2 = 0;
    values.SetFlags(true, true, true, true);
    values.keepAngle = true;
    values.parallel = false;
    values.mitre = Mitre;
    const PkSNameMaker names = NameMaker();
    PArray<PkSNameMaker> contourNames;
    ContourNames(contourNames);
    const PkSNameMaker pathNames(GetMainName(), i_SideNone, 0, true);
    if (Debugging()) {
      DebugP7K.Clear();
      DebugP7K.AddContour(Place, &Cont);
      DebugP7K.AddCurve(Path);
      DebugP7K.WriteP7K("D:\\drBodyEvolution");
    }
    const PkEvolutionShellParams params(data, *Path, values, names, contourNames, pathNames, nullptr);
    PkSolid* body = nullptr;
    // Cleared without a release: a caller that still needs the old solid holds its own pointer. If
    // the kernel throws, the current solid stays null.
    R3->ISolid = nullptr;
    R3->IResult = Kernel->Evolution(params, body);
    R3->ISolid = body;
    DumpOne(R3->ISolid, "D:\\drBodyEvolution Result");
    return R3->ISolid;
  } catch (...) {
    return nullptr;
  }
}

// HadContour tells an empty sketch, which leaves R3->ISolid alone, from a sweep that was tried and
// failed. Only the first contour is swept.
PkSolid* TModelerP7K::SweepSketch(const PkCurve3D* Path, Boolean& HadContour, Boolean Mitre)
{
  RPArray<PkContour>& sketch = drGetSketch(true);
  HadContour = !sketch.empty();
  if (!HadContour) {
    R3->IResult = rt_ContourError;
    return nullptr;
  }
  return drBodyEvolution(GetPlacement3D(), *sketch[0], Path, Mitre);
}

PkSolid* TModelerP7K::drBodyEvolution(const PkCurve3D* Path)
{
  FlushCuts();
  Boolean hadContour = false;
  return SweepSketch(Path, hadContour);
}

// Returns null on every path; callers read the outcome from R3->ISolid and R3->IResult.
PkSolid* TModelerP7K::CombineEvolution(const PkCurve3D* Path, OperationType Oper, Boolean Mitre)
{
  // Must come before the solid is saved: a flush can replace R3->ISolid and release the old one.
  // The flush inside the sweep then finds no tools left.
  FlushCuts();
  PkSolid* previous = R3->ISolid;
  Boolean hadContour = false;
  PkSolid* body = SweepSketch(Path, hadContour, Mitre);
  if (!hadContour || !previous) {  // nothing swept: nothing combined
    R3->ISolid = hadContour ? body : previous;
    return nullptr;
  }
  // Both are tested because a sweep that throws returns null but may leave the code of an earlier
  // operation.
  if (R3->IResult == rt_Success && body) {
    if (Oper == bo_Difference)
      DumpOne(body, "D:\\drBodyEvolution");
    // The name serves only the message for a union whose bodies do not meet; a cut that misses
    // gives none.
    CombineWith(Oper, previous, body, "P7K::drBaseEvolution");
    DumpOne(R3->ISolid, Oper == bo_Union ? "D:\\drBaseEvolution" : "D:\\drCutEvolution");
  } else {
    R3->ISolid = previous;
    ReleaseUnused(body);
  }
  return nullptr;
}

namespace {

/// Whether each path meets the next (the last the first) end to end along
/// one tangent, so that sweeps of one profile along them share their end
/// faces at every joint. At a corner (an outline of chords) they overlap
/// inside it, and glued as if they met face to face they make no tool.
bool JoinSmoothly(const std::vector<const PkCurve3D*>& Paths)
{
  struct End {
    PkCartPoint3D P;
    PkVector3D T;
  };
  const auto at = [](const PkCurve3D& c, double u) {
    End e;
    c.PointOn(u, e.P);
    c.Tangent(u, e.T);
    // Unit tangents make the length of their cross product the sine of the angle between them,
    // whatever the curve's parameter speed.
    const double l = std::sqrt(e.T.x * e.T.x + e.T.y * e.T.y + e.T.z * e.T.z);
    if (l > 0)
      e.T = PkVector3D(e.T.x / l, e.T.y / l, e.T.z / l);
    return e;
  };
  for (std::size_t k = 0; k < Paths.size(); ++k) {
    const PkCurve3D* a = Paths[k];
    const PkCurve3D* b = Paths[(k + 1) % Paths.size()];
    if (!a || !b)
      return false;
    // Both ends of both paths are compared, as neighbours may run in opposite directions.
    const End ends[] = {at(*a, a->GetTMin()), at(*a, a->GetTMax())};
    const End starts[] = {at(*b, b->GetTMin()), at(*b, b->GetTMax())};
    bool smooth = false;
    for (const End& e : ends)
      for (const End& s : starts) {
        const double dx = e.P.x - s.P.x, dy = e.P.y - s.P.y, dz = e.P.z - s.P.z;
        const double cx = e.T.y * s.T.z - e.T.z * s.T.y, cy = e.T.z * s.T.x - e.T.x * s.T.z,
                     cz = e.T.x * s.T.y - e.T.y * s.T.x;
        // The limits are squares: ends may lie 1e-5 apart, and the sine may reach 1e-5. Opposite
        // tangents pass too, while a right angle gives 1 and fails.
        smooth = smooth || (dx * dx + dy * dy + dz * dz <= 1e-10 && cx * cx + cy * cy + cz * cz <= 1e-10);
      }
    if (!smooth)
      return false;
  }
  return true;
}

}  // namespace

// Sketch(k) must prepare the profile for path k before each sweep. It can run twice for one k, in
// the joined attempt and again in the cuts one by one, so it has to be repeatable.
PkSolid* TModelerP7K::drCutEvolutions(const std::vector<const PkCurve3D*>& Paths,
                                      const std::function<void(std::size_t)>& Sketch)
{
  FlushCuts();
  PkSolid* previous = R3->ISolid;
  if (Paths.size() >= 2 && previous && JoinSmoothly(Paths)) {
    // The sweeps joined into one tool, each in turn to the ones before it.
    PkSolid* tool = nullptr;
    Boolean joined = true;
    for (std::size_t k = 0; k < Paths.size() && joined; ++k) {
      Sketch(k);
      Boolean hadContour = false;
      PkSolid* piece = SweepSketch(Paths[k], hadContour);
      const Boolean swept = hadContour && R3->IResult == rt_Success && piece;
      // The sweep made the piece current; the body goes back before the next Sketch call or an
      // early end.
      R3->ISolid = previous;
      if (!swept) {
        ReleaseUnused(piece);
        joined = false;
      } else if (!tool) {
        tool = piece;
      } else {
        PkBooleanFlags flags = CombineFlags();
        flags.glued = true;
        PkSolid* both = drBoolean(bo_Union, tool, piece, cm_Same, cm_Same, flags);
        joined = R3->IResult == rt_Success && both;
        R3->ISolid = previous;
        if (joined)
          tool = both;
        else if (both != tool)
          ReleaseUnused(both);
        ReleaseUnused(piece);
      }
    }
    if (joined && tool) {
      // Sweeps glued where they overlap (at the corners of an outline of
      // chords) can make a tool that cuts away all but what it met: a cut
      // takes no more than the tool's volume, else the sweeps are cut in
      // turn from the body as it was.
      const double before = CalculateVolume(*previous), reach = CalculateVolume(*tool);
      // A successful combination releases the previous solid, so the copy is what a rejected
      // result falls back on.
      PkSolid* kept = previous->Duplicate(nullptr);
      CombineWith(bo_Difference, previous, tool, nullptr);
      const double after = R3->IResult == rt_Success && R3->ISolid ? CalculateVolume(*R3->ISolid) : -1;
      const double tolerance = 1e-6 * before + 1e-6;
      // With 1000 before and a tool of 50, the tolerance is 0.001001, so 949.998999 to 1000.001001
      // is accepted and 300 is rejected. The -1 of a failed combination never passes.
      if (after >= 0 && reach > 0 && after <= before + tolerance && after >= before - reach - tolerance) {
        DeleteItem(kept);
        return R3->ISolid;
      }
      PkSolid* wrong = R3->ISolid;
      R3->ISolid = kept;
      if (wrong && wrong != kept)
        ReleaseUnused(wrong);
      // The old pointer may be gone after CombineWith; the cuts below go on from the copy.
      previous = kept;
    } else {
      ReleaseUnused(tool);
    }
    R3->ISolid = previous;
  }
  for (std::size_t k = 0; k < Paths.size(); ++k) {
    Sketch(k);
    CombineEvolution(Paths[k], bo_Difference);
  }
  return R3->ISolid;
}

PkSolid* TModelerP7K::drBaseEvolution(const PkCurve3D* Path, Boolean Mitre)
{
  return CombineEvolution(Path, bo_Union, Mitre);
}

PkSolid* TModelerP7K::drCutEvolution(const PkCurve3D* Path) { return CombineEvolution(Path, bo_Difference); }

PkSolid* TModelerP7K::drBaseEvolution(const PkPlacement3D& Place, PkContour& Cont, const PkCurve3D* Path)
{
  FlushCuts();
  PkSolid* previous = R3->ISolid;
  PkSolid* body = drBodyEvolution(Place, Cont, Path);
  // Unlike the sketch variant, this one returns the current solid, which after a failed sweep is
  // the earlier one.
  if (R3->IResult != rt_Success || !body) {
    R3->ISolid = previous;
    return R3->ISolid;
  }
  if (!previous)
    return body;
  DumpTwo(previous, body, "D:\\drBaseEvolution");
  return CombineWith(bo_Union, previous, body, "P7K::drBaseEvolution");
}

PkCurve3D* TModelerP7K::drSpiral3D(const PkPlacement3D& Plane, const Real& Height, const Real& Turns, const Real& D)
{
  if (Turns == 0)
    return nullptr;
  PkPlacement3D place = Plane;
  if (Height < 0)
    place.SetAll(place.GetOrigin(), place.GetAxisX(), -place.GetAxisY(), place.GetAxisZ());
  // Equal radii keep the spiral cylindrical. The last value is the rise per turn: a height of 30
  // over 5 turns gives 6, and -30 gives -6.
  return PkConeSpiral::Create(place, D / 2, D / 2, Height, Height / Turns);
}

}  // namespace P7K
