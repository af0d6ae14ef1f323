// Tracing the outer boundary of a set of crossing and overlapping plane
// elements (TContour::OutCont): crossing points with the elements through
// them, the ways out of a point, and the choice of the next way and crossing.
//
// Key: directions are degrees in [0, 360) from AngleLine; "near" is within
// 1e-4 in both coordinates.
#pragma once

#include "Service/Geom2D/Contour.h"

class TInterSector;

/// The attribute of every piece of a traced outline.
constexpr Integer AtrElemetOutWard = 1;

/// An element passing through a crossing point; owned (Typ) or only referred to.
struct Prim {
  TBasePoint* P = nullptr;
  bool Typ = false;
  Prim* Next = nullptr;
};

/// A crossing point with the elements through it (a singly linked list).
struct ISPoint {
  Real x = 0, y = 0;
  Prim* Primitivs = nullptr;
  ISPoint* Next = nullptr;
};

/// A way out of a point: its heading DA (degrees, with the curvature offset
/// ADA of arcs), the point (x, y) and the way as an element of its own (owned).
struct TDirectionMovement {
  Real DA = 0;
  Real ADA = 0;
  Real x = 0, y = 0;
  TBasePoint* PPM = nullptr;
  TDirectionMovement* Next = nullptr;
};

/// A new point with no elements at the head of the list.
ISPoint* AddPoint(ISPoint*& PointList);
/// A reference (not owned) to pr at the head of Pt's elements.
Prim* AddPrimitiv(ISPoint* Pt, TBasePoint* pr);
/// The first point near (x, y), or null.
ISPoint* FindPoint(ISPoint* PointList, Real x, Real y);
void DelAllPrimitiv(ISPoint* Pt);
void DelAllPoint(ISPoint*& PointList);
TDirectionMovement* AddDirectionMovement(TDirectionMovement*& DML);
void DeleteAllDirection(TDirectionMovement*& DML);

/// Prepends the leftmost point of the segments, circles and arcs (the elements
/// the walk can follow), with the elements whose leftmost point it is.
void LeftPoint(const TContour& Sourse, ISPoint*& PointList);
/// Every crossing of pr with the elements of Sourse, with the elements through each,
/// found with the intersector IS.
ISPoint* GetAllIntersectPoint(TBasePoint* pr, const TContour& Sourse, TInterSector& IS);
/// Prepends the ways out of the point; false when the start marker lies there.
bool MakeDirectionMovement(ISPoint* CurrentPoint, TDirectionMovement*& DirectionMovementList);
/// The way met first when turning counter-clockwise from just past the
/// reverse of the heading CurDA: the rightmost turn.
TDirectionMovement* GetBestDirection(Real CurDA, TDirectionMovement* iDML);
/// The next crossing along the chosen way, with the piece walked to it in
/// PrimM (new, the caller owns it); may turn the state's heading. Null when none.
ISPoint* GetBestPoint(TDirectionMovement& State, ISPoint* IPL, TBasePoint*& PrimM);
