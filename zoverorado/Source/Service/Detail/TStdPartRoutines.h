// The routines of the standard parts that other layers call by name: the
// half-profile routines the catalogue builder draws its parts with and the
// part builders of the fasteners. The standard-part libraries register them
// at start-up; a caller finds an entry empty until its library has done so.
#pragma once

#include <functional>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"

class TModeler3D;

/// The profile routines, named by class and routine.
enum class TStdProfile : Integer {
  LeaderPinBushing_V1,       ///< TDirectPlug::dr2D_LeaderPinBushing_V1
  LocatingSleeves_V1,        ///< TSocketLeaderPinLocatingSleeves::dr2D_V1
  LeaderPin_V1,              ///< TSocketLeaderPin::dr2D_LeaderPin_V1
  GrybkovaOpora_V1,          ///< TStopPin::dr2D_GrybkovaOpora_V1
  HexagonSocketSetScrew_V1,  ///< TCommonGeometry::dr2D_HexagonSocketSetScrew_V1
  SocketHeadCapScrew_V1,     ///< TCommonGeometry::dr2D_SocketHeadCapScrew_V1
  Shtift_V1,                 ///< TCommonGeometry::dr2D_Shtift_V1
  Bolt7805_V1,               ///< TCommonGeometry::dr2D_Bolt7805_V1
  Nut_V3,                    ///< TCommonGeometry::dr2D_Nut_V3
  Shtucer_V1,                ///< TFitting::dr2D_Shtucer_V1
  ShtucerVo,                 ///< TFitting::drShtucerVo
  HexAngle,                  ///< TSetScrew::drHexAngle
  EjectorPin_V1,             ///< TEjectorPin::dr2D_V1
  EjectorPlug_V1,            ///< TEjectorPlug::dr2D_V1
  InjectPlug_V1,             ///< TInjectPlug::dr2D_V1
  LocatingRing_V1,           ///< TLocatingRing::dr2D_LocatingRing_V1
  EjectorRod_V1,             ///< TMTail::dr2D_EjectorRod_V1
  EjectorRod_V3,             ///< TMTail::dr2D_EjectorRod_V3
  SetScrew_V1,               ///< TSetScrew::dr2D_V1
  VtulkaCentruucha_V1,       ///< TTubeDowel::dr2D_VtulkaCentruucha_V1
  ShajbaOporna_V1,           ///< TSupportWasher::dr2D_ShajbaOporna_V1
  Count
};

/// What a profile routine is called with: the placement (origin, angle in
/// degrees, scale), the sizes in the order the routine names them, the line
/// type, the sizes flag and, for the routines that test a detail's
/// presence, the detail code (0: draw always).
struct TStdProfileArgs {
  Real x = 0, y = 0, Angle = 0, Scale = 1;
  std::vector<Real> Sizes;
  Integer Style = 0;
  Boolean IsSize = false;
  Integer Detail = 0;
};

/// A profile routine: draws on the modeler's current sketch or view. The
/// routine makes its own part object on the modeler.
using TStdProfileRoutine = std::function<void(TModeler3D& M, const TStdProfileArgs& A)>;

/// The cylindrical pin part (TCommonGeometry::dr3D_PinGost): a part file of
/// that name, name and marking, diameter D, length L, chamfer f, built on
/// the modeler. Answers whether the part was made.
using TStdPinRoutine = std::function<Boolean(TModeler3D& M, const Str& FileName, const Str& Name,
                                             const Str& Marking, Real D, Real L, Real f)>;

/// The process-wide table. Registration belongs to start-up; lookups may
/// come from worker threads.
namespace TStdPartRoutines {
/// Registers a profile routine (an empty one clears the entry).
void Set(TStdProfile Id, TStdProfileRoutine Routine);
/// The routine of the entry; empty while none is registered.
TStdProfileRoutine Get(TStdProfile Id);
/// Registers the pin part builder (an empty one clears it).
void SetPinGost(TStdPinRoutine Routine);
/// The pin part builder; empty while none is registered.
TStdPinRoutine PinGost();
/// Clears every entry.
void Clear();
}  // namespace TStdPartRoutines
