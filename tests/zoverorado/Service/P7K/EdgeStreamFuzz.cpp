// Fuzz target: random bytes as a stored record holding edge lists, bounded
// edge lists and face sets in their stream forms. Damaged blocks must be
// refused, never crash or leak, and what is read must be safe to work on.
#include "Service/P7K/drP7Kmath.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  TKmfData s;
  s.BlockWrite(data, static_cast<UInteger>(size));
  for (int step = 0; step < 8 && !s.Error() && s.BytesLeft() > 0; ++step) {
    P7K::TAOfEdge edges;
    edges.fromStream(s);
    P7K::TAOfFace faces;
    faces.fromStream(s);
    P7K::TAOfBoundedEdge bounded;
    bounded.fromStream(s);
    if (s.Error())
      break;
    bounded.SortEdges(0, nullptr);
    bounded.MakePrimitivs();
    bounded.MakeSPrimitivs();
    RPArray<PkCurveEdge> chain;
    bounded.to(0, chain);
    P7K::TAOfEdge boundary;
    boundary.InitBoundary(faces, false);
  }
  return 0;
}
