// TPuanson: one working element of the die cut from the sheet part (a
// cutting or bending punch, an ejector, an insert, a pilot, a mushroom-head
// stop). It is a technological base (its faces, their outline and the
// outline's circle and rectangle) with its place in the die, its type, its
// fixing, the die hole under it, its strip step, its height offsets and
// clearances, its force, the sizes derived from the die stack and the one
// companion its type needs.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/mbInsert/TechnologicalBase.h"
#include "VizIdav/Source/Punch/PunchCompanions.h"

class TModeler3D;
class PkSolid;
namespace P7K {
class TModelerP7K;
}

/// The die's detail code of the punches.
inline constexpr Integer PunchDetail = 32;

/// Half of the die a punch sits in.
enum TPlacePuanson : Integer { ppUndefined = 0, ppUp = 1, ppDn = 2 };
/// What a punch is.
enum TTypePuanson : Integer {
  tpUndefined = 0,
  tpCut = 1,         ///< cutting punch
  tpBend = 2,        ///< bending punch
  tpOust = 3,        ///< cross-arm ejector
  tpBOust = 4,       ///< buffer ejector
  tpInsert = 5,
  tpSpringOust = 6,  ///< spring ejector
  tpGeometry = 7,    ///< geometry insert
  tpClamp = 8,       ///< pilot
  tpFixPin = 9,      ///< mushroom-head stop
  tpCount = 10
};
/// How a punch is fixed in its holder plate.
enum TFixPuanson : Integer { fpBurtom = 0, fpSmoloy = 1, fpBolt = 2 };
/// Shape of the die hole under a cutting punch.
enum THoleSlabPuanson : Integer { hsCylinderCamfer = 0, hsCylinderRound = 1, hsConus = 2, hsConusTP = 3, hsLine = 4 };

/// The texts of the enumerations, item i for value i.
extern TAStr eTPlacePuanson;
extern TAStr eTTypePuanson;
extern TAStr eTFixPuanson;
extern TAStr eTHoleSlab;

class TPuanson : public TTechnologicalBase
{
public:
  /// The number of derived sizes.
  static constexpr Integer CountW = 49;

  TPuanson() = default;
  TPuanson(const TPuanson& Other);
  ~TPuanson() override;
  TPuanson& operator=(const TPuanson& Other);

  /// The companion kind the type and place call for; tUndefinded for none.
  TypeId CompanionKind() const;
  /// Makes the companion match the type and place: one of the right kind
  /// stays, another is destroyed first, none is kept where none is called for.
  void AllocateMemory();
  /// The companion as its kind, or null when it has another kind or none.
  THolder* Holder() const;
  TCrossArm* CrossArm() const;
  TSpringOust* SpringOust() const;
  TClamp* Clamp() const;
  TFixPin* FixPin() const;

  /// (Place is ppUndefined or pP) and (Type is tpUndefined or tP).
  Boolean Is(TPlacePuanson Place, TTypePuanson Type) const;
  Boolean IsWTech() const override;
  Boolean IsBurt() const override;
  /// The punch's name by its type, translated.
  TString Name() const;

  /// The record: the base, the punch's values, the companion flag and the
  /// companion's record, W, and the box for versions 20 to 75. A flag
  /// other than 0 and 1, or one announcing a companion the type and place
  /// do not call for, marks the stream damaged.
  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);

  // Evaluation.
  /// The outline and its circle and rectangle from the faces (Evaluate
  /// false keeps the measured sizes); places a companion still to be placed.
  /// A fixing pin is only placed from its one edge.
  void EvaluatePrimitivs(Boolean Evaluate);
  /// Force and force point, only while Force <= 0.
  void ForceEvaluate();
  /// Marks the punch's details present, then ForceEvaluate and Evaluate.
  void PreEvaluate();
  /// The heights and the derived sizes W from the die stack.
  void Evaluate();
  /// The plan extents of the seating.
  void RangeIn(Real& xmin, Real& ymin, Real& xmax, Real& ymax) const;
  void RangeIn(TRect2D& Range) const;
  /// Top of the box (not recomputed).
  Real MaxZ() const;
  /// Height of the box (not recomputed).
  Real MaxDZ() const;
  /// The plate thickness the punch needs in the given half; 0 for the other.
  Real MinSlabThickness(TPlacePuanson Place) const;

  // Frame in the die.
  /// Pushes on M's transform stack a quarter turn, the pressure-centre shift
  /// and, with InSocket, the punch's shift along the strip.
  void MtrInSocket(TModeler3D& M) const;
  /// Pops what MtrInSocket pushed.
  void ClearMtr(TModeler3D& M) const;
  /// The seating outline offset by r, when Place is ppUndefined or pP.
  void drEPrim(TModeler3D& M, Real& r, Integer tl, TPlacePuanson Place) const;
  using TTechnologicalBase::drEPrim;
  void SetColor(Integer Color) {}

  // Body.
  /// The punch body (none for a fixing pin) and its companion bound to M and
  /// evaluated; the body is M's current solid afterwards. The phantom is
  /// built when the punch detail has the number 200 in the control model.
  /// Without Seating the body has no seating of its base (a preview).
  void dr3D(P7K::TModelerP7K& M, Integer Index, Boolean Seating = true) const;
  /// The punch body of part 32 copy Index: the faces joined to an end face at
  /// the height W[5] (below them for a lower punch), the seating of the base,
  /// placed in the phantom or in the die frame, grey, with its detail code
  /// and name; null for a height 0 or no faces, or after a kernel exception
  /// (shown with the punch's index). Without Seating, no seating.
  PkSolid* dr3D_Common(P7K::TModelerP7K& M, Integer Index, Boolean Phantom, Boolean Seating = true) const;
  /// The body of dr3D_Common, M's current solid: drShape placed by Place.
  void drBody(P7K::TModelerP7K& M, Boolean Phantom, Boolean Seating, Real h) const;
  /// The body before its placement, M's current solid: the faces joined to
  /// the end face at height h, the seating (with Seating), the pilot's
  /// lead-in, the dies of the holes.
  void drShape(P7K::TModelerP7K& M, Boolean Seating, Real h) const;
  /// Places M's current solid in the phantom (at its step, lowered by dH2)
  /// or in the die's frame (at its step, shifted by the pressure centre's
  /// offset and turned a quarter about Z when the die is shifted).
  void Place(P7K::TModelerP7K& M, Boolean Phantom, Real h) const;
  /// What the punch's body depends on besides how its faces are named: its
  /// record (type, place, sizes, seating, companion), its faces and the
  /// die's sizes it is built in; without Placed, what only places the body
  /// (the punch's force and the pressure centre's offset) left out.
  std::string BodyKey(Boolean Placed = true) const;
  /// The boxes of the punch's faces, each to 1e-6 mm.
  std::string FaceBoxes() const;
  /// The ends and the middle of every edge of the punch's faces, each to
  /// 1e-6 mm: another outline in the same box, or a hole moved inside a
  /// face, leaves the faces' boxes as they were.
  std::string FaceOutlines() const;
  /// The punch bodies built in the die's frame since the process started,
  /// and those taken instead from a build before (of the same punch under
  /// the same die sizes, by the package or by the punch's own feature).
  static Integer BodiesBuilt();
  static Integer BodiesReused();
  /// Lets go of the bodies kept for the next builds: the next build of
  /// each punch builds it anew.
  static void ForgetBodies();
  /// The lead-in of a pilot (a clamp punch with its clamp): the clamp's
  /// filleted rhombus, across each edge of the faces' first chain at its
  /// start, swept along the edge and cut from M's current solid. Nothing for
  /// another punch or without a current solid.
  void drPilotTip(P7K::TModelerP7K& M) const;
  /// The bores of the pilots an upper cutting punch holds (the punch set's
  /// PilotsWithin): each pilot's outline, a sliding fit PilotFit larger,
  /// cut through the whole of M's current solid, so that the pilot passes
  /// through the punch; from the pilot's top down, its technological part
  /// and its collar (as wide as the punch set's PilotCollar gives), the same
  /// fit larger: the collar seats in a counterbore at the punch's top, under
  /// the plate that backs the punch. Nothing for another punch, without
  /// pilots or without a current solid.
  void drPilotBores(P7K::TModelerP7K& M) const;
  /// The radial play of a pilot in its bore.
  static constexpr Real PilotFit = 0.01;
  /// The least wall a cutting punch keeps round the counterbore of a
  /// pilot's collar, and the narrowest collar a pilot is given.
  static constexpr Real PilotWall = 1.5;
  static constexpr Real PilotLeastCollar = 0.5;
  /// The dies of the holes in a lower cutting punch (the punches over it
  /// pierce them in its stroke): each hole of its faces is the die's land
  /// from the top face down over the depth of the die plates' land and
  /// clearance zone, and under it a straight relief 1 outside the hole runs
  /// down through the punch, cut from M's current solid. Nothing for another
  /// punch, a punch without holes or without a current solid.
  void drHoleDies(P7K::TModelerP7K& M) const;

  Integer Step = -1;
  TPlacePuanson pP = ppUndefined;
  TTypePuanson tP = tpUndefined;
  TFixPuanson tFix = fpBurtom;
  THoleSlabPuanson tHS = hsCylinderCamfer;
  Real Square = 0;
  Real iHeight2 = 0;
  Real dH = 0;
  Integer dStep = 0;   ///< shift along the strip in whole die steps
  Real ZSlab = 0, ZSlab2 = 0;
  TClassId* PInfo = nullptr;  ///< the owned companion
  TPoint2D ForcePoint;
  Real Force = -1;     ///< <= 0 while not computed
  Real W[CountW] = {};
  SimpleName MainName = 0;
  Real dH2 = 0;
  Boolean InSocket = false;
  Real prHeightTechnology = 0;

private:
  /// The record; without WithForce, the force and its point (what the
  /// pressure centre is found from) written as 0.
  void Write(TKmfData& S, Boolean WithForce) const;
  /// A new companion of the kind, built as a fresh punch would get it.
  TClassId* NewCompanion(TypeId Kind);
  void FreeCompanion();
  /// The outline (the first oriented contour), or null.
  const TContour* Outline() const;
};
