// TMakeFlat: relaxation of the flat layout and the result body.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "Service/Core/Messager.h"
#include "Service/GImage/GImage.h"
#include "Service/P7K/drP7KTriangleSheet.h"
#include "VizIdav/Source/SheetPart/TMakeFlat.h"

namespace {

constexpr Real zeroFlat = 1e-12;  // a linked pair closer in the plane adds nothing
constexpr Real dxj = 0.001;       // step of the central differences of the Jacobian

Real SecondsSince(std::chrono::steady_clock::time_point& t)
{
  const auto now = std::chrono::steady_clock::now();
  const Real s = std::chrono::duration<Real>(now - t).count();
  t = now;
  return s;
}

}  // namespace

void TMakeFlat::SetUnknowns()
{
  const auto n = static_cast<TSize>(2 * IMPoints.size());
  if (DenseNewton) {
    SetDimension(n);
  } else {
    // The sparse passes never touch the dense matrix: it stays empty.
    LE.A.SetDimension(0, 0);
    X.SetDimension(n, 0.0);
    LE.Y.SetDimension(n, 0.0);
    LE.X.SetDimension(n, 0.0);
  }
  X.SetZero();
  F.SetZero();
  dX.SetZero();
  analysed = false;
}

void TMakeFlat::SetFirstApproximation()
{
  for (std::size_t k = 0; k < IMPoints.size(); ++k) {
    const TPoint3D& P = MPoints[static_cast<std::size_t>(IMPoints[k])];
    X[static_cast<TSize>(2 * k)] = P.x;
    X[static_cast<TSize>(2 * k + 1)] = P.y;
  }
}

void TMakeFlat::SetResult()
{
  for (std::size_t k = 0; k < IMPoints.size(); ++k)
    MPoints[static_cast<std::size_t>(IMPoints[k])] =
        TPoint3D(X[static_cast<TSize>(2 * k)], X[static_cast<TSize>(2 * k + 1)], 0.0);
}

void TMakeFlat::At(const TMathVector& x, Integer p, Real& px, Real& py) const
{
  const int u = Unknown[static_cast<std::size_t>(p)];
  px = u >= 0 ? x[2 * u] : Points[static_cast<std::size_t>(p)].x;
  py = u >= 0 ? x[2 * u + 1] : Points[static_cast<std::size_t>(p)].y;
}

Real TMakeFlat::PairTerm(Real px, Real py, Real qx, Real qy, Real D, bool isX) const
{
  const Real dx = px - qx, dy = py - qy;
  if (lengthsOnly)
    return (isX ? dx : dy) * (1.0 - D / std::hypot(dx, dy));
  // The misfit on the squared lengths, (d^2 - D^2) / 2D, keeps its sign
  // and its size near the layout and needs no direction at d = 0; its
  // energy's gradient is the misfit times (p - q) / D.
  const Real misfit = (dx * dx + dy * dy - D * D) / (2.0 * D);
  return (isX ? dx : dy) * misfit / D;
}

Real TMakeFlat::AreaTerm(std::size_t t, int k, const Real* ax, const Real* ay, bool isX) const
{
  const Real side = triangleSide[t];
  const Real S = triangleAreaSpace[t];
  const Real A = 0.5 * side * ((ax[1] - ax[0]) * (ay[2] - ay[0]) - (ay[1] - ay[0]) * (ax[2] - ax[0]));
  const int b = (k + 1) % 3, c = (k + 2) % 3;
  // dA/dp of the triangle's k-th point: half the turned opposite side.
  const Real grad = 0.5 * side * (isX ? ay[b] - ay[c] : ax[c] - ax[b]);
  return AreaStiffness * (A - S) / S * grad;
}

TData& TMakeFlat::Fi(const TMathVector& tX, TSize I)
{
  TData& R = F[I];
  R = 0.0;
  const TSize k = I / 2;
  const Integer FI = IMPoints[static_cast<std::size_t>(k)];
  const Real px = tX[2 * k], py = tX[2 * k + 1];
  const bool isX = I % 2 == 0;
  for (const TLink& L : Links[static_cast<std::size_t>(FI)]) {
    Real qx, qy;
    At(tX, L.J, qx, qy);
    const Real d = std::hypot(px - qx, py - qy);
    if (d < zeroFlat) {
      // Coinciding flat points give no direction: the pair is left out and counted.
      if (zeroPairs.insert((static_cast<std::uint64_t>(std::min(FI, L.J)) << 32) |
                           static_cast<std::uint32_t>(std::max(FI, L.J)))
              .second)
        ++ZeroPairs;
      continue;
    }
    R -= PairTerm(px, py, qx, qy, L.D, isX);
  }
  if (lengthsOnly || AreaStiffness == 0.0)
    return R;
  for (Integer t : PointTriangles[static_cast<std::size_t>(FI)]) {
    const auto tt = static_cast<std::size_t>(t);
    if (triangleSide[tt] == 0)
      continue;
    const TMeshTriangle& T = Triangles[tt];
    Real ax[3], ay[3];
    int kk = 0;
    for (int v = 0; v < 3; ++v) {
      At(tX, T.I[v], ax[v], ay[v]);
      if (T.I[v] == FI)
        kk = v;
    }
    R -= AreaTerm(tt, kk, ax, ay, isX);
  }
  return R;
}

TData TMakeFlat::Energy(const TMathVector& x)
{
  TData pairs = 0.0, areas = 0.0;
  for (std::size_t p = 0; p < Links.size(); ++p)
    for (const TLink& L : Links[p]) {
      if (L.J <= static_cast<Integer>(p))
        continue;
      Real px, py, qx, qy;
      At(x, static_cast<Integer>(p), px, py);
      At(x, L.J, qx, qy);
      const Real dx = px - qx, dy = py - qy;
      const Real misfit = (dx * dx + dy * dy - L.D * L.D) / (2.0 * L.D);
      pairs += misfit * misfit;
    }
  if (AreaStiffness != 0.0)
    for (std::size_t t = 0; t < Triangles.size(); ++t) {
      const TMeshTriangle& T = Triangles[t];
      if (triangleSide[t] == 0 || (Unknown[static_cast<std::size_t>(T.I[0])] < 0 &&
                                   Unknown[static_cast<std::size_t>(T.I[1])] < 0 &&
                                   Unknown[static_cast<std::size_t>(T.I[2])] < 0))
        continue;
      Real ax[3], ay[3];
      for (int v = 0; v < 3; ++v)
        At(x, T.I[v], ax[v], ay[v]);
      const Real S = triangleAreaSpace[t];
      const Real A =
          0.5 * triangleSide[t] * ((ax[1] - ax[0]) * (ay[2] - ay[0]) - (ay[1] - ay[0]) * (ax[2] - ax[0]));
      areas += (A - S) * (A - S) / S;
    }
  return 0.5 * (pairs + AreaStiffness * areas);
}

TData TMakeFlat::Misclosure(const TMathVector& eX, Boolean IsFi)
{
  TData m = 0.0;
  for (TSize i = 0; i < Count(); ++i) {
    if (!IsFi)
      Fi(eX, i);
    m += std::fabs(F[i]);
  }
  DS.clear();
  if (GI) {
    // Debug picture: each movable point with its index, level, label and
    // residual, and the residual vector in red.
    GI->drClear();
    for (std::size_t k = 0; k < IMPoints.size(); ++k) {
      const auto p = static_cast<std::size_t>(IMPoints[k]);
      const TSize ix = static_cast<TSize>(2 * k), iy = ix + 1;
      const Real x = eX[ix], y = eX[iy];
      std::string text = std::to_string(p);
      text.append(" ").append(std::to_string(LPoints[p])).append(" ").append(SPoints[p].toUtf8());
      text.append(" ").append(std::to_string(F[ix])).append(",").append(std::to_string(F[iy]));
      GI->drColor(0, 0, 0);
      GI->drText(x, y, 0, 1.0, TString(text.c_str()));
      GI->drColor(255, 0, 0);
      GI->drLine(x, y, x + F[ix], y + F[iy]);
    }
  }
  return m;
}

Boolean TMakeFlat::PreSolve()
{
  // A tenth of the residual is a stable step for the lengths alone; the
  // stiffer area terms are left to the shifted Newton passes.
  lengthsOnly = true;
  Misclosure(X, false);
  for (TSize pass = 0; pass < Iteration.ShiftLimit; ++pass) {
    for (TSize i = 0; i < Count(); ++i) {
      dX[i] = F[i] / 10.0;
      X[i] += dX[i];
    }
    Misclosure(X, false);
  }
  lengthsOnly = false;
  return true;
}

Integer TMakeFlat::TurnedTriangles(const TMathVector& x) const
{
  auto at = [&](Integer p, Real& px, Real& py) { At(x, p, px, py); };
  Integer turned = 0;
  for (std::size_t t = 0; t < Triangles.size() && t < triangleSide.size(); ++t) {
    if (triangleSide[t] == 0)
      continue;
    const TMeshTriangle& T = Triangles[t];
    Real ax, ay, bx, by, cx, cy;
    at(T.I[0], ax, ay);
    at(T.I[1], bx, by);
    at(T.I[2], cx, cy);
    const Real area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    // A sliver lying a little over is no fold: a tenth of its area is allowed.
    if (area * triangleSide[t] < -0.1 * triangleArea2[t])
      ++turned;
  }
  return turned;
}

void TMakeFlat::MakeSparseJacobian(TMathVector& eX)
{
  const TSize n = Count();
  // The rows keep their storage from pass to pass.
  JRows.resize(static_cast<std::size_t>(n));
  JacobianNonZeros = 0;
  std::vector<TSize>& cols = jacobianColumns;
  std::vector<Real>& terms = jacobianTerms;
  const bool areas = !lengthsOnly && AreaStiffness != 0.0;
  for (TSize I = 0; I < n; ++I) {
    const TSize k = I / 2;
    const Integer FI = IMPoints[static_cast<std::size_t>(k)];
    auto& row = JRows[static_cast<std::size_t>(I)];
    row.clear();
    const std::vector<TLink>& links = Links[static_cast<std::size_t>(FI)];
    if (!links.empty()) {
      // The columns Fi of this row reads: its own point and its movable
      // neighbours, ascending (every point of a triangle around it is a
      // linked neighbour).
      cols.assign({2 * k, 2 * k + 1});
      for (const TLink& L : links) {
        const int u = Unknown[static_cast<std::size_t>(L.J)];
        if (u >= 0) {
          cols.push_back(2 * u);
          cols.push_back(2 * u + 1);
        }
      }
      std::sort(cols.begin(), cols.end());
      // Moving one neighbour changes only its own pair's term and the terms
      // of the triangles it shares with this point, so the other terms are
      // worked out once and the sum is taken again in Fi's order, which
      // gives Fi's value bit for bit. Near a pair at zero flat distance the
      // whole residual is evaluated each time.
      const bool isX = I % 2 == 0;
      const Real px = eX[2 * k], py = eX[2 * k + 1];
      bool fast = true;
      const std::vector<Integer>& around = PointTriangles[static_cast<std::size_t>(FI)];
      const std::size_t nl = links.size();
      terms.resize(nl + around.size());
      for (std::size_t m = 0; m < nl && fast; ++m) {
        Real qx, qy;
        At(eX, links[m].J, qx, qy);
        const Real d = std::hypot(px - qx, py - qy);
        fast = d > 16 * dxj;
        terms[m] = PairTerm(px, py, qx, qy, links[m].D, isX);
      }
      // The triangle's three flat points with one coordinate of point P moved.
      auto areaTerm = [&](std::size_t t, Integer P, TSize J, Real moved) {
        const TMeshTriangle& T = Triangles[t];
        Real ax[3], ay[3];
        int kk = 0;
        for (int v = 0; v < 3; ++v) {
          At(eX, T.I[v], ax[v], ay[v]);
          if (T.I[v] == P)
            (J % 2 == 0 ? ax[v] : ay[v]) = moved;
          if (T.I[v] == FI)
            kk = v;
        }
        return AreaTerm(t, kk, ax, ay, isX);
      };
      if (areas && fast)
        for (std::size_t a = 0; a < around.size(); ++a) {
          const auto t = static_cast<std::size_t>(around[a]);
          terms[nl + a] = triangleSide[t] == 0 ? 0.0 : areaTerm(t, -1, 0, 0.0);
        }
      for (TSize J : cols) {
        if (!fast || J / 2 == k) {
          row.emplace_back(J, CentralDifference(eX, I, J));
          continue;
        }
        const TSize u = J / 2;
        const Integer P = IMPoints[static_cast<std::size_t>(u)];
        const auto it = std::lower_bound(links.begin(), links.end(), P,
                                         [](const TLink& L, Integer p) { return L.J < p; });
        const std::size_t m = static_cast<std::size_t>(it - links.begin());
        const Real Tmp = eX[J];
        auto sumWith = [&](Real moved) {
          Real qx = eX[2 * u], qy = eX[2 * u + 1];
          (J % 2 == 0 ? qx : qy) = moved;
          const Real t = PairTerm(px, py, qx, qy, it->D, isX);
          TData R = 0.0;
          for (std::size_t j = 0; j < nl; ++j)
            R -= j == m ? t : terms[j];
          if (areas)
            for (std::size_t a = 0; a < around.size(); ++a) {
              const auto tr = static_cast<std::size_t>(around[a]);
              if (triangleSide[tr] == 0)
                continue;
              const TMeshTriangle& T = Triangles[tr];
              if (T.I[0] == P || T.I[1] == P || T.I[2] == P)
                R -= areaTerm(tr, P, J, moved);
              else
                R -= terms[nl + a];
            }
          return R;
        };
        const TData V1 = sumWith(Tmp + dxj);
        const TData V2 = sumWith(Tmp - dxj);
        row.emplace_back(J, (V1 - V2) / (2.0 * dxj));
      }
      JacobianNonZeros += static_cast<std::int64_t>(row.size());
    }
    Fi(eX, I);
  }
}

GcBaseResult TMakeFlat::SolvePass(TData& Closure)
{
  if (DenseNewton) {
    ++NewtonPasses;
    return TNonLinearEquations::SolvePass(Closure);
  }
  const GcBaseResult r = FormPass(Closure);
  return r == gcBaseCode_Ok ? SolveStep(0.0) : r;
}

GcBaseResult TMakeFlat::FormPass(TData& Closure)
{
  ++NewtonPasses;
  dX.SetZero();
  if (DenseNewton) {
    // The dense Jacobian is formed with each step.
    Closure = Misclosure(X, false);
    return gcBaseCode_Ok;
  }
  MakeSparseJacobian(X);
  // The Jacobian's pass has just worked out every residual at X.
  Closure = Misclosure(X, true);
  const TSize n = Count();
  if (!analysed) {
    // Unknowns of points without a linked pair have an empty column: they stay out
    // of the system and take no step.
    rowOfUnknown.assign(static_cast<std::size_t>(n), -1);
    unknownOfRow.clear();
    for (TSize I = 0; I < n; ++I)
      if (!JRows[static_cast<std::size_t>(I)].empty()) {
        rowOfUnknown[static_cast<std::size_t>(I)] = static_cast<TSize>(unknownOfRow.size());
        unknownOfRow.push_back(I);
      }
    std::vector<std::vector<TSize>> pattern(unknownOfRow.size());
    for (std::size_t r = 0; r < unknownOfRow.size(); ++r)
      for (const auto& e : JRows[static_cast<std::size_t>(unknownOfRow[r])])
        pattern[r].push_back(rowOfUnknown[static_cast<std::size_t>(e.first)]);
    if (!LU.Analyse(pattern, MemoryBudget)) {
      NeededBytes = LU.BandBytes();
      TooLarge = true;
      return gcBaseCode_Error;
    }
    NeededBytes = LU.BandBytes();
    analysed = true;
  }
  return gcBaseCode_Ok;
}

GcBaseResult TMakeFlat::SolveStep(Real Shift)
{
  dX.SetZero();
  if (DenseNewton) {
    MakeJacubian(X, false);
    if (Shift != 0.0)
      for (TSize i = 0; i < Count(); ++i)
        dF(i, i) -= Shift * std::fabs(dF(i, i));
    return LE.SolveQR(Iteration.Epsilon);
  }
  LU.Clear();
  std::vector<TData>& y = rightSide;
  y.resize(unknownOfRow.size());
  for (std::size_t r = 0; r < unknownOfRow.size(); ++r) {
    const TSize I = unknownOfRow[r];
    for (const auto& e : JRows[static_cast<std::size_t>(I)]) {
      TData v = e.second;
      // The residuals are the energy's descent, so their Jacobian is the
      // energy's Hessian negated: the shift is taken off its diagonal.
      if (Shift != 0.0 && e.first == I)
        v -= Shift * std::fabs(v);
      LU.Add(static_cast<TSize>(r), rowOfUnknown[static_cast<std::size_t>(e.first)], v);
    }
    y[r] = F[I];
  }
  if (!LU.Factor())
    return gcBaseCode_Unsolvable;
  PivotingPasses = static_cast<Integer>(LU.GeneralFactorisations());
  LU.Solve(y);
  for (std::size_t r = 0; r < unknownOfRow.size(); ++r)
    dX[unknownOfRow[r]] = y[r];
  return gcBaseCode_Ok;
}

GcBaseResult TMakeFlat::SolveShifted(Boolean KeepSides)
{
  const TData initClosure = Misclosure(X, false);
  if (Iteration.Limit <= 0)
    return gcBaseCode_None;
  const TData Epsilon = Iteration.Epsilon;
  // Edge lengths and areas that cannot all be kept leave the Jacobian
  // indefinite away from the layout: a whole Newton step may then climb.
  // The shift on the diagonal turns the step towards the energy's descent;
  // it grows tenfold until the step lowers the energy and shrinks tenfold
  // after each step taken, so that near the layout the passes are Newton's.
  constexpr Real firstShift = 1e-4, leastShift = 1e-9, largestShift = 1e8;
  Real shift = firstShift;
  TData energy = Energy(X);
  TMathVector start(Count(), 0.0);
  for (TSize pass = 1; pass <= Iteration.Limit; ++pass) {
    TData closure = 0.0;
    GcBaseResult r = FormPass(closure);
    if (r == gcBaseCode_Ok)
      r = SolveStep(shift);
    if (TooLarge)
      return gcBaseCode_Error;
    if (closure < Epsilon)
      return gcBaseCode_Ok;
    start = X;
    const Integer turned = KeepSides ? TurnedTriangles(start) : 0;
    bool taken = false;
    for (;;) {
      if (r == gcBaseCode_Ok) {
        X = start;
        X -= dX;
        const TData e = Energy(X);
        if (e < energy && (!KeepSides || TurnedTriangles(X) <= turned)) {
          energy = e;
          taken = true;
          break;
        }
        X = start;
        // A step below the bound that lowers nothing any more: the layout
        // is as close as the rounding lets it come.
        if (dX.NormaMax() < Epsilon) {
          Misclosure(X, false);
          return gcBaseCode_Ok;
        }
      }
      shift *= 10.0;
      if (shift > largestShift)
        break;
      r = SolveStep(shift);
    }
    if (!taken) {
      X = start;
      dX.SetZero();
      Misclosure(X, false);
      if (pass == 1)
        return 0.5 * initClosure > closure ? gcBaseCode_NoIterSolution : gcBaseCode_Unsolvable;
      return gcBaseCode_NoIterSolution;
    }
    shift = std::max(leastShift, shift / 10.0);
    if (Misclosure(X, false) < Epsilon && dX.NormaMax() < Epsilon)
      return gcBaseCode_Ok;
  }
  return gcBaseCode_NoIterSolution;
}

PkSolid* TMakeFlat::Flat(PkSolid* iSolid)
{
  auto t = std::chrono::steady_clock::now();
  Init(iSolid);
  const Real meshTime = SecondsSince(t);
  PkSolid* Result = FlatMesh();
  PhaseTime[0] = meshTime;
  return Result;
}

PkSolid* TMakeFlat::FlatMesh()
{
  ResultCode = gcBaseCode_None;
  FinalMisclosure = 0.0;
  ZeroPairs = 0;
  zeroPairs.clear();
  TooLarge = false;
  NeededBytes = 0;
  NewtonPasses = 0;
  PivotingPasses = 0;
  JacobianNonZeros = 0;
  for (Real& p : PhaseTime)
    p = 0;
  auto t = std::chrono::steady_clock::now();
  PrepareEvaluate();
  EvaluateFirstApproximation();
  PhaseTime[1] = SecondsSince(t);
  SetUnknowns();
  SetFirstApproximation();
  DS.clear();
  if (Count() > 0) {
    PreSolve();
    Misclosure(X, true);
    // Where the passes end unconverged with triangles turned over that
    // their start did not have (a wall with more material than its circle,
    // which buckles), they run again from that start without turning any.
    const TMathVector start(X);
    ResultCode = SolveShifted(false);
    if (!TooLarge && ResultCode != gcBaseCode_Ok && TurnedTriangles(X) > TurnedTriangles(start)) {
      X = start;
      ResultCode = SolveShifted(true);
    }
    if (TooLarge)
      return nullptr;
    FinalMisclosure = Misclosure(X, false);
  }
  SetResult();
  PhaseTime[2] = SecondsSince(t);
  PkSolid* Result = MakeSolid();
  PhaseTime[3] = SecondsSince(t);
  return Result;
}

PkSolid* TMakeFlat::MakeSolid()
{
  if (!M)
    return nullptr;
  P7K::TModelerP7K& m = M();
  // The triangles go to the kernel as one mesh: each becomes a planar face,
  // and neighbouring triangles share their edge and points, as the stitch of
  // the single triangles (within 0.001) joins them.
  sheetPoints.clear();
  sheetTriangles.clear();
  sheetOf.clear();
  if (Original) {
    sheetPoints.reserve(Points.size());
    for (const TPoint3D& P : Points)
      sheetPoints.emplace_back(P.x, P.y, P.z);
  } else {
    sheetPoints.reserve(MPoints.size());
    for (const TPoint3D& P : MPoints)
      sheetPoints.emplace_back(P.x, P.y, Z);
  }
  sheetTriangles.reserve(Triangles.size());
  sheetOf.reserve(Triangles.size());
  for (std::size_t t = 0; t < Triangles.size(); ++t) {
    const TMeshTriangle& T = Triangles[t];
    if (!Original) {
      int top = -1;
      for (Integer v : T.I)
        top = std::max(top, LPoints[static_cast<std::size_t>(v)]);
      if (top > Iteration.LevelLimit)
        continue;
    }
    sheetTriangles.push_back({T.I[0], T.I[1], T.I[2]});
    sheetOf.push_back(t);
  }
  if (sheetTriangles.empty())
    return nullptr;
  // Flat triangles lie on the sketch plane XOY at Z, facing +Z.
  const PkVector3D up(0, 0, 1);
  std::vector<std::size_t> skipped;
  PkSolid* result = nullptr;
  const PkSNameMaker names(m.GetMainName(), i_SideNone, m.GetAdditionalName(), true, false);
  Joined = false;
  if (!Original && Join &&
      P7K::FlatPieceFaces(sheetPoints, sheetTriangles, 0.001, up, names, result) == rt_Success) {
    Joined = true;
    return result;
  }
  P7K::TriangleFaces(sheetPoints, sheetTriangles, 0.001, Original ? nullptr : &up, names, result, &skipped);
  if (!Original && !skipped.empty()) {
    const TMeshTriangle& T = Triangles[sheetOf[skipped.front()]];
    Messager.LiftBox(TString(("Bad triangle " + std::to_string(skipped.size()) + ": " +
                              std::to_string(sheetOf[skipped.front()]) + Triangle2ToStr(T).toUtf8())
                                 .c_str()),
                     TMessager::toAlways);
  }
  return result;
}
