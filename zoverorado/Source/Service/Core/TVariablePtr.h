// TVariablePtr: a typed pointer to a program value through which controls,
// in-view edit fields and dependences reach it; TIdVariable: an announced
// parameter (a TVariablePtr with an id, a name, a hint and a spare value).
#pragma once

#include "Service/Core/DString.h"

class TAdapter;
class TKmfData;

/// A typed pointer to a program value. Streams as a 32-bit kind and the value.
class TVariablePtr
{
public:
  enum TypeVarianble : Integer {
    pvEmpty = 0,
    pvReal = 1,
    pvRealMultiply = 2,  ///< a Real shown through a factor the property manager keeps
    pvInteger = 3,
    pvIntegerDelta = 4,  ///< an Integer shown with Delta
    pvStr = 5,
    pvBoolean = 6,
    pvPoint3D = 7,
    pvMtr3D = 8,  ///< a 4x4 transform
    pvAOfComEntity = 9,
    pvIModelObjectPtr = 10,
    pvIModelObjectPtrPlaneFace = 11,
    pvExpresionReal = 12,  ///< a Real that is the value of an expression
    pvAdapter = 13,
    pvCount = 14,
  };

  TVariablePtr() = default;
  TVariablePtr(TypeVarianble kind, void* data) : Type(kind), PData(data) {}
  explicit TVariablePtr(TAdapter& a) : Type(pvAdapter), PData(&a) {}

  void Set(Str& s)
  {
    Type = pvStr;
    PData = &s;
  }
  void Set(TAdapter& a)
  {
    Type = pvAdapter;
    PData = &a;
  }
  /// Any kind, for the values of the higher layers (points, transforms, host objects).
  void Set(TypeVarianble kind, void* data)
  {
    Type = kind;
    PData = data;
  }

  void* Ptr() const { return PData; }
  Real* PDataReal() const { return static_cast<Real*>(PData); }
  Integer* PDataInteger() const { return static_cast<Integer*>(PData); }
  Boolean* PDataBoolean() const { return static_cast<Boolean*>(PData); }
  Str* PDataStr() const { return static_cast<Str*>(PData); }
  TAdapter* PAdapter() const { return static_cast<TAdapter*>(PData); }

  /// Sets a pvInteger value from the text read as an integer, or a pvReal
  /// value from the text read as a real. False, with nothing changed, for
  /// other kinds, no bound value, or a value equal to the present one. After
  /// a change the value is marked edited, the running process refreshes its
  /// controls on the address and redraws its phantom.
  Boolean Let(const Str& text);
  /// pvReal with two decimals right-aligned to 7 characters, pvInteger as a
  /// decimal integer, pvStr the string, pvBoolean "true"/"false"; else empty.
  Str GetText() const;

  /// The kind, then the value: 8 bytes for pvReal, 4 for pvInteger, the
  /// string's form for pvStr, the adapter's form for pvAdapter, nothing for
  /// other kinds. A variable without a value writes its kind's size in zeros
  /// (pvEmpty for an unbound adapter, whose form is unknown).
  void toStream(TKmfData& S) const;
  /// Reads a record into the bound value. A record whose stored kind differs
  /// from this variable's kind, or a variable without a value, skips the
  /// stored kind's bytes and changes nothing; a stored kind whose length
  /// cannot be known marks the stream damaged.
  void fromStream(TKmfData& S);
  /// Reads a record and drops it.
  void SkipRecord(TKmfData& S) const;

  TypeVarianble Type = pvEmpty;
  void* PData = nullptr;
  Integer Delta = 0;

private:
  /// Skips the value of a record of the given stored kind; false when its length cannot be known.
  Boolean SkipValue(TKmfData& S, Integer storedKind) const;
};

/// An announced parameter (Id > 0), an expression (Id -1, its data pointer at
/// its own Value) or a named variable (Id 0).
class TIdVariable : public TVariablePtr
{
public:
  TIdVariable() = default;

  /// A pvReal bound to r, named name.
  void Set(Real& r, const Str& name)
  {
    TVariablePtr::Set(pvReal, &r);
    Comment = name;
  }
  void Set(TypeVarianble kind, void* data, Integer id)
  {
    TVariablePtr::Set(kind, data);
    Id = id;
  }
  /// An expression: Comment the text, Value the value, the data pointer at
  /// the own Value, Id -1; the kind stays.
  void SetExp(Real value, const Str& text)
  {
    Comment = text;
    Value = value;
    PData = &Value;
    Id = -1;
  }
  /// Comment when Value >= 0, otherwise "-(" Comment ")".
  Str GetDim() const;

  /// The TVariablePtr record, then Id, Comment and Hint.
  void toStream(TKmfData& S) const;
  /// Reads Id, Comment and Hint only from streams of version 86 on.
  void fromStream(TKmfData& S);

  Integer Id = 0;
  Str Comment;
  Str Hint;
  Real Value = 0;
};
