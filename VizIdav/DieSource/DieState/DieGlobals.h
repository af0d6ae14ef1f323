// The die model's plain globals: the user's choice lists, the scalar
// parameters of the die package, the part zone, the project flags, the
// modeler pointer handed to the part objects and the four arrays of numbered
// sizes. They are defined, in their start-up order, in DieObjects.cpp.
#pragma once

#include "Service/Core/TAdapter.h"
#include "Service/Core/TPointer.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Mathemat.h"

namespace P7K {
class TModelerP7K;
}

/// Kind of pressure part (value of TypePressDetail).
enum TPressDetail : int { tpdStrong = 0, tpdUp = 1, tpdDn = 2, tpdUpDn = 3, tpdBend = 4 };
/// Layout of the die set's guide pillars (value of TypePlaceColumn).
enum TPlaceColumn : int {
  tpcNoColumn = 0, tpcTwoColumn = 1, tpcTwoBehind = 2, tpcTwoDiagonal = 3, tpcThreeColumn = 4,
  tpcFourColumn = 5, tpcTwoRight = 6
};

// Choice lists (empty captions; the value is the 0-based item index).
extern TEnum TypePressDetail;      ///< rigid stripper, upper pad, lower pad, both pads, bending (0)
extern TEnum TypePlaceColumn;      ///< guide pillar layout (1: two)
extern TEnum TypeColumn;           ///< pillar-and-bush guidance kind (0)
extern TEnum FixColumn;            ///< fixing of pillars and bushes: press fit, resin, clamps (0)
extern TEnum RecalculatePuansons;  ///< moving the punch set recomputes its companions (1)
extern TEnum TypeDirect;           ///< strip guidance: rails, pins, spring-loaded pins (0)
extern TEnum TypeBufer;            ///< buffer: rubber or springs (1)
extern TEnum DirectionPress;       ///< pad guidance: distance screws or pillars (0)
extern TEnum TypeSocket;           ///< die set: by rule or from GOST 15861-81 sizes (0)

// Scalar parameters, mm unless said otherwise; all 0 at start.
extern Integer CountStep;             ///< strip steps the die covers
extern Integer AdditionalBoltSocket;  ///< additional die-set screws
extern Real DetailThickness;          ///< sheet thickness of the part
extern Real ZPuansonMatrytsya;        ///< punch-to-die clearance
extern TRect2D ZoneDetail;            ///< plan zone of the part's contours
extern Real StampThickness;           ///< total height of the die package
extern Real PlateDnThickness;         ///< lower backing plate
extern Real StampPuansonDnThickness;  ///< lower punch holder
extern Real StampPuansonUpThickness;  ///< upper punch holder
extern Real PlateUpThickness;         ///< upper backing plate
extern Real StampAirStratumThickness; ///< gap layer between the die halves
extern Real DieLenMove;               ///< working stroke
extern Real K_DieLenMove;             ///< opening coefficient K
extern Real ChaosValue;               ///< stored with every die document (999 once configured)

// Project flags, false at start.
extern Boolean vVyrubka;       ///< the punch set cuts
extern Boolean vGybka;         ///< the punch set bends
extern Boolean vCompaund;      ///< lower pad (TypePressDetail 2)
extern Boolean vDnPuanson;     ///< a lower punch cuts, bends or is an insert
extern Boolean vUpPuanson;     ///< an upper punch is neither ejector nor insert
extern Boolean vUpPress;       ///< TypePressDetail 1 or 3
extern Boolean vDnPress;       ///< TypePressDetail 2 or 3
extern Boolean vStepKnife;     ///< the die has the right step knife
extern Boolean vTwoStepKnife;  ///< the die has both step knives

/// The modeler every part object is constructed with. Nothing assigns it:
/// the part objects hold no modeler, each build hands them one.
extern P7K::TModelerP7K* M;

/// The numbered sizes X, Y, Z, R: 100 each, 9999 while not computed.
namespace ArraysParameter {
extern TArrayOfReal X;
extern TArrayOfReal Y;
extern TArrayOfReal Z;
extern TArrayOfReal R;
}  // namespace ArraysParameter
