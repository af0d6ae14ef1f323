// Sections of a road's die read back from its STEP: the die plate's
// opening at given heights and the windows of the plates under it, found by
// classifying points against the bodies.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"
#include "platform/p7k/PkStepAssembly.h"
#include "platform/p7k/PkTopology.h"

namespace diesections {

/// A body of the die with its product name ("M3-02 Матрица") and its box.
struct Part {
  std::string Product;
  std::unique_ptr<PkSolid> Body;
  PkCube Box;

  bool Named(const std::string& Name) const
  {
    const std::size_t space = Product.find(' ');
    return space != std::string::npos && Product.substr(space + 1) == Name;
  }
};

/// The bodies of a die STEP with their products; empty when it cannot be read.
inline std::vector<Part> ReadDie(const std::string& Step)
{
  std::vector<std::string> names;
  RPArray<PkSolid> bodies;
  std::vector<Part> parts;
  if (PkReadStepProductNames(Step.c_str(), names) != rt_Success || PkReadStepFile(Step.c_str(), bodies) != rt_Success ||
      names.size() != bodies.Count() + 1) {
    for (PkSolid* s : bodies) delete s;
    return parts;
  }
  for (std::size_t i = 0; i < bodies.Count(); ++i) {
    Part p;
    p.Product = names[i + 1];
    p.Body.reset(bodies[i]);
    p.Body->GetGabarit(p.Box);
    parts.push_back(std::move(p));
  }
  return parts;
}

inline bool Inside(const PkSolid& S, double x, double y, double z)
{
  return ClassifyPoint(S, PkCartPoint3D(x, y, z)) != pl_Outside;
}

/// How far from (x, y) along the direction (dx, dy), at height z, the body
/// begins: the distance to the wall of the opening that (x, y) lies in,
/// within 1e-3. A point costs the kernel a classification, so the wall is
/// looked for from Guess in steps that double, then halved down to it. 0
/// when (x, y) lies in the body or no wall lies within Reach.
inline double Wall(const PkSolid& S, double x, double y, double z, double dx, double dy, double Guess,
                   double Reach = 200)
{
  const auto at = [&](double r) { return Inside(S, x + r * dx, y + r * dy, z); };
  if (at(0))
    return 0;
  double out = std::max(0.0, Guess), in = out, step = 0.5;
  if (at(out)) {
    while (out > 0 && at(out)) {
      in = out;
      out = std::max(0.0, out - step);
      step *= 2;
    }
  } else {
    // Outwards by a millimetre at most, not to step over the material
    // between two openings.
    for (in = out + step; !at(in); in += step) {
      out = in;
      step = std::min(2 * step, 1.0);
      if (in > Reach)
        return 0;
    }
  }
  while (in - out > 1e-3) {
    const double m = (in + out) / 2;
    (at(m) ? in : out) = m;
  }
  return (in + out) / 2;
}

/// A body's highest planar face whose normal is +Z; null without one.
inline const PkFace* HighestUpwardFace(const PkSolid& S)
{
  const PkFace* top = nullptr;
  double z = -1e300;
  for (std::size_t i = 0; i < S.GetFacesCount(); ++i) {
    const PkFace* f = S.GetFace(i);
    PkPlacement3D place;
    PkCube box;
    f->GetGabarit(box);
    if (f->IsPlanar(1e-8) && f->GetPlanePlacement(place) && place.GetAxisZ().z > 1 - 1e-9 && box.pmax.z > z) {
      top = f;
      z = box.pmax.z;
    }
  }
  return top;
}

/// The plan box of the largest hole through a body's highest upward planar
/// face: xmin, ymin, xmax, ymax of its edges' points; all 0 without one.
inline std::vector<double> TopOpening(const PkSolid& S)
{
  const PkFace* top = HighestUpwardFace(S);
  std::vector<double> best(4, 0.0);
  double bestArea = 0;
  for (std::size_t i = 0; top && i < top->GetLoopsCount(); ++i) {
    const PkLoop* loop = top->GetLoop(i);
    if (loop->IsOuter())
      continue;
    std::vector<double> b = {1e300, 1e300, -1e300, -1e300};
    for (std::size_t k = 0; k < loop->GetEdgesCount(); ++k) {
      const PkCurveEdge* e = loop->GetOrientedEdge(k)->GetCurveEdge();
      for (int s = 0; s <= 64; ++s) {
        PkCartPoint3D p;
        e->Point(e->GetTMin() + s * (e->GetTMax() - e->GetTMin()) / 64, p);
        b[0] = std::min(b[0], p.x), b[1] = std::min(b[1], p.y);
        b[2] = std::max(b[2], p.x), b[3] = std::max(b[3], p.y);
      }
    }
    const double area = (b[2] - b[0]) * (b[3] - b[1]);
    if (area > bestArea)
      best = b, bestArea = area;
  }
  return best;
}

/// Every body of the die but the strip (which the layout runs past the die
/// set along the feed) stands on or above the lower base's bottom face, no
/// higher than the die set's top (the upper base's, the shank's where it
/// has one) and, in plan, at least partly over the lower base or the guide
/// rails (which carry the chute in front of the base): no body is left
/// where it was made.
inline void CheckBodiesWithinTheDieSet(const std::vector<Part>& Die)
{
  const auto base = std::find_if(Die.begin(), Die.end(), [](const Part& p) { return p.Named("Основание нижнее"); });
  ASSERT_NE(base, Die.end());
  double top = -1e300;
  for (const Part& p : Die)
    if (p.Named("Основание верхнее") || p.Named("Хвостовик"))
      top = std::max(top, p.Box.pmax.z);
  ASSERT_GT(top, base->Box.pmax.z);
  PkCube B = base->Box;
  for (const Part& p : Die)
    if (p.Named("Планка направляющая левая") || p.Named("Планка направляющая правая")) {
      B.pmin.x = std::min(B.pmin.x, p.Box.pmin.x), B.pmin.y = std::min(B.pmin.y, p.Box.pmin.y);
      B.pmax.x = std::max(B.pmax.x, p.Box.pmax.x), B.pmax.y = std::max(B.pmax.y, p.Box.pmax.y);
    }
  for (const Part& p : Die) {
    if (p.Product.rfind("Модель полосы", 0) == 0)
      continue;
    const PkCube& b = p.Box;
    EXPECT_GE(b.pmin.z, B.pmin.z - 1e-6) << p.Product;
    EXPECT_LE(b.pmax.z, top + 1e-6) << p.Product;
    EXPECT_TRUE(b.pmin.x < B.pmax.x && b.pmax.x > B.pmin.x && b.pmin.y < B.pmax.y && b.pmax.y > B.pmin.y)
        << p.Product << ": " << b.pmin.x << " " << b.pmin.y << " " << b.pmax.x << " " << b.pmax.y;
  }
}

/// Every body of the die is a valid solid, and no two of them have volume
/// in common (a pair whose boxes overlap is intersected).
inline void CheckBodiesApart(const std::vector<Part>& Die)
{
  const auto apart = [](const PkCube& a, const PkCube& b) {
    return a.pmax.x <= b.pmin.x || b.pmax.x <= a.pmin.x || a.pmax.y <= b.pmin.y || b.pmax.y <= a.pmin.y ||
           a.pmax.z <= b.pmin.z || b.pmax.z <= a.pmin.z;
  };
  for (std::size_t i = 0; i < Die.size(); ++i) {
    EXPECT_TRUE(IsSolidValid(*Die[i].Body)) << Die[i].Product;
    for (std::size_t j = i + 1; j < Die.size(); ++j) {
      if (apart(Die[i].Box, Die[j].Box))
        continue;
      PArray<PkShellsIntersectionData> common;
      EXPECT_FALSE(
          IsSolidsIntersection(*Die[i].Body, PkMatrix3D(), *Die[j].Body, PkMatrix3D(), false, false, true, common))
          << Die[i].Product << " and " << Die[j].Product;
    }
  }
}

/// Whether two bodies of the die are meant to share volume: a pin in its
/// hole, a screw in its thread (standard parts, named by their size, in
/// the plates and bases they hold), a pillar in its bush or in the lower
/// base it is pressed into. Nothing else is: a pilot in the bore of its
/// punch is a fit only where the two share no volume.
inline bool IntendedFit(const Part& A, const Part& B)
{
  const auto is = [](const Part& p, const char* Prefix) { return p.Product.rfind(Prefix, 0) == 0; };
  const auto plate = [](const Part& p) {
    for (const char* n : {"Основание нижнее", "Основание верхнее", "Матрица", "Планка направляющая левая",
                          "Планка направляющая правая", "Пуансонодержатель верхний", "Пуансонодержатель нижний",
                          "Плитка верхняя", "Плитка нижняя", "Прижим жесткий", "Лоток"})
      if (p.Named(n))
        return true;
    return false;
  };
  const auto one = [&](const Part& a, const Part& b) {
    return ((is(a, "Штифт") || is(a, "Винт")) && plate(b)) ||
           (a.Named("Колонка") && (b.Named("Втулка") || b.Named("Основание нижнее")));
  };
  return one(A, B) || one(B, A);
}

/// Two bodies of the die that share volume though they are no intended fit.
struct Clash {
  const Part* A;
  const Part* B;
  double Volume;  ///< the volume they share, mm3
  PkCube Where;   ///< the box of the volume they share (empty when none is solid)

  std::string Text() const
  {
    char figure[192];
    if (Where.IsEmpty())
      std::snprintf(figure, sizeof figure, ": %.2f mm3", Volume);
    else
      std::snprintf(figure, sizeof figure, ": %.2f mm3 in x %.3f..%.3f y %.3f..%.3f z %.3f..%.3f", Volume,
                    Where.pmin.x, Where.pmax.x, Where.pmin.y, Where.pmax.y, Where.pmin.z, Where.pmax.z);
    return A->Product + " x " + B->Product + figure;
  }
};

/// The pairs of the die's bodies that share volume though they are no
/// intended fit; only pairs whose boxes overlap are intersected. A pair the
/// kernel cannot intersect is listed too.
inline std::vector<Clash> Clashes(const std::vector<Part>& Die)
{
  std::vector<Clash> r;
  for (std::size_t i = 0; i < Die.size(); ++i)
    for (std::size_t j = i + 1; j < Die.size(); ++j) {
      const PkCube &a = Die[i].Box, &b = Die[j].Box;
      if (a.pmax.x <= b.pmin.x || b.pmax.x <= a.pmin.x || a.pmax.y <= b.pmin.y || b.pmax.y <= a.pmin.y ||
          a.pmax.z <= b.pmin.z || b.pmax.z <= a.pmin.z || IntendedFit(Die[i], Die[j]))
        continue;
      PArray<PkShellsIntersectionData> common;
      if (!IsSolidsIntersection(*Die[i].Body, PkMatrix3D(), *Die[j].Body, PkMatrix3D(), false, false, false, common))
        continue;
      double volume = 0;
      PkCube where;
      for (std::size_t k = 0; k < common.Count(); ++k)
        if (common[k]->IsSolid()) {
          volume += CalculateVolume(*common[k]->GetSolid());
          PkCube box;
          common[k]->GetSolid()->GetGabarit(box);
          where |= box;
        }
      r.push_back(Clash{&Die[i], &Die[j], volume, where});
    }
  return r;
}

/// The pilots of the blanking punch of a die the sheet road made: of the
/// cutting punches ("Вырубной пуансон"), the blanking punch is the one of
/// the largest plan; its pilots ("Ловитель") those whose axes stand within
/// its plan (a pilot's collar may be wider than the punch's shank). Each
/// shares no volume with it (it passes through its bore, its collar seated
/// in its counterbore), and its cylinder, its end less the lead-in LeadIn,
/// stands below the punch's face by the sheet's thickness t at least. The
/// number of pilots found.
inline std::size_t CheckPilotsLeadTheBlankingPunch(const std::vector<Part>& Die, double t, double LeadIn = 5)
{
  const auto plan = [](const PkCube& b) { return (b.pmax.x - b.pmin.x) * (b.pmax.y - b.pmin.y); };
  const Part* blanking = nullptr;
  for (const Part& p : Die)
    if (p.Named("Вырубной пуансон") && (!blanking || plan(p.Box) > plan(blanking->Box)))
      blanking = &p;
  if (!blanking)
    return 0;
  std::size_t pilots = 0;
  const PkCube& B = blanking->Box;
  for (const Part& p : Die) {
    const double x = (p.Box.pmin.x + p.Box.pmax.x) / 2, y = (p.Box.pmin.y + p.Box.pmax.y) / 2;
    if (!p.Named("Ловитель") || x < B.pmin.x || x > B.pmax.x || y < B.pmin.y || y > B.pmax.y)
      continue;
    ++pilots;
    PArray<PkShellsIntersectionData> common;
    EXPECT_FALSE(IsSolidsIntersection(*blanking->Body, PkMatrix3D(), *p.Body, PkMatrix3D(), false, false, true, common))
        << p.Product << " shares volume with " << blanking->Product;
    EXPECT_GE(B.pmin.z - (p.Box.pmin.z + LeadIn), t - 1e-3) << p.Product << " is not proud of " << blanking->Product;
  }
  return pilots;
}

}  // namespace diesections
