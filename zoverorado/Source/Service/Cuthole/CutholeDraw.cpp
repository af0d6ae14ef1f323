// The hole builder's drawings: the 2D section, the cutting contour with its
// end faces, and the view along the axis.
#include "Service/Cuthole/Cuthole.h"

#include <algorithm>

#include "Service/Cuthole/CutholeImpl.h"

using namespace CutholeImpl;

namespace {

// The sizes of a section as drawn: steps without their chamfers, the
// threaded bore at its core radius, and a chamfer of the bore carried out to
// the face when the step beside it is absent.
struct TSection {
  // Lengths here are the straight parts only: iL 20 with two 0.5 chamfers gives L 19.
  Real lL, R, rL, L, lR, rR;
  TSection(Integer Typ, Real lF, Real ilL, Real ilR, Real F1, Real iL, Real iR, Real F2, Real irL, Real irR,
           Real rF)
  {
    lL = ilL != 0 ? ilL - lF : 0;
    // Has to precede lR and rR, which add the chamfer to this reduced radius: a threaded bore of
    // 10 becomes 9, and with F1 1 and no left step lR is 10.
    R = Typ & THole3DParam::CThreaded ? iR - 1 : iR;
    rL = irL != 0 ? irL - rF : 0;
    L = iL != 0 ? iL - F1 - F2 : 0;
    lR = Zero(ilR) && !Zero(F1) && Zero(lL) ? R + F1 : ilR;
    rR = Zero(irR) && !Zero(F2) && Zero(rL) ? R + F2 : irR;
  }
};

// The halves the type asks for: +1 the upper, -1 the lower.
struct THalves {
  Real V[2] = {0, 0};
  int N = 0;
  // The upper half comes first. With neither bit set the range is empty and the loops over it draw
  // nothing.
  explicit THalves(Integer Typ)
  {
    if (Typ & THole3DParam::UpCut)
      V[N++] = 1;
    if (Typ & THole3DParam::DnCut)
      V[N++] = -1;
  }
  const Real* begin() const { return V; }
  const Real* end() const { return V + N; }
};

}  // namespace

void THole3DParam::drHole(Integer Typ, const Real& x, const Real& y, const Real& Angle, Integer pSize,
                          Integer cSize, const Real& lF, const Real& ilL, const Real& ilR, const Real& F1,
                          const Real& iL, const Real& iR, const Real& F2, const Real& irL, const Real& irR,
                          const Real& rF)
{
  const TSection s(Typ, lF, ilL, ilR, F1, iL, iR, F2, irL, irR, rF);
  drMacro2D(true);
  drMtr(x, y, Angle, 1);
  Real c = 0;
  for (Real m : THalves(Typ)) {
    // The factor m mirrors only the radius, so one set of coordinates serves both halves.
    auto line = [&](Real x1, Real v1, Real x2, Real v2, Integer style) { drLine(x1, m * v1, x2, m * v2, style); };
    if (lF != 0) {
      line(lF, 0, lF, s.lR, 1);
      // The chamfer is at 45 degrees, with lF used both as its depth and as its widening.
      line(0, s.lR + lF, lF, s.lR, 1);
    }
    const Real b = lF + s.lL;
    if (s.lL != 0) {
      line(lF, s.lR, b, s.lR, 1);
      line(b, 0, b, s.lR, 1);
      if (Typ & LThreaded) {
        line(b, s.lR + 1, b, s.lR, 1);
        // The thread line runs 1 outside the wall and starts 1 earlier when there is a chamfer,
        // which is where it meets the slope: lF 2 and lR 5 give the point (1, 6) on the line from
        // (0, 7) to (2, 5).
        line(lF - (lF != 0 ? 1 : 0), s.lR + 1, b, s.lR + 1, 2);
      }
    }
    if (F1 != 0) {
      line(b, s.lR, b + F1, s.R, 1);
      line(b + F1, 0, b + F1, s.R, 1);
    }
    if (s.L != 0) {
      // A narrower or absent left step leaves the face between lR and R undrawn; otherwise the
      // step's own end line already covers it.
      if (s.lR < s.R)
        line(b, s.lR, b, s.R, 1);
      line(b + F1, s.R, b + F1 + s.L, s.R, 1);
      line(b + F1 + s.L, 0, b + F1 + s.L, s.R, 1);
      if (Typ & CThreaded) {
        line(b + F1, s.R + 1, b + F1 + s.L, s.R + 1, 2);
        line(b + F1 + s.L, s.R + 1, b + F1 + s.L, s.R, 2);
      }
    }
    // Assigned afresh rather than added to, so the second half starts from the same place as the
    // first.
    c = b + F1 + s.L;
    if (F2 != 0) {
      line(c, s.R, c + F2, s.rR, 1);
      line(c, s.R, c, 0, 1);
    }
    c += F2;
    if (s.rL != 0) {
      line(c, s.rR, c + s.rL, s.rR, 1);
      line(c, 0, c, s.rR, 1);
      if (Typ & RThreaded) {
        // The exit thread is lengthened by 1 in the same way to reach the chamfer.
        line(c, s.rR + 1, c + s.rL + (rF != 0 ? 1 : 0), s.rR + 1, 2);
        line(c, s.rR + 1, c, s.rR, 1);
      }
      c += s.rL;
    }
    if (rF != 0) {
      line(c, s.rR, c + rF, rF + s.rR, 1);
      line(c, 0, c, s.rR, 1);
    }
  }
  // The axis extends 2 beyond both ends. The loop leaves c before the exit chamfer, hence the
  // added rF. A simple hole of length 20 gives -2 to 22.
  drLine(-2, 0, c + 2 + rF, 0, 3);
  drDeleteMtr();
  drEndMacro();
}

void THole3DParam::cHole(Integer Typ, const Real& x, const Real& y, const Real& Angle, Integer pSize, Integer cSize,
                         const Real& lF, const Real& ilL, const Real& ilR, const Real& F1, const Real& iL,
                         const Real& iR, const Real& F2, const Real& irL, const Real& irR, const Real& rF)
{
  const TSection s(Typ, lF, ilL, ilR, F1, iL, iR, F2, irL, irR, rF);
  drMtr(x, y, Angle, 1);
  // A start value for finding the minimum: the first piece begins at 0 or at lF and replaces it
  // when smaller.
  lx = 500;
  Real c = 0;
  // Records the leftmost start and the right end after a piece from c0 to c.
  auto record = [&](Real c0, Real left, Real right) {
    if (c0 < lx) {
      lx = c0;
      lr = left;
    }
    rx = c;
    rr = right;
  };
  for (Real m : THalves(Typ)) {
    auto line = [&](Real x1, Real v1, Real x2, Real v2) { drLine(x1, m * v1, x2, m * v2, 1); };
    c = 0;
    if (lF != 0) {
      line(0, s.lR + lF, lF, s.lR);
      // The wide end of the chamfer is the entry face. Later pieces begin further in, so the
      // strict comparison in record keeps this one.
      if (0 < lx) {
        lx = 0;
        lr = lF + s.lR;
      }
      c = lF;
    }
    if (s.lL != 0) {
      line(c, s.lR, c + s.lL, s.lR);
      const Real c0 = c;
      c += s.lL;
      // The left radius counts only when this piece is the first, which means lF is 0 and lr
      // becomes lR.
      record(c0, lF + s.lR, s.lR);
    }
    if (F1 != 0) {
      line(c, s.lR, c + F1, s.R);
      const Real c0 = c;
      c += F1;
      record(c0, s.lR, s.R);
    }
    if (s.L != 0) {
      line(c, s.R, c + s.L, s.R);
      // Without a chamfer nothing links the two radii, so the shoulder is drawn to keep the
      // outline unbroken.
      if (s.lL != 0 && F1 == 0)
        line(c, s.R, c, s.lR);
      const Real c0 = c;
      c += s.L;
      record(c0, s.R, s.R);
    }
    if (F2 != 0) {
      line(c, s.R, c + F2, s.rR);
      const Real c0 = c;
      c += F2;
      record(c0, s.R, s.rR);
    }
    if (s.rL != 0) {
      line(c, s.rR, c + s.rL, s.rR);
      if (s.L != 0 && F2 == 0)
        line(c, s.R, c, s.rR);
      // With the bore absent the left and right steps meet directly and need their own shoulder.
      if (s.lL != 0 && s.L == 0)
        line(lF + s.lL, s.rR, lF + s.lL, s.lR);
      const Real c0 = c;
      c += s.rL;
      record(c0, s.lR + lF, s.rR);
    }
    if (rF != 0) {
      line(c, s.rR, c + rF, rF + s.rR);
      const Real c0 = c;
      c += rF;
      record(c0, s.R, rF + s.rR);
    }
  }
  const bool up = Typ & UpCut, down = Typ & DnCut;
  // Two halves enclose the area between them with the end faces; a single half needs the axis as
  // its remaining side.
  if (up != down && !(Typ & 8))
    drLine(0, 0, c, 0, 1);
  // The recorded positions are in the hole's local frame, so the end faces must be drawn before
  // the transformation is removed.
  DrawLeftRight(Typ);
  drDeleteMtr();
}

void THole3DParam::DrawLeftRight(Integer Typ)
{
  // Uses the values recorded by cHole. The directions continue one way round: up along the left
  // face, down along the right.
  if (Typ & DnCut) {
    drLine(lx, -lr, lx, 0, 1);
    drLine(rx, 0, rx, -rr, 1);
  }
  if (Typ & UpCut) {
    drLine(lx, 0, lx, lr, 1);
    drLine(rx, rr, rx, 0, 1);
  }
}

void THole3DParam::dr2DHole(Integer Typ, const Real& x, const Real& y, const Real& z, const Real& rF,
                            const Real& rL, const Real& rR, const Real& F2, const Real& L, const Real& R,
                            const Real& F1, const Real& lL, const Real& lR, const Real& lF, const Str& QualSize)
{
  // The centre lines reach 3 beyond the widest circle: for a plain bore of radius 5 they span 8
  // each way.
  const Real M = std::max({lR + lF, R, rR + rF}) + 3;
  drLine(x - M, y, x + M, y, 3);
  drLine(x, y - M, x, y + M, 3);
  // A thin three-quarter arc of radius r2 beside the circle of radius r.
  auto thread = [&](Real r2, Real r) { drArc(x, y, r2, x - r, y, x, y + r, 1, 2); };

  const Real Rc = Typ & CThreaded ? R - 1 : R;
  // When only a bore chamfer is present, the bore's drawn radius stands in for the missing step;
  // the same holds for f at the other end.
  Real n = !Zero(F1) && Zero(lR) && Zero(lL) ? Rc : lR;
  const Real f = !Zero(F2) && Zero(rR) && Zero(rL) ? Rc : rR;
  if ((Typ & 1) && lF != 0)
    drCircle(x, y, lF + n, 1);
  if (n != 0) {
    if (Typ & LThreaded)
      thread(n + 1, n);
    drCircle(x, y, n, 1);
  }
  // A bore wider than the left opening lies behind its edge and gets the hidden style 4.
  Integer style = Rc > n && n != 0 ? 4 : 1;
  if (Typ & CThreaded)
    thread(Rc + 1, Rc);
  drCircle(x, y, Rc, style);
  // With no left circle the bore is the opening itself, so the test below compares with it alone:
  // R 5 and rR 8 give 8 > 5, hidden.
  if (n == 0)
    n = Rc;
  if (f > std::min(Rc, n))
    style = 4;
  if (f != 0 && rL != 0) {
    if (Typ & 3)
      thread(f + 1, f);
    drCircle(x, y, f, style);
  }
  if (!(Typ & 1) && rF != 0 && rL != 0)
    drCircle(x, y, f + rF, style);
}
