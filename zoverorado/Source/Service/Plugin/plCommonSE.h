// The standard-element operation: one catalogue part (screw, pin, bush ...)
// placed at every insertion point of a placement plane, and, for a family
// with a mounting hole, the matching holes cut into the other bodies of the
// part. An application derives its own class with its own type GUID.
//
// Key: O, AX, AY, AZ the placement plane (SketchPlace); d the element's
// direction (AZ, or -AZ when reversed); h the element's height along its own
// Z; P an insertion point in space, Q its projection on a body's face.
#pragma once

#include <cstdint>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Z3D/drZ3D.h"

class PkSolid;

namespace Z3D {

/// One insertion point of a standard element: x, y its coordinates in the
/// placement plane (along AX and AY; z is carried, not used for placing),
/// the optional binding object and the offsets taken from it (Shift and a
/// polar offset Radius at Angle degrees). Stream form: x, y, z, Shift.x,
/// Shift.y, Angle, Radius (float64 each; Angle and Radius from stream
/// version 96 on, 0 before); the binding object is not streamed.
class TMatePoint3D : public TPoint3D
{
public:
  TMatePoint3D() = default;
  TMatePoint3D(Real ix, Real iy, Real iz) : TPoint3D(ix, iy, iz) {}

  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);

  WrapSomething wsMateObject;
  TPoint2D Shift;
  Real Radius = 0;
  Real Angle = 0;  ///< degrees
};

}  // namespace Z3D

/// Five reals at the least: the point, then the shift (older blocks).
template <>
struct TStreamMinBytes<Z3D::TMatePoint3D> {
  static constexpr Integer Value = 40;
};

/// The stored fields of a standard element, as one block reads them: a
/// reader fills one of these and the operation takes it over only when the
/// whole block was there.
struct TCommonSEBlock {
  Integer IdDetail = 0;
  Integer IndexDetail = 0;
  Integer IdMake = 0;
  TString NameDet;
  TString MarkingDet;
  TAReal Param{64, 32};
  TPlacement3D SketchPlace;
  Boolean Reverse = false;
  Real Delta = 0;
  TArrayOf<Z3D::TMatePoint3D> IA{16, 16};
  TAHoleData SH;
  Integer SHSolidsCount = 0;
  std::vector<Byte> SketchData;
};

/// The standard-element operation. Name "Элемент", icon 57359, font icon
/// "#Stamp", relation Strong. References of a feature: 0 the placement
/// object, 1..S the bodies that receive holes (S = SHSolids.Count), then one
/// entry per insertion point for its binding object.
class TCommonSE : public Z3D::TPlugin3D
{
public:
  using WrapSomething = zrapi::WrapSomething;

  /// iType: the application's type GUID text.
  explicit TCommonSE(const TString& iType);
  ~TCommonSE() override;

  /// Defaults of a new feature: family 33, row 1, no points, no holes, an
  /// empty SketchData; the one selected planar face of the host becomes the
  /// placement, its origin moved to the foot of (0, 0, 0). The host
  /// selection is cleared. False when the base's Init fails.
  Boolean Init(WrapSomething obj) override;
  /// The block and the references; the base's answer.
  Boolean Store(WrapSomething obj) override;
  /// The block and the references; IsHoleMaker recomputed. False, with
  /// every field as it was, without a block or for a block that does not
  /// hold what it announces.
  Boolean Load(WrapSomething obj) override;
  /// The element at every insertion point and the holes it cuts (Phantom:
  /// the hole tools shown instead, nothing cut).
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The block's fields in their stored order.
  void toStream(TKmfData& S) const;
  /// Reads the block; false, with nothing changed, when the stream runs out
  /// or holds a bad length or count.
  Boolean fromStream(TKmfData& S);

  /// The hole records: every insertion point projected along d onto the
  /// planar faces of every body of the part. Always false.
  Boolean Evaluate(WrapSomething obj);
  /// Each hole record's body found again in the current body list through
  /// the reference container; true only when every record was mapped.
  Boolean CalculateSolidIndexes(WrapSomething obj);

  /// The fields back to their construction values (one instance serves
  /// every feature of its type).
  void ResetFields();

  Integer IdDetail = 0;      ///< catalogue family id
  Integer IndexDetail = 0;   ///< row of the family (the chosen size)
  TAReal Param{64, 32};      ///< the row's values (Param[n]: value n)
  Integer IdMake = 0;        ///< the family's make id
  TString NameDet;           ///< designation of the row
  TString MarkingDet;        ///< the family's marking text
  WrapSomething wsSketchPlace;  ///< host object of the placement plane
  TPlacement3D SketchPlace;  ///< the placement plane
  Boolean Reverse = false;   ///< every body turned 180 degrees about its own Y
  Real Delta = 0;            ///< offset of every body along AZ, mm
  TArrayOf<Z3D::TMatePoint3D> IA{16, 16};  ///< insertion points
  TArrayOf<WrapSomething> SHSolids{64, 64};  ///< bodies that receive holes
  TAHoleData SH;             ///< hole records
  std::vector<Byte> SketchData;  ///< carried through the block unchanged
  Boolean IsHoleMaker = false;   ///< the family has a mounting hole

  /// Error texts of the feature.
  static const char* const LostPlacement;  ///< "Потеряна поверхность размещения"
  static const char* const LostBodies;     ///< "Потеряны тело(а) для вырезания отверстий"
  static const char* const IndexLost;      ///< "Ошибка востановления индекса"

private:
  /// Builds the element on this modeler; its body (ILastSolid), null when
  /// none was built.
  PkSolid* BuildElement();
  /// Where the binding object of point K puts the point, in space; false
  /// when it yields no position.
  Boolean MatePosition(const Z3D::TMatePoint3D& K, TPoint3D& B) const;
  /// The current position of a point object in the edited component.
  static Boolean PointPosition(const WrapSomething& W, zrapi::IfPointObject* Point, TPoint3D& B);
  /// Reads the block into B; false when the stream ran out or held a bad
  /// length or count.
  static Boolean ReadBlock(TKmfData& S, TCommonSEBlock& B);
  void Commit(TCommonSEBlock& B);
};
