// The profile node language: a profile is a chain of drawing steps from the
// current pen point (line, arc, filleted or chamfered corner, move, style
// change), built by nested builder calls in drawing order and drawn through
// a 2D modeler, unchanged or mirrored about the x axis.
//
//   Make(0, 0, dP(10, 0, dA(10, 5, 5, 15, 5, dP(15, 20, nullptr))))
//
// draws a line to (10, 0), an arc about (10, 5) of radius 5 to (15, 5) and a
// line to (15, 20). Styles are the modelers' line-style codes; auxiliary
// lines are drawn with the negated code.
#pragma once

#include "Service/Core/TPointer.h"
#include "Service/Core/Types.h"

class TDrawer2D;

/// A node chain with its current pen point, drawn into a modeler.
class TContDrawing
{
public:
  /// Kinds of drawing steps.
  enum TNodeType : Integer {
    ntSetPoint = 0,
    ntTL = 1,
    ntLine = 2,
    ntLineCx0 = 3,
    ntLineNM = 4,
    ntMove = 5,
    ntLinet0 = 6,
    ntLinet1 = 7,
    ntArc = 8,
    ntCLL = 9,
    ntFaska = 10,
    ntCVR = 11,
    ntAC = 12
  };

  /// One drawing step: to (X, Y), with an auxiliary point (X1, Y1) (arc
  /// centre or corner), a second corner (X2, Y2) and R (radius, chamfer,
  /// style or flag by kind).
  struct TNode {
    TNodeType NodeType = ntSetPoint;
    Real X = 0, Y = 0;
    Real X1 = 0, Y1 = 0;
    Real R = 0;
    Real X2 = 0, Y2 = 0;
    TNode* NextNode = nullptr;
  };

  TNode* Drawing = nullptr;  ///< the chain (owned)
  mutable Real SX = 0;       ///< current pen point while drawing
  mutable Real SY = 0;
  TReferenceOf<TDrawer2D> M;  ///< the modeler drawn into

  /// An empty chain drawing into M (not owned).
  explicit TContDrawing(TDrawer2D& modeler);
  /// The other drawing's modeler (not owned) and an empty chain.
  TContDrawing(const TContDrawing& D);
  TContDrawing& operator=(const TContDrawing&) = delete;
  ~TContDrawing();

  /// A new chain: a set-point node at (sx, sy) followed by PN (the old chain is freed).
  void Make(Real sx, Real sy, TNode* PN);
  void MCont(Real sx, Real sy, TNode* PN) { Make(sx, sy, PN); }
  void drCont(Real sx, Real sy, TNode* PN, Integer Te)
  {
    Make(sx, sy, PN);
    dr2D(Te);
  }
  void drMCont(Real sx, Real sy, TNode* PN, Integer Te)
  {
    Make(sx, sy, PN);
    dr2DMY(Te);
  }
  /// Frees the chain.
  void Free();
  /// Frees a chain given by its first node.
  static void Free(TNode* P);

  /// Draws every node with the style Te (1 when Te is 0).
  void dr2D(Integer Te) const;
  /// The same, mirrored about the x axis.
  void dr2DMY(Integer Te) const;
  /// tl % 10 is the style, tl / 10 the mode: 1 normal, 2 mirrored, 3
  /// mirrored and then normal, others normal. Nothing with NoDraw or an empty chain.
  void drContBlock(const Integer tl, Boolean Free = false, Boolean Clear = false, Boolean NoDraw = false) const;
  void ContBlockClear(const Integer tl) {}

  void DrawNode(const TNode* PN, Integer& Te, Integer& CurrentTe) const;
  void DrawNodeMY(const TNode* PN, Integer& Te, Integer& CurrentTe) const;
};

using TContNode = TContDrawing::TNode;

// Builders: each makes one node, links PN after it and returns it.
TContNode* dSP(const Real& x, const Real& y, TContNode* PN);
/// Style change to tl % 10 (0 gives 1).
TContNode* dTL(UInteger tl, TContNode* PN);
/// Line to (x, y).
TContNode* dP(const Real& x, const Real& y, TContNode* PN);
/// Line to (x, y) and, with a style given, the auxiliary line down to y = 0.
TContNode* dPx(const Real& x, const Real& y, TContNode* PN);
/// Auxiliary line to (x, y) with a style given; the pen stays.
TContNode* dPnm(const Real& x, const Real& y, TContNode* PN);
/// Pen to (x, y) without drawing.
TContNode* dPM(const Real& x, const Real& y, TContNode* PN);
/// Line to (x, y) only without a style given; the pen moves anyway.
TContNode* dPt0(const Real& x, const Real& y, TContNode* PN);
/// Line to (x, y) only with a style given; the pen moves anyway.
TContNode* dPt1(const Real& x, const Real& y, TContNode* PN);
/// Arc about (xc, yc) to (x, y); r > 0 counter-clockwise, r < 0 clockwise.
TContNode* dA(const Real& xc, const Real& yc, const Real& r, const Real& x, const Real& y, TContNode* PN);
/// Corner at (x1, y1) filleted with radius r, then on to (x, y).
TContNode* dCLL(const Real& x1, const Real& y1, const Real& x, const Real& y, const Real& r, TContNode* PN);
/// Corner at (x1, y1) chamfered by r, then on to (x, y).
TContNode* dFsk(const Real& x1, const Real& y1, const Real& x, const Real& y, const Real& r, TContNode* PN);
/// Corners at (x1, y1) and (x2, y2), both filleted with radius r, then on to (x, y).
TContNode* dCVR(const Real& x1, const Real& y1, const Real& x2, const Real& y2, const Real& x, const Real& y,
                const Real& r, TContNode* PN);
TContNode* dAC(Boolean AC, TContNode* PN);
/// PU followed by PN when U, else PN (PU freed).
TContNode* dMacroIf(Boolean U, TContNode* PU, TContNode* PN);
/// PU followed by PN when U (PNU freed), else PNU followed by PN (PU freed).
TContNode* dMacroIfE(Boolean U, TContNode* PU, TContNode* PNU, TContNode* PN);
