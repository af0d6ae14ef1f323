// Private to the headless host: the measurement container of a part.
#pragma once

#include <vector>

#include "platform/zrapi/Measurements.h"
#include "platform/zrapi/model3d/ModelImpl.h"

namespace zrapi::detail {

// Declares the measurements of a part as a small tree: the container holds two lists, and each
// list holds the measurements it has added. A measurement or list finds its document by asking the
// container, which asks the part, all through plain pointers that own nothing. Since a client can
// hold on to any of these objects, the container must be cut before the part goes, or those
// pointers would dangle.
class MeasurementContainerObject;

class DistanceAndAngleObject final : public Object<IDistanceAndAngleMeasurement> {
 public:
  DistanceAndAngleObject(std::shared_ptr<HostState> host, MeasurementContainerObject* owner)
      : Object(std::move(host)), owner_(owner) {}
  bool SetObject(int n, IModelObject* object) override;
  IModelObjectPtr GetObject(int n) override;
  double GetDistance() override;
  double GetAngle() override;
  DocumentObject* OwnerDocument() override;

  MeasurementContainerObject* owner_;
  // Object n of the interface, 1 or 2, is at index n - 1; either may be null.
  IModelObjectPtr objects_[2];
};

class EdgeLengthObject final : public Object<IEdgeLengthMeasurement> {
 public:
  EdgeLengthObject(std::shared_ptr<HostState> host, MeasurementContainerObject* owner)
      : Object(std::move(host)), owner_(owner) {}
  void SetObjects(const std::vector<IModelObjectPtr>& objects) override;
  std::vector<IModelObjectPtr> GetObjects() override;
  double GetValue() override;
  DocumentObject* OwnerDocument() override;

  MeasurementContainerObject* owner_;
  // May hold nulls and repeats, just as SetObjects was given them.
  std::vector<IModelObjectPtr> objects_;
};

class DistanceAndAngleListObject final : public Object<IDistanceAndAngleMeasurements> {
 public:
  DistanceAndAngleListObject(std::shared_ptr<HostState> host, MeasurementContainerObject* owner)
      : Object(std::move(host)), owner_(owner) {}
  int GetCount() override;
  IDistanceAndAngleMeasurementPtr GetItem(int index) override;
  IDistanceAndAngleMeasurementPtr Add() override;
  DocumentObject* OwnerDocument() override;

  MeasurementContainerObject* owner_;
  // In the order added, which is the order of GetItem's indices. Items leave only when the
  // container is cut.
  std::vector<Ref<DistanceAndAngleObject>> items_;
};

class EdgeLengthListObject final : public Object<IEdgeLengthMeasurements> {
 public:
  EdgeLengthListObject(std::shared_ptr<HostState> host, MeasurementContainerObject* owner)
      : Object(std::move(host)), owner_(owner) {}
  int GetCount() override;
  IEdgeLengthMeasurementPtr GetItem(int index) override;
  IEdgeLengthMeasurementPtr Add() override;
  DocumentObject* OwnerDocument() override;

  MeasurementContainerObject* owner_;
  std::vector<Ref<EdgeLengthObject>> items_;
};

/// The part's two collections. The part cuts it when it leaves its
/// document: the measurements then let their objects go.
class MeasurementContainerObject final : public Object<IMeasurementContainer> {
 public:
  MeasurementContainerObject(std::shared_ptr<HostState> host, PartObject* part);
  IDistanceAndAngleMeasurementsPtr GetDistanceAndAngleMeasurements() override;
  IEdgeLengthMeasurementsPtr GetEdgeLengthMeasurements() override;
  DocumentObject* OwnerDocument() override { return part_ ? part_->OwnerDocument() : nullptr; }
  // Final: nothing sets the part again, so the container gives no lists from then on.
  void Cut();

 private:
  // Not a counted reference, since the part itself holds the container and the two would keep each
  // other alive.
  PartObject* part_;
  Ref<DistanceAndAngleListObject> distances_;
  Ref<EdgeLengthListObject> lengths_;
};

}  // namespace zrapi::detail
