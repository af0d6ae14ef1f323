// Keep-out zones of a die plan and the search for free places of four
// circular parts (screws, pins) around an inner region: a symmetric
// trapezoid, or a rectangle whose corner tests run in batches on worker
// threads where that pays.
//
// Key: lengths in millimetres; Step is the grid spacing of the search; a
// "circle" is the footprint of one circular part (centre and radius R).
#pragma once

#include <condition_variable>
#include <mutex>

#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Contour.h"

class TCanvas2D;

/// One keep-out zone: a closed contour. An entry is a handle; the protector
/// that holds it owns the contour and deletes it with Clear.
class TProtectContour
{
public:
  Integer Id = 0;            ///< for the owner's use
  Integer Typ = 0;           ///< 0 empty entry, 1 a contour is set
  TContour* Cont = nullptr;  ///< the zone's contour

  /// Takes the contour (Typ 1) and marks its cached measures as stale.
  void Set(TContour* C);
  TContour* Get() const { return Cont; }
  /// Deletes the contour; the entry becomes empty.
  void Clear();
  /// Recomputes the contour's cached measures and extent.
  void Calculate() const;
  /// The contour's extent box (the zero box without a contour).
  void GetGabaryt(TRect2D& G) const;
  void Swap(TProtectContour& P);
};

class TProtector;

/// The job block of one corner worker of the rectangle search.
struct TFThreadAdmissibleParam {
  const TProtector* Protector = nullptr;  ///< read only
  TCircle C;                              ///< the circle of the pending job
  std::mutex mtx;
  std::condition_variable cv;
  bool dataReady = false;  ///< a job is pending
  bool Result = false;     ///< outcome of the last job
  bool Stop = false;       ///< the worker is to end

  TFThreadAdmissibleParam() = default;
  /// Copies the job fields; the copy has a mutex and condition of its own.
  TFThreadAdmissibleParam(const TFThreadAdmissibleParam& P) { *this = P; }
  TFThreadAdmissibleParam& operator=(const TFThreadAdmissibleParam& P);
};

/// The body of a corner worker: waits for a job or the stop, tests its
/// circle against the zones as Admissible (x, y, r) does, stores the result.
void TFThreadAdmissible(TFThreadAdmissibleParam& P);

/// A set of keep-out zones, owned: Clear and the destructor delete every
/// contour. The zones must not change while a search runs.
class TProtector : public TArrayOf<TProtectContour>
{
public:
  explicit TProtector(Integer Size = 16, Integer Capacity = 16) : TArrayOf<TProtectContour>(Size, Capacity) {}
  TProtector(const TProtector&) = delete;
  TProtector& operator=(const TProtector&) = delete;
  ~TProtector() override;

  /// True when the contour is clear of every zone: a zone counts only when
  /// its extent box meets the contour's (touching included) and it finds one
  /// of the contour's items or, for a closed contour, lies inside it. An
  /// empty protector admits everything.
  Boolean Admissible(const TContour& C) const;
  /// The same for the circle of radius r at (x, y).
  Boolean Admissible(const Real& x, const Real& y, const Real& r) const;

  /// Deletes every zone.
  void Clear();
  /// Appends C as a zone and takes it. A null contour or one without items
  /// is not added and stays the caller's.
  void AddProtectContour(TContour* C);
  /// Finishes the last zone, appends an empty one and returns its contour
  /// for the caller to fill (then EndProtectContour).
  TContour* BeginProtectContour();
  /// Finishes the last zone: recomputes its measures and extent.
  void EndProtectContour();

  /// Draws every zone's contour with drawing attribute 3.
  void Draw(TCanvas2D& GI) const;
  /// The union of the extents of the zones that have items; the zero box
  /// when no zone has any.
  void GabaritProtect(TRect2D& G) const;

  /// Places two mirrored pairs of circles of radius R, an upper pair at
  /// (+-Xu, Yu) and a lower pair at (+-Xd, Yd) with Xd > 0, each centre at
  /// least R outside the inner rectangle (sXl, sYd)-(sXr, sYu) and inside the
  /// outer one (oXl, oYd)-(oXr, oYu) on the grid of Step. With Opt the outer
  /// rectangle is kept; without it, it grows by 5 Step at a time, at most 20
  /// times, while nothing fits. False, with the outputs unchanged, when no
  /// place is found.
  Boolean PlaceBySymmetryY(Real oXl, Real oYd, Real oXr, Real oYu, Real R, Real sXl, Real sYd, Real sXr, Real sYu,
                           Real& Xu, Real& Yu, Real& Xd, Real& Yd, Integer Step, Boolean Opt) const;
  /// Places four circles of radius R at the corners (Xl, Yd)-(Xr, Yu) of a
  /// rectangle on the grid of Step that encloses the inner rectangle PA,
  /// inside the outer rectangle iO, preferring the rectangle that needs the
  /// smallest extent together with iO and, between equal extents (2e-6), the
  /// larger rectangle. Without Opt the search region grows by 2 Step at a
  /// time, at most 50 times, while nothing fits. Each corner circle is tested
  /// once; the tests of a column's corners go to the search threads as one
  /// batch, or stay on the calling thread where the batch is too small to
  /// pay. The rectangle found does not depend on the threads. False, with the
  /// outputs unchanged, when nothing fits.
  Boolean PlaceByRectAngle(const TRect2D& iO, Real R, const TRect2D& PA, Real& Xl, Real& Yd, Real& Xr, Real& Yu,
                           Integer Step, Boolean Opt) const;

  /// Threads of the rectangle search, the calling one included: 1 keeps it
  /// on the calling thread, n > 1 hands every batch to n - 1 workers; 0 (the
  /// default) takes the idle cores, at most 8, for the batches large enough
  /// to pay.
  void SetSearchThreads(Integer Threads) { FSearchThreads = Threads; }
  Integer SearchThreads() const { return FSearchThreads; }
  /// The machine's cores not busy with the threads it already runs (at
  /// least 1, at most 8).
  static Integer IdleCores();

private:
  Integer FSearchThreads = 0;
};
