// The technological-insert operation: a hardened piece split out of a body
// of the part. The user gives a planar placement face and the edge-connected
// faces that outline the insert; the operation builds the insert body
// "Вставка" with its technological part and cuts its seat into the body it
// comes from, the body carrying the plane and every further body it passes
// through. Stored documents name the feature type by its one type GUID,
// whatever class an application derives from it.
//
// References of a feature: 0 the placement face, 1 .. N the N bodies of
// ABody, then the insert faces in the order they were picked.
#pragma once

#include <vector>

#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "Service/Z3D/drZ3D.h"
#include "Service/mbInsert/mbInsert.h"

class PkFace;

/// The technological-insert operation.
class TCommonInsert : public Z3D::TPlugin3D
{
public:
  using WrapSomething = zrapi::WrapSomething;

  /// The type GUID of every insert.
  static constexpr const char* TypeGuid = "{E095E4D6-EF1F-4324-9B76-E0BC5B13CD0C}";
  /// The block's version from which the body count is stored.
  static constexpr Integer BodyCountVersion = 34;

  /// Error texts of the feature.
  static const char* const NoBodies;   ///< "Нет тела разбиения на технологические вставки"
  static const char* const LostFace;   ///< "Потеряна поверхность"

  /// Name "Вставка", icon 57348, font icon "#Stamp", relation Strong.
  TCommonInsert();
  ~TCommonInsert() override;

  /// A new feature: two bodies, type "По контуру", no technological part,
  /// no faces, the collar defaults; stored at once. The other sizes keep the
  /// values the instance last held.
  Boolean Init(WrapSomething obj) override;
  /// The insert's stream and the body count.
  Boolean Store(WrapSomething obj) override;
  /// Reads the block; false, with every field as it was, without one. A
  /// block older than the stored body count gives two bodies.
  Boolean Load(WrapSomething obj) override;
  /// The insert and (not Phantom) the seat cut into every listed body.
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The references into FacePlacement, ABody and Insert; true when the
  /// placement yields a kernel face.
  Boolean toModelData(WrapSomething obj);
  /// The distance from the placement plane to the insert faces, mm: the
  /// first one truncated to a whole number, then the least of it and the
  /// others. 0 when the plane lies on the insert's own body or cannot be
  /// measured.
  Real EvaluateDistance(WrapSomething obj);

  TInsert Insert;
  WrapSomething FacePlacement;  ///< host face of the insert plane
  /// 0 the body the insert is cut from, 1 the body of the plane, then the
  /// further bodies the insert passes through.
  TArrayOf<Z3D::TSolidZ3D> ABody{32, 32};
  /// Faces of the references that yielded no kernel face at the last read.
  Integer LostFaces = 0;

private:
  /// The kernel face of a host face; a copy moved into the edited
  /// component's space is kept until the next read.
  const PkFace* FaceOf(const WrapSomething& W);
  void ReleaseOwnedFaces();

  std::vector<PkFace*> OwnedFaces;
};
