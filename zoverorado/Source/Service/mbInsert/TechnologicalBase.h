// TTechnologicalBase: the seating of a punch or of a die insert in its plate.
// The outline is recognised from picked faces, or replaced by the circle or
// the rectangle enclosing it; an optional collar (flats, a locating pin) and
// an optional technological part with an inclined top complete it. The base
// draws the 2D outlines the die's sketches need, builds its own body on the
// kernel modeler, offers its sizes to a property page and streams itself.
//
// Lengths in mm, angles in degrees; zero tests use the dead band 2e-6.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Modeler/drModeler.h"
#include "Service/P7K/drP7Kmath.h"

#include "platform/p7k/PkMath.h"

namespace P7K {
class TModelerP7K;
}

/// The part of a property page the base needs: edits bound to its sizes and
/// their visibility. The panel builders implement it; tests record it.
class TEditValuePage
{
public:
  virtual ~TEditValuePage() = default;
  /// Adds an edit named Name with the hint Hint bound to Value (texts already
  /// translated). The page keeps the binding.
  virtual void AddEditValue(const TString& Name, const TString& Hint, Real& Value, Boolean ReadOnly) = 0;
  /// Shows or hides the edit bound to Value; nothing when none is bound.
  virtual void SetVisible(const Real& Value, Boolean Visible) = 0;
};

class TTechnologicalBase
{
public:
  /// Kinds of base (outline of the technological part, collar).
  enum Type : Integer {
    tiByContour = 0,                   ///< the contour, no collar
    tiByContourCollar = 1,             ///< the contour, collar offset by Collar
    tiCircle = 2,                      ///< enclosing circle, no collar
    tiCircleCollar = 3,                ///< circle, collar circle Pr + Collar
    tiCircleCollarFlattenting = 4,     ///< circle, collar with one flat
    tiCircleCollarTwoFlattenting = 5,  ///< circle, collar with two opposite flats
    tiRectAngle = 6,                   ///< enclosing rectangle, no collar
    tiRectAngleCollar = 7,             ///< rectangle, collar on all sides
    tiRectAngleCollarShortSide = 8,    ///< rectangle, collar on the two short sides
    tiRectAngleCollarLongSide = 9,     ///< rectangle, collar on the two long sides
    tiCircleCollarPin = 10,            ///< circle, collar notched for a locating pin
    tiCount = 11
  };

  TTechnologicalBase() = default;
  TTechnologicalBase(const TTechnologicalBase& Other);
  virtual ~TTechnologicalBase() = default;
  /// Copies the faces, the edges with their loops and contours, the box, the
  /// type and the twenty sizes.
  TTechnologicalBase& operator=(const TTechnologicalBase& Other);

  /// The base has a technological part: HeightTechnology not zero and a type above 1.
  virtual Boolean IsWTech() const;
  /// The base has a collar: not for types 0, 2 and 6; otherwise HeightCollar not zero.
  virtual Boolean IsBurt() const;

  static Boolean IsCircleType(Integer t) { return t == 2 || t == 3 || t == 4 || t == 5 || t == 10; }
  static Boolean IsRectType(Integer t) { return t >= 6 && t <= 9; }
  /// The number of loops recognised.
  Integer CountLoops() const { return AEdge.SplitLine.Count; }

  /// The outline of the technological part in style tl (the outer contour
  /// when there is none and it is not forced).
  void drWTech(TModeler3D& M, Integer tl, Boolean AlwaysIsWTech) const;
  /// The outer contour offset by r (itself for r zero); nothing when the offset fails.
  void drEPrim(TModeler3D& M, Real r, Integer tl) const;
  /// The clearance outline Clearance outside the technological outline: the
  /// circle or the rectangle grown by it, the outer contour offset by it for
  /// the contour types (the contour itself where the offset fails or for a
  /// type not listed).
  void drWOut(TModeler3D& M, Integer tl, Real Clearance = 3) const;
  /// The outline of the collar, style 1; nothing without a collar.
  void drBurt(TModeler3D& M, Integer tl) const;
  /// The outline of a collar Width wide (Collar's place), style 1; nothing
  /// without a collar.
  void drBurt(TModeler3D& M, Integer tl, Real Width) const;
  /// The outline of the collar's pocket, style 1: 0.5 larger for circle and
  /// contour collars, equal for rectangles; nothing without a collar.
  void drBurtHole(TModeler3D& M, Integer tl) const;
  /// The contours of the inner loops in style 1.
  void drInnerLoops(TModeler3D& M) const;
  /// The base's body on a sketch plane of the host plane XOY offset by H.
  /// CollarWidth: the collar's width, Collar when negative; a collar of no
  /// width is left out.
  void drTB_3D(P7K::TModelerP7K& M, Real H, zrDirectionTypeEnum Direction, Real CollarWidth = -1) const;
  /// The collar and the technological part as bodies on M, standing on Plane
  /// and growing in Direction.
  void drTB_3D(P7K::TModelerP7K& M, const PkPlacement3D& Plane, zrDirectionTypeEnum Direction,
               Real CollarWidth = -1) const;
  /// Which face of the split end patch closes the body: the one of the
  /// largest box, or the one whose box reaches furthest to -X.
  enum TEndFace : Integer { efLargestBox = 0, efLeastMinX = 1 };
  /// A body of the faces joined by ruled faces to their projections on the
  /// open sketch's plane (closed here); it becomes M's last solid.
  void dr3D_Common(P7K::TModelerP7K& M, const PkPlacement3D& Unused, TEndFace EndFace = efLargestBox) const;
  /// Recognises the outline from the faces and measures it; nothing without faces.
  void EvaluatePrimitivs();
  /// Adds the edits of the sizes to the page.
  void AddEditValue(TEditValuePage& PM);
  /// Shows the edits the present type uses and hides the others.
  void SetVisibleControls(TEditValuePage& PM);

  void toStream(TKmfData& S) const;
  /// Reads the stream form; the box only from version 76 on.
  void fromStream(TKmfData& S);

  P7K::TAOfFace AEntity;        ///< the picked faces
  P7K::TAOfBoundedEdge AEdge;   ///< their boundary sorted into loops, with the contours
  TCube3D Gabaryt;              ///< box of the faces
  Type tTB = tiByContourCollar;
  Real Pxc = 0, Pyc = 0, Pr = 0;                 ///< enclosing circle
  Real Px = 0, Py = 0, Pax = 0, Pay = 0, Pj = 0; ///< enclosing rectangle: centre, length, width, angle
  Real Px0 = 0, Py0 = 0, Px1 = 0, Py1 = 0;       ///< two further points, kept
  Real HeightCollar = 5;
  Real Collar = 3;
  Real AngleFlattenting = 0;
  Real dRFlattenting = 2;
  Real dRFlattenting2 = 1;
  Real HeightTechnology = 0;
  Real HeightIncline = 6;
  Real AngleIncline = 20;

protected:
  /// The outer contour, or null when there is none.
  const TContour* OuterContour() const;
  /// Rebuilds the box, the edges sorted into loops and the contours from the
  /// faces ("Ошибка распознавания ребер" when the loops do not close); true
  /// when the outer contour has curves. Nothing without faces (false).
  Boolean RecogniseEdges();
  /// The collar's outline for the circle types with the collar radius R.
  void drCircleCollar(TModeler3D& M, Real R, Boolean Notch) const;
  /// The rectangle collar's outline.
  void drRectCollar(TModeler3D& M) const;
  /// The same Width wide.
  void drRectCollar(TModeler3D& M, Real Width) const;

private:
  void CopyFrom(const TTechnologicalBase& Other);
  /// The swept incline of every type but the two rectangle side types, from
  /// the level h on in the direction s (1 along Plane's Z, -1 against it).
  void drSweptIncline(P7K::TModelerP7K& M, const PkPlacement3D& Plane, Real h, Real s) const;
};

/// The texts of the kinds of base in the order of Type (tiCount entries).
extern TArrayOf<TString> eTypeTechnologicalBase;
