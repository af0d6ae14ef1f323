// TAdapter: a program value bound to an ordered list of item texts, shown as
// a list control; its forms TEnum (the position of the chosen item), TEnumStr
// (the chosen text) and TEnumI2 (an integer value per item).
#pragma once

#include <initializer_list>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"

class TKmfData;

/// A value bound to an ordered list of item texts. The text list's own
/// current index is the adapter's current position (-1 for none). A text read
/// at a position outside the list is empty. The item "*" chooses nothing.
///
/// Ownership: a value or text list the adapter created (OwnerPtr, OwnerADef)
/// is deleted with it; one handed over stays the caller's and must outlive
/// the adapter.
class TAdapter
{
public:
  enum Type : Integer { pvEmpty = 0, pvReal = 1, pvInteger = 2, pvEnumInteger = 3, pvStr = 4 };

  /// The item text that specifies nothing: "*".
  static const Str strNotSpecified;

  /// Stores the fields; with a value, the current position becomes the
  /// integer itself (pvInteger, pvEnumInteger) or the first text equal to the
  /// string (pvStr, -1 when none).
  TAdapter(const Str& name, Type type, void* value, Boolean ownsValue, TArrayOf<TString>* texts, Boolean ownsTexts,
           void* values = nullptr);
  TAdapter(const TAdapter&) = delete;
  TAdapter& operator=(const TAdapter&) = delete;
  virtual ~TAdapter();

  const Str& GetName() const { return Name; }
  /// The number of texts.
  Integer Count() const { return ADef ? ADef->Count : 0; }
  /// The text at a position (empty outside the list).
  const Str& operator[](Integer position) const;
  /// The position of the first text equal to t; -1 when none.
  Integer Index(const Str& t) const;
  operator TArrayOf<TString>&() { return *ADef; }
  /// Binds another value (the pointer only; position and ownership stay).
  void SetLink(void* value) { Ptr = value; }

  /// The text at the current position, or at 0 when there is none.
  const Str& Text() const;
  operator const Str&() const { return Text(); }
  /// A current position whose text is not "*".
  Boolean IsSpecified() const;
  /// The position that shows the current value (0 when none matches); it
  /// also becomes the current position.
  Integer GetCurrent();
  /// The current position (-1 for none).
  Integer Position() const { return ADef ? ADef->Current : -1; }

  /// Chooses the first item equal to t (the first item when none is) and applies it.
  virtual void Set(const Str& t);
  /// Applies the item at the current position to the value (the caller has
  /// made the current position equal to position first).
  virtual void SetI(Integer position);
  /// The bare value: 4 bytes for an integer, 8 for a real, the string's
  /// stream form for a string, nothing for pvEmpty. Without a bound value a
  /// zero value of the kind is written (and a message shown), so that the
  /// records after it stay in place.
  virtual void toStream(TKmfData& S) const;
  /// Reads the bare value into the bound value; the current position is not
  /// moved, and a value cut short by the end of the data is not applied.
  /// Without a bound value the kind's bytes are read and dropped (and a
  /// message shown).
  virtual void fromStream(TKmfData& S);

  Type Kind() const { return typ; }
  void* GetPtr() const { return Ptr; }
  Integer* PInt() const { return static_cast<Integer*>(Ptr); }
  Real* PReal() const { return static_cast<Real*>(Ptr); }
  Str* PStr() const { return static_cast<Str*>(Ptr); }
  TArrayOf<int>* pAInt() const { return static_cast<TArrayOf<int>*>(pA); }
  TArrayOf<double>* pAReal() const { return static_cast<TArrayOf<double>*>(pA); }

protected:
  /// Sets the current position (when there is a text list). A list already
  /// at the position is not written: copies of an adapter bound to one list
  /// are made side by side in the die's parallel build, and each copy sets
  /// the position its value already gives.
  void SetPosition(Integer position)
  {
    if (ADef && ADef->Current != position)
      ADef->Current = position;
  }
  /// The current position from the bound value, as the constructor sets it.
  void PositionFromValue();

  const Type typ;
  Str Name;
  void* Ptr = nullptr;
  Boolean OwnerPtr = false;
  TArrayOf<TString>* ADef = nullptr;
  Boolean OwnerADef = false;
  void* pA = nullptr;
};

TKmfData& operator<<(TKmfData& S, const TAdapter& A);
TKmfData& operator>>(TKmfData& S, TAdapter& A);

/// An adapter whose value type and kind are fixed.
template <typename T, TAdapter::Type kind>
class TAdapterOf : public TAdapter
{
public:
  /// Its own value (T()) and its own empty text list (size 128, step 128).
  explicit TAdapterOf(const Str& name)
    : TAdapter(name, kind, new T(), true, new TArrayOf<TString>(128, 128), true)
  {
  }
  /// Its own value and its own list of the texts (step 32); the current
  /// position becomes the value.
  TAdapterOf(const Str& name, const T& value, std::initializer_list<TString> texts)
    : TAdapter(name, kind, new T(value), true, MakeTexts(texts), true)
  {
    PositionFromValue();
  }
  /// Binds an existing value and text list.
  TAdapterOf(const Str& name, T* value, Boolean ownsValue, TArrayOf<TString>* texts, Boolean ownsTexts)
    : TAdapter(name, kind, value, ownsValue, texts, ownsTexts)
  {
  }
  /// Binds the same value, text list and value list, owning none of them.
  TAdapterOf(const TAdapterOf& a) : TAdapter(a.Name, kind, a.Ptr, false, a.ADef, false, a.pA) {}

  /// The bound value (a value must be bound).
  operator T&() { return *static_cast<T*>(Ptr); }
  operator const T&() const { return *static_cast<const T*>(Ptr); }
  T& Value() { return *static_cast<T*>(Ptr); }
  const T& Value() const { return *static_cast<const T*>(Ptr); }
  /// Writes through the value pointer when one is bound; the position stays.
  TAdapterOf& operator=(const T& v)
  {
    if (Ptr)
      *static_cast<T*>(Ptr) = v;
    return *this;
  }
  /// The bound value equals v.
  Boolean Is(const T& v) const { return Ptr && *static_cast<const T*>(Ptr) == v; }

private:
  static TArrayOf<TString>* MakeTexts(std::initializer_list<TString> texts)
  {
    auto* a = new TArrayOf<TString>(static_cast<Integer>(texts.size()), 32);
    for (const TString& t : texts)
      a->Add(t);
    return a;
  }
};

/// A choice list whose value is the position of the chosen item.
using TEnum = TAdapterOf<int, TAdapter::pvEnumInteger>;
/// A choice list whose value is the chosen text.
using TEnumStr = TAdapterOf<TString, TAdapter::pvStr>;

/// A choice list over a caller's integer with a value per item: choosing item
/// i sets the integer to R[i]. The command that uses it fills Name and R.
class TEnumI2 : public TAdapter
{
public:
  TEnumI2(const Str& name, Integer& value);
  /// The integer becomes R at the current position (nothing for "*" or none).
  void SetI(Integer position) override;
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  /// The item texts (the base's text list); this hides the base's caption,
  /// which GetName gives.
  TArrayOf<TString> Name;
  /// The value of each item.
  TArrayOf<int> R;
};
