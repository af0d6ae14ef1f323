// The die's punch operation: one punch of the die per feature. The feature
// refers to the body of the part and to the punch's working faces (or, for
// a mushroom stop, one edge); its block holds the punch record. A rebuild
// re-reads the faces, builds the punch with its companion's bodies and, for
// a cutting punch, shows the punch's cut on the strip body.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "VizIdav/DieSource/DieModel/DieStrip.h"
#include "VizIdav/PluginSource/plDieBlock.h"

/// The punch operation.
class TDiePuanson : public DieBlock::TDieOperation<TDiePuanson>
{
public:
  /// Type GUID {DFC633B1-A6AC-4A65-8774-F4E7A56825EE}, name "Пуансон", icon 57378, font icon "#Stamp", relation Strong.
  TDiePuanson();
  ~TDiePuanson() override = default;

  /// The punch record into the feature's block; the base writer's result.
  Boolean Store(WrapSomething obj) override;
  /// The punch record from the feature's block, then the feature's user
  /// object and its main name. False, with the punch as it was, when there
  /// is no block, the record is damaged or cut short, or the feature has no
  /// user object.
  Boolean Load(WrapSomething obj) override;
  /// The block checked without touching the punch in memory.
  Boolean ReadForBuild(Z3D::TPlugin3D& Op, const WrapSomething& obj) override;
  /// A new punch from the host's selection: body and picked faces as the
  /// references, a cutting punch for exactly one planar face and a bending
  /// punch otherwise, at the upper place, its clearances from the sheet
  /// material. Every other setting stays that of the punch last loaded or
  /// edited. False when the base cannot bind to the feature.
  Boolean Init(WrapSomething obj) override;
  void MakeSolid(WrapSomething obj, Boolean NeedPhantom) override;

  /// The punch's faces (a mushroom stop's edge) anew from the references
  /// after the body, then its primitives; errors for references lost or
  /// without a kernel face. False, the face set left empty, when the feature
  /// has no reference besides the body or no user object.
  bool UpdateMathFaces(WrapSomething& obj, bool Evaluate);

  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  /// A test aid: called inside the build's guard just before the punch body
  /// is built; null in the delivered library.
  static inline void (*BeforeBody)() = nullptr;
  /// Forgets the bodies and cut strips kept from the features' last
  /// rebuilds, and the punch bodies kept for the next builds of the
  /// punches: the next ones build theirs anew.
  static void ForgetKept();

  TPkSheetDetailAnalyzer& SDA;
  TPuanson Puanson;  ///< the punch of the feature
};
