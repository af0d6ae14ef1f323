// Private to the die's parts: reading a part's record in the die document
// whole or not at all.
#pragma once

#include <functional>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Core/TAdapter.h"
#include "Service/Core/Types.h"

/// Collects the values of one record and gives them to their fields only
/// when every value arrived in full. Values are raw little-endian blocks of
/// the field's size; a Boolean is one byte (any non-zero byte is true), a
/// choice list its item index as a 32-bit integer.
class TWholeRecord
{
public:
  explicit TWholeRecord(TKmfData& S) : S(S) {}

  /// Reads the field's value when Stored (the stream's version carries it);
  /// otherwise the field is left out of the record.
  template <typename T>
  TWholeRecord& Read(T& Field, Boolean Stored = true)
  {
    T v{};
    if (Stored && Block(v))
      Assign.push_back([&Field, v] { Field = v; });
    return *this;
  }
  TWholeRecord& Read(Boolean& Field, Boolean Stored = true)
  {
    Byte b = 0;
    if (Stored && Block(b))
      Assign.push_back([&Field, b] { Field = b != 0; });
    return *this;
  }
  TWholeRecord& Read(TEnum& Field, Boolean Stored = true)
  {
    int v = 0;
    if (Stored && Block(v))
      Assign.push_back([&Field, v] { Field = v; });
    return *this;
  }

  /// Gives the fields the values read and answers true; a record cut short
  /// or a damaged stream changes no field and leaves the stream's error
  /// flag raised.
  Boolean Commit()
  {
    if (!Whole || S.Error()) {
      S.SetError();
      return false;
    }
    for (const auto& a : Assign)
      a();
    return true;
  }

private:
  /// One raw block; false once any block of the record came short.
  template <typename T>
  Boolean Block(T& v)
  {
    if (Whole)
      Whole = S.BlockRead(reinterpret_cast<Byte*>(&v), sizeof v) == sizeof v;
    return Whole;
  }

  TKmfData& S;
  Boolean Whole = true;
  std::vector<std::function<void()>> Assign;
};
