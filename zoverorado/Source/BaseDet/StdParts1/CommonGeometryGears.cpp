// The toothed rims of spur gears in an end view. One tooth's outline is
// built from circular arcs (the involute flanks approximated by arcs about
// points of the flank-centre circle) and drawn once per tooth, turned about
// the gear's centre. The crossings come from the plane intersector; where
// two circles cross twice the point is chosen by geometry, so the outline
// does not depend on the order the intersector reports them in: a flank's
// centre is the crossing nearer the other pitch point of the tooth (on the
// tooth's side), its foot and tip points the crossings nearer its own pitch
// point.
#include "BaseDet/StdParts1/CommonGeometry.h"

#include <cmath>
#include <limits>

#include "Service/Geom2D/Elements.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/SolverInterSect.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

constexpr Real Deg = TMathDef::C_PI / 180;
/// The rounding of the root corners.
constexpr Real RootFillet = 0.25;

/// The crossing of a and b nearest Near; Prev when they do not cross.
TPoint2D Cross(TInterSector& IS, const TCircle& a, const TCircle& b, const TPoint2D& Near, const TPoint2D& Prev)
{
  IS.Reset();
  IS.InterSection(&a, &b);
  TPoint2D best = Prev;
  Real nearest = std::numeric_limits<Real>::infinity();
  for (Integer i = 0; i < IS.Count(); ++i) {
    const TPoint2D& p = IS.ACrossPoint[i].p;
    const Real d = std::hypot(p.x - Near.x, p.y - Near.y);
    if (d < nearest) {
      nearest = d;
      best = p;
    }
  }
  return best;
}

TPoint2D Polar(Real r, Real a) { return TPoint2D(r * std::cos(a), r * std::sin(a)); }
Real Dist(const TPoint2D& a, const TPoint2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// The sizes of one gear and the points of its first tooth.
struct TTooth {
  TPoint2D P, Q;          // pitch points: on +y, and half a pitch further on
  TPoint2D C1, C2;        // flank centres of the flanks through P and Q
  Real u = 0;             // flank radius
  TPoint2D F, E, K, G;    // flank feet (F, G) and tip points (E, K)
};

/// The flanks of a tooth whose first flank runs through P with its centre
/// C1 on the flank-centre circle CR: the second flank is that one mirrored
/// onto Q; feet on CR, tip points on the tip circle CT.
void Flanks(TTooth& T, const TCircle& CR, const TCircle& CT, TInterSector& IS)
{
  const TPoint2D none(0, 0);
  T.u = Dist(T.P, T.C1);
  const TCircle first(T.C1.x, T.C1.y, T.u);
  T.F = Cross(IS, first, CR, T.P, none);
  T.E = Cross(IS, first, CT, T.P, none);
  T.C2 = Cross(IS, TCircle(T.Q.x, T.Q.y, T.u), CR, T.P, none);
  const TCircle second(T.C2.x, T.C2.y, T.u);
  T.G = Cross(IS, second, CR, T.Q, none);
  T.K = Cross(IS, second, CT, T.Q, none);
}

/// One gear: s 1 external, -1 internal (its teeth point to the centre and
/// follow each other the other way round; the construction marks drawn).
void drGear(const TCommonGeometry& CG, const Real& mx, const Real& my, const Real& ma, const Real& mm,
            const Real& m, const Real& z, const Real& c, Real s)
{
  CG.drMtr(mx, my, ma, mm);
  if (z > 0 && z < TMathDef::MaxInteger) {
    const Real rp = m * z / 2;                  // pitch radius
    const Real rt = (z + 2 * s) * m / 2;        // tip radius
    const Real ri = (z - s * (2 + c)) * m / 2;  // root radius
    const Real R1 = ri + s;                     // flank-centre circle
    const Real aZ = 360 / z;
    TInterSector IS;
    IS.Eps = TPoint2D(1e-8, 1e-8);
    IS.eps = 1e-8;
    const TCircle CT(0, 0, rt), CR(0, 0, R1);
    TTooth T;
    T.P = TPoint2D(0, rp);
    T.Q = Polar(rp, (90 - s * aZ / 2) * Deg);
    if (s < 0)
      CG.drCircleAxle(0, rp, 1.0, 3);
    // The first flank's centre on CR, on the circle of radius rp / 2 through
    // P about (0, rp / 2) (where a line from P touches CR) or, for an
    // internal gear, about (0, 1.5 rp).
    T.C1 = Cross(IS, CR, TCircle(0, rp * (1 - s / 2), rp / 2), T.Q, TPoint2D(0, 0));
    if (s < 0)
      CG.drCircleAxle(T.C1.x, T.C1.y, 1.0, 3);
    Flanks(T, CR, CT, IS);
    const Real a1 = std::atan2(T.G.y, T.G.x);
    const Real a2 = std::atan2(T.F.y, T.F.x) - s * aZ * Deg;  // the next tooth's foot
    const TPoint2D G1 = Polar(ri, a1), F1 = Polar(ri, a2), N = Polar(R1, a2);
    // first flank, tip, second flank, root with its rounded corners
    TContDrawing NC(CG.Modeler());
    NC.Make(T.F.x, T.F.y,
            dA(T.C1.x, T.C1.y, -T.u, T.E.x, T.E.y, dA(0, 0, -s * rt, T.K.x, T.K.y,
            dA(T.C2.x, T.C2.y, -T.u, T.G.x, T.G.y, dCVR(G1.x, G1.y, F1.x, F1.y, N.x, N.y, RootFillet, nullptr)))));
    for (Integer n = 0; n < z; ++n) {
      CG.drMtr(0, 0, -n * aZ, 1);
      NC.dr2D(1);
      CG.drDeleteMtr();
    }
  }
  CG.drDeleteMtr();
}

}  // namespace

void TCommonGeometry::dr2D_GearsWheel_Ext_V2(const Real& mx, const Real& my, const Real& ma, const Real& mm,
                                             const Real& m, const Real& z, const Real& c, Integer,
                                             Boolean) const
{
  drGear(*this, mx, my, ma, mm, m, z, c, 1);
}

void TCommonGeometry::dr2D_GearsWheel_Int_V2(const Real& mx, const Real& my, const Real& ma, const Real& mm,
                                             const Real& m, const Real& z, const Real& c, Integer,
                                             Boolean) const
{
  drGear(*this, mx, my, ma, mm, m, z, c, -1);
}
