// Records in plain bytes, as the worker processes of the die's build and
// the process they were forked from hand them to each other.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"
#include "Service/Mathemat3d/Mathemat3d.h"

namespace ControlModelDie {

/// Plain values appended as their bytes, texts and byte lists after their
/// lengths, into Data.
class TBytesOut
{
public:
  template <typename T>
  void Put(const T& v)
  {
    static_assert(std::is_trivially_copyable_v<T>);
    Data.append(reinterpret_cast<const char*>(&v), sizeof(T));
  }
  void PutText(const Str& s)
  {
    const std::string u = s.toUtf8();
    Put(static_cast<std::uint32_t>(u.size()));
    Data.append(u);
  }
  void PutBytes(const std::vector<std::uint8_t>& b)
  {
    Put(static_cast<std::uint64_t>(b.size()));
    Data.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  void PutPoint(const TPoint3D& p)
  {
    Put(p.x);
    Put(p.y);
    Put(p.z);
  }
  std::string Data;
};

/// Reads what TBytesOut wrote; a read past the end throws.
class TBytesIn
{
public:
  TBytesIn(const char* p, std::size_t n) : At(p), End(p + n) {}
  template <typename T>
  T Get()
  {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, Take(sizeof(T)), sizeof(T));
    return v;
  }
  Str GetText()
  {
    const auto n = Get<std::uint32_t>();
    const char* p = Take(n);
    return Str(std::string(p, n).c_str());
  }
  std::vector<std::uint8_t> GetBytes()
  {
    const auto n = Get<std::uint64_t>();
    const auto* p = reinterpret_cast<const std::uint8_t*>(Take(static_cast<std::size_t>(n)));
    return std::vector<std::uint8_t>(p, p + n);
  }
  TPoint3D GetPoint()
  {
    TPoint3D p;
    p.x = Get<Real>();
    p.y = Get<Real>();
    p.z = Get<Real>();
    return p;
  }
  Integer Count()
  {
    const auto n = Get<std::uint32_t>();
    if (n > End - At)
      throw std::runtime_error("a count beyond the record");
    return static_cast<Integer>(n);
  }

private:
  const char* Take(std::size_t n)
  {
    if (n > static_cast<std::size_t>(End - At))
      throw std::runtime_error("a record cut short");
    const char* p = At;
    At += n;
    return p;
  }
  const char* At;
  const char* End;
};

}  // namespace ControlModelDie
