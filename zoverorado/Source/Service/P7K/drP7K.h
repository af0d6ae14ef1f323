// The kernel bridge: typed attributes on kernel solids and faces under fixed
// keys, the attribute value wrapper, attribute-bound arrays, face marks of 3D
// dimensions, and the stream form of a solid.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TArray.h"
#include "Service/Modeler/drModelerDim.h"

#include "platform/p7k/PkDefs.h"

class PkAttributeContainer;
class PkCommonAttribute;
class PkGeomAttribute;
class PkName;
class PkSolid;
class PkSpaceItem;
class TMemory;

namespace P7K {

/// A constant attribute key. Keys are compile-time texts, so they can be used
/// from any start-up code; each use makes its `TString`.
class TAttrKey
{
public:
  constexpr explicit TAttrKey(const char* text) : Text(text) {}
  operator TString() const { return TString(Text); }
  const char* Text;
};

/// Orientation flag of a copied face: 1 when the face's normal agrees with
/// its surface's, written so that a copy keeps the orientation of its source
/// (int, on a face).
inline constexpr TAttrKey aFaceNormal{"P7K_Attr.FaceNormal"};
/// Reserved; nothing reads or writes it.
inline constexpr TAttrKey aADimension{"P7K_Attr.ADimension"};
/// The key of a face's list of 3D-dimension indices (see TMarker): the
/// dimension list's own key.
inline constexpr TAttrKey aNameAttrDim{TADimension3D::NameAttrDimKey};

/// The text of a kernel name.
TString GetNameStr(const PkName& name);

/// The first common attribute of the container whose prompt equals the key
/// (case-sensitive, whole text) and whose kind is `kind` (`at_Undefined`:
/// any kind), in container order. Null for no container, an empty key, no
/// match, or a kernel failure during the search.
PkCommonAttribute* GetCommonAttr(const PkAttributeContainer* container, const TString& key,
                                 PkeAttributeType kind);

/// Sets a number under the key: an attribute of class `A` found under the key
/// and kind gets the value; otherwise a new one is added (beside an attribute
/// of another class under that key). Nothing without a container. A Boolean
/// is kept as the kernel's Boolean attribute (an integer 0 or 1). Made for
/// double/PkDoubleAttribute, int/PkIntAttribute and bool/PkIntAttribute.
template <typename T, typename A>
void SetAttr(PkAttributeContainer* container, const TString& key, PkeAttributeType kind, T value);

// Typed setters and getters. A getter stores into its output only when the
// attribute is found with the expected kind and class, and answers whether
// it was; setters do nothing without a container.
void SetAttrReal(PkAttributeContainer* container, const TString& key, Real value);
Boolean GetAttrReal(const PkAttributeContainer* container, const TString& key, Real& value);
void SetAttrInteger(PkAttributeContainer* container, const TString& key, Integer value);
Boolean GetAttrInteger(const PkAttributeContainer* container, const TString& key, Integer& value);
void SetAttrBoolean(PkAttributeContainer* container, const TString& key, Boolean value);
/// True when found; the value is whether the stored number is not zero.
Boolean GetAttrBoolean(const PkAttributeContainer* container, const TString& key, Boolean& value);
void SetAttrStr(PkAttributeContainer* container, const TString& key, const TString& text);
Boolean GetAttrStr(const PkAttributeContainer* container, const TString& key, TString& text);

/// Colour of the body ("P7K_Attr.Color").
void SetAttrColor(PkAttributeContainer* container, Integer colour);
Boolean GetAttrColor(const PkAttributeContainer* container, Integer& colour);
/// Specification section of the body (not present 0, documentation 1,
/// assembly 5, detail 20, standard part 25).
void SetAttrTypeDet(PkAttributeContainer* container, Integer type);
Boolean GetAttrTypeDet(const PkAttributeContainer* container, Integer& type);
/// Detail number of the body ("ControlModel.cDetail").
void SetAttrDC(PkAttributeContainer* container, Integer detail);
Boolean GetAttrDC(const PkAttributeContainer* container, Integer& detail);
/// Detail number and suffix. The getter answers whether the detail number
/// was found; the suffix is read whenever present.
void SetAttrDC(PkAttributeContainer* container, Integer detail, Integer suffics);
Boolean GetAttrDC(const PkAttributeContainer* container, Integer& detail, Integer& suffics);
/// Position number of the body.
void SetAttrPosition(PkAttributeContainer* container, Integer position);
Boolean GetAttrPosition(const PkAttributeContainer* container, Integer& position);
/// Name of the detail.
void SetAttrName(PkAttributeContainer* container, const TString& name);
Boolean GetAttrName(const PkAttributeContainer* container, TString& name);
/// Name, marking (designation) and note: the name and the marking are written
/// only when not empty, the note always. The getter answers whether the name
/// was found; marking and note are read whenever present.
void SetAttrName(PkAttributeContainer* container, const TString& name, const TString& marking,
                 const TString& note);
Boolean GetAttrName(const PkAttributeContainer* container, TString& name, TString& marking, TString& note);

/// The body's colour and optical properties. Without a container: false and
/// nothing touched. Otherwise the six optical values first take their
/// defaults (ambient 0.8, diffuse 0.6, specularity 0.95, shininess 0.95,
/// transparency 1, emission 0.8), then every value present on the body
/// replaces its default. Answers whether the colour was present.
Boolean GetColor3D(const PkAttributeContainer* container, Integer& colour, Real& ambient, Real& diffuse,
                   Real& specularity, Real& shininess, Real& transparency, Real& emission);

/// Sets the body's colour (int) and the six optical values (double).
void SetColor3D(PkAttributeContainer* container, Integer colour, Real ambient, Real diffuse, Real specularity,
                Real shininess, Real transparency, Real emission);

/// The geometric attribute of the solid under the key; when there is none and
/// a geometry is given, a new one is made from a copy of the geometry and
/// added. Null for a null solid, or when there is none and no geometry.
PkGeomAttribute* GetSetGeomAttr(PkSolid* solid, const TString& key, const PkSpaceItem* geometry);

/// A named, typed value that writes itself to and reads itself from an
/// attribute container. Numbers are stored as kernel numbers, everything else
/// as kernel strings (streams and memory blocks in their TPseudoString text).
///
/// An owning attribute frees its value; a non-owning one refers to a value of
/// the caller's that must outlive it. Values given with the name are owned
/// copies; pointers, streams and memory blocks are referred to.
class TAttr
{
public:
  enum TypeAttr : Integer { taUndefined = 0, taInt = 1, taReal = 2, taStr = 3, taStream = 4, taMemory = 5 };

  /// Undefined, owning, no name, no value.
  TAttr() = default;
  TAttr(const TString& name, Integer value);
  TAttr(const TString& name, Real value);
  TAttr(const TString& name, const TString& value);
  TAttr(const TString& name, Integer* value);
  TAttr(const TString& name, Real* value);
  TAttr(const TString& name, TString* value);
  TAttr(const TString& name, TKmfData& stream);
  TAttr(const TString& name, TMemory& block);
  /// An owned copy of the other's number or text (see operator=).
  TAttr(const TAttr& other);
  ~TAttr();

  /// Makes a value for an owning attribute that holds none: a number 0, an
  /// empty text, or an empty memory stream. Undefined and memory types get none.
  void Allocate();
  /// Frees an owned value (a memory block is never freed); the attribute
  /// holds no value afterwards.
  void Free2();
  /// Takes another type; the old value is freed (a referred value is dropped).
  void SetType(TypeAttr type);
  /// Sets the type, makes a value when owning, and stores the value.
  void Let(Integer value);
  void Let(Real value);
  void Let(const TString& value);
  void Let(const TString& name, Integer value);
  void Let(const TString& name, Real value);
  void Let(const TString& name, const TString& value);
  /// Frees the value and empties the name.
  void Clear();
  /// True unless a non-empty text is held.
  Boolean Empty() const;
  /// Takes the other's type and name. Two non-owning attributes of one type
  /// copy the number or text into the variable referred to; otherwise this
  /// attribute gets an owned value of its own and the number or text is
  /// copied into it. Stream and memory contents are not copied.
  TAttr& operator=(const TAttr& other);

  /// Writes the value under Name. Nothing without a container or value, or
  /// for an undefined type.
  void Write(PkAttributeContainer* container) const;
  /// Reads the value stored under Name; answers whether it was found. Numbers
  /// and texts are reset first; a stream gets the stored bytes appended. A
  /// stored memory block of another size than the target shows "Error",
  /// leaves the target and answers false.
  Boolean Read(const PkAttributeContainer* container);

  Integer* AsInteger() const { return Type == taInt ? static_cast<Integer*>(Value) : nullptr; }
  Real* AsReal() const { return Type == taReal ? static_cast<Real*>(Value) : nullptr; }
  TString* AsStr() const { return Type == taStr ? static_cast<TString*>(Value) : nullptr; }
  TKmfData* AsStream() const { return Type == taStream ? static_cast<TKmfData*>(Value) : nullptr; }
  TMemory* AsMemory() const { return Type == taMemory ? static_cast<TMemory*>(Value) : nullptr; }

  TypeAttr Type = taUndefined;
  Boolean Owns = true;
  TString Name;
  /// The value, read by Type as an Integer, Real, TString, TKmfData or TMemory.
  void* Value = nullptr;

private:
  void CopyValue(const TAttr& other);
};

/// An array stored under one key as a single stream attribute holding the
/// array's raw stream form (toStream2).
template <typename T>
class TAttrArrayOf : public TArrayOf<T>
{
public:
  TAttrArrayOf(const TString& name, Integer size, Integer step) : TArrayOf<T>(size, step), NameAttr(name) {}
  ~TAttrArrayOf() override = default;

  /// Writes the array under NameAttr.
  void Write(PkAttributeContainer* container) const;
  /// Replaces the array by the one stored under NameAttr; false (array
  /// unchanged) when there is none.
  Boolean Read(const PkAttributeContainer* container);

  TString NameAttr;
};

/// One mark: a 3D dimension tied to a face of a solid being built.
struct TMarkerData {
  /// Index of the face in the solid's face list; -2 for every face.
  Integer IndexFace = -1;
  /// Index of the 3D dimension in the product's list of 3D dimensions.
  Integer IndexDim3D = -1;
  void Set(Integer face, Integer dim3D)
  {
    IndexFace = face;
    IndexDim3D = dim3D;
  }
};

/// The marks that tie 3D dimensions to faces of a solid being built.
class TMarker : public TArrayOf<TMarkerData>
{
public:
  TMarker() : TArrayOf<TMarkerData>(16, 16) {}
  ~TMarker() override = default;

  /// Empties the list, then adds the dimension of every mark on that face or
  /// on every face, each dimension once, in first-seen order.
  void GetAttrs(Integer face, TAttrArrayOf<int>& list) const;
  /// Renumbers the faces from the other end: i becomes count - 1 - i (marks
  /// on every face included).
  void ReverseIndexFace(Integer count);
  /// Writes each face's list of dimensions onto that face under
  /// aNameAttrDim; faces without marks get nothing.
  void Mark(PkSolid* solid) const;
};

/// Writes the solid (or null) as a 32-bit byte count followed by the kernel's object stream of it. A solid
/// the kernel's writer refuses goes in as null, marks the stream (Error) and shows "Error write PkTopologyItem*".
void toStream(TKmfData& stream, const PkSolid* solid);
/// Reads what toStream wrote: the solid becomes a new kernel object owned by
/// the caller, or null for a null or empty block. A count beyond the data or
/// a block the kernel refuses shows "Error read PkTopologyItem*", marks the
/// stream damaged and leaves the solid as it was.
void fromStream(TKmfData& stream, PkSolid*& solid);

template <typename T>
void TAttrArrayOf<T>::Write(PkAttributeContainer* container) const
{
  TKmfData stream;  // memory form, current version
  this->toStream2(stream);
  TAttr(NameAttr, stream).Write(container);
}

template <typename T>
Boolean TAttrArrayOf<T>::Read(const PkAttributeContainer* container)
{
  TKmfData stream;  // memory form, current version
  if (!TAttr(NameAttr, stream).Read(container))
    return false;
  this->fromStream2(stream);
  return true;
}

}  // namespace P7K
