// The punch body: the faces of the sheet part joined by ruled walls to an end
// face at the punch's height, the seating of its technological base, its
// place in the phantom or in the die frame, its colour and attributes; and
// the punch with its companion bound to the modeler.
#include <cmath>
#include <numbers>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Geom2D/SolverInterSect.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "VizIdav/Source/Punch/TPuanson.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {
constexpr Integer PhantomNumber = 200;
constexpr Integer PunchColor = 9474192;  // grey 144, 144, 144
constexpr Real Band = 2e-6;

/// The lead-in of a pilot: a rhombus of half height Height across the edge,
/// its flanks at Angle degrees to the edge's normal, the side corners
/// filleted by Radius into the horizontal through the edge; the small
/// rhombus when the fillet cannot be made.
void drPilotProfile(TModeler3D& M, const TClamp& K)
{
  const Real H = K.Height, R = K.Radius;
  const Real c = H * std::tan(K.Angle * std::numbers::pi / 180);
  TPoint2D A[2];
  TPoint2D Pc;
  Integer dir = 0;
  TContDrawing cd(M);
  if (ConnestLL(0, H, -c, 0, -c, 0, -100, 0, R, A, Pc, dir)) {
    const Real x1 = A[0].x, y1 = A[0].y, x2 = A[1].x, y2 = A[1].y, xc = Pc.x, yc = Pc.y;
    cd.drCont(0, H,
              dP(x1, y1,
                 dA(xc, yc, -R, x2, y2,
                    dA(xc, -yc, -R, x1, -y1,
                       dP(0, -H,
                          dP(-x1, -y1, dA(-xc, -yc, -R, -x2, -y2, dA(-xc, yc, -R, -x1, y1, dP(0, H, nullptr)))))))),
              1);
  } else {
    cd.drCont(0, 1, dP(-0.5, 0, dP(0, -1, dP(0.5, 0, dP(0, 1, nullptr)))), 1);
  }
}
}  // namespace

void TPuanson::drPilotTip(P7K::TModelerP7K& M) const
{
  const TClamp* K = tP == tpClamp ? Clamp() : nullptr;
  if (!K || !M.getSolid())
    return;
  RPArray<PkCurveEdge> chain;
  AEdge.to(0, chain);
  for (const PkCurveEdge* edge : chain) {
    const PkCurve3D* path = edge ? edge->GetCurve() : nullptr;
    if (!path)
      continue;
    PkCartPoint3D q;
    PkVector3D t;
    edge->Point(edge->GetTMin(), q);
    edge->Tangent(edge->GetTMin(), t);
    // Across the edge: Z along it, X level and across it.
    M.drPlaneEskis(PkPlacement3D(q, t, PkVector3D(t.y, t.x, 0)), 0);
    drPilotProfile(M, *K);
    M.drCutEvolution(path);
  }
}

PkSolid* TPuanson::dr3D_Common(P7K::TModelerP7K& M, Integer Index, Boolean Phantom) const
{
  const Real H = W[5];
  if (std::fabs(H) <= Band || AEntity.Count == 0)
    return nullptr;
  const Real h = pP == ppUp ? H : -H;
  const TPunchDieSizes die = PunchDie().Sizes();
  PkSolid* body = nullptr;
  Boolean closing = false;
  try {
    M.drCreate3DNewPart(PunchDetail, Index, false);
    M.drPlaneEskis(zrapi::o3d_planeXOY, h, 0, TString());
    TTechnologicalBase::dr3D_Common(M, M.GetPlacement3D(), efLeastMinX);
    M.setSolid(M.getLastSolid());
    drTB_3D(M, h, pP == ppUp ? dtReverse : dtNormal);
    drPilotTip(M);
    if (PkSolid* s = M.getSolid()) {
      const Real along = dStep * die.DieStep;
      if (Phantom) {
        s->Move(PkVector3D(along, 0, -dH2));
      } else {
        const Boolean shifted = std::fabs(die.mdx) > Band || std::fabs(die.mdy) > Band;
        if (shifted)
          s->Move(PkVector3D(0, 0, -h));
        s->Move(PkVector3D(along, 0, 0));
        if (shifted) {
          s->Move(PkVector3D(die.mdx, die.mdy, 0));
          s->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1)), std::numbers::pi / 2);
        }
      }
    }
    M.drColor3D(PunchColor, 0.8, 0.6, 1, 0.95, 1, 0.9);
    body = M.getSolid();
    closing = true;
    // Closing stores the body with the part; the stored body is the result.
    if (M.drClose3D(true, P7K::tDetail) && M.getLastSolid())
      body = M.getLastSolid();
    M.setSolid(body);
    if (body) {
      P7K::SetAttrDC(body, PunchDetail);
      P7K::SetAttrName(body, Name());
    }
    return body;
  } catch (...) {
    try {
      Messager.LiftBox(DC("Критичесая ошибка создания пуансона ") + TString(Index), TMessager::toAlways);
    } catch (...) {
    }
    return closing ? body : nullptr;
  }
}

void TPuanson::dr3D(P7K::TModelerP7K& M, Integer Index) const
{
  const Boolean phantom = ControlModel.NumberDet(PunchDetail) == PhantomNumber;
  PkSolid* body = tP == tpFixPin ? nullptr : dr3D_Common(M, Index, phantom);
  // A fixing pin has no punch body: its pin is its body.
  if (TFixPin* pin = tP == tpFixPin ? FixPin() : nullptr) {
    pin->M.Assign(M);
    pin->Evaluate();
    const PkSolid* before = M.getLastSolid();
    pin->dr3D(Index);
    if (M.getLastSolid() != before)
      body = M.getLastSolid();
  }
  if (PInfo) {
    switch (PInfo->Id()) {
      case tHolder:
        PInfo->M.Assign(M);
        static_cast<THolder*>(PInfo)->Evaluate();
        break;
      case tCrossArm:
        PInfo->M.Assign(M);
        static_cast<TCrossArm*>(PInfo)->Evaluate();
        break;
      case tSpringOust:
        PInfo->M.Assign(M);
        break;
      default: break;
    }
  }
  M.setSolid(body);
}
