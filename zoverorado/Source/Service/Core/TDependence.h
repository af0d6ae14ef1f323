// TDependence: a link between two real values that propagates every change
// (equal, linear, at least linear, at most linear); TDependences: the list.
#pragma once

#include "Service/Core/TArray.h"
#include "Service/Core/TVariablePtr.h"

/// A link between two reals: V1 the dependent value, V2 the leading one (for
/// tdEqu the second of the pair). Comparisons are exact; two values that are
/// both not a number count as equal.
class TDependence
{
public:
  enum TType : Integer {
    tdEmpty = 0,
    tdEqu = 1,               ///< a change of either value is copied to the other
    tdKmulV2addDL = 2,       ///< V1 = K·V2 + dL when V2 changes
    tdMoreKmulV2addDL = 3,   ///< V1 is raised to K·V2 + dL when that is larger
    tdLessKmulV2addDL = 4,   ///< V1 is lowered to K·V2 + dL when that is smaller
    tdCount = 5,
  };

  TDependence() = default;

  /// tdEqu.
  void Equ(Real& v1, Real& v2) { Make(tdEqu, v1, 0, v2, 0); }
  /// V1 = V2 + dL.
  void Equ(Real& v1, Real& v2, Real dl) { Make(tdKmulV2addDL, v1, 1, v2, dl); }
  /// V1 = K·V2 + dL.
  void Equ(Real& v1, Real k, Real& v2, Real dl) { Make(tdKmulV2addDL, v1, k, v2, dl); }
  /// V1 at least V2 + dL.
  void MoreEqu(Real& v1, Real& v2, Real dl) { Make(tdMoreKmulV2addDL, v1, 1, v2, dl); }
  void MoreEqu(Real& v1, Real k, Real& v2, Real dl) { Make(tdMoreKmulV2addDL, v1, k, v2, dl); }
  /// V1 at most V2 + dL.
  void LessEqu(Real& v1, Real& v2, Real dl) { Make(tdLessKmulV2addDL, v1, 1, v2, dl); }
  void LessEqu(Real& v1, Real k, Real& v2, Real dl) { Make(tdLessKmulV2addDL, v1, k, v2, dl); }

  /// Applies the link after the value at address changed. A value changed
  /// here refreshes the running process's controls on it and is marked
  /// edited, which runs the dependences that lead from it (depth first, in
  /// list order). A value already on the path of the running propagation is
  /// not changed again, so a cycle of links ends. True after a change.
  Boolean Change(const void* address);
  /// Refreshes the running process's controls on the address and marks it edited.
  static void Changed(void* address);

  TType Type = tdEmpty;
  Real dL = 0;
  Real K = 0;
  TVariablePtr V1;
  TVariablePtr V2;

private:
  friend class TDependences;
  void Make(TType type, Real& v1, Real k, Real& v2, Real dl);
  /// The rule itself, within a running propagation.
  Boolean Apply(const void* address);
};

/// The list of dependences.
class TDependences : public TArrayOf<TDependence>
{
public:
  /// Size slots of empty dependences, growing by step.
  TDependences(Integer size = 256, Integer step = 256) : TArrayOf<TDependence>(size, step) {}

  /// Appends a dependence; see TDependence.
  void Equ(Real& v1, Real& v2) { Add().Equ(v1, v2); }
  void Equ(Real& v1, Real& v2, Real dl) { Add().Equ(v1, v2, dl); }
  void Equ(Real& v1, Real k, Real& v2, Real dl) { Add().Equ(v1, k, v2, dl); }
  void MoreEqu(Real& v1, Real& v2, Real dl) { Add().MoreEqu(v1, v2, dl); }
  void MoreEqu(Real& v1, Real k, Real& v2, Real dl) { Add().MoreEqu(v1, k, v2, dl); }
  void LessEqu(Real& v1, Real& v2, Real dl) { Add().LessEqu(v1, v2, dl); }
  void LessEqu(Real& v1, Real k, Real& v2, Real dl) { Add().LessEqu(v1, k, v2, dl); }

  /// Change of every dependence in list order; true when any changed a value.
  Boolean Change(const void* address);

  /// Not consulted by the propagation.
  Boolean Lock = false;
};

/// The process-wide list of dependences.
/// The process-wide dependences (made on first use).
TDependences& GetDependences();
#define Dependences (GetDependences())
