// Private to the space geometry sources: one Real to and from the binary
// stream as one 8-byte block, in memory (little-endian) order.
#pragma once

#include "Service/Core/KmfData.h"

namespace Mathemat3dStream {

inline void Put(TKmfData& S, const Real& v)
{
  S.BlockWrite(reinterpret_cast<const Byte*>(&v), sizeof(Real));
}

inline void Get(TKmfData& S, Real& v)
{
  S.BlockRead(reinterpret_cast<Byte*>(&v), sizeof(Real));
}

}  // namespace Mathemat3dStream
