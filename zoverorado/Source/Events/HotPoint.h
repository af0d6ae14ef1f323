// Hot points on the view side: each owns its host marker and a drag
// direction; they are picked by a ray, and the active one is shown in its own
// colour. Built from and written back to a model's hot points.
#pragma once

#include "Events/HotPointData.h"
#include "Service/Core/TColor.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/MeshData/MeshData.h"
#include "platform/zrapi/Tessellation.h"

class TBaseManager;

/// A hot point with its marker (a host tessellation object).
class THotPoint : public THotPointData
{
public:
  /// Colour 0 with ambient 0.5, diffuse 0.6, specularity 0.8, shininess 0.8,
  /// transparency 1.0 and emission 0.5.
  THotPoint();
  THotPoint(const THotPoint& P) : THotPoint() { *this = P; }
  /// The marker is hidden, then released.
  ~THotPoint() override;
  /// The hot-point data, the colour and Direction; the marker is taken over
  /// from P unless both hold the same host object.
  THotPoint& operator=(const THotPoint& P);

  /// Places the marker at Origin and gives it the colour; false without a marker.
  Boolean Update2();
  void SetVisible(Boolean Visible);
  /// Origin lies within 2 / Scale of the line through P along the unit vector Dir.
  Boolean Pick2(const TPoint3D& P, const TVector3D& Dir, Real Scale) const;
  /// Has the ray from O along Dir, met in the plane through O across Dir
  /// (x axis along Norm), moved the point more than half of Direction?
  Boolean Move2(const TPoint3D& O, const TVector3D& Dir, const TVector3D& Norm, Real Scale) const;

  mutable zrapi::IExternalTessellationObjectPtr Obj;  ///< the marker; taken over by assignment
  TVector3D Direction;

  // Helpers of the drag, open to tests.
  /// Snaps Par to the grid Step once it has moved more than half a step from
  /// OldDis (halves away from zero; true); else puts it back (false). A step
  /// not above 0 leaves Par (true).
  static Boolean AllowDiskrete2(Real OldDis, Real& Par, Real Step);
  /// Where the line through P along V meets the plane z = 0 of the frame
  /// Into maps to; false (R unchanged) when the line runs along the plane.
  static Boolean DirectPointProjection2(const TPoint3D& P, const TVector3D& V, const TMtr3D& Into, TPoint2D& R);
};

/// The hot points a command shows, one of them active.
class THotPoints : public TArrayOf<THotPoint>
{
public:
  THotPoints() : TArrayOf<THotPoint>(16, 16) {}
  ~THotPoints() override = default;

  /// Appends a hot point at O in ColorPassive with its marker; Type is not used.
  void Make(Integer Type, const TPoint3D& O);
  /// Appends a copy of a model entry with its marker; an entry without values
  /// is not kept (false).
  Boolean Make(const THotPointData& HPD);
  /// Appends every model entry (nothing for an empty list) and makes the
  /// first hot point the active one.
  void fromModelData(const THotPointsData& HPData);
  /// Writes the data of each hot point back into the model entry of the same index.
  void toModelData(THotPointsData& HPData) const;
  /// The first hot point the ray picks becomes the active one; false when none.
  Boolean FindActive(const TPoint3D& O, const TVector3D& Dir, Real Scale);
  /// Hot point I becomes the active one (ignored out of range).
  void SetActive(Integer I);
  /// Takes every marker out of the view and empties the list.
  void RemoveAll();

  TBaseManager* Editor = nullptr;
  TMeshApi V;
  TColor ColorPassive;
  TColor ColorActive;
  Integer Active = -1;

private:
  /// Draws hot point I's marker from V through the editor's mesh table.
  void Show(THotPoint& P);
};
