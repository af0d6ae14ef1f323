// TMeshDraw: a command's table of the host tessellation and text objects it
// draws in the 3D view (phantoms, hot-point markers, highlighted faces and
// edges, short texts), found again by host id, by the object shown or by owner.
#pragma once

#include <cstdint>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/MeshData/MeshData.h"
#include "platform/zrapi/zrapi.h"

class PkFace;
class PkEdge;

/// One drawn host object: what it shows, the object itself (one reference
/// held) and the id the host gave it (0: none).
class TMeshDrawObjectParam : public TMeshID
{
public:
  long Id = 0;
  zrapi::IZelmarAPIObjectPtr AO;

  TMeshDrawObjectParam() = default;
  TMeshDrawObjectParam(const TMeshDrawObjectParam& V) : TMeshID(V), Id(V.Id), AO(V.AO) {}
  /// The identity part, Id, and AO unless both hold the same host object.
  TMeshDrawObjectParam& operator=(const TMeshDrawObjectParam& V);
  /// The identity part only.
  TMeshDrawObjectParam& operator=(const TMeshID& V)
  {
    SetID(V);
    return *this;
  }
};

/// The table. Every host call goes through the manager reference TM, which
/// is held elsewhere and always names the current document's manager (it may
/// be null: then nothing is created, reserved or cleared).
class TMeshDraw
{
public:
  /// The fill colour of the meshes a command builds.
  TAdvColor CF{TColor(0x3F0000), 0.5, 0.6, 0.8, 0.8, 0.2, 0.5};
  TAdvColor CE2{TColor(0), 1, 1, 1, 1, 1, 1};
  /// The hot-point marker: a cube of edge 2, colour 255, drawn over the model
  /// and at a fixed size on screen.
  TMeshApi V;
  zrapi::IExternalTessellationManagerPtr& TM;
  TArrayOf<TMeshDrawObjectParam> AObjectID = TArrayOf<TMeshDrawObjectParam>(16, 16);

  /// With a manager and a positive Count the table is reserved to Count entries.
  TMeshDraw(zrapi::IExternalTessellationManagerPtr& TM, Integer Count);
  TMeshDraw(const TMeshDraw&) = delete;
  TMeshDraw& operator=(const TMeshDraw&) = delete;
  ~TMeshDraw() = default;

  /// Grows the table to Count entries without host objects and with Id 0
  /// (nothing without a manager or when Count is not above the present count).
  void ReserveCount(Integer Count);
  /// ReserveCount (Index + 1), then the entry.
  TMeshDrawObjectParam& Item(Integer Index);
  Integer Count() const { return AObjectID.Count; }
  bool ValidIndex(Integer Index) const { return AObjectID.ValidIndex(Index); }

  /// Appends a new host object (a text object for otText, a tessellation
  /// object otherwise) and returns its reference in the table. Without a
  /// manager nothing is appended and the last entry's reference is returned.
  zrapi::IZelmarAPIObjectPtr& Add(TMeshID::TType Type);
  /// The same into the existing entry Index (its old reference is released,
  /// the old host object is not deleted).
  zrapi::IZelmarAPIObjectPtr& Add(Integer Index, TMeshID::TType Type);
  /// Appends a tessellation object filled from Mesh.
  zrapi::IExternalTessellationObjectPtr Add(const TMeshApi& Mesh, TMeshID::TType Type);
  /// Appends a text object showing Text at Point.
  zrapi::IExternalTextObjectPtr Add(const TPoint3D& Point, const TString& Text, TMeshID::TType Type);
  /// Fills entry Index's tessellation object from Mesh: triangles in the fill
  /// colour for faces and hot points, polylines in the edge colour (width 2)
  /// for edges; other kinds and empty index lists only make sure the entry
  /// has an object of the right sort.
  void Set(Integer Index, const TMeshApi& Mesh, TMeshID::TType Type);
  /// Gives entry Index's text object one text at Point.
  void SetGDI(Integer Index, const TPoint3D& Point, const TString& Text);
  /// Shows or hides entry Index's host object (nothing for an invalid index).
  void Visible(Integer Index, bool State);
  void HideAll();
  /// Visible for every entry with the id / with the owner.
  void SetVisible(std::int32_t Id, bool State);
  void SetVisible(void* Owner, bool State);
  /// The first entry with the id / showing the object; -1 when none.
  Integer IndexOf(std::int32_t Id) const;
  Integer IndexOf(void* Object) const;
  /// The first entry with the id, or null.
  TMeshDrawObjectParam* Get(std::int32_t Id);
  /// The first entry with the id, when it is a face / an edge: its kernel
  /// face / edge; else null.
  PkFace* GetFace(std::int32_t Id);
  PkEdge* GetEdge(std::int32_t Id);
  /// Hides and deletes the first entry with the id and takes it out of the
  /// table (the others keep their order).
  void Remove(std::int32_t Id);
  /// Deletes the host objects of the entries from First on with one call and
  /// shortens the table to First entries.
  void Clear(Integer First);

  TMeshDrawObjectParam& operator[](Integer Index) { return AObjectID[Index]; }
  void* Object(Integer Index) const { return AObjectID[Index].Object; }
  void* Owner(Integer Index) const { return AObjectID[Index].Owner; }
  long Id(Integer Index) const { return AObjectID[Index].Id; }

private:
  /// Makes the host object of a kind into the entry.
  void Create(TMeshDrawObjectParam& Entry, TMeshID::TType Type);

  zrapi::IZelmarAPIObjectPtr NoObject;  ///< what Add returns when there is no entry to return
};
