// The die's flat-blank operation: a drawn part's body developed onto the
// plane of its base face by the flat-blank solver, or shown triangulated in
// place.
#pragma once

#include <iterator>

#include "VizIdav/Source/SheetPart/TMakeFlat.h"
#include "VizIdav/PluginSource/plDieBlock.h"

/// The flat-blank operation.
class TDieMakeFlat : public DieBlock::TDieOperation<TDieMakeFlat>
{
public:
  /// Type GUID {1BABFD2E-61F4-4551-BBFB-1122FB658EF7}, name "Расплющить", icon 57375, font icon "#Stamp", relation Strong.
  TDieMakeFlat();
  ~TDieMakeFlat() override = default;

  /// A new feature: reference 0 the body of the first face selected in the
  /// host, references 1.. the selected faces; no value changes. The base's
  /// result.
  Boolean Init(WrapSomething obj) override;
  /// The body (reference 0) replaced, under its own id, by the solver's
  /// result: the blank, or with `Original` the body triangulated in place.
  /// A rebuild reads the feature's block first; a phantom computes with the
  /// values held. A lost base face is reported and the body still
  /// flattened; a lost body gives no result.
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The stored fields in block order; the triangulation kind comes last,
  /// in blocks written since it is stored.
  template <class IO>
  void Fields(IO& io)
  {
    io(MF.DStep, DieBlock::PositiveLength("DStep"));
    io(MF.Iteration.Limit, DieBlock::Whole("Limit", 0, 0x7FFFFFFF));
    io(MF.Iteration.ShiftLimit, DieBlock::Whole("ShiftLimit", 0, 0x7FFFFFFF));
    io(MF.Iteration.LevelLimit, DieBlock::Whole("LevelLimit", 0, 0x7FFFFFFF));
    io(MF.Original);
    io(MF.Z, DieBlock::Length("Z"));
    io.IfHeld(MF.ITypeTriangle, DieBlock::Whole("Набор", 0, static_cast<Integer>(std::size(ATTriangle)) - 1));
  }
  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  TMakeFlat MF;  ///< the flat-blank solver with its parameters
};
