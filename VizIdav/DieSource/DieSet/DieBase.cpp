// The die-set base: construction, record, plan profiles and the bodies of
// the lower and upper base.
#include "VizIdav/DieSource/DieSet/DieBase.h"

#include <cmath>

#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/WholeRecord.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieSetSketches.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

// Saves and restores a die-set base and builds its lower and upper plates as solids. A build call
// lays down the plate body first, as a standard plan chosen from the type and the pillar layout or
// as a plain rectangle, then cuts windows, pillar, pin and screw holes into it and closes the
// part. Plate thicknesses and hole positions come from the shared die state, while the object
// supplies the modeler and the row from which a standard contour is drawn. Both plates are
// modelled downwards from z = 0, and they take pillar centres from the same source so that their
// holes line up.
TDieBase::TDieBase(TDcDetail iId, TModeler3D* iM)
  : TDetail(iId, iM, nullptr, 0, nullptr),
    Type("Тип", 0, {"Прямоугольный", "ГОСТ 13110(11)-83 И1", "ГОСТ 13110(11)-83 И2"})
{
}

// The copy takes the outline, both thicknesses, the row and the type, and differs in its modeler.
// A field added to the class must be added here too, or the copies built on a separate modeler
// would lose it.
TDieBase::TDieBase(const TDieBase& B, TModeler3D* iM)
  : TDetail(B, iM), TRect2D(B), UpThickness(B.UpThickness), DnThickness(B.DnThickness), BP(B.BP), Type(B.Type)
{
}

void TDieBase::toStream(TKmfData& S) const
{
  // The order and width of these values are the record format, and fromStream reads them back in
  // the same sequence. A change here needs the matching change there.
  S << Code << Design << LD.x << LD.y << RU.x << RU.y << Integer(Type.Value()) << DnThickness << UpThickness;
  S.BlockWrite(reinterpret_cast<const Byte*>(&BP), sizeof(BP));
}

void TDieBase::fromStream(TKmfData& S)
{
  // Everything is read into locals first, so a record that ends early or carries a bad type leaves
  // the object exactly as it was.
  Integer code = 0, type = 0;
  Boolean design = false;
  TRect2D outline;
  Real dn = 0, up = 0;
  TBaseParam bp{.P = {}};
  TWholeRecord r(S);
  r.Read(code).Read(design).Read(outline.LD.x).Read(outline.LD.y).Read(outline.RU.x).Read(outline.RU.y);
  r.Read(type).Read(dn).Read(up).Read(bp);
  if (!r.Commit())
    return;
  if (type < 0 || type > 2) {
    // A damaged record: an execution the list does not know would read the
    // standard row through the wrong layout.
    S.SetError();
    return;
  }
  Code = code;
  Design = design;
  LD = outline.LD;
  RU = outline.RU;
  Type = type;
  DnThickness = dn;
  UpThickness = up;
  BP = bp;
}

Integer TDieBase::IsGOST() const
{
  const Integer t = Type.Value();
  // A rectangular type gives 0 before the pillar layout is looked at. Otherwise the layout picks
  // the pair and the type the member of it: type 2 with both pillars on the right gives 4.
  if (t == 0)
    return 0;
  switch (TypePlaceColumn.Value()) {
    case tpcTwoDiagonal:
      return t;
    case tpcTwoRight:
      return t + 2;
    default:
      return 0;
  }
}

void TDieBase::dr3D(Integer NumberOfTread) const
{
  // Both plates go onto the object's own modeler here, one after the other.
  if (NumberOfTread == 0) {
    dr3D_BaseDn();
    dr3D_BaseUp();
    return;
  }
  if (NumberOfTread < 1 || NumberOfTread > 2 || !HasModeler())
    return;
  BuildOnOwnModeler(Modeler(), [&](TModeler3D& own) {
    // The build methods draw through Modeler(), so a copy bound to the separate modeler redirects
    // the whole plate there without touching this object's modeler.
    const TDieBase copy(*this, &own);
    if (NumberOfTread == 1)
      copy.dr3D_BaseDn();
    else
      copy.dr3D_BaseUp();
  });
}

void TDieBase::dr2D() const
{
  dr2D_BaseDn();
  dr2D_BaseUp();
}

void TDieBase::dr2D_V1(Integer Variant, Integer tl) const
{
  TContDrawing C(Modeler());
  switch (Variant) {
    case 1: {
      const TBase_13110_83& b = BP.B13110;
      // k is r / sqrt 2, the x and y offset of a boss arc's end points from the pillar centre; the
      // straight edges leave those points at 45 degrees, tangent to the arc.
      const Real k = 0.7071067811865475 * b.r;
      const Real B = b.B, L = b.L, A1 = b.A1, A2 = b.A2, r = b.r, r1 = b.r1;
      // The contour starts 1 mm past the corner rounding and runs up the left edge, round the
      // upper left boss and on clockwise. The 45 degree edges are extended to meet the plan's
      // sides: with B = 200, A1 = 240, A2 = 160 and r = 30 the left edge ends at y = 60 - 42.43 =
      // 17.57. The lower right half is the upper left one turned by 180 degrees about the origin,
      // so a change to one half needs its counterpart in the other.
      C.Make(r1 + 1 - B / 2, -L / 2,
             dCLL(-B / 2, -L / 2, -B / 2, r1 + 1 - L / 2, r1,
             dCLL(-B / 2, (A2 - A1 + B) / 2 - 2 * k, -A1 / 2 - k, A2 / 2 - k, r1,
             dA(-A1 / 2, A2 / 2, -r, -A1 / 2 + k, A2 / 2 + k,
             dCLL((A2 - A1 - L) / 2 + 2 * k, L / 2, B / 2 - r1 - 1, L / 2, r1,
             dCLL(B / 2, L / 2, B / 2, L / 2 - r1 - 1, r1,
             dCLL(B / 2, (A1 - A2 - B) / 2 + 2 * k, A1 / 2 + k, -A2 / 2 + k, r1,
             dA(A1 / 2, -A2 / 2, -r, A1 / 2 - k, -A2 / 2 - k,
             dCLL((A1 - A2 + L) / 2 - 2 * k, -L / 2, r1 + 1 - B / 2, -L / 2, r1, nullptr)))))))));
      C.dr2D(tl);
      break;
    }
    case 2: {
      // The flange stands out l beyond the plan. Its tab lies on the bottom
      // edge when B < L and on the right edge otherwise, a 3 mm step entered
      // and left through quarter arcs of radius 3 in both cases.
      const TBase_13110_83& b = BP.B13110;
      const Real t = b.B / 2 + b.l, u = b.L / 2 + b.l, l1 = b.l1, l2 = b.l2, r1 = b.r1;
      const Boolean bottom = b.B < b.L;
      // The contour is built from its end. It starts and finishes at (-t, 0), in the middle of the
      // left edge, which keeps the closing point clear of the rounded corners.
      TContNode* tail = dCLL(-t, -u, -t, 0, r1, nullptr);
      if (bottom)
        tail = dA(t - l2, -u - 3, 3, t - l2 - 3, -u - 3,
               dP(t - l2 - l1, -u - 3,
               dA(t - l2 - l1 - 3, -u - 3, 3, t - l2 - l1 - 3, -u, tail)));
      else
        tail = dP(t - l2 - l1, -u, tail);
      tail = dCLL(t, -u, t - l2, -u, r1, tail);
      if (bottom)
        tail = dP(t, l2 - u, tail);
      else
        tail = dA(t + 3, l1 + l2 + 3 - u, 3, t + 3, l1 + l2 - u,
               dP(t + 3, l2 - u + 3,
               dA(t + 3, l2 - u, 3, t, l2 - u, tail)));
      // When the tab is on the right edge, that edge must stop 3 mm earlier, where the tab's entry
      // arc begins. With u = 120, l1 = 40 and l2 = 15 it stops at y = -62 instead of -65.
      C.Make(-t, 0,
             dP(-t, 10,
             dCLL(-t, u, 0, u, r1,
             dCLL(t, u, t, (bottom ? 0 : 3) + l1 + l2 - u, r1, tail))));
      C.dr2D(tl);
      break;
    }
    case 3: {
      const TBase_13112_83_1& b = BP.B13112_1;
      const Real k = 0.7071067811865475 * b.r;
      // xp is the line through both pillar centres, measured by A1 from the left edge: B = 160 and
      // A1 = 180 give xp = 100. It is also the plan's right edge between the two bosses.
      const Real B = b.B, L = b.L, A = b.A, r = b.r, r1 = b.r1, l1 = b.l1, xp = b.A1 - b.B / 2;
      // The left edge carries a 3 mm tab of height l1 about the x axis. The lower boss and its 45
      // degree edges mirror the upper ones in y.
      C.Make(-B / 2, -L / 2,
             dCLL(-B / 2, -l1 / 2, -B / 2 - 3, -l1 / 2, 1,
             dP(-B / 2 - 3, l1 / 2,
             dCLL(-B / 2, l1 / 2, -B / 2, L / 2, 1,
             dCLL(xp - A / 2 + L / 2 - 2 * k, L / 2, xp - k, A / 2 + k, r1,
             dA(xp, A / 2, -r, xp + k, A / 2 - k,
             dCLL(xp, A / 2 - 2 * k, xp, 0, r1,
             dCLL(xp, -A / 2 + 2 * k, xp + k, -A / 2 + k, r1,
             dA(xp, -A / 2, -r, xp - k, -A / 2 - k,
             dCLL(xp + L / 2 - A / 2 - 2 * k, -L / 2, -B / 2, -L / 2, r1,
             dP(-B / 2, -L / 2, nullptr)))))))))));
      C.dr2D(1);
      break;
    }
    case 4: {
      const TBase_13112_83_1& b = BP.B13112_1;
      // The flange reaches l beyond the pillar line on the right, not beyond B / 2, so the contour
      // is not symmetric about x = 0. Its left corners are rounded by r1 and its right corners
      // stay square.
      const Real tB = b.B / 2 + b.l, tL = b.L / 2 + b.l, xq = b.A1 - b.B / 2 + b.l, r1 = b.r1, l1 = b.l1;
      C.Make(0, -tL,
             dCLL(-tB, -tL, -tB, 1 - tL + r1, r1,
             dCLL(-tB, -l1 / 2, -3 - tB, -l1 / 2, 1,
             dP(-3 - tB, l1 / 2,
             dCLL(-tB, l1 / 2, -tB, tL - 1 - r1, r1,
             dCLL(-tB, tL, xq, tL, r1,
             dP(xq, -tL,
             dP(0, -tL, nullptr))))))));
      C.dr2D(1);
      break;
    }
    default:
      break;
  }
}

namespace {

/// Corners of a pillar outline chosen by the pillar layout p, in build order.
std::vector<TPoint2D> PillarCorners(const TRect2D& c, Integer p)
{
  std::vector<TPoint2D> at;
  if (p == tpcNoColumn)
    return at;
  // The lower right corner belongs to every layout that has pillars. Two diagonal pillars add the
  // upper left one, which matches the bosses of contour 1; two on the right add the upper right
  // one, as in contour 3.
  at.push_back({c.RU.x, c.LD.y});
  if (p != tpcTwoRight)
    at.push_back({c.LD.x, c.RU.y});
  if (p == tpcThreeColumn || p == tpcFourColumn || p == tpcTwoRight)
    at.push_back({c.RU.x, c.RU.y});
  if (p == tpcFourColumn)
    at.push_back({c.LD.x, c.LD.y});
  return at;
}

/// A hole entered from z = 0 with the named steps; every other size 0.
struct THoleSteps {
  // Lengths and radii are held by address, so the hole call receives the very Real that the caller
  // or the expression table holds. The values pointed to must live until Hole returns.
  const Real* ilL = nullptr;
  const Real* ilR = nullptr;
  Real iF1 = 0;
  const Real* iL = nullptr;
  const Real* iR = nullptr;
  Real iF2 = 0;
  const Real* irL = nullptr;
  const Real* irR = nullptr;
};

void Hole(THole3DParam& H, Integer k, Real x, Real y, const THoleSteps& s)
{
  // Missing steps are passed by reference too, so the zero needs static storage; a reference to a
  // temporary would dangle once the lambda returned.
  static const Real zero = 0;
  auto v = [](const Real* p) -> const Real& { return p ? *p : zero; };
  H.dr3DHole(k, x, y, 0, 0, v(s.ilL), v(s.ilR), s.iF1, v(s.iL), v(s.iR), s.iF2, v(s.irL), v(s.irR), 0);
}

Boolean Exists(Integer detail) { return DieControlModel.ExistDetail(detail); }

/// The body of a base, thickness deep below z = 0: the standard plan (with
/// its flange, h high, at the bottom when flangeBelow, else at the top) by
/// the base's variant, or the outline rectangle with its driving sizes.
void BaseBody(const TDieBase& Self, const TDieBase& B, Real thickness, Boolean flangeBelow)
{
  TModeler3D& M = Self.Modeler();
  const Str none;
  const Integer g = B.IsGOST();
  if (g < 1 || g > 4) {
    // Without a standard variant the plate is the outline rectangle, and no flange is made.
    M.drRectAngleAxleDim3D(zrapi::o3d_planeXOY, 0, B.LD.x, B.LD.y, B.RU.x, B.RU.y, 1, "h7");
    M.drBaseExtrusion(dtReverse, etBlind, thickness, 0, true);
    return;
  }
  // The odd variants are the ones with a flange; 2 and 4 share the main plan of 1 and 3 but skip
  // this step.
  if (g == 1 || g == 3) {
    // The flange stays within the plate's thickness either way. For a 40 mm plate with h = 25 it
    // fills z from -40 up to -15 when below, and from 0 down to -25 when on top.
    M.drPlaneEskis(zrapi::o3d_planeXOY, flangeBelow ? -thickness : 0, 0, none);
    Self.dr2D_V1(g == 1 ? 2 : 4, 1);
    // h is the sixth value in both row layouts, so reading it through B13110 is also right for
    // variant 3.
    M.drBaseExtrusion(flangeBelow ? dtNormal : dtReverse, etBlind, B.BP.B13110.h, 0, false);
  }
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, none);
  Self.dr2D_V1(g <= 2 ? 1 : 3, 1);
  M.drBaseExtrusion(dtReverse, etBlind, thickness, 0, false);
}

}  // namespace

void TDieBase::dr3D_BaseDn() const
{
  TModeler3D& M = Modeler();
  if (!M.drCreate3DNewPart(dsOsnovaDn, 0, true))
    return;
  const TDieBase& B = Base;
  const Real dn = B.DnThickness;
  const Str none;
  BaseBody(*this, B, dn, true);
  // The cuts are opened after the body exists and must be ended before the part is closed below.
  TPlateCuts cuts(*this);

  // Drop-through windows under the step knives, the ejector openings of the
  // buffer holders and the fall-through windows of the upper cutting punches.
  P7K::TModelerP7K* k = KernelOf(*this);
  M.drMacro3D(::DC("Провальные окна"), false);
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, none);
  if (vStepKnife || vTwoStepKnife)
    drKnifeReliefWindows(*this);
  if (k)
    DieCfg.Puansons.drOust(*k);
  // Without step knives and buffer holders nothing drops through: the empty
  // sketch is closed, not cut with.
  if (k && k->SketchCount() == 0)
    k->drGetSketch(false);
  else
    M.drCutExtrusion(dtReverse, etBlind, dn, 0);
  if (k)
    DieCfg.Puansons.dr3DWOut(*k, ppUp, tpCut, dn, dtReverse, Slab.DnThickness);
  M.drEndMacro3D();

  THole3DParam H(M);
  // Pins and screws share these two x positions, one on each side.
  const Real Xl = PlaneDirect.Xl, Xr = PlaneDirect.Xr;
  for (const TPoint2D& c : PillarCorners(ColumnDirect, TypePlaceColumn.Value()))
    Hole(H, 48, c.x, c.y, {nullptr, nullptr, 1, &dn, &ColumnDirect.Radius, 1});

  // Two pins stand on a diagonal. When the part tested inside is present, the other two corners
  // are drilled as well, giving four.
  if (Exists(dtShtyftDn)) {
    const auto& P = SocketPinDn;
    const THoleSteps pin{nullptr, nullptr, 1.5, &dn, &P.Radius, 1.5};
    Hole(H, 48, Xl, P.RU.y, pin);
    Hole(H, 48, Xr, P.LD.y, pin);
    if (Exists(dsPlankaNapravlyauchaLiva)) {
      Hole(H, 48, Xl, P.LD.y, pin);
      Hole(H, 48, Xr, P.RU.y, pin);
    }
  }

  TAVariable& V = GetAVariable();
  if (Exists(dtVyntDn)) {
    const auto& S = SocketScrewDn;
    // The steps run down from z = 0, so the clearance bore comes first and the head pocket opens
    // at the bottom face. With dn = 40 and HeadLen = 10 the bore is 30 long and the pocket takes
    // the last 10.
    const Real& E1 = V.AddExp(dn - S.HeadLen, "Base.DnThickness-SocketScrewHeadLen");
    const Real& E2 = V.AddExp(S.Radius + 0.5, "SocketScrewRadius+0.5");
    const THoleSteps screw{nullptr, nullptr, 0, &E1, &E2, 0.5, &S.HeadLen, &S.HeadRadius};
    for (const TPoint2D& c : {TPoint2D{Xl, S.LD.y}, TPoint2D{Xl, S.RU.y}, TPoint2D{Xr, S.LD.y}, TPoint2D{Xr, S.RU.y}})
      Hole(H, 48, c.x, c.y, screw);
  }
  if (k)
    DieCfg.Puansons.dr3DHoleRod(*k, dn);

  if (Exists(dsDnDystVynt)) {
    const auto& D = DnDistBolt;
    // The same split as for the screws: the narrow step takes what DepthHole leaves, so the two
    // lengths add up to dn, for example 15 + 25 = 40.
    const Real& E3 = V.AddExp(dn - D.DepthHole, "Base.DnThickness-DnDistBoltDepthHole");
    const Real& E4 = V.AddExp(D.Radius + 0.5, "DnDistBoltRadius+0.5");
    const THoleSteps bolt{&E3, &E4, 0, &D.DepthHole, &D.CollarRadius};
    for (const TPoint2D& c : {TPoint2D{D.LD.x, D.RU.y}, TPoint2D{D.LD.x, D.LD.y}, TPoint2D{D.RU.x, D.LD.y},
                              TPoint2D{D.RU.x, D.RU.y}})
      Hole(H, 48, c.x, c.y, bolt);
  }
  cuts.End();
  M.drClose3D(true, P7K::tNotExist);
}

void TDieBase::dr3D_BaseUp() const
{
  TModeler3D& M = Modeler();
  if (!M.drCreate3DNewPart(dsOsnovaUp, 0, true))
    return;
  const TDieBase& B = Base;
  const Real up = B.UpThickness;
  const Str none;
  // The upper base carries its flange at the top, the opposite of the lower base.
  BaseBody(*this, B, up, false);
  TPlateCuts cuts(*this);

  using ArraysParameter::R;
  using ArraysParameter::Z;
  // Shank holes: the threaded shank's bore, or the flange's bolt holes on
  // the shank's own bolt circle and spacing.
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, none);
  const Integer shank = Tail.Type.Value();
  if (shank == 0)
    M.drCircle(Tail.X, Tail.Y, R[15], 1);
  else if (shank == 2 && Tail.CountBolt > 0) {
    // The count is above zero here, so the division is defined. Four bolts give a step of 90 and
    // holes at 90, 180, 270 and 360 degrees.
    const Integer step = 360 / Tail.CountBolt;
    for (Integer i = 1; i <= Tail.CountBolt; ++i) {
      const Real a = Real(i * step) * M_PI / 180;
      M.drCircle(Tail.X + R[12] * std::cos(a), Tail.Y + R[12] * std::sin(a), R[13], 1);
    }
  }
  M.drCutExtrusion(dtReverse, etBlind, up, 0);

  THole3DParam H(M);
  const Real Xl = PlaneDirect.Xl, Xr = PlaneDirect.Xr;
  // The centres are those used for the lower base, but the radius is that of ColumnPlug, not of
  // the pillar.
  for (const TPoint2D& c : PillarCorners(ColumnDirect, TypePlaceColumn.Value()))
    Hole(H, 48, c.x, c.y, {nullptr, nullptr, 0, &up, &ColumnPlug.Radius, 1.5});

  // Unlike in the lower base, these two holes do not depend on a part being present.
  const auto& P = SocketPinUp;
  const THoleSteps pin{nullptr, nullptr, 1, &up, &P.Radius, 1};
  Hole(H, 0, Xl, P.RU.y, pin);
  Hole(H, 0, Xr, P.LD.y, pin);

  TAVariable& V = GetAVariable();
  const auto& S = SocketScrewUp;
  const Real& E1 = V.AddExp(up - S.HeadLen, "Base.UpThickness-SocketScrewHeadLen");
  const Real& E2 = V.AddExp(S.Radius + 0.5, "SocketScrewRadius+0.5");
  const Real& E3 = V.AddExp(S.HeadRadius + 0.5, "SocketScrewHeadRadius+0.5");
  // The step order is reversed from the lower base: the head pocket, widened by 0.5, opens at the
  // top face and the clearance bore follows. The two lengths again add up to the plate thickness.
  const THoleSteps screw{&S.HeadLen, &E3, 0.5, &E1, &E2};
  for (const TPoint2D& c : {TPoint2D{Xl, S.LD.y}, TPoint2D{Xl, S.RU.y}, TPoint2D{Xr, S.LD.y}, TPoint2D{Xr, S.RU.y}})
    Hole(H, 0, c.x, c.y, screw);

  if (Exists(dsUpDystVynt)) {
    const auto& D = UpDistBolt;
    const Real& E4 = V.AddExp(up - D.DepthHole, "Base.UpThickness-UpDistBoltDepthHole");
    const Real& E5 = V.AddExp(D.CollarRadius + 0.5, "UpDistBoltHeadRadius+0.5");
    // The deep wide step comes first here, so the collar side faces up; the bore of the bolt's own
    // radius takes the rest.
    const THoleSteps bolt{&D.DepthHole, &E5, 0, &E4, &D.Radius};
    for (const TPoint2D& c : {TPoint2D{D.LD.x, D.RU.y}, TPoint2D{D.LD.x, D.LD.y}, TPoint2D{D.RU.x, D.RU.y},
                              TPoint2D{D.RU.x, D.LD.y}})
      Hole(H, 0, c.x, c.y, bolt);
  }

  // Shank seat: the flange's centring recess with the collar's clearance,
  // or the collar shank's stepped through hole.
  if (shank == 2) {
    const Real depth = Z[16], radius = R[11] + 1;
    Hole(H, 0, Tail.X, Tail.Y, {nullptr, nullptr, 1, &depth, &radius});
  } else if (shank == 1) {
    // The bore R[10] comes first and the wider seat occupies the last Z[16] at the bottom face.
    // With up = 40 and Z[16] = 8 they are 32 and 8 long.
    const Real lead = up - Z[16], depth = Z[16], radius = R[11] + 1, bore = R[10];
    Hole(H, 0, Tail.X, Tail.Y, {&lead, &bore, 0, &depth, &radius});
  }

  // Pocket of a standard ejector cross-arm: its plan cut down from the
  // plane up above the top face by its thickness and travel, so only what
  // reaches below the top face is removed.
  if (DieCfg.Puansons.IsTypicalCrossArm()) {
    const TCrossArm& CA = *DieCfg.Puansons.GetCrossArm();
    // The sketch lies one plate thickness above the top face, so the pocket is as deep as
    // thickness plus travel exceeds up. With up = 40, thickness 25 and travel 30 the cut reaches z
    // = -15; a sum of 40 or less would remove nothing.
    M.drPlaneEskis(zrapi::o3d_planeXOY, up, 0, none);
    if (CA.Type == caTypicalCircle)
      drCircle(CA.x, CA.y, CA.Radius, 1);
    else {
      // The rectangle is drawn about the origin, so the matrix moves it to the arm's centre and
      // turns it by RA. The circle needs no turning and is placed directly.
      drMtr(CA.x, CA.y, CA.RA, 1);
      drRectAngle(-CA.RX / 2, -CA.RY / 2, CA.RX / 2, CA.RY / 2, 1);
      drDeleteMtr();
    }
    M.drCutExtrusion(dtReverse, etBlind, CA.CrossArmThickness + CA.LenMove, 0);
  }
  cuts.End();
  M.drClose3D(true, P7K::tNotExist);
}
