// TMakeFlat: relaxation of the flat layout and the result body.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "Service/Core/Messager.h"
#include "Service/GImage/GImage.h"
#include "VizIdav/Source/SheetPart/TMakeFlat.h"

#include "platform/p7k/PkTriangleSheet.h"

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
    const int u = Unknown[static_cast<std::size_t>(L.J)];
    if (u >= 0) {
      qx = tX[2 * u];
      qy = tX[2 * u + 1];
    } else {
      qx = Points[static_cast<std::size_t>(L.J)].x;
      qy = Points[static_cast<std::size_t>(L.J)].y;
    }
    const Real d = std::hypot(px - qx, py - qy);
    if (d < zeroFlat) {
      // Coinciding flat points give no direction: the pair is left out and counted.
      if (zeroPairs.insert((static_cast<std::uint64_t>(std::min(FI, L.J)) << 32) |
                           static_cast<std::uint32_t>(std::max(FI, L.J)))
              .second)
        ++ZeroPairs;
      continue;
    }
    R -= (isX ? px - qx : py - qy) * (1.0 - L.D / d);
  }
  return R;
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
  Misclosure(X, false);
  for (TSize pass = 0; pass < Iteration.ShiftLimit; ++pass) {
    for (TSize i = 0; i < Count(); ++i) {
      dX[i] = F[i] / 10.0;
      X[i] += dX[i];
    }
    Misclosure(X, false);
  }
  return true;
}

Integer TMakeFlat::TurnedTriangles(const TMathVector& x) const
{
  auto at = [&](Integer p, Real& px, Real& py) {
    const int u = Unknown[static_cast<std::size_t>(p)];
    px = u >= 0 ? x[2 * u] : Points[static_cast<std::size_t>(p)].x;
    py = u >= 0 ? x[2 * u + 1] : Points[static_cast<std::size_t>(p)].y;
  };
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

GcBaseResult TMakeFlat::Relax(Boolean KeepSides)
{
  const TData initClosure = Misclosure(X, false);
  if (Iteration.Limit <= 0)
    return gcBaseCode_None;
  const TData Epsilon = Iteration.Epsilon;
  // A fifth of each step alone closes only a fifth of the misclosure per
  // pass: 25 passes leave the blank visibly off its lengths. The whole step
  // is kept whenever it lowers the misclosure, which near the layout closes
  // it quadratically.
  TMathVector start(Count(), 0.0);
  bool failedHere = false;
  for (TSize pass = 1; pass <= Iteration.Limit; ++pass) {
    TData prevClosure = 0.0;
    const GcBaseResult r = SolvePass(prevClosure);
    if (r == gcBaseCode_Ok) {
      failedHere = false;
      start = X;
      X -= dX;
      TData closure = Misclosure(X, false);
      const Integer turned = KeepSides ? TurnedTriangles(start) : 0;
      if (!(closure < prevClosure) || (KeepSides && TurnedTriangles(X) > turned)) {
        // A fifth of the step, and less while it would turn triangles over.
        dX /= 5.0;
        for (int cut = 0;; ++cut) {
          X = start;
          X -= dX;
          if (!KeepSides || TurnedTriangles(X) <= turned)
            break;
          if (cut == 20) {
            X = start;
            dX.SetZero();
            break;
          }
          dX /= 2.0;
        }
        closure = Misclosure(X, false);
      }
      if (closure < Epsilon && dX.NormaMax() < Epsilon)
        return gcBaseCode_Ok;
      continue;
    }
    if (TooLarge)
      return gcBaseCode_Error;
    if (prevClosure < Epsilon)
      return gcBaseCode_Ok;
    if (pass == 1)
      return 0.5 * initClosure > prevClosure ? gcBaseCode_UninvertableJacobian : gcBaseCode_Unsolvable;
    if (failedHere)
      return gcBaseCode_UninvertableJacobian;
    failedHere = true;
  }
  return gcBaseCode_NoIterSolution;
}

void TMakeFlat::MakeSparseJacobian(TMathVector& eX)
{
  const TSize n = Count();
  // The rows keep their storage from pass to pass.
  JRows.resize(static_cast<std::size_t>(n));
  JacobianNonZeros = 0;
  std::vector<TSize>& cols = jacobianColumns;
  std::vector<Real>& terms = jacobianTerms;
  for (TSize I = 0; I < n; ++I) {
    const TSize k = I / 2;
    const Integer FI = IMPoints[static_cast<std::size_t>(k)];
    auto& row = JRows[static_cast<std::size_t>(I)];
    row.clear();
    const std::vector<TLink>& links = Links[static_cast<std::size_t>(FI)];
    if (!links.empty()) {
      // The columns Fi of this row reads: its own point and its movable neighbours, ascending.
      cols.assign({2 * k, 2 * k + 1});
      for (const TLink& L : links) {
        const int u = Unknown[static_cast<std::size_t>(L.J)];
        if (u >= 0) {
          cols.push_back(2 * u);
          cols.push_back(2 * u + 1);
        }
      }
      std::sort(cols.begin(), cols.end());
      // Moving one neighbour changes only its own term of the residual, so
      // the other terms are worked out once and the sum is taken again in
      // the same order, which gives Fi's value bit for bit. Near a pair at
      // zero flat distance the whole residual is evaluated each time.
      const bool isX = I % 2 == 0;
      const Real px = eX[2 * k], py = eX[2 * k + 1];
      bool fast = true;
      terms.resize(links.size());
      for (std::size_t m = 0; m < links.size() && fast; ++m) {
        const int u = Unknown[static_cast<std::size_t>(links[m].J)];
        const Real qx = u >= 0 ? eX[2 * u] : Points[static_cast<std::size_t>(links[m].J)].x;
        const Real qy = u >= 0 ? eX[2 * u + 1] : Points[static_cast<std::size_t>(links[m].J)].y;
        const Real d = std::hypot(px - qx, py - qy);
        fast = d > 16 * dxj;
        terms[m] = (isX ? px - qx : py - qy) * (1.0 - links[m].D / d);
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
          const Real d = std::hypot(px - qx, py - qy);
          const Real t = (isX ? px - qx : py - qy) * (1.0 - it->D / d);
          TData R = 0.0;
          for (std::size_t j = 0; j < links.size(); ++j)
            R -= j == m ? t : terms[j];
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
  ++NewtonPasses;
  if (DenseNewton)
    return TNonLinearEquations::SolvePass(Closure);
  MakeSparseJacobian(X);
  // The Jacobian's pass has just worked out every residual at X.
  Closure = Misclosure(X, true);
  dX.SetZero();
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
  LU.Clear();
  std::vector<TData>& y = rightSide;
  y.resize(unknownOfRow.size());
  for (std::size_t r = 0; r < unknownOfRow.size(); ++r) {
    const TSize I = unknownOfRow[r];
    for (const auto& e : JRows[static_cast<std::size_t>(I)])
      LU.Add(static_cast<TSize>(r), rowOfUnknown[static_cast<std::size_t>(e.first)], e.second);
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
  triangleSide.assign(Triangles.size(), 0);
  triangleArea2.assign(Triangles.size(), 0.0);
  for (std::size_t k = 0; k < Triangles.size(); ++k) {
    const TMeshTriangle& T = Triangles[k];
    // The side the triangle shows in the plane: its turn in space seen
    // along its normal, from the side the base faces.
    const TPoint3D &A = Points[static_cast<std::size_t>(T.I[0])], &B = Points[static_cast<std::size_t>(T.I[1])],
                   &C = Points[static_cast<std::size_t>(T.I[2])];
    const Real ux = B.x - A.x, uy = B.y - A.y, uz = B.z - A.z, vx = C.x - A.x, vy = C.y - A.y, vz = C.z - A.z;
    const Real turn = baseSense * ((uy * vz - uz * vy) * T.Normal.x + (uz * vx - ux * vz) * T.Normal.y +
                                   (ux * vy - uy * vx) * T.Normal.z);
    triangleSide[k] = static_cast<signed char>(turn > 0 ? 1 : turn < 0 ? -1 : 0);
    triangleArea2[k] = std::fabs(turn);
  }
  DS.clear();
  if (Count() > 0) {
    PreSolve();
    Misclosure(X, true);
    // Edge lengths alone do not tell a blank from one folded over itself:
    // where the passes end unconverged with triangles turned over that
    // their start did not have (a wall with more material than its circle, which buckles),
    // they run again from that start without turning any.
    const TMathVector start(X);
    ResultCode = Relax(false);
    if (!TooLarge && ResultCode != gcBaseCode_Ok && TurnedTriangles(X) > TurnedTriangles(start)) {
      X = start;
      ResultCode = Relax(true);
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
  TriangleSheet(sheetPoints, sheetTriangles, 0.001, Original ? nullptr : &up, names, result, &skipped);
  if (!Original && !skipped.empty()) {
    const TMeshTriangle& T = Triangles[sheetOf[skipped.front()]];
    Messager.LiftBox(TString(("Bad triangle " + std::to_string(skipped.size()) + ": " +
                              std::to_string(sheetOf[skipped.front()]) + Triangle2ToStr(T).toUtf8())
                                 .c_str()),
                     TMessager::toAlways);
  }
  return result;
}
