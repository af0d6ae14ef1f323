// TPuansons: the punches of the die, held by value, with the type given to
// new punches, the set-wide queries of the die's design rules and builders,
// the pressure centre and plan extents, the move of the companions into the
// die's frame and the evaluation of every punch.
#pragma once

#include <vector>

#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drModelerHost.h"
#include "VizIdav/Source/Punch/TPuanson.h"

class TGImage;
class TModeler3D;
namespace P7K {
class TModelerP7K;
class TAOfFace;
}  // namespace P7K

class TPuansons : public TArrayOf<TPuanson>
{
public:
  TPuansons(Integer Size, Integer Step, Integer iDefaultType)
    : TArrayOf<TPuanson>(Size, Step), defaultTypePuanson(static_cast<TTypePuanson>(iDefaultType))
  {
  }

  // Queries; lower is ppDn, upper ppUp; a single answer is the first match.
  Boolean IsCut() const;
  Boolean IsBend() const;
  /// Some lower punch cuts, bends or is an insert.
  Boolean IsDn() const;
  /// Some upper punch is neither an ejector nor an insert.
  Boolean IsUp() const;
  /// Some lower punch is a buffer ejector.
  Boolean IsHolder() const;
  Boolean IsSpringOust() const;
  /// The largest travel of the spring ejectors; 0 without one.
  Real OustLenMove() const;
  /// The holder of the first lower buffer ejector that has one.
  THolder* Holder() const;
  /// The cross-arm of the first lower cutting punch that has one.
  TCrossArm* GetCrossArm() const;
  TCrossArm* CrossArm() const { return GetCrossArm(); }
  /// That cross-arm is of the given kind (false without one).
  Boolean IsCrossArm(Integer Type) const;
  /// That cross-arm is a circular or rectangular one.
  Boolean IsTypicalCrossArm() const;
  /// The largest height of the matching punches, each box first recomputed
  /// from its faces; 0 when none match.
  Real MaxDZ(TPlacePuanson Place, TTypePuanson Type);
  /// The largest top of the matching punches' stored boxes; 0 when none
  /// match or every top lies below 0.
  Real MaxZ(TPlacePuanson Place, TTypePuanson Type) const;
  /// The largest plate thickness the punches of the place need; 0 for none.
  Real MinSlabThickness(TPlacePuanson Place) const;

  // Operations.
  /// The plan extents of the outlines, the total force and its centre (the
  /// extents' centre when no punch has a force; the extents untouched for an
  /// empty set). True always.
  Boolean CenterPressAndGabaryt(TRect2D& Range, Real& Force, Real& x, Real& y);
  /// Moves the punches' companions into the die's frame: a point is moved by
  /// (x, y) and then turned through Angle degrees (the holder through 90). The
  /// punches' own contours and shape sizes end as they were. Nothing when
  /// the die does not recompute its companions. True always; Image is not
  /// drawn into.
  Boolean Move(P7K::TModelerP7K& M, Real x, Real y, Real Angle, TGImage* Image);
  /// Evaluates every punch in order.
  void Evaluate();
  /// Builds every punch with its place in the set as its index.
  void dr3D(P7K::TModelerP7K& M) const;
  void dr2D() {}
  /// False, adding nothing, when a punch already starts with the faces'
  /// first face; otherwise appends a punch of the default type with them.
  Boolean AddTAOfFace(const P7K::TAOfFace& Faces);
  /// Removes the punches without a first face, then the ones whose first face
  /// an earlier punch starts with; true when any was removed.
  Boolean CheckPuansons();
  /// Why the die cannot cut what its punches cut: a cutting punch works in
  /// the same stroke at the same strip position as an upper cutting punch
  /// whose outer outline holds its own, so nothing under it gives it a
  /// cutting edge (the holes of a blank cut out by a lower punch are the dies
  /// of the punches over it, and that die is sound). Each punch works at its
  /// outline moved dStep * Step along the strip; a Step of 0 (a layout of one
  /// blank) puts every punch at its one position. The outlines are
  /// recognised where a punch has none yet. Empty when no pair clashes.
  TString SameStrokeCutRefusal(Real Step);
  /// The pilots an upper cutting punch holds: the upper pilots whose
  /// outlines lie within its outer outline where both work along the strip
  /// (each at its step of Step), by index. Empty for another punch.
  std::vector<Integer> PilotsWithin(const TPuanson& Punch, Real Step) const;
  /// The width of the collar a pilot is built with. A pilot an upper
  /// cutting punch holds has its collar seated at the punch's top, inside
  /// the punch: its Collar, narrowed where the punch would keep less than
  /// TPuanson::PilotWall round it (to its outline, its other holes and the
  /// other pilots' collars, each pilot taking half the room between two);
  /// a collar narrower than TPuanson::PilotLeastCollar is none, the pilot
  /// then held by its fit and the plate over the punch. Any other punch: its
  /// Collar.
  Real PilotCollar(const TPuanson& Pilot, Real Step) const;
  /// The least wall of a die plate between two cutting windows for a sheet
  /// Thickness thick: 1.5 thicknesses and 3 mm at least.
  static Real LeastDieWall(Real Thickness);
  /// Two cutting windows of one plate with too little of it between them.
  struct TWindowWall {
    Integer A = 0, B = 0;  ///< the punches, by index, A before B
    Real Apart = 0;        ///< between their outlines at the cutting edge, mm
    Real Wall = 0;         ///< between their reliefs at its foot, mm; 0 where they meet
  };
  /// The pairs of Place's cutting punches whose windows (dr3DWCut) in a
  /// plate DieThickness thick leave less than Least of the plate between
  /// them where they are widest, at the relief's foot: the least distance
  /// between their outer outlines (each at its step of Step along the
  /// strip) less how far each window reaches outside its outline there
  /// (WindowOffsetBelow). Each window keeps its own relief whatever this
  /// finds; it is what the user is told.
  std::vector<TWindowWall> ThinWindowWalls(TPlacePuanson Place, Real Step, Real DieThickness, Real Least) const;

  // Openings in the die plates. A place 0 matches every place and a type 0
  // every type. The window operations cut into M's current body through
  // sketches on XOY at the levels given, each punch drawn in its frame in the
  // die, and leave InSocket set on the punches they treat.
  /// The outlines of the matching punches offset by r (plain when r is 0 or
  /// the offset fails) into the open sketch, each where its body stands in
  /// the die plan (its step along the strip included); true when some punch
  /// matched.
  Boolean drEPrim(TModeler3D& M, TPlacePuanson Place, TTypePuanson Type, Real r, Integer tl) const;
  /// The same for punches of either type.
  Boolean drEPrim2(TModeler3D& M, TPlacePuanson Place, TTypePuanson Type, TTypePuanson Type2, Real r,
                   Integer tl) const;
  /// A point of punch I's plan in the die, where its callout points: inside
  /// its outline and outside the outline's holes, as near the middle of its
  /// box as a grid of its box finds one, where its body stands (its step
  /// along the strip included). False for a punch without an outline.
  Boolean PlanPoint(Integer I, TPoint2D& At) const;
  /// Punch I's outlines as they are up to a move in the plan: each loop's
  /// box size, its corner from the outline's corner and its length, to
  /// 1e-3 mm. Punches with equal keys cut the same shape; empty for a punch
  /// without an outline.
  std::string OutlineKey(Integer I) const;
  /// Cutting windows from level Dist through the plate thickness D: the land
  /// (W[24]) on the plain outline, the clearance zone (W[23], taper W[25]) on
  /// the outline offset by ZSlab and the relief (the rest, taper W[26]) on the
  /// outline offset by 1, or by the opening at the foot of the steps above
  /// it and half a millimetre where the clearance makes that wider, the
  /// tapers widening the opening away from the cutting edge. A contour
  /// error on the clearance or relief is shown and the zone cut again from
  /// the plain outline.
  Boolean dr3DWCut(P7K::TModelerP7K& M, TPlacePuanson Place, TTypePuanson Type, Real Dist, Real D,
                   zrDirectionTypeEnum Direction);
  /// Fall-through windows from level 0, depth D, under a die of thickness
  /// DieThickness: each punch's clearance outline (drWOut) lies
  /// WindowOffsetBelow outside its outline, and 3 at the least.
  Boolean dr3DWOut(P7K::TModelerP7K& M, TPlacePuanson Place, TTypePuanson Type, Real D,
                   zrDirectionTypeEnum Direction, Real DieThickness);
  /// How far outside P's outline its cutting window (dr3DWCut) reaches at
  /// the lower face of a die of thickness DieThickness: the largest offset
  /// of its steps grown by their tapers over their depths.
  static Real WindowOffsetBelow(const TPuanson& P, Real DieThickness);
  /// Fixing windows from level Dist, depth D: the pin's circle, the round
  /// seating's circle, or the outline offset by the seat's play 0.1 (0 for inserts); a
  /// contour error is answered silently by the plain outline.
  Boolean dr3DWFix(P7K::TModelerP7K& M, TPlacePuanson Place, TTypePuanson Type, Real Dist, Real D,
                   zrDirectionTypeEnum Direction);
  /// Collar recesses of depth W[43] (and Extra more) from level D; true
  /// when any was cut.
  Boolean dr3DBurt(P7K::TModelerP7K& M, TPlacePuanson Place, TTypePuanson Type, Real D,
                   zrDirectionTypeEnum Direction, Real Extra = 0);
  /// Technological windows of depth D: the circle or the rectangle of a
  /// technological part, or the outline of a head without one grown by the
  /// seat's play 0.1 (the outline itself when it cannot be grown or the
  /// kernel refuses the grown one); with is2D only the outlines are drawn
  /// into whatever is open.
  Boolean dr3DWTech(P7K::TModelerP7K& M, TPlacePuanson Place, TTypePuanson Type, Real D,
                    zrDirectionTypeEnum Direction, Boolean is2D);
  /// The ejector circles (radius OustRadius + 1) of the lower buffer
  /// ejectors' holders into the open sketch; the holders are bound to M.
  void drOust(P7K::TModelerP7K& M) const;
  /// The rod holes of the lower buffer ejectors' holders (type 50: the rod
  /// radius over the thickness with a 1.5 chamfer, the exit step 1.5 wider)
  /// at the rod and, for an offset rod, its mirror; the holders are bound to
  /// M.
  void dr3DHoleRod(P7K::TModelerP7K& M, Real iStampBaseDnThickness) const;
  /// The same holes seen along their axes in a 2D view, with the tolerance
  /// "&03~0,1".
  void dr2DHoleRod(TModeler3D& M, Real iStampBaseDnThickness) const;
  /// Unites every geometry insert's stored body (detail 32, the insert's
  /// index as suffix, copy 0), moved down by the die plate's thickness, with
  /// M's current body; a failed union leaves the body as it was. The place
  /// is not used.
  void drAddGeometry(P7K::TModelerP7K& M, TPlacePuanson Place) const;

  TTypePuanson defaultTypePuanson;  ///< the type of a new punch

private:
  /// Calls Window(p, i) for each punch p (at index i) that matches the place
  /// and type and that Treats accepts, setting its InSocket first: the loop
  /// of every window operation.
  template <class F, class G>
  void ForEachMatching(TPlacePuanson Place, TTypePuanson Type, F&& Window, G&& Treats);
  template <class F>
  void ForEachMatching(TPlacePuanson Place, TTypePuanson Type, F&& Window)
  {
    ForEachMatching(Place, Type, static_cast<F&&>(Window), [](const TPuanson&) { return true; });
  }
};
