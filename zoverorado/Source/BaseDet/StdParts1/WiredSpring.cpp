// The wire spring.
#include "BaseDet/StdParts1/WiredSpring.h"

#include <algorithm>
#include <cmath>

#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drModelerP7K.h"
#include "platform/p7k/PkGeometry.h"

namespace {

/// The first stream version whose record carries Design and Code.
constexpr Integer VersionHead = 44;
/// Turns of each closed end coil.
constexpr Real EndTurns = 0.75;

/// Straight pieces a turn of the wire is built of. Their corners lie on a
/// helix a little inside the mean one (drSpringBody) and their middles
/// 1 - cos(180 / 16 degrees), 2 %, of its radius further in: 0.12 mm on a
/// coil of 12, less than a drawing's line. Every piece adds faces whose
/// joints the grinding cuts, the checks and the drawings' hidden lines work
/// through one by one, and the wire is the longest body of the die to build
/// and to draw: 24 pieces a turn kept within 0.05 mm for half as much work again.
constexpr int PiecesPerTurn = 16;

/// Drops the wire's path once the sweep has used it.
struct TSpiralRef {
  PkCurve3D* Curve = nullptr;
  ~TSpiralRef()
  {
    if (Curve)
      PkRefItem::DropRef(Curve);
  }
};

/// The wire's centre line from its lower end up to its upper one: the
/// lower end coil (EndTurns turns rising from 0 to d/2), the active coils
/// (C turns rising to H - d/2) and the upper end coil (rising to H), about
/// the Z axis, as straight pieces whose corners lie on the radius Rv,
/// PiecesPerTurn a turn. Swept with mitred corners, the wire is made of
/// cylinders, whose hidden lines a drawing finds quickly; one path, so that
/// no joint between the coils is left to a union.
PkContour3D* WirePath(Real H, Real d, Real C, Real Rv)
{
  const Real turn = 2 * M_PI;
  struct TCoil {
    Real Turns, From, To;
  };
  const TCoil coils[] = {{EndTurns, 0, d / 2}, {C, d / 2, H - d / 2}, {EndTurns, H - d / 2, H}};
  Real a = -EndTurns * turn;
  PkCartPoint3D from(Rv * std::cos(a), Rv * std::sin(a), 0);
  auto* path = new PkContour3D;
  for (const TCoil& c : coils) {
    const int n = std::max(1, static_cast<int>(std::ceil(c.Turns * PiecesPerTurn - 1e-9)));
    for (int j = 1; j <= n; ++j) {
      const Real f = static_cast<Real>(j) / n, angle = a + c.Turns * turn * f;
      const PkCartPoint3D to(Rv * std::cos(angle), Rv * std::sin(angle), c.From + (c.To - c.From) * f);
      path->AddSegment(new PkLineSegment3D(from, to));
      from = to;
    }
    a += c.Turns * turn;
  }
  path->AddRef();
  return path;
}

}  // namespace

TWiredSpring::TWiredSpring(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}

TWiredSpring& TWiredSpring::operator=(const TWiredSpring& Other)
{
  Radius = Other.Radius;
  WireRadius = Other.WireRadius;
  Height = Other.Height;
  return *this;
}

void TWiredSpring::dr3D(Integer) const
{
  if (!Design || !HasModeler() || !ControlModel.ExistDetail(Id))
    return;
  ControlModel.SetCurrent(Modeler(), Id, 0);
  const Str name = ControlModel.sfDetail3D(Id, 0);
  dr3D_Spring(Modeler(), name, 2 * Radius, WireRadius, Height, 8.0);
}

void TWiredSpring::dr2D() const {}

Str TWiredSpring::SpringName(const Real& D, const Real& d)
{
  return Str(::DC("Пружина")) + "-" + StdPart::Num(D) + "*" + StdPart::Num(d);
}

void TWiredSpring::dr3D_Spring(TModeler3D& Md, const Str& FName, const Real& D, const Real& d, const Real& H,
                               const Real& C)
{
  Md.drCreate3D(true, true, FName, SpringName(D, d), Str(::DC("Пружина")));
  drSpringBody(Md, D, d, H, C);
  Md.drSave3D(true, false);
  Md.drSet(SpringName(D, d), Str(), Str(), P7K::tStandart);
}

void TWiredSpring::drSpringBody(TModeler3D& Md, const Real& D, const Real& d, const Real& H, const Real& C)
{
  const Real H1 = d / 2;       // wire radius
  auto* kernel = Md.Is() == mP7K ? dynamic_cast<P7K::TModelerP7K*>(&Md) : nullptr;
  if (kernel) {
    // The corners of the wire's path lie inside the mean circle so far that
    // the mitred wire, whose section there is stretched across the coil by
    // 1 / cos(a / 2) (a the angle a piece turns by), keeps within the outer
    // diameter D.
    const Real Rv = D / 2 - H1 / std::cos(M_PI / PiecesPerTurn) - 1e-3;
    TSpiralRef wire{WirePath(H, d, C, Rv)};
    const auto* path = static_cast<const PkContour3D*>(wire.Curve);
    // The wire's section square to its first piece, at the path's start.
    PkCartPoint3D start, next;
    path->GetSegment(0)->PointOn(path->GetSegment(0)->GetTMin(), start);
    path->GetSegment(0)->PointOn(path->GetSegment(0)->GetTMax(), next);
    const PkVector3D along(next.x - start.x, next.y - start.y, next.z - start.z);
    const PkVector3D across(-along.y, along.x, 0);
    kernel->drPlaneEskis(PkPlacement3D(start, along, across), 0);
    kernel->drCircle(0, 0, H1, 1);
    kernel->drBaseEvolution(path, true);
  }
  // grind the ends: everything above H and below 0 cut across the spring,
  // each end by a cut of its own, which reaches the faces of its end coil
  // alone (one tool of both boxes would be cut over the whole wire)
  Md.drPlaneEskis(zrapi::o3d_planeXOZ, D, 0, Str());
  Md.drRectAngle(D, -H, -D, H1 - H - D, 1);
  Md.drCutExtrusion(dtReverse, etBlind, 2 * D, 0);
  Md.drPlaneEskis(zrapi::o3d_planeXOZ, D, 0, Str());
  Md.drRectAngle(D, 0, -D, D - H1, 1);
  Md.drCutExtrusion(dtReverse, etBlind, 2 * D, 0);
}

void TWiredSpring::toStream(TKmfData& S) const { StdPart::WriteRecord(S, *this, {Radius, WireRadius, Height}); }

void TWiredSpring::fromStream(TKmfData& S)
{
  if (S.Version() >= VersionHead) {
    StdPart::ReadRecord(S, *this, {{&Radius}, {&WireRadius}, {&Height}});
    return;
  }
  const Real r = S.ReadReal(), w = S.ReadReal(), h = S.ReadReal();
  if (S.Error())
    return;
  Radius = r;
  WireRadius = w;
  Height = h;
}
