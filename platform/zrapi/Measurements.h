// The measurements of a part: distances and angles between two objects and
// the summed length of edges, worked out by the kernel whenever asked.
#pragma once

#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"

namespace zrapi {

/// What a part answers to a query of `IMeasurementContainer`: its
/// measurements, two collections that last as long as the part does in the
/// session (they are not saved with the document).
class IMeasurementContainer : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IMeasurementContainer;
  static constexpr const char* Name = "IMeasurementContainer";
  virtual IDistanceAndAngleMeasurementsPtr GetDistanceAndAngleMeasurements() = 0;
  virtual IEdgeLengthMeasurementsPtr GetEdgeLengthMeasurements() = 0;
};

class IDistanceAndAngleMeasurements : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IDistanceAndAngleMeasurements;
  static constexpr const char* Name = "IDistanceAndAngleMeasurements";
  virtual int GetCount() = 0;
  /// The measurement at `index` (from 0); none out of range.
  virtual IDistanceAndAngleMeasurementPtr GetItem(int index) = 0;
  /// A new measurement without objects; none for a closed document.
  virtual IDistanceAndAngleMeasurementPtr Add() = 0;
};

/// The distance and the angle between two objects (faces, edges, vertices)
/// as they stand now:
/// - the distance is the least distance between the two (mm);
/// - the angle (degrees, 0 to 180) is the one between the objects'
///   directions: a planar face's normal, a straight edge's direction, the
///   axis of a cylindrical or conical face;
/// - both are 0 while an object is missing, and the angle is 0 when either
///   object has no direction.
class IDistanceAndAngleMeasurement : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IDistanceAndAngleMeasurement;
  static constexpr const char* Name = "IDistanceAndAngleMeasurement";
  /// The object 1 or 2 (none: empties it); false for another number.
  virtual bool SetObject(int n, IModelObject* object) = 0;
  virtual IModelObjectPtr GetObject(int n) = 0;
  virtual double GetDistance() = 0;
  virtual double GetAngle() = 0;
};

class IEdgeLengthMeasurements : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IEdgeLengthMeasurements;
  static constexpr const char* Name = "IEdgeLengthMeasurements";
  virtual int GetCount() = 0;
  virtual IEdgeLengthMeasurementPtr GetItem(int index) = 0;
  virtual IEdgeLengthMeasurementPtr Add() = 0;
};

/// The summed length of a list of objects (mm): an edge counts its length,
/// a face the lengths of its boundary edges, a vertex or anything else 0.
class IEdgeLengthMeasurement : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IEdgeLengthMeasurement;
  static constexpr const char* Name = "IEdgeLengthMeasurement";
  virtual void SetObjects(const std::vector<IModelObjectPtr>& objects) = 0;
  virtual std::vector<IModelObjectPtr> GetObjects() = 0;
  virtual double GetValue() = 0;
};

}  // namespace zrapi
