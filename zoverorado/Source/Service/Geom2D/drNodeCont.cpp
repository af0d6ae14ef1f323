// The profile node language: builders, chain handling and drawing.
#include "Service/Geom2D/drNodeCont.h"

#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drDrawer2D.h"

#include <cmath>

namespace {
// Builder arguments are evaluated before the call, so a nested expression creates its last step
// first and each new node only links to a finished tail. Fields that a builder does not set keep
// their zero defaults. The nodes live on the heap until TContDrawing::Free deletes them from the
// first node on.
TContNode* NewNode(TContDrawing::TNodeType type, TContNode* PN)
{
  auto* n = new TContNode;
  n->NodeType = type;
  n->NextNode = PN;
  return n;
}

TContNode* Point(TContDrawing::TNodeType type, const Real& x, const Real& y, TContNode* PN)
{
  TContNode* n = NewNode(type, PN);
  n->X = x;
  n->Y = y;
  return n;
}

// A node at (x, y) with the second point (x1, y1) and the radius r.
TContNode* Point(TContDrawing::TNodeType type, const Real& x, const Real& y, const Real& x1, const Real& y1,
                 const Real& r, TContNode* PN)
{
  TContNode* n = Point(type, x, y, PN);
  n->X1 = x1;
  n->Y1 = y1;
  n->R = r;
  return n;
}

// Gives null only for a null chain. Both macros dereference the result, so they check their chain
// first.
TContNode* LastOf(TContNode* P)
{
  while (P && P->NextNode)
    P = P->NextNode;
  return P;
}
}  // namespace

TContNode* dSP(const Real& x, const Real& y, TContNode* PN) { return Point(TContDrawing::ntSetPoint, x, y, PN); }

TContNode* dTL(UInteger tl, TContNode* PN)
{
  TContNode* n = NewNode(TContDrawing::ntTL, PN);
  // Only the last digit is kept, so 23 stores 3. A stored 0, as from 20, is turned into style 1 by
  // Step.
  n->R = tl % 10;
  return n;
}

TContNode* dP(const Real& x, const Real& y, TContNode* PN) { return Point(TContDrawing::ntLine, x, y, PN); }
TContNode* dPx(const Real& x, const Real& y, TContNode* PN) { return Point(TContDrawing::ntLineCx0, x, y, PN); }
TContNode* dPnm(const Real& x, const Real& y, TContNode* PN) { return Point(TContDrawing::ntLineNM, x, y, PN); }
TContNode* dPM(const Real& x, const Real& y, TContNode* PN) { return Point(TContDrawing::ntMove, x, y, PN); }
TContNode* dPt0(const Real& x, const Real& y, TContNode* PN) { return Point(TContDrawing::ntLinet0, x, y, PN); }
TContNode* dPt1(const Real& x, const Real& y, TContNode* PN) { return Point(TContDrawing::ntLinet1, x, y, PN); }

TContNode* dA(const Real& xc, const Real& yc, const Real& r, const Real& x, const Real& y, TContNode* PN)
{
  // The end point goes to X, Y like in the other drawing steps and the centre to X1, Y1. The sign
  // of r is kept, since Step reads the turning direction from it.
  return Point(TContDrawing::ntArc, x, y, xc, yc, r, PN);
}

TContNode* dCLL(const Real& x1, const Real& y1, const Real& x, const Real& y, const Real& r, TContNode* PN)
{
  return Point(TContDrawing::ntCLL, x, y, x1, y1, r, PN);
}

TContNode* dFsk(const Real& x1, const Real& y1, const Real& x, const Real& y, const Real& r, TContNode* PN)
{
  return Point(TContDrawing::ntFaska, x, y, x1, y1, r, PN);
}

TContNode* dCVR(const Real& x1, const Real& y1, const Real& x2, const Real& y2, const Real& x, const Real& y,
                const Real& r, TContNode* PN)
{
  TContNode* n = Point(TContDrawing::ntCVR, x, y, x1, y1, r, PN);
  n->X2 = x2;
  n->Y2 = y2;
  return n;
}

TContNode* dAC(Boolean AC, TContNode* PN)
{
  TContNode* n = NewNode(TContDrawing::ntAC, PN);
  n->R = AC ? 1 : 0;
  return n;
}

TContNode* dMacroIf(Boolean U, TContNode* PU, TContNode* PN)
{
  // With U set and PU null the code falls through: freeing null does nothing and PN is returned
  // alone.
  if (U && PU) {
    LastOf(PU)->NextNode = PN;
    return PU;
  }
  TContDrawing::Free(PU);
  return PN;
}

TContNode* dMacroIfE(Boolean U, TContNode* PU, TContNode* PNU, TContNode* PN)
{
  TContNode* chosen = U ? PU : PNU;
  // Both branches are already built when this runs, so the one not chosen must be freed here or it
  // would leak. PU and PNU must not share nodes, or the chosen chain would hold deleted ones.
  TContDrawing::Free(U ? PNU : PU);
  if (!chosen)
    return PN;
  LastOf(chosen)->NextNode = PN;
  return chosen;
}

// Drawing ------------------------------------------------------------------------------

TContDrawing::TContDrawing(TDrawer2D& modeler) : M(modeler) {}

// The nodes are not shared because each drawing deletes its own chain; two owners of one chain
// would free it twice.
TContDrawing::TContDrawing(const TContDrawing& D) : M(D.M.Ptr, false) {}

TContDrawing::~TContDrawing() { Free(); }

void TContDrawing::Free(TNode* P)
{
  while (P) {
    // The link is read before the node that holds it is deleted.
    TNode* next = P->NextNode;
    delete P;
    P = next;
  }
}

void TContDrawing::Free()
{
  Free(Drawing);
  // Cleared so that the destructor or the next Make does not free the same nodes again.
  Drawing = nullptr;
}

void TContDrawing::Make(Real sx, Real sy, TNode* PN)
{
  // The old chain goes first, so PN must not contain any of its nodes.
  Free();
  // The leading set-point node resets the pen at the start of every pass, so a redraw does not
  // depend on where the last one ended.
  Drawing = dSP(sx, sy, PN);
}

void TContDrawing::dr2D(Integer Te) const
{
  // Te keeps its 0 while CurrentTe becomes 1: the steps test Te to learn whether a style was given
  // and draw with CurrentTe, which style nodes may change during the pass.
  Integer CurrentTe = Te != 0 ? Te : 1;
  for (const TNode* n = Drawing; n; n = n->NextNode)
    DrawNode(n, Te, CurrentTe);
}

void TContDrawing::dr2DMY(Integer Te) const
{
  Integer CurrentTe = Te != 0 ? Te : 1;
  for (const TNode* n = Drawing; n; n = n->NextNode)
    DrawNodeMY(n, Te, CurrentTe);
}

void TContDrawing::drContBlock(const Integer tl, Boolean, Boolean, Boolean NoDraw) const
{
  if (!Drawing || NoDraw)
    return;
  // For example 23 gives mode 2 with style 3, and 30 gives mode 3 with style 0, which draws both
  // passes in style 1 without auxiliary lines.
  const Integer mode = tl / 10;
  const Integer Te = tl % 10;
  if (mode == 2) {
    dr2DMY(Te);
  } else if (mode == 3) {
    dr2DMY(Te);
    dr2D(Te);
  } else {
    dr2D(Te);
  }
}

namespace {
// One step, with the y coordinates handed to the modeler multiplied by my
// (-1 mirrors about the x axis) and the arcs' turn reversed when mirrored.
void Step(TDrawer2D& M, const TContNode* PN, Integer Te, Integer& CurrentTe, Real& SX, Real& SY, Real my)
{
  // The pen SX, SY stays in unmirrored coordinates and my is applied only to the values passed to
  // the modeler. Storing a mirrored y would flip it back at the next step.
  switch (PN->NodeType) {
    case TContDrawing::ntSetPoint:
      SX = PN->X;
      SY = PN->Y;
      break;
    case TContDrawing::ntTL:
      // Only CurrentTe changes, so a style node does not turn on the steps that depend on Te.
      CurrentTe = PN->R != 0 ? static_cast<Integer>(PN->R) : 1;
      break;
    case TContDrawing::ntLine:
      M.drLine(SX, my * SY, PN->X, my * PN->Y, CurrentTe);
      SX = PN->X;
      SY = PN->Y;
      break;
    case TContDrawing::ntLineCx0:
      M.drLine(SX, my * SY, PN->X, my * PN->Y, CurrentTe);
      if (Te != 0)
        M.drLine(PN->X, my * PN->Y, PN->X, 0, -CurrentTe);
      SX = PN->X;
      SY = PN->Y;
      break;
    case TContDrawing::ntLineNM:
      if (Te != 0)
        M.drLine(SX, my * SY, PN->X, my * PN->Y, -CurrentTe);
      // The pen is left alone, so the next step starts from the same point as this auxiliary line.
      break;
    case TContDrawing::ntMove:
      SX = PN->X;
      SY = PN->Y;
      break;
    case TContDrawing::ntLinet0:
      if (Te == 0)
        M.drLine(SX, my * SY, PN->X, my * PN->Y, CurrentTe);
      SX = PN->X;
      SY = PN->Y;
      break;
    case TContDrawing::ntLinet1:
      if (Te != 0)
        M.drLine(SX, my * SY, PN->X, my * PN->Y, CurrentTe);
      SX = PN->X;
      SY = PN->Y;
      break;
    case TContDrawing::ntArc: {
      // Mirroring reverses the sense of rotation: R = 5 gives -1 here when mirrored and R = -5
      // gives 1. The radius itself is passed without its sign.
      const Integer dir = my > 0 ? Zn(PN->R) : (PN->R > 0 ? -1 : 1);
      M.drArc(PN->X1, my * PN->Y1, std::fabs(PN->R), SX, my * SY, PN->X, my * PN->Y, dir, CurrentTe);
      SX = PN->X;
      SY = PN->Y;
      break;
    }
    case TContDrawing::ntCLL:
      // A leg shorter than the radius gives a sharp corner of two lines. With R = 4, legs of 3 and
      // 10 take this branch, while legs of 4 and 10 are filleted.
      if (LenLine(SX, SY, PN->X1, PN->Y1) < PN->R || LenLine(PN->X1, PN->Y1, PN->X, PN->Y) < PN->R) {
        M.drLine(SX, my * SY, PN->X1, my * PN->Y1, CurrentTe);
        M.drLine(PN->X1, my * PN->Y1, PN->X, my * PN->Y, CurrentTe);
      } else {
        M.drCLL(SX, my * SY, PN->X1, my * PN->Y1, PN->X1, my * PN->Y1, PN->X, my * PN->Y, PN->R, CurrentTe);
      }
      SX = PN->X;
      SY = PN->Y;
      break;
    case TContDrawing::ntFaska:
      M.drFsk(SX, my * SY, PN->X1, my * PN->Y1, PN->X, my * PN->Y, PN->R, CurrentTe);
      SX = PN->X;
      SY = PN->Y;
      break;
    case TContDrawing::ntCVR:
      M.drCVR(SX, my * SY, PN->X1, my * PN->Y1, PN->X2, my * PN->Y2, PN->X, my * PN->Y, PN->R, CurrentTe);
      SX = PN->X;
      SY = PN->Y;
      break;
    // This needs its own case: the default branch would move the pen to the node's unset point (0,
    // 0).
    case TContDrawing::ntAC:
      break;
    default:
      SX = PN->X;
      SY = PN->Y;
      break;
  }
}
}  // namespace

void TContDrawing::DrawNode(const TNode* PN, Integer& Te, Integer& CurrentTe) const
{
  if (!PN || !M)
    return;
  // The pen is a mutable member that Step advances, so nodes must be drawn in chain order and two
  // passes over one object must not run at the same time.
  Step(M(), PN, Te, CurrentTe, SX, SY, 1);
}

void TContDrawing::DrawNodeMY(const TNode* PN, Integer& Te, Integer& CurrentTe) const
{
  if (!PN || !M)
    return;
  Step(M(), PN, Te, CurrentTe, SX, SY, -1);
}
