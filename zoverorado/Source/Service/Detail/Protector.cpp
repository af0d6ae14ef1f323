// Keep-out zones: admissibility, the set's editing and extent, and the two
// placement searches.
#include "Service/Detail/Protector.h"

#include "Service/Geom2D/Canvas2D.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/TDebug.h"
#include "Service/Core/TThreadTask.h"
#include "Service/Geom2D/Mathemat.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace {
/// Zero tests of the searches.
constexpr Real kZero = 2e-6;
/// Slack of the grid loops over multiples of Step.
constexpr Real kGrid = 1e-7;

/// The extent box of a zone's contour, computed when stale.
const TRect2D& ZoneBox(const TContour& C)
{
  C.Calculate();
  return C.Gabaryt;
}

/// Recomputes a zone's cached measures, items included, so that the searches
/// only read them.
void Recalculate(const TContour& C)
{
  C.Refresh();
  for (Integer i = 0; i < C.Count; ++i)
    if (C[i])
      C[i]->Calculate();
  C.Calculate();
}

void Trace(const char* WithOpt, const char* WithoutOpt, Boolean Opt)
{
  const TDebug& debug = TDebug::Instance();
  if (debug.Active())
    debug.Output(DC(Str(Opt ? WithOpt : WithoutOpt)));
}
}  // namespace

// One zone ---------------------------------------------------------------------------------------

void TProtectContour::Set(TContour* C)
{
  Cont = C;
  Typ = 1;
  if (Cont)
    Cont->Refresh();
}

void TProtectContour::Clear()
{
  delete Cont;
  Cont = nullptr;
  Typ = 0;
}

void TProtectContour::Calculate() const
{
  if (Cont)
    Recalculate(*Cont);
}

void TProtectContour::GetGabaryt(TRect2D& G) const
{
  if (Cont)
    G = ZoneBox(*Cont);
  else
    G.SetNull();
}

void TProtectContour::Swap(TProtectContour& P)
{
  std::swap(Id, P.Id);
  std::swap(Typ, P.Typ);
  std::swap(Cont, P.Cont);
}

// The set ----------------------------------------------------------------------------------------

TProtector::~TProtector() { Clear(); }

void TProtector::Clear()
{
  for (Integer i = 0; i < Count; ++i)
    FArray[i].Clear();
  TArrayOf<TProtectContour>::Clear();
}

Boolean TProtector::Admissible(const TContour& C) const
{
  TRect2D box;
  C.Rect(box);
  const Boolean closed = C.IsClosed();
  for (Integer i = 0; i < Count; ++i) {
    const TContour* zone = FArray[i].Cont;
    if (!zone || !ZoneBox(*zone).InterSect(box))
      continue;
    if (zone->Found(C))
      return false;
    // A zone that C crosses nowhere may still lie wholly inside a closed C:
    // then any point of it is inside.
    Real x = 0, y = 0;
    if (closed && zone->Count > 0 && (*zone)[0]) {
      (*zone)[0]->Left(x, y);
      if (C.FoundPoint(x, y))
        return false;
    }
  }
  return true;
}

Boolean TProtector::Admissible(const Real& x, const Real& y, const Real& r) const
{
  const TRect2D box(TPoint2D(x - r, y - r), TPoint2D(x + r, y + r));
  const TCircle circle(x, y, r);
  for (Integer i = 0; i < Count; ++i) {
    const TContour* zone = FArray[i].Cont;
    if (zone && ZoneBox(*zone).InterSect(box) && zone->Found(&circle))
      return false;
  }
  return true;
}

void TProtector::AddProtectContour(TContour* C)
{
  if (!C || C->Count == 0)
    return;
  TProtectContour& zone = Add();
  zone = TProtectContour();
  zone.Set(C);
  zone.Calculate();
}

TContour* TProtector::BeginProtectContour()
{
  EndProtectContour();
  TProtectContour& zone = Add();
  zone = TProtectContour();
  zone.Set(new TContour());
  return zone.Cont;
}

void TProtector::EndProtectContour()
{
  if (Count > 0)
    Last().Calculate();
}

void TProtector::Draw(TCanvas2D& GI) const
{
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i].Cont)
      FArray[i].Cont->GIdrItems(GI, 3);
}

void TProtector::GabaritProtect(TRect2D& G) const
{
  G.SetNull();
  Boolean first = true;
  for (Integer i = 0; i < Count; ++i) {
    const TContour* zone = FArray[i].Cont;
    if (!zone || zone->Count == 0)
      continue;
    if (first)
      G = ZoneBox(*zone);
    else
      G.Add(ZoneBox(*zone));
    first = false;
  }
}

// The trapezoid search ------------------------------------------------------------------------------

namespace {
/// The best place of one mirrored pair found by a grid scan.
struct TPairScan {
  Boolean Found = false;
  Real Best = 0, x = 0, y = 0;
};
}  // namespace

Boolean TProtector::PlaceBySymmetryY(Real oXl, Real oYd, Real oXr, Real oYu, Real R, Real sXl, Real sYd, Real sXr,
                                     Real sYu, Real& Xu, Real& Yu, Real& Xd, Real& Yd, Integer Step,
                                     Boolean Opt) const
{
  Trace(" Розміщаємо трапецією", "Оптимізуємо розміщення трапецією", Opt);
  const Real step = Step;
  // Slopes of the preferred diagonals; a bound at 0 gives the slope 1.
  const Real kU = std::fabs(oXr) <= kZero ? 1.0 : std::min(1.0, 2 * oYu / oXr);
  const Real kD = std::fabs(oXl) <= kZero ? 1.0 : std::min(1.0, 2 * oYd / oXl);
  const Real kW = oXr * oYu * 0.125;
  const auto pairFree = [&](Real x, Real y) { return Admissible(x, y, R) && Admissible(-x, y, R); };

  // Upper pair: columns rightwards, rows upwards.
  TPairScan up;
  {
    const Real x0 = MaxDivisible(sXr + R, step), y0 = MaxDivisible(sYu + R, step);
    Real xMax = MinDivisible(oXr - R, step), yMax = MinDivisible(oYu - R, step);
    if (xMax < x0)
      return false;
    Integer I = 0;
    Boolean optimal = true;
    while (true) {
      for (Real x = x0; x <= xMax + kGrid; x += step) {
        // In an enlarged pass the rows below were tried before, except where
        // the region had no rows at all.
        const Real yStart = !optimal && x < xMax - 5 * step ? std::max(y0, yMax - 5 * step) : y0;
        for (Real y = yStart; y <= yMax + kGrid; y += step) {
          if (!pairFree(x, y))
            continue;
          const Real score = optimal ? x * y
                                     : std::max(y, yMax - I * step) * std::max(x, xMax - I * step) +
                                           std::fabs(x * kU - y) * kW;
          if (!up.Found || (optimal ? score >= up.Best : score <= up.Best))
            up = {true, score, x, y};
        }
      }
      if (up.Found || Opt || I > 99)
        break;
      xMax += 5 * step;
      yMax += 5 * step;
      I += 5;
      optimal = false;
    }
    if (!up.Found)
      return false;
  }

  // Lower pair: the mirror image, columns leftwards, rows downwards.
  TPairScan down;
  {
    const Real x0 = MinDivisible(sXl - R, step), y0 = MinDivisible(sYd - R, step);
    Real xMin = MaxDivisible(oXl + R, step), yMin = MaxDivisible(oYd + R, step);
    if (x0 < xMin)
      return false;
    Integer I = 0;
    Boolean optimal = true;
    while (true) {
      for (Real x = x0; x >= xMin - kGrid; x -= step) {
        const Real yStart = !optimal && x > xMin + 5 * step ? std::min(y0, yMin + 5 * step) : y0;
        for (Real y = yStart; y >= yMin - kGrid; y -= step) {
          if (!pairFree(x, y))
            continue;
          const Real score = optimal ? x * y
                                     : std::min(y, yMin + I * step) * std::min(x, xMin + I * step) +
                                           std::fabs(x * kD - y) * kW;
          if (!down.Found || (optimal ? score > down.Best : score < down.Best))
            down = {true, score, x, y};
        }
      }
      if (down.Found || Opt || I > 99)
        break;
      xMin -= 5 * step;
      yMin -= 5 * step;
      I += 5;
      optimal = false;
    }
    if (!down.Found)
      return false;
  }

  Xu = up.x;
  Yu = up.y;
  Xd = -down.x;
  Yd = down.y;
  return true;
}

// The rectangle search ------------------------------------------------------------------------------

Integer TProtector::IdleCores()
{
  // The cores less the threads the machine already runs (the load of the
  // last minute): on a busy machine the workers would only wait their turn.
  const Integer cores = static_cast<Integer>(std::max(1u, std::thread::hardware_concurrency()));
  double load = 0;
  const Integer busy = getloadavg(&load, 1) == 1 ? static_cast<Integer>(std::ceil(load)) : 0;
  return std::clamp<Integer>(cores - busy, 1, 8);
}

TFThreadAdmissibleParam& TFThreadAdmissibleParam::operator=(const TFThreadAdmissibleParam& P)
{
  if (this != &P) {
    Protector = P.Protector;
    C = P.C;
    dataReady = P.dataReady;
    Result = P.Result;
    Stop = P.Stop;
  }
  return *this;
}

void TFThreadAdmissible(TFThreadAdmissibleParam& P)
{
  std::unique_lock<std::mutex> lock(P.mtx);
  while (true) {
    P.cv.wait(lock, [&P] { return P.dataReady || P.Stop; });
    if (P.Stop)
      return;
    const Real x = P.C.x, y = P.C.y, r = P.C.Radius;
    lock.unlock();
    Boolean result = false;
    try {
      result = P.Protector->Admissible(x, y, r);
    } catch (...) {
      // A test that fails admits nothing.
    }
    lock.lock();
    P.Result = result;
    P.dataReady = false;
    P.cv.notify_all();
  }
}

template <>
void F2ThreadParam<TFThreadAdmissibleParam>(TFThreadAdmissibleParam& Param)
{
  TFThreadAdmissible(Param);
}

namespace {
/// Grid values walked from a start by repeated steps, exactly as the search
/// walks them (each value is the one before plus the step).
class TWalk
{
public:
  TWalk(Real Start, Real Step) : FStep(Step) { FV.push_back(Start); }
  Real At(size_t k)
  {
    while (FV.size() <= k)
      FV.push_back(FV.back() + FStep);
    return FV[k];
  }

private:
  Real FStep;
  std::vector<Real> FV;
};

/// Outcomes of the circle tests at the points (x of a column walk, y of a row
/// walk): -1 not tested yet, 0 blocked, 1 free.
class TCornerTable
{
public:
  /// Makes room for the points (ix, iy) below (nx, ny); the places of the
  /// outcomes stay where they are until the next Fit.
  void Fit(size_t nx, size_t ny)
  {
    if (FCols.size() < nx)
      FCols.resize(nx);
    for (size_t ix = 0; ix < nx; ++ix)
      if (FCols[ix].size() < ny)
        FCols[ix].resize(ny, -1);
  }
  signed char& At(size_t ix, size_t iy) { return FCols[ix][iy]; }

private:
  std::vector<std::vector<signed char>> FCols;
};

/// One circle test of a batch and where its outcome goes.
struct TCornerJob {
  Real x = 0, y = 0;
  signed char* Out = nullptr;
};

/// The circle tests of a batch done below this much work (tests times
/// zones) are done on the calling thread: handing them over costs more.
constexpr size_t kBatchWork = 100000;
/// Tests a worker takes from a batch at a time.
constexpr size_t kChunk = 16;

/// Workers of one rectangle search. The calling thread hands them whole
/// batches of circle tests (one hand-over a batch, not a test) and works on
/// the batch with them; the outcomes land in the batch's own slots, so the
/// search reads the same outcomes whichever thread made them.
class TBatchWorkers
{
public:
  /// Threads counts the calling thread; with Always the batches go to the
  /// workers whatever their size. The workers start with the first batch
  /// that goes to them.
  TBatchWorkers(const TProtector& P, Real R, Integer Threads, Boolean Always)
      : FP(P), FR(R), FAlways(Always), FWorkers(std::max<Integer>(Threads - 1, 0))
  {
  }
  ~TBatchWorkers() { Stop(); }
  TBatchWorkers(const TBatchWorkers&) = delete;
  TBatchWorkers& operator=(const TBatchWorkers&) = delete;

  /// True when there are workers to hand batches to.
  Boolean Parallel() const { return FWorkers > 0; }
  /// True when a batch of n tests goes to the workers.
  Boolean Worth(size_t n) const
  {
    return Parallel() && (FAlways || n * static_cast<size_t>(std::max<Integer>(FP.Count, 1)) >= kBatchWork);
  }

  /// Does every test of the batch; back once all are done.
  void Run(std::vector<TCornerJob>& Jobs)
  {
    if (Jobs.empty())
      return;
    if (!Worth(Jobs.size())) {
      for (TCornerJob& j : Jobs)
        *j.Out = Test(j);
      return;
    }
    if (FThreads.empty()) {
      try {
        for (Integer i = 0; i < FWorkers; ++i)
          FThreads.emplace_back([this] { Work(); });
      } catch (...) {
        Stop();  // the workers already started end before the error goes on
        throw;
      }
    }
    {
      std::lock_guard<std::mutex> lock(FMtx);
      FJobs = &Jobs;
      FNext = 0;
      ++FRound;
    }
    FCv.notify_all();
    // The calling thread works too; once every test is taken it waits only
    // for the workers still on theirs, not for those that never woke: they
    // find the batch closed.
    Take(Jobs);
    std::unique_lock<std::mutex> lock(FMtx);
    FDone.wait(lock, [this] { return FBusy == 0; });
    FJobs = nullptr;
  }

private:
  signed char Test(const TCornerJob& j) const
  {
    try {
      return FP.Admissible(j.x, j.y, FR) ? 1 : 0;
    } catch (...) {
      return 0;  // a test that fails admits nothing
    }
  }
  void Take(std::vector<TCornerJob>& Jobs)
  {
    for (;;) {
      const size_t k = FNext.fetch_add(kChunk);
      if (k >= Jobs.size())
        return;
      const size_t last = std::min(Jobs.size(), k + kChunk);
      for (size_t i = k; i < last; ++i)
        *Jobs[i].Out = Test(Jobs[i]);
    }
  }
  void Work()
  {
    size_t seen = 0;
    for (;;) {
      std::vector<TCornerJob>* jobs = nullptr;
      {
        std::unique_lock<std::mutex> lock(FMtx);
        FCv.wait(lock, [&] { return FStop || FRound != seen; });
        if (FStop)
          return;
        seen = FRound;
        jobs = FJobs;
        if (!jobs)
          continue;  // that batch is done already
        ++FBusy;
      }
      Take(*jobs);
      std::lock_guard<std::mutex> lock(FMtx);
      if (--FBusy == 0)
        FDone.notify_all();
    }
  }
  void Stop()
  {
    {
      std::lock_guard<std::mutex> lock(FMtx);
      FStop = true;
    }
    FCv.notify_all();
    for (std::thread& t : FThreads)
      t.join();
    FThreads.clear();
  }

  const TProtector& FP;
  const Real FR;
  const Boolean FAlways;
  const Integer FWorkers;
  std::vector<std::thread> FThreads;
  std::mutex FMtx;
  std::condition_variable FCv, FDone;
  std::vector<TCornerJob>* FJobs = nullptr;
  std::atomic<size_t> FNext{0};
  size_t FBusy = 0;   ///< workers on the current batch
  size_t FRound = 0;  ///< batches handed over so far
  bool FStop = false;
};
}  // namespace

Boolean TProtector::PlaceByRectAngle(const TRect2D& iO, Real R, const TRect2D& PA, Real& Xl, Real& Yd, Real& Xr,
                                     Real& Yu, Integer Step, Boolean Opt) const
{
  Trace(" Розміщаємо прямокутником", "Оптимізуємо розміщення прямокутником", Opt);
  const Real step = Step;
  TRect2D O(TPoint2D(iO.LD.x + R, iO.LD.y + R), TPoint2D(iO.RU.x - R, iO.RU.y - R));
  O.EnlargeDivisible(step);
  const TRect2D Op = O;
  TRect2D S = PA;
  S.EnlargeDivisible(step);
  O.Add(S);

  // The workers only read the zones: their cached measures are made here.
  for (Integer i = 0; i < Count; ++i)
    FArray[i].Calculate();
  // Threads chosen by the caller take every batch; chosen here, only the
  // batches large enough to pay for the hand-over.
  const Boolean chosen = FSearchThreads > 0;
  const Integer threads = chosen ? FSearchThreads : TProtector::IdleCores();
  TBatchWorkers workers(*this, R, threads, chosen);

  // The walks of the corners: right columns, left columns, upper and lower
  // rows, and the outcomes of the circle tests at their crossings.
  TWalk right(S.Right(), step), left(S.Left(), -step), up(S.Top(), step), down(S.Bottom(), -step);
  TCornerTable rightUp, rightDown, leftUp, leftDown;
  std::vector<TCornerJob> jobs;
  const auto post = [&jobs](TCornerTable& T, size_t ix, size_t iy, Real x, Real y) {
    signed char& out = T.At(ix, iy);
    if (out < 0)
      jobs.push_back({x, y, &out});
  };

  Real E = Op.Area(), A = 0;
  Integer I = 0;
  Boolean taken = false;
  Real bXl = 0, bYd = 0, bXr = 0, bYu = 0;
  size_t ix = 0;
  Boolean filled = false;  // the corners of the region's pass were handed over
  while (true) {
    const Real cXr = right.At(ix);
    if (cXr > O.Right() + kGrid) {
      if (taken || I > 99 || Opt)
        break;
      O.LD.x -= 2 * step;
      O.LD.y -= 2 * step;
      O.RU.x += 2 * step;
      O.RU.y += 2 * step;
      I += 2;
      filled = false;
      continue;
    }
    size_t nU = 0, nD = 0, nL = 0;
    while (up.At(nU) <= O.Top() + kGrid)
      ++nU;
    while (down.At(nD) >= O.Bottom() - kGrid)
      ++nD;
    while (left.At(nL) >= O.Left() - kGrid)
      ++nL;
    rightUp.Fit(ix + 1, nU);
    rightDown.Fit(ix + 1, nD);
    leftUp.Fit(nL, nU);
    leftDown.Fit(nL, nD);
    if (!filled && workers.Parallel()) {
      // On worker threads, the corners of every column of the region go
      // over in one batch: one hand-over per pass rather than two per column.
      size_t nR = ix;
      while (right.At(nR) <= O.Right() + kGrid)
        ++nR;
      // A region whose every corner would not pay for the hand-over is not
      // listed at all: its columns test their own corners.
      const size_t most = (nR - ix + nL) * (nU + nD);
      if (workers.Worth(most)) {
        rightUp.Fit(nR, nU);
        rightDown.Fit(nR, nD);
        jobs.clear();
        for (size_t jx = ix; jx < nR; ++jx) {
          for (size_t iu = 0; iu < nU; ++iu)
            post(rightUp, jx, iu, right.At(jx), up.At(iu));
          for (size_t id = 0; id < nD; ++id)
            post(rightDown, jx, id, right.At(jx), down.At(id));
        }
        for (size_t il = 0; il < nL; ++il) {
          for (size_t iu = 0; iu < nU; ++iu)
            post(leftUp, il, iu, left.At(il), up.At(iu));
          for (size_t id = 0; id < nD; ++id)
            post(leftDown, il, id, left.At(il), down.At(id));
        }
        if (workers.Worth(jobs.size()))
          workers.Run(jobs);
        else
          for (TCornerJob& j : jobs)
            *j.Out = -1;  // left to the columns, on the calling thread
      }
      filled = true;
    }
    // The right corners of the column in one batch, then the left corners
    // of the rows where they are free in another.
    jobs.clear();
    for (size_t iu = 0; iu < nU; ++iu)
      post(rightUp, ix, iu, cXr, up.At(iu));
    for (size_t id = 0; id < nD; ++id)
      post(rightDown, ix, id, cXr, down.At(id));
    workers.Run(jobs);
    std::vector<size_t> freeU, freeD;
    for (size_t iu = 0; iu < nU; ++iu)
      if (rightUp.At(ix, iu) > 0)
        freeU.push_back(iu);
    for (size_t id = 0; id < nD; ++id)
      if (rightDown.At(ix, id) > 0)
        freeD.push_back(id);
    if (!freeU.empty() && !freeD.empty()) {
      jobs.clear();
      for (size_t il = 0; il < nL; ++il) {
        for (size_t iu : freeU)
          post(leftUp, il, iu, left.At(il), up.At(iu));
        for (size_t id : freeD)
          post(leftDown, il, id, left.At(il), down.At(id));
      }
      workers.Run(jobs);
    }
    // Candidates in the order of the walks, so that ties go as they always
    // did. The left columns that do not reach past the outer rectangle all
    // need one extent, and the further left, the larger the rectangle: once
    // one of them is taken every later one is, and none is unless the last
    // is. The last free one of them stands for them all.
    size_t nSame = 0;
    while (nSame < nL && left.At(nSame) >= Op.Left())
      ++nSame;
    const auto consider = [&](Real cXl, Real cYu, Real cYd) {
      const Real U =
          (std::max(cXr, Op.Right()) - std::min(cXl, Op.Left())) * (std::max(cYu, Op.Top()) - std::min(cYd, Op.Bottom()));
      const Real a = (cXr - cXl) * (cYu - cYd);
      if (std::fabs(A) <= kZero || U < E - kZero || (std::fabs(E - U) <= kZero && a > A)) {
        E = U;
        A = a;
        taken = true;
        bXl = cXl;
        bYd = cYd;
        bXr = cXr;
        bYu = cYu;
      }
    };
    for (size_t iu : freeU) {
      const Real cYu = up.At(iu);
      for (size_t id : freeD) {
        const Real cYd = down.At(id);
        for (size_t il = nSame; il-- > 0;)
          if (leftUp.At(il, iu) > 0 && leftDown.At(il, id) > 0) {
            consider(left.At(il), cYu, cYd);
            break;
          }
        for (size_t il = nSame; il < nL; ++il)
          if (leftUp.At(il, iu) > 0 && leftDown.At(il, id) > 0)
            consider(left.At(il), cYu, cYd);
      }
    }
    ++ix;
  }
  if (!taken)
    return false;
  Xl = bXl;
  Yd = bYd;
  Xr = bXr;
  Yu = bYu;
  return true;
}
