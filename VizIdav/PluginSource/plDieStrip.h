// The die's strip operation: the layout of the blanks along the strip, kept
// in the shared analyser and stored in the feature's block, and the strip
// body with the step knives at its start built from it.
#pragma once

#include <vector>

#include "Service/Core/TArray.h"
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "VizIdav/PluginSource/plDieBlock.h"

/// The strip operation. References of its feature: 0 the flat body of the
/// part, 1 .. n the boundary edges of the part's outline in the order of
/// the layout's AEdge.
class TDieStrip : public DieBlock::TDieOperation<TDieStrip>
{
public:
  /// Type GUID {2BD3A225-2947-4222-8331-BF6E8F2B0A66}, name "Полоса", icon 57376, font icon "#Stamp", relation Strong.
  TDieStrip();
  ~TDieStrip() override = default;

  /// The layout's stream form, then NeedMakeSolid.
  Boolean Store(WrapSomething obj) override;
  /// Reads the block (the layout under the block's stream version), then
  /// takes the outline edges again from references 1 ..; false, with the
  /// layout and NeedMakeSolid as they were, when there is no block or it is
  /// damaged or cut short.
  Boolean Load(WrapSomething obj) override;
  /// A new strip: the widest body of the part becomes reference 0, its flat
  /// part is laid out (the first layout does not depend on the bridge an
  /// earlier strip left in the shared layout), its outline edges become the
  /// other references, and the bridges and knife settings take their
  /// defaults from the sheet thickness. False when the binding or the layout
  /// fails.
  Boolean Init(WrapSomething obj) override;
  /// The strip body "Модель полосы" and, with a right knife on a strip, the
  /// knife bodies placed at the strip's start.
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The strip body among the bodies of a part: the first whose solid
  /// carries the step attribute -2, else the first having a face that does;
  /// null when none.
  Z3D::TSolidZ3D* GetStripSolid(TArrayOf<Z3D::TSolidZ3D>& ASolids) const;

  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  TPkSheetDetailAnalyzer& SDA;
  Boolean NeedMakeSolid = true;  ///< build the strip as a solid
  Boolean PlanarDetail = false;  ///< the reference body lies flat in a plane parallel to XOY, or is a body
                                 ///< developed flat of the sheet's thickness

private:
  /// The block Load read last and what it read from it: the layout without
  /// its edges (in its stream form), the edges and NeedMakeSolid.
  struct TRead {
    Integer Version = -1;
    std::vector<Byte> Block;
    std::vector<Byte> Layout;
    TArrayOf<P7K::TEdge> Edges;
    Boolean Solid = true;
  };
  TRead Read;
};
