// Faces and page doubles the technological base and insert tests share.
#pragma once

#include "Service/mbInsert/TechnologicalBase.h"

#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace inserttest {

using p7kmath::Held;

/// A prism standing on z = z0 of height h whose top face is the base's face.
struct TFacedPrism {
  Held<PkSolid> Body;
  const PkFace* Top = nullptr;
  TFacedPrism(PkSolid* body, double top) : Body(body) { Top = Body ? p7kmath::FaceAtZ(*Body, top) : nullptr; }
};

/// A 40 x 20 rectangle centred at (cx, cy), turned by deg about its centre,
/// as the top face (z = 1) of a prism.
inline TFacedPrism TurnedRectangle(double cx, double cy, double deg)
{
  const double a = deg * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  auto at = [&](double x, double y) { return PkCartPoint(cx + x * c - y * s, cy + x * s + y * c); };
  return TFacedPrism(p7kmath::Prism(pktest::Polygon({at(-20, -10), at(20, -10), at(20, 10), at(-20, 10)}), 0, 1), 1);
}

/// A disc of radius r about (cx, cy) as the top face (z = top) of a cylinder 1 high.
inline TFacedPrism Disc(double cx, double cy, double r, double top)
{
  return TFacedPrism(p7kmath::Cylinder(cx, cy, r, top - 1, 1), top);
}

/// A base recognised from one face.
inline void Recognise(TTechnologicalBase& B, const PkFace* F)
{
  B.AEntity.Add(F);
  B.EvaluatePrimitivs();
}

/// Records the edits added and the visibility set per edit name.
class TPageDouble : public TEditValuePage
{
public:
  struct TEdit {
    std::string Name, Hint;
    Real* Value;
    Boolean ReadOnly;
  };
  std::vector<TEdit> Edits;
  std::map<std::string, Boolean> Visible;

  void AddEditValue(const TString& Name, const TString& Hint, Real& Value, Boolean ReadOnly) override
  {
    Edits.push_back({Name.toUtf8(), Hint.toUtf8(), &Value, ReadOnly});
  }
  void SetVisible(const Real& Value, Boolean Shown) override
  {
    for (const TEdit& e : Edits)
      if (e.Value == &Value)
        Visible[e.Name] = Shown;
  }
};

}  // namespace inserttest
