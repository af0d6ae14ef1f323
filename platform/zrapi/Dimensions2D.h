// Dimensions of 2D documents: linear, diametral, radial and angular
// dimensions made in a symbols container, their texts and parameters, and
// what every dimension answers (`IDimension2D`).
#pragma once

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"
#include "platform/zrapi/InterfaceMacros.h"

namespace zrapi {

namespace iid {
enum : IID {
  ILineDimensions = 660,
  ILineDimension,
  IDiametralDimensions,
  IDiametralDimension,
  IRadialDimensions,
  IRadialDimension,
  IAngleDimensions,
  IAngleDimension,
  IDimensionText,
  IDimensionParams,
  IDimension2D,
};
}  // namespace iid

#define ZRAPI_DIMENSION_FORWARD(Name) \
  class Name;                         \
  using Name##Ptr = SmartPtr<Name, iid::Name>;
ZRAPI_DIMENSION_FORWARD(ILineDimensions)
ZRAPI_DIMENSION_FORWARD(ILineDimension)
ZRAPI_DIMENSION_FORWARD(IDiametralDimensions)
ZRAPI_DIMENSION_FORWARD(IDiametralDimension)
ZRAPI_DIMENSION_FORWARD(IRadialDimensions)
ZRAPI_DIMENSION_FORWARD(IRadialDimension)
ZRAPI_DIMENSION_FORWARD(IAngleDimensions)
ZRAPI_DIMENSION_FORWARD(IAngleDimension)
ZRAPI_DIMENSION_FORWARD(IDimensionText)
ZRAPI_DIMENSION_FORWARD(IDimensionParams)
ZRAPI_DIMENSION_FORWARD(IDimension2D)
#undef ZRAPI_DIMENSION_FORWARD

/// The kinds of drawing objects of dimensions.
inline constexpr DrawingObjectTypeEnum zrDrLDimension = static_cast<DrawingObjectTypeEnum>(650);
inline constexpr DrawingObjectTypeEnum zrDrDDimension = static_cast<DrawingObjectTypeEnum>(651);
inline constexpr DrawingObjectTypeEnum zrDrRDimension = static_cast<DrawingObjectTypeEnum>(652);
inline constexpr DrawingObjectTypeEnum zrDrADimension = static_cast<DrawingObjectTypeEnum>(653);

/// Orientations of a linear dimension.
enum zrLineDimensionOrientationEnum : int {
  zrLinDParallel = 0,
  zrLinDHorizontal = 1,
  zrLinDVertical = 2,
};

/// A linear dimension between two points. It answers `IDimension2D`,
/// `IDimensionText` and `IDimensionParams`.
class ILineDimension : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILineDimension)
  ZRAPI_REAL(X1)
  ZRAPI_REAL(Y1)
  ZRAPI_REAL(X2)
  ZRAPI_REAL(Y2)
  /// `zrLineDimensionOrientationEnum`: a parallel dimension measures the
  /// distance of its points; a horizontal or vertical one measures across
  /// the direction of its offset (`Angle`) when it has one, else along the
  /// sheet's x or y axis.
  ZRAPI_INT(Orientation)
  ZRAPI_REAL(Angle)  ///< the direction of the offset, from the points to the dimension line, radians
  /// A point of the dimension line; the line runs through the first point
  /// until one is given.
  ZRAPI_REAL(X3)
  ZRAPI_REAL(Y3)
  /// Where the value text stands.
  ZRAPI_REAL(TextX)
  ZRAPI_REAL(TextY)
  virtual bool Update() = 0;
};

/// A diametral dimension of a circle.
class IDiametralDimension : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDiametralDimension)
  ZRAPI_REAL(Xc)
  ZRAPI_REAL(Yc)
  ZRAPI_REAL(Radius)
  ZRAPI_INT(DimensionType)  ///< 1: the whole dimension line, 0: a half
  ZRAPI_REAL(Angle)         ///< of the dimension line, degrees
  virtual bool Update() = 0;
};

/// A radial dimension of a circle or arc.
class IRadialDimension : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IRadialDimension)
  ZRAPI_REAL(Xc)
  ZRAPI_REAL(Yc)
  ZRAPI_REAL(Radius)
  ZRAPI_INT(DimensionType)  ///< 1: from the centre, 0: a broken line
  ZRAPI_REAL(Angle)         ///< of the dimension line, degrees
  virtual bool Update() = 0;
};

/// An angular dimension between two rays from a centre.
class IAngleDimension : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IAngleDimension)
  ZRAPI_REAL(Xc)
  ZRAPI_REAL(Yc)
  ZRAPI_REAL(Radius)  ///< of the dimension arc
  ZRAPI_REAL(Angle1)  ///< degrees
  ZRAPI_REAL(Angle2)
  ZRAPI_REAL(X1)
  ZRAPI_REAL(Y1)
  ZRAPI_REAL(X2)
  ZRAPI_REAL(Y2)
  ZRAPI_INT(DimensionType)  ///< 0: the smaller angle, 1: the larger
  virtual bool Update() = 0;
};

/// The texts of a dimension: the prefix and suffix around its value, the
/// value itself (measured unless set) and its deviations.
class IDimensionText : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDimensionText)
  virtual ITextPtr GetPrefix() = 0;
  virtual ITextPtr GetSuffix() = 0;
  ZRAPI_BOOL(AutoNominalValue)  ///< true (the default): the measured value
  ZRAPI_REAL(NominalValue)
  ZRAPI_TEXT(Tolerance)  ///< the tolerance field, "H7" ...
  ZRAPI_BOOL(DeviationOn)
  ZRAPI_REAL(HighDeviation)
  ZRAPI_REAL(LowDeviation)
};

/// How a dimension is drawn.
class IDimensionParams : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDimensionParams)
  ZRAPI_INT(ArrowType1)  ///< of the first end
  ZRAPI_INT(ArrowType2)
  ZRAPI_INT(TextPosition)
  ZRAPI_REAL(ShelfLength)
  ZRAPI_REAL(ShelfAngle)  ///< degrees
  ZRAPI_BOOL(ExtensionLine1)  ///< the first extension line is drawn
  ZRAPI_BOOL(ExtensionLine2)
  ZRAPI_INT(OffsetKind)  ///< 0: none, 1: outwards, 2: inwards
  ZRAPI_REAL(Offset)
};

/// What every dimension answers.
class IDimension2D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDimension2D)
  /// Marks the dimension as driven by the constraints added to it next
  /// (kept with it); false for a deleted one.
  virtual bool PrepareConstraints() = 0;
  virtual bool GetPrepared() = 0;
  /// The value shown: the nominal value when set, else the measured one.
  virtual double GetValue() = 0;
};

class ILineDimensions : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILineDimensions)
  virtual int GetCount() = 0;
  virtual ILineDimensionPtr GetItem(int index) = 0;
  virtual ILineDimensionPtr Add() = 0;
};

/// The dimensions of circles of a container: diametral ones, and, to a query
/// of `IRadialDimensions`, radial ones.
class IDiametralDimensions : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDiametralDimensions)
  virtual int GetCount() = 0;
  virtual IDiametralDimensionPtr GetItem(int index) = 0;
  virtual IDiametralDimensionPtr Add() = 0;
};

class IRadialDimensions : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IRadialDimensions)
  virtual int GetRadialCount() = 0;
  virtual IRadialDimensionPtr GetRadialItem(int index) = 0;
  virtual IRadialDimensionPtr AddRadial() = 0;
};

class IAngleDimensions : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IAngleDimensions)
  virtual int GetCount() = 0;
  virtual IAngleDimensionPtr GetItem(int index) = 0;
  /// A new angular dimension of the type (`zrDrADimension` only; none for
  /// another).
  virtual IAngleDimensionPtr Add(int type) = 0;
};

}  // namespace zrapi
