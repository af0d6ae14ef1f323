// The die's transformation-step operation: one more forming step of the part.
// It copies the faces picked on the previous step's body into a new body,
// lays it one transformation step further along +X, tilts it about two axes
// through its new place and tags it with the next step number.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "VizIdav/PluginSource/plDieBlock.h"

/// The transformation-step operation.
class TDieMakeStep : public DieBlock::TDieOperation<TDieMakeStep>
{
public:
  /// Type GUID {4A244B5C-A118-4DDD-AAFC-2EC2123B3811}, name "Шаг трансформации", icon 57374, font icon "#Stamp", relation Strong.
  TDieMakeStep();
  ~TDieMakeStep() override = default;

  /// Reference 0 the body reaching furthest in +X (the first of equals; a
  /// body without a host body does not compete), references 1 and up the
  /// faces of its last forming step when the analyser can read it. The
  /// tilts keep their values. The base's result.
  Boolean Init(WrapSomething obj) override;
  /// The picked faces of the source body copied, moved by the step S of the
  /// analysis feature along +X, tilted about Y then X through
  /// (S (k + 1), 0, 0) and tagged with step k + 1 (k: the source's last
  /// step); named "Шаг трансформации". No analysis feature before this
  /// one: an error text, no body. A lost face: an error text each, the
  /// others used. Nothing to copy: a copy of the source body, unmoved.
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// Name of the result body.
  static const char* const ResultName;

  /// The stored fields in block order.
  template <class IO>
  void Fields(IO& io)
  {
    io(ARotateAroudAxleY, DieBlock::Angle("Угол RY"));
    io(ARotateAroudAxleX, DieBlock::Angle("Угол RX"));
  }
  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  TPkSheetDetailAnalyzer& SDA;
  Real ARotateAroudAxleY = 0;  ///< degrees
  Real ARotateAroudAxleX = 0;  ///< degrees
};
