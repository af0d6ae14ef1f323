// The die document stream's reader seen from outside: the table of the
// older layouts' departures from the current one, and a hook that the tests
// use to make a record reader fail.
#pragma once

#include "Service/Core/Types.h"

class TKmfData;

namespace DieStream {

/// Where a departure of an older layout stands in the reading order.
enum TPlace : int {
  atState,                // item 1
  atAfterPress,           // after item 2
  atAfterFixColumn,       // item 5, after FixColumn
  atTypeBufer,            // item 5, TypeBufer
  atDirectionPress,       // item 5, DirectionPress
  atAfterDirectionPress,  // item 5, after DirectionPress
  atTypeSocket,           // item 5, TypeSocket
  atAfterCountStep,       // item 6, after CountStep
  atAfterSizes,           // after item 7
  atAfterZone,            // after item 8
  atSlabBufer,            // item 10, the die plates and the buffer plates
  atSlabPress,            // item 10, the rigid stripper
  atPlaneDirect,          // item 11
  atBeforeDistScrews,     // item 12, before the distance screws
  atDistScrews,           // item 12, the distance screws
  atSocketPins,           // item 12, the die-set pins
  atSocketScrews,         // item 12, the die-set screws
  atPillar,               // item 12, the guide pillar
  atBushes,               // item 13
  atBase,                 // item 14
  atAfterStampThickness,  // item 15, after StampThickness
  atAfterPuansonDn,       // item 15, after StampPuansonDnThickness
  atAfterPlateDn,         // item 15, after PlateDnThickness
  atAfterPlateUp,         // item 15, after PlateUpThickness
  atStepKnife,            // item 17
  atStepFix,              // item 18
  atDirectPin,            // item 19
  atTail,                 // item 21
  atBeforeR,              // item 22, before R
  atAfterR,               // item 22, after R
  atHotPoints,            // item 26
};

/// One departure: the versions First..Last (inclusive) read Read at Place;
/// Instead: the current layout's value is not read there.
struct TDeparture {
  TPlace Place;
  Integer First;
  Integer Last;
  Boolean Instead;
  void (*Read)(TKmfData& S);
};

/// The departures in reading order; Count rows.
extern const TDeparture Departures[];
extern const Integer CountDepartures;

/// Runs before every item (1 to 27) is read; null: nothing. A hook that
/// throws stands for a reader that fails there.
extern void (*ItemHook)(Integer Item);

/// The oldest version the reader takes; the newest is the stream's own.
constexpr Integer FirstVersion = 1;

}  // namespace DieStream
