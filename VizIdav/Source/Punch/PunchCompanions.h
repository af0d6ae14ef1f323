// The companion objects of a punch: the buffer holder under a lower buffer
// ejector, the ejector cross-arm under a lower cutting punch, the spring
// ejector, the pilot's lead-in and the mushroom-head fixing pin. Each holds
// the stored sizes of its parts in the die, its stream record inside the
// punch's record and the sizes derived from them and from the die stack.
#pragma once

#include "Service/Core/KmfData.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TPointer.h"
#include "Service/Core/Types.h"

namespace P7K {
class TModelerP7K;
}
class TModeler3D;
class TPuanson;
class TPuansons;

/// The kind of a companion.
enum TypeId : Integer { tUndefinded = 0, tHolder = 1, tCrossArm = 2, tSpringOust = 3, tClamp = 4, tFixPin = 5 };

/// Placement state of a companion against its punch.
enum TypeRecalculate : Integer {
  rcNo = 0,     ///< placement kept
  rcYes = 1,
  rcStart = 2   ///< placement to be derived from the punch's seating
};

/// The common base of the companions.
class TClassId
{
public:
  /// No modeler (owner flag set), rcStart.
  TClassId();
  virtual ~TClassId();
  TClassId(const TClassId&) = delete;
  TClassId& operator=(const TClassId&) = delete;

  virtual TypeId Id() const = 0;
  virtual void toStream(TKmfData& S) const = 0;
  virtual void fromStream(TKmfData& S) = 0;

  /// The index in the die's punch set of the punch whose companion this is;
  /// false (IResult untouched) when no punch of the set holds it.
  Boolean Pearent(Integer& IResult) const;

  /// The modeler the companion builds into; bound anew by every builder.
  TReferenceOf<P7K::TModelerP7K> M;
  TypeRecalculate Recalculate = rcStart;
};

/// The buffer holder of a lower buffer ejector: ejector, washers, rubber
/// rings with gaskets between them and the threaded rod carrying the stack.
class THolder : public TClassId
{
public:
  TypeId Id() const override { return tHolder; }
  void toStream(TKmfData& S) const override;
  /// CountRubber is an integer from version 89 on, a real before.
  void fromStream(TKmfData& S) override;
  /// Copies Recalculate and the stored sizes, not the derived ones.
  THolder& operator=(const THolder& Other);

  /// Sets up the holder at (x, y) with the travel and the rod's direction
  /// (degrees) and the standard radii and thicknesses, then evaluates.
  void Set2(const Real& x, const Real& y, const Real& iOustLenMove, const Real& AngleRod);
  /// Recomputes Radius and the derived sizes from the stored ones and the die.
  void Evaluate();

  /// Builds the bodies of the holder's parts (copy IPuanson) into M and
  /// inserts them with their axis at (dX, dY) below the level dZ: the
  /// ejector(s), washer, rubber rings (compressed to 0.8 of their thickness)
  /// with gaskets between them, the lower washer and the rod(s).
  void dr3D(const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const;
  /// The same into the modeler Md.
  void dr3D(TModeler3D& Md, const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const;
  /// One part's body each: a revolved half-profile, the rod's flats and the
  /// discs' holes cut afterwards. Nothing when the part cannot be opened.
  void dr3D_Oust(TModeler3D& Md, Integer IPuanson) const;
  void dr3D_Rod(TModeler3D& Md, Integer IPuanson) const;
  void dr3D_Washer(TModeler3D& Md, Integer IPuanson) const;
  /// The rubber ring at the thickness T it takes in the stack.
  void dr3D_Rubber(TModeler3D& Md, Integer IPuanson, const Real& T) const;
  void dr3D_Gasket(TModeler3D& Md, Integer IPuanson) const;
  /// The half-profiles (origin, angle in degrees, scale; tl 0 for a sketch;
  /// with isSize the dimensions and roughness signs). The rod and the discs
  /// draw only when their details exist.
  void dr2D_Rod_V1(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                   Boolean isSize = false) const;
  void dr2D_Oust_V1(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                    Boolean isSize = false) const;
  void dr2D_Gasket_V1(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms,
                      const Real& x67, const Real& r79, const Real& F, Integer tl, Boolean isSize = false) const;
  /// The rod's end view across its flats (with isSize the width across the
  /// flats, the centre lines and the thread's thin arcs).
  void dr2D_Rod_V2(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                   Boolean isSize = false) const;
  /// The end view of a disc of radius r79 with the rod holes of radius r78.
  void dr2D_Gasket_V2(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms,
                      const Real& r79, const Real& r78, const Real& F, Integer tl) const;
  /// The drawing sheets of the rod, washer, gasket, rubber and ejector; nothing
  /// when the sheet cannot be opened.
  void dr2D_Rod(TModeler3D& Md) const;
  void dr2D_Washer(TModeler3D& Md) const;
  void dr2D_Gasket(TModeler3D& Md) const;
  void dr2D_Rubber(TModeler3D& Md) const;
  void dr2D_Oust(TModeler3D& Md) const;

  // Stored sizes, mm.
  Real eCode = 0, eOustHolderCode = 0, ePlateOustHeight = 0, ePlateOustWidth = 0, ePlateOustAngle = 0;
  Real X = 0, Y = 0;            ///< plan position of the axis
  Real OustDX = 0, OustDY = 0;  ///< offset of the ejector (a second one mirrored)
  Real OustRadius = 6;
  Real OustLen = 0;             ///< derived by Evaluate
  Real OustLenMove = 0;         ///< ejector travel
  Real RodDX = 0, RodDY = 0;    ///< offset of the rod (a second one mirrored)
  Real RodRadius = 5;
  Real WasherThickness = 6;
  Real RubberThickness = 20;
  Real GasketThickness = 3;
  Integer CountRubber = 0;
  Real Radius = 0;              ///< outer radius of washers and gaskets

  // Derived sizes.
  Real OustCollarRadius = 0, OustCollarHeight = 0;
  Real r78 = 0;  ///< hole of washers and gaskets
  Real r82 = 0;  ///< hole of the rubber
  Real x72 = 0;  ///< width across the rod's flats
  Real x73 = 0;  ///< length of the flats
  Real x70 = 0;  ///< thread at the flatted end
  Real x69 = 0;  ///< thread at the other end
  Real x71 = 0;  ///< rod length
  Real r83 = 0;  ///< outer radius of the rubber
  Real r80 = 0;  ///< equal to Radius
};

/// Kind of ejector cross-arm.
enum TypeCrossArm : Integer { caRubber = 0, caTypicalCircle = 1, caTypicalRect = 2 };

/// The ejector set under a lower cutting punch: ejector detail, buffer, two
/// pins, cross-arm plate and push rod.
class TCrossArm : public TClassId
{
public:
  TypeId Id() const override { return tCrossArm; }
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;
  /// Copies Recalculate, Type and the 17 stored sizes.
  TCrossArm& operator=(const TCrossArm& Other);

  /// Derives LenMove, the rubber kind's buffer and OustLen from the die stack.
  void Evaluate();

  /// Finds the owning punch in the set, builds the parts and inserts them
  /// at (dX, dY): the buffer at dZ, the ejector detail and both pins below
  /// it (a rubber buffer's thickness lower), all with the owner's index; the
  /// cross-arm and its push rod OustLen + CrossArmThickness higher with
  /// IPuanson. The buffer is built at BuferThickness / 1.2.
  void dr3D(const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const;
  /// The same into the modeler Md.
  void dr3D(TModeler3D& Md, const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const;
  /// The same with the ejector detail reaching down to the level Floor (the
  /// blank on the lower punch's top when the die is closed) instead of the
  /// die plate's thickness less the travel.
  void dr3D(TModeler3D& Md, const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson, Real Floor) const;
  /// The thickness the buffer over the ejector detail is built at: the
  /// rubber kind's, none for the others.
  Real BuiltBuferThickness() const;
  /// The bodies (copy IPearentPuanson); nothing while the owner is not in
  /// the set or when the part cannot be opened. T is the buffer's thickness.
  void dr3D_OustCrossArm(TModeler3D& Md) const;
  void dr3D_CrossArm(TModeler3D& Md) const;
  void dr3D_OustOustDetail(TModeler3D& Md) const;
  void dr3D_BuferOustDetail(TModeler3D& Md, const Real& T) const;
  void dr3D_OustDetail(TModeler3D& Md) const;
  /// The ejector detail `depth` high below its collar's top face, the
  /// upper punches' openings through it.
  void dr3D_OustDetail(TModeler3D& Md, const Real& depth) const;
  /// The pin of radius r and length l (tl 0 for a sketch; with isSize its
  /// three dimensions).
  void dr2D_Oust_V1(TModeler3D& Md, const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                    const Real& l, Integer tl, Boolean isSize) const;
  /// The sheets of the ejector pin and of the push rod.
  void dr2D_OustOustDetail(TModeler3D& Md) const;
  void dr2D_OustCrossArm(TModeler3D& Md) const;

  TypeCrossArm Type = caRubber;
  Real x = 0, y = 0;
  Real Radius = 0;
  Real RX = 0, RY = 0, RA = 0;
  Real OustCrossArmLen = 100, OustCrossArmRadius = 4;
  Real LenMove = 0;
  Real dZ = 2;
  Real OustDX = 0, OustDY = 0;
  Real OustRadius = 6, OustLen = 0;
  Real BuferThickness = 12;
  Real OustDetailThickness = 6;
  Real CrossArmThickness = 6;
  /// Index of the owning punch in the set; outside every set until found.
  mutable Integer IPearentPuanson = -1;
};

/// The spring ejector: the spring's and the ejector's sizes.
class TSpringOust : public TClassId
{
public:
  explicit TSpringOust(TPuanson& iPuanson) : Puanson(iPuanson) {}
  TypeId Id() const override { return tSpringOust; }
  void toStream(TKmfData& S) const override;
  /// X and Y only from version 72 on.
  void fromStream(TKmfData& S) override;
  /// Copies Recalculate, the seven sizes, eCode, X and Y.
  TSpringOust& operator=(const TSpringOust& Other);

  /// Nothing to set or derive.
  void Set(const Real& x, const Real& y, const Real& iLenMove) {}
  void Evaluate() {}

  /// Builds the spring's part (detail 47, copy IPuanson) when the detail
  /// exists and inserts the spring at (dX, dY, dZ), raised by the punch's
  /// height for an upper punch; the insertion is made in any case.
  void dr3D(const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const;
  /// The same into the modeler Md.
  void dr3D(TModeler3D& Md, const Real& dX, const Real& dY, const Real& dZ, Integer IPuanson) const;

  TPuanson& Puanson;
  Real eCode = 0;
  Real X = 0, Y = 0;
  Real LenMove = 10;
  Real SpringD = 10, Springd = 2, SpringH = 20;
  Real Radius = 5.5;
  Real CollarRadius = 7.5, CollarHeight = 5;
};

/// The lead-in of a pilot.
class TClamp : public TClassId
{
public:
  TypeId Id() const override { return tClamp; }
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;
  /// Copies the three sizes; Recalculate stays.
  TClamp& operator=(const TClamp& Other);

  Real Height = 5, Radius = 1, Angle = 5;  ///< mm, mm, degrees
};

/// The mushroom-head fixing pin.
class TFixPin : public TClassId
{
public:
  explicit TFixPin(TPuanson& iPuanson) : Puanson(iPuanson) {}
  TypeId Id() const override { return tFixPin; }
  void toStream(TKmfData& S) const override;
  /// X and Y only from version 66 on.
  void fromStream(TKmfData& S) override;
  /// Copies the eight stored fields; Recalculate stays.
  TFixPin& operator=(const TFixPin& Other);
  void Evaluate() {}
  /// The pin's body (detail 25, copy 0) into M: the mushroom profile
  /// revolved about its axis, grey, moved to (X, Y) at the sheet's thickness
  /// less 1, or, when the die's punches are shifted, to (X, Y) through the
  /// die frame (turned 90 degrees and shifted) at height 0. Nothing without
  /// a modeler or for a radius 0. IPuanson is not used.
  void dr3D(Integer IPuanson) const;

  TPuanson& Puanson;
  Boolean Direction = true;  ///< the pin sits left of its edge's direction
  Real Distance = 0.5;       ///< parameter of the pin's point on its edge
  Real CollarHeight = 2, CollarRadius = 5, Radius = 2.5, Len = 10;
  Real X = 0, Y = 0;         ///< plan position
};

/// The texts of the cross-arm kinds in the order of TypeCrossArm.
extern TAStr eTypeCrossArm;
