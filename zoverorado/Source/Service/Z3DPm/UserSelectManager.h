// TUserSelectManager: selection and highlight of the faces and edges a
// command draws in the 3D view, by recolouring their host tessellation
// objects.
#pragma once

#include <cstdint>

#include "Events/BaseManager.h"
#include "Service/Core/TArray.h"

class PkFace;
class PkTopologyItem;

namespace Z3D {

/// Selects and highlights the drawn items of a command (named by their host
/// id). A selected face is recoloured and its edges marked; a highlighted
/// face has only its edges marked. Reacts to no view event itself. The lists
/// hold table indices: they stay valid while the table keeps its entries.
class TUserSelectManager : public TReceiverFrameEvent
{
public:
  /// One list entry.
  struct TIndex {
    std::int32_t Id = -1;  ///< host id of the drawn item
    /// -1: selected itself; a face's Id: an edge marked for that face; 0: an
    /// edge highlighted by itself.
    std::int32_t F = -1;
    std::int32_t I = -1;   ///< index in the table
  };
  /// A list of entries.
  class TAIndex : public TArrayOf<TIndex>
  {
  public:
    TAIndex() : TArrayOf<TIndex>(256, 256) {}
    ~TAIndex() override = default;
    Boolean Exist(std::int32_t Id) const;
    /// Removes the first entry with that Id; nothing when none.
    void Remove(std::int32_t Id);
    /// Removes the first entry with that Id and face F; nothing when none.
    void Remove(std::int32_t Id, std::int32_t F);
  };

  /// Edge looks: colour, line width, depth test (true: drawn over the model).
  static constexpr Integer SelectColor = 65280, HighLightColor = 250;

  explicit TUserSelectManager(TBaseManager& iProcess);
  ~TUserSelectManager() override;

  void Select(std::int32_t Id, Boolean Refresh);
  void UnSelect(std::int32_t Id, Boolean Refresh);
  void UnSelectAll(Boolean Refresh);
  /// Without Add the highlight is replaced, with it it grows.
  void HighLight(std::int32_t Id, Boolean Refresh, Boolean Add);
  void UnHighLight(std::int32_t Id, Boolean Refresh);
  void UnHighLightAll(Boolean Refresh);
  /// The drawn entry of the Selected entry at that position; null outside.
  TMeshDrawObjectParam* operator[](Integer Position);
  /// The kernel face of a drawn face (its entry into Param); null otherwise.
  PkFace* Get(std::int32_t Id, TMeshDrawObjectParam** Param = nullptr);
  /// The Id of the drawn entry that shows Item, else of the first drawn face
  /// with the item's kernel name; 0 for none.
  std::int32_t Get(const PkTopologyItem* Item, TMeshDrawObjectParam** Param = nullptr);

  TBaseManager& Process;
  TMeshDraw& MeshDraw;
  TAIndex Selected;
  TAIndex HighLighted;
  TAIndex Tmp;

private:
  void FSelect(Integer I);
  void FUnSelect(Integer I);
  /// The edges of the drawn face IFace ({edge Id, face Id, edge index}).
  void GetFaceEdges(Integer IFace, TAIndex& Edges);
  void EdgeColorWidthDepthTest(Integer I, Integer Color, Integer Width, Boolean DepthTest);
  void ESelect(Integer I) { EdgeColorWidthDepthTest(I, SelectColor, 2, true); }
  void EHighLight(Integer I) { EdgeColorWidthDepthTest(I, HighLightColor, 2, true); }
  void EUnHighLight(Integer I) { EdgeColorWidthDepthTest(I, 0, 1, false); }
  /// The table's tessellation object at I; none outside the table or for
  /// another kind of object.
  zrapi::IExternalTessellationObjectPtr Tessellation(Integer I);
  void Refresh(Boolean Refresh);
};

}  // namespace Z3D
