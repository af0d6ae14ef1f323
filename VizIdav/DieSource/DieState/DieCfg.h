// The die configuration (`DieCfg`): the strip layout and punch set handed
// over from their features, the die assembly's hot points, the pressure
// centre by which the punches are moved, and the stroke bound to the die
// model.
#pragma once

#include "Events/HotPointData.h"
#include "Service/Core/DString.h"
#include "Service/Core/Types.h"
#include "VizIdav/DieSource/DieModel/DieStrip.h"

class TKmfData;
class TTreeNode;

/// The die configuration. Constructing it writes the start values of the
/// die model's stored scalars (ChaosValue 999, the others 0); it is built
/// after the part objects, whose buffer plates it zeroes.
class TDieCfg
{
public:
  TDieCfg();
  ~TDieCfg();
  TDieCfg(const TDieCfg&) = delete;
  TDieCfg& operator=(const TDieCfg&) = delete;

  /// The configuration fields and the values it writes as they stand after
  /// construction (the strip layout and the punch set are left as they are).
  void Reset();
  /// Writes the start values of the stored scalars the configuration stands
  /// for: ChaosValue 999; 0 into the step count, the additional screws, the
  /// sheet thickness, the clearance, the backing-plate, punch-holder and gap
  /// thicknesses, the stroke and both buffer-plate thicknesses.
  static void WriteStartValues();
  /// Turns the designed die into the numbered sizes (every size it does not
  /// reach reads 9999 afterwards), evaluating on the way the shank, the
  /// rails, the step knife (whose width follows the sheet: 6 up to 2 mm, 8
  /// above) and the step fixing, then the punches, and recomputes the
  /// project flags. Host thread only.
  void EvaluateResultStamp();
  /// Sizes the die-set screws and pins by the lower die plate's area (their
  /// rows in y from the plate's edges), lays the rails' fastener lines inside
  /// the plate and the knives' cut, and sets the strip guide pins up for
  /// their kind (kept as they are for rails without a lower pad). Host thread.
  void DesignPlaneDirect();
  /// Sizes the upper and then the lower distance bolts with their springs,
  /// each set only when present, places its four bolts clear of the die
  /// plan's keep-out zones (rebuilt in Protector for each set) and widens the
  /// plate outline to hold them. Recalculate is not read. Host thread.
  void DesignDistScrew(Boolean Recalculate);
  /// Appends the whole die model to the die document stream in the
  /// current layout (DieCfgStream.cpp).
  void toStream(TKmfData& S) const;
  /// What the die's details are built from, as toStream writes it but
  /// without the hot points (positions on the page, not in the die).
  void BuildInputsToStream(TKmfData& S) const;
  /// Reads a die block of any version from 4 on into a freshly reset die
  /// model. A block that is cut short, damaged or holds an index or choice
  /// out of range is refused whole: the model is put back as it was,
  /// StreamError says why and the answer is false.
  Boolean fromStream(TKmfData& S);
  /// The die's parameter tree bound to the live values; a new tree on every
  /// call, owned by the caller (DieCfgTree.cpp).
  TTreeNode* DieTree();

  Real& LenMove;           ///< the working stroke (DieLenMove)
  Real& K_LenMove;         ///< the opening coefficient (K_DieLenMove)
  Str NameDieCfgData;      ///< "NameDieData"
  TPlaceDetails PlaceDetails;
  TPuansons Puansons;      ///< 24 slots, step 24, new punches cut
  THotPointsData HotPointsData;  ///< 128 slots, step 128
  Integer State = 0;       ///< carried with the document
  Boolean Phantom = false; ///< the package is built for its phantom
  Real mdx = 0, mdy = 0;   ///< pressure centre in the strip frame, mm

  // Die set, base and stack (DieSetDesign.cpp); host thread only.
  /// Plate outline and thicknesses from a standard die set; true when taken.
  Boolean SelectSocket(Boolean Recalculate);
  /// Block, pillars, bushes and base for a plate of height L and width B;
  /// true when a block and its base were taken.
  Boolean SelectBase(Boolean Recalculate, Real L, Real B);
  /// Pillars and bushes by the plate's area, the base's x edges and the
  /// pillar places, by rule.
  void DesignBaseStamp(Boolean Recalculate);
  /// The stack's thicknesses (not with Recalculate), then the lengths and
  /// the die's height; the shank's sizing result.
  Boolean DesignStampThickness(Boolean Recalculate);
  /// The height of the closed die (its shut height, mm): the stack of
  /// plates as the design left it, whatever the opening.
  Real ShutHeight() const;
  /// What the user is told when the chosen press cannot take the die's shut
  /// height (TPressMachine::ShutHeightFault); empty when it can.
  Str PressFault() const;
  /// What the user is told when the lower die plate keeps less than the
  /// least wall (TPuansons::LeastDieWall) between the reliefs of two upper
  /// cutting punches' windows: each pair, the thinnest first, its wall at
  /// the relief's foot and the distance between the punches' outlines. Each
  /// window keeps its own relief
  /// (no common pocket is made of them); empty when every wall holds.
  Str WindowWallFault() const;
  Str StreamError;         ///< why fromStream refused its last block (empty: taken)

  // Design driver (DieCfgDesign.cpp); host thread only.
  /// The design sequence. Recalculate false: the whole die from the strip
  /// layout and the punch set; false at once, nothing changed, for an empty
  /// punch set. Recalculate true: only the stack lengths. Any exception is
  /// caught: the die model is put back as it stood (its stream form, the
  /// project flags, the details' presence and the punch set), its text is
  /// kept in DesignError and the answer is false.
  Boolean Design(Boolean Recalculate);
  /// Pressure centre, punch move into the die plan, working zone and the
  /// step-knife window (mm); false, nothing changed, for an empty punch set.
  Boolean EvaluatePressureCenter(Boolean Recalculate);
  /// The play of the strip across its guide (mm): 0.5 for a strip up to
  /// 100 wide, 1 for a wider one, and never more than half the narrower
  /// side bridge the layout applies, so that a strip pressed against either
  /// rail leaves a bridge beside its blanks.
  static Real StripGuideClearance(const TPlaceDetails& PD);
  /// Rebuilds Dependences: the links of the pillar, bush and socket-screw
  /// sizes (the pillar's collar offset taken from FixColumn now).
  void MakeDependences();
  /// True when the punch set holds at least one punch.
  Boolean LoadDataPunsonsAndStrip();
  /// Places the step fixator of kinds 3 to 5 in the die plan; false, nothing
  /// changed, for any other kind.
  Boolean EvaluateStepFix(Boolean Recalculate);
  Str DesignError;         ///< why the last Design failed (empty: it did not)
};
