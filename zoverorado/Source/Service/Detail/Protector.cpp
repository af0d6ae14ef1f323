// Keep-out zones: admissibility, the set's editing and extent, and the two
// placement searches.
#include "Service/Detail/Protector.h"

#include "Service/Geom2D/Canvas2D.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/TDebug.h"
#include "Service/Core/TThreadTask.h"
#include "Service/Geom2D/Mathemat.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
/// The four corner workers of one rectangle search: 0 upper right, 1 lower
/// right, 2 upper left, 3 lower left. Every way out, a failed start
/// included, stops and joins them.
class TCornerWorkers : public TThreadTask2<TFThreadAdmissibleParam>
{
public:
  explicit TCornerWorkers(const TProtector& P) : TThreadTask2<TFThreadAdmissibleParam>(4)
  {
    for (Integer i = 0; i < AUserParam.Count; ++i)
      AUserParam[i].Protector = &P;
    Run();
  }
  ~TCornerWorkers() override
  {
    StopAll();
    Join();
  }

  /// Hands corner k the circle of radius R at (x, y) once its last job is done.
  void Post(Integer k, Real x, Real y, Real R)
  {
    TFThreadAdmissibleParam& p = AUserParam[k];
    std::unique_lock<std::mutex> lock(p.mtx);
    p.cv.wait(lock, [&p] { return !p.dataReady; });
    p.C.x = x;
    p.C.y = y;
    p.C.Radius = R;
    p.C.Refresh();
    p.dataReady = true;
    p.cv.notify_all();
  }
  /// Waits for corner k's current job; its outcome.
  Boolean Result(Integer k)
  {
    TFThreadAdmissibleParam& p = AUserParam[k];
    std::unique_lock<std::mutex> lock(p.mtx);
    p.cv.wait(lock, [&p] { return !p.dataReady; });
    return p.Result;
  }

protected:
  std::thread* StartThread(TFThreadAdmissibleParam& Record) override
  {
    try {
      return TThreadTask2<TFThreadAdmissibleParam>::StartThread(Record);
    } catch (...) {
      StopAll();  // the workers already started must end before Run joins them
      throw;
    }
  }

private:
  void StopAll()
  {
    for (Integer i = 0; i < AUserParam.Count; ++i) {
      TFThreadAdmissibleParam& p = AUserParam[i];
      std::lock_guard<std::mutex> lock(p.mtx);
      p.Stop = true;
      p.cv.notify_all();
    }
  }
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
  TCornerWorkers workers(*this);

  Real E = Op.Area(), A = 0;
  Integer I = 0;
  Boolean taken = false;
  Real bXl = 0, bYd = 0, bXr = 0, bYu = 0;
  Real cXr = S.Right();
  while (true) {
    if (cXr > O.Right() + kGrid) {
      if (taken || I > 99 || Opt)
        break;
      O.LD.x -= 2 * step;
      O.LD.y -= 2 * step;
      O.RU.x += 2 * step;
      O.RU.y += 2 * step;
      I += 2;
      continue;
    }
    for (Real cYu = S.Top(); cYu <= O.Top() + kGrid; cYu += step) {
      workers.Post(0, cXr, cYu, R);
      for (Real cYd = S.Bottom(); cYd >= O.Bottom() - kGrid; cYd -= step) {
        workers.Post(1, cXr, cYd, R);
        // A right corner that is not free rules out every candidate through it.
        if (!workers.Result(0))
          break;
        if (!workers.Result(1))
          continue;
        for (Real cXl = S.Left(); cXl >= O.Left() - kGrid; cXl -= step) {
          workers.Post(2, cXl, cYu, R);
          workers.Post(3, cXl, cYd, R);
          const Boolean r2 = workers.Result(2), r3 = workers.Result(3);
          if (!(r2 && r3))
            continue;
          const Real U = (std::max(cXr, Op.Right()) - std::min(cXl, Op.Left())) *
                         (std::max(cYu, Op.Top()) - std::min(cYd, Op.Bottom()));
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
        }
      }
    }
    cXr += step;
  }
  if (!taken)
    return false;
  Xl = bXl;
  Yd = bYd;
  Xr = bXr;
  Yu = bYu;
  return true;
}
