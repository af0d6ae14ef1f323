// The body a part file left on the kernel modeler.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Service/P7K/drModelerP7K.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

/// The last body built on K, tested valid, with its box in Box; null (and a
/// failure) when there is none.
inline PkSolid* ValidBody(P7K::TModelerP7K& K, PkCube& Box)
{
  PkSolid* body = K.getLastSolid();
  if (!body) {
    ADD_FAILURE() << "no body";
    return nullptr;
  }
  EXPECT_TRUE(IsSolidValid(*body));
  body->GetGabarit(Box);
  return body;
}

/// The boxes of the body's planar faces that lie in a plane across the
/// axis (Axis 0: x = constant, 1: y = constant).
inline std::vector<PkCube> FlatFaces(const PkSolid& Body, int Axis)
{
  std::vector<PkCube> r;
  for (std::size_t i = 0; i < Body.GetFacesCount(); ++i) {
    const PkFace& f = *Body.GetFace(i);
    PkCube b;
    f.GetGabarit(b);
    const double extent = Axis == 0 ? b.pmax.x - b.pmin.x : b.pmax.y - b.pmin.y;
    if (f.IsPlanar() && extent < 1e-6)
      r.push_back(b);
  }
  return r;
}
