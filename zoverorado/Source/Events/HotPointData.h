// Hot points of a model: handles shown in the 3D view at a point of the model,
// each standing for up to three program values (bound by address), which the
// in-view hot-point editor writes straight into.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TVariablePtr.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/MeshData/MeshID.h"
#include "platform/zrapi/Base.h"

/// One hot point: its bound values (pvReal, x first, then y, then a third),
/// the colour of its marker and where it is shown.
class THotPointData : public TArrayOf<TIdVariable>, public TAdvColor
{
public:
  enum TState : Integer { stActive = 0, stReadOnly = 1, stRemoved = 2 };

  THotPointData();
  THotPointData(const THotPointData& H);
  ~THotPointData() override;

  /// State, Id3, Origin, Caption and the values; the colour and Obj stay.
  /// When the values cannot be copied the entry keeps none.
  THotPointData& operator=(const THotPointData& H);

  /// Active, shown at (VX, VY, VZ), bound to V1 and, when given, pV2 and pV3,
  /// each with its comment (none: empty).
  void Set(Real VX, Real VY, Real VZ, Real& V1, const Str* T1, Real* pV2 = nullptr, const Str* T2 = nullptr,
           Real* pV3 = nullptr, const Str* T3 = nullptr);
  void Set(const TPoint3D& O, Real& V1, const Str& T1);
  void Set(const TPoint3D& O, Real& V1, const Str& T1, Real& V2, const Str& T2);
  void Set(const TPoint3D& O, Real& V1, const Str& T1, Real& V2, const Str& T2, Real& V3, const Str& T3);
  /// Shown at (*P1, *P2, *P3 or 0), bound to P1, P2 and P3 (when given) with
  /// the comments the parameter registry has for them; the state stays.
  void SetData(Real* P1, Real* P2, Real* P3 = nullptr);
  /// The same number of values bound, position by position, to the same
  /// kind and address (never compared by value).
  Boolean ItSameData(const THotPointData& HP) const;

  TState State = stActive;
  Integer Id3 = 0;  ///< host id of the marker's tessellation object
  TPoint3D Origin;
  Str Caption;
  zrapi::IAPIObjectPtr Obj;  ///< the marker's host object

private:
  void Bind(Integer I, Real* P, const Str* Comment);
};

/// The hot points of one model; rebuilt by marking every entry removed and
/// adding the handles shown again, which keep their entries.
class THotPointsData : public TArrayOf<THotPointData>
{
public:
  THotPointsData() : TArrayOf<THotPointData>(64, 64) {}
  /// Size empty slots, growing by Step.
  THotPointsData(Integer Size, Integer Step) : TArrayOf<THotPointData>(Size, Step) {}
  ~THotPointsData() override = default;

  using TArrayOf<THotPointData>::Add;
  void MarkRemoved();
  /// A hot point bound to X and Y shown at (X, Y, VZ): an entry bound to the
  /// same values is made active again; otherwise a new one is appended,
  /// captioned with the registry title of Y.
  void Add2D(Real& X, Real& Y, Real VZ);
  /// The same bound to X, Y and V, captioned with the title of V.
  void Add2DV(Real& X, Real& Y, Real VZ, Real& V);
  /// The first entry with the same data as HP; -1 when none.
  Integer IndexData(const THotPointData& HP) const;
  /// The first entry whose marker has the id; null when none.
  THotPointData* GetId(Integer Id);

private:
  void AddData(THotPointData& T, Real& X, Real& Y, Real VZ, Real& TitleOf);
};
