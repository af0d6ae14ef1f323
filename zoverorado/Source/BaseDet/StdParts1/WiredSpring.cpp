// The wire spring.
#include "BaseDet/StdParts1/WiredSpring.h"

#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drModelerP7K.h"

namespace {

/// The first stream version whose record carries Design and Code.
constexpr Integer VersionHead = 44;
/// Turns of each closed end coil.
constexpr Real EndTurns = 0.75;

/// Drops the helix once the sweep has used it.
struct TSpiralRef {
  PkCurve3D* Curve = nullptr;
  ~TSpiralRef()
  {
    if (Curve)
      PkRefItem::DropRef(Curve);
  }
};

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
  const Real H2 = H - 2 * H1;  // height of the active helix
  const Real Dm = D - d;       // mean diameter
  auto* kernel = Md.Is() == mP7K ? dynamic_cast<P7K::TModelerP7K*>(&Md) : nullptr;
  if (kernel) {
    const Str none;
    kernel->drPlaneEskis(zrapi::o3d_planeXOY, H1, 0, none);
    const PkPlacement3D lower = kernel->GetPlacement3D();
    TSpiralRef S1{kernel->drSpiral3D(lower, H2, C, Dm)};
    TSpiralRef S0{kernel->drSpiral3D(lower, -H1, EndTurns, Dm)};
    const PkPlacement3D upper = kernel->drPlane(zrapi::o3d_planeXOY, H - H1);
    TSpiralRef S2{kernel->drSpiral3D(upper, H1, EndTurns, Dm)};
    // the sketch's y axis on XOZ points against the spring's axis
    kernel->drPlaneEskis(zrapi::o3d_planeXOZ, 0, 0, none);
    kernel->drCircle(Dm / 2, -H1, d / 2, 1);
    kernel->drBaseEvolution(S1.Curve);
    // The sweep took its section: the lower end coil gets the same one drawn
    // again, on the plane turned to face the way that coil leaves it (-Y;
    // the sketch's y axis then runs up the spring's axis). Swept against
    // its plane's normal, the coil's ground end would not be a valid body.
    const PkPlacement3D facingDown(PkCartPoint3D(0, 0, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0));
    kernel->drPlaneEskis(facingDown, 0);
    kernel->drCircle(Dm / 2, H1, d / 2, 1);
    kernel->drBaseEvolution(S0.Curve);
    kernel->drPlaneEskis(zrapi::o3d_planeXOZ, 0, 0, none);
    kernel->drCircle(Dm / 2, H1 - H, d / 2, 1);
    kernel->drBaseEvolution(S2.Curve);
  }
  // grind the ends: everything above H and below 0 cut across the spring
  Md.drPlaneEskis(zrapi::o3d_planeXOZ, D, 0, Str());
  Md.drRectAngle(D, -H, -D, H1 - H - D, 1);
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
