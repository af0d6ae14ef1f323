// Variables and generative dimensions of a model-tree operation's feature:
// the operation's real announced parameters become variables of its feature
// (and edited values flow back), and its recorded dimension records become
// generative dimensions of the feature bound to those variables, so that the
// user can drag a size in the model.
#pragma once

#include <functional>

#include "platform/p7k/PkMath.h"
#include "platform/zrapi/Core.h"
#include "platform/zrapi/Operations.h"

#include "Service/Core/DString.h"
#include "Service/Core/TDetailCode.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Core/Types.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Modeler/drModelerDim.h"

namespace Z3D {

/// The feature as a user object (2903) and the owner of its generative
/// dimensions (2270), as the operation holds them while it is bound.
using TUserObjectIf = zrapi::IfPtr<zrapi::IfUserObject3D, zrapi::IfUserObject3DId>;
using TDimOwnerIf = zrapi::IfPtr<zrapi::IfPermanentDimensionsOwner, zrapi::IfPermanentDimensionsOwnerId>;
using TDimDescriptors = zrapi::SFDPArray<zrapi::GenerativeDimensionDescriptor>;

/// The variable and dimension operations of a model-tree operation, over the
/// holders of the feature the operation is bound to (its user object, its
/// dimension owner and the feature's wrapper `Object`), which the operation
/// owns and fills when it binds. Without the user object (and, for the
/// dimension operations, the owner) every operation does nothing.
class TPluginDimensions
{
public:
  /// The range of the feature variables made for announced parameters.
  static constexpr Real VarMinimum = 0.0;
  static constexpr Real VarMaximum = 50000000.0;

  /// Binds to the operation's holders (kept by reference).
  TPluginDimensions(const TUserObjectIf& iUserObject, const TDimOwnerIf& iDimOwner,
                    const zrapi::WrapSomething& iObject);
  TPluginDimensions(const TPluginDimensions&) = delete;
  TPluginDimensions& operator=(const TPluginDimensions&) = delete;
  virtual ~TPluginDimensions() = default;

  /// Makes a real feature variable (value, range 0 to 50000000, name and
  /// parameter name the Comment) for every real announced parameter that has
  /// none under its id; then writes back into the real announced parameters
  /// the value of every variable the host marks valid (set by the user).
  /// Always empties the dimension records of ADimension3D, so that the next
  /// build records them afresh.
  virtual void drVariables(TRegistrator& Parameters);
  /// A linear generative dimension for every record with a variable id,
  /// whatever its kind, placed by its assembly part's matrix when
  /// FindAssemblyPart knows the part (else at the part's own coordinates,
  /// after the trace "Не нашли деталь сборки " and the detail number).
  virtual void drDimensions(TADimension3D& VarDimensions);

  /// The linear dimension of the variable between P1 and P2 in Plane; a
  /// plane degenerate within the kernel's tolerances resets the dimension's
  /// placement instead. A variable the feature does not have detaches its
  /// dimension and makes none (so do the other builders).
  void MakeLDim(Integer varId, const PkPlacement3D& Plane, const PkCartPoint3D& P1, const PkCartPoint3D& P2);
  /// The angular dimension of the variable (degrees) about PC between P1 and P2.
  void MakeADim(Integer varId, const PkCartPoint3D& PC, const PkCartPoint3D& P1, const PkCartPoint3D& P2);
  /// The radial dimension of the variable: the circle of its value in Plane.
  void MakeRDim(Integer varId, const PkPlacement3D& Plane);
  /// The diametral dimension: the circle of half the variable's value.
  void MakeDDim(Integer varId, const PkPlacement3D& Plane);
  /// Detaches the owner's dimension of the variable and removes its
  /// descriptor from the array (kept sorted by variable id).
  static void DetachDim(zrapi::IfPermanentDimensionsOwner* dim, TDimDescriptors& dimDescrArr, Integer varId);

  /// The owner's generative dimension of the variable (not counted); null
  /// when there is none or the operation is not bound.
  zrapi::IfSomething* GetDim(Integer varId);
  /// That dimension within the component and edit component of Object (a
  /// wrapper without an object when there is none).
  zrapi::WrapSomething GetDimWrapSomething(Integer varId);
  /// Selects the dimension in the host, then shows or hides it; nothing when
  /// the host gives no model object for it.
  void SetDimVisible(Integer varId, Boolean Visible);
  /// Ends the editing of the owner's generative dimensions with its
  /// sub-features in Object's edit component (nothing without one).
  void UpdateGnrDimensions();

  /// The placement matrix in the assembly of the part with a detail code;
  /// false when the assembly body list has no such part. The operation
  /// sets it to its assembly body list; unset, no part is found.
  std::function<Boolean(const TDetailCode&, TMtr3D&)> FindAssemblyPart;

protected:
  /// Writes one debug trace line.
  virtual void Trace(const Str& Text);

  const TUserObjectIf& userObject;
  const TDimOwnerIf& dimOwner;
  const zrapi::WrapSomething& Object;

private:
  /// The common start of the builders: the descriptor of the variable
  /// (made of the kind and inserted when missing) and the variable's value.
  /// Null when the operation is not bound, the variable is missing (its
  /// dimension is then detached) or no descriptor can be made.
  zrapi::GenerativeDimensionDescriptor* Descriptor(Integer varId, zrapi::GnrDimensionKind Kind, Real& Value);
  void MakeCircle(Integer varId, const PkPlacement3D& Plane, zrapi::GnrDimensionKind Kind);
};

}  // namespace Z3D
