// A bend developed into a flat body of the sheet's thickness: one side of the
// bend is developed as a sheet, then thickened into the metal.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

constexpr Real Eps = 2e-6;

/// The normal of the face's surface at the middle of its parameters.
PkVector3D SurfaceNormal(const PkFace& Face)
{
  const PkSurface& s = Face.GetSurface();
  PkVector3D n;
  s.Normal(0.5 * (s.GetUMin() + s.GetUMax()), 0.5 * (s.GetVMin() + s.GetVMax()), n);
  n.Normalize();
  return n;
}

/// The direction into the metal of a planar face copied from the body:
/// against its outward normal (its orientation flag says how its outward
/// normal runs to its surface's; the flat patches carry none). False for
/// other faces.
Boolean CopiedIntoMetal(const PkFace& Face, PkVector3D& Into)
{
  Integer same = 0;
  if (!Face.IsPlanar(1e-8) || !P7K::GetAttrInteger(&Face, P7K::aFaceNormal, same))
    return false;
  Into = SurfaceNormal(Face);
  if (same)
    Into.Invert();
  return true;
}

/// The direction from a face of the developed sheet into the metal, told
/// by the planar face copied from the body whose plane is most nearly
/// parallel to it (a flat patch lies in the plane of the part it
/// continues, while an upright flange beside it tells nothing of its side).
/// False when no face tells.
Boolean IntoMetal(const PkSolid& Sheet, const PkFace& Face, PkVector3D& Into)
{
  const PkVector3D n = SurfaceNormal(Face);
  Real best = -1;
  for (std::size_t i = 0; i < Sheet.GetFacesCount(); ++i) {
    PkVector3D into;
    const PkFace* f = Sheet.GetFace(i);
    if (!f || !CopiedIntoMetal(*f, into))
      continue;
    const Real parallel = std::fabs(into * n);
    if (parallel > best + 1e-12) {
      best = parallel;
      Into = into;
    }
  }
  return best >= 0;
}

/// Two zones about one axis line, whatever their radii.
Boolean Coaxial(const TCylinder& A, const TCylinder& B)
{
  const TVector3D& a = A.AxleZ;
  const TVector3D& b = B.AxleZ;
  const TVector3D cross(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  if (std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z) > 1e-6)
    return false;
  const TVector3D d(B.Origin.x - A.Origin.x, B.Origin.y - A.Origin.y, B.Origin.z - A.Origin.z);
  const Real along = d.x * a.x + d.y * a.y + d.z * a.z;
  const TVector3D off(d.x - along * a.x, d.y - along * a.y, d.z - along * a.z);
  return std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z) <= 1e-4;
}

}  // namespace

PkSolid* TPkSheetDetailAnalyzer::CreateUnBendBody(PkSolid* Solid, const RPArray<const PkFace>& ABend,
                                                  Real KNeutralLayer, Real FAngle, Boolean FixedPart)
{
  UnBendFault = nullptr;
  if (!M || !Solid) {
    UnBendFault = UnBendNoBody;
    return nullptr;
  }
  PkSolid* side = nullptr;  // one side of a closed body, as the analysis copies it
  RPArray<const PkFace> bend(10);
  if (Solid->IsClosed()) {
    TPkSheetDetailAnalyzer sides;
    sides.Version = Version;
    sides.NameAttr_Step = NameAttr_Step;
    sides.NameAttr_TSColor = NameAttr_TSColor;
    if (!sides.LoadGeometry(Solid, false)) {
      UnBendFault = UnBendNoBody;
      return nullptr;
    }
    // The bend: the first picked face of the body that is a cylinder.
    Integer first = -1;
    TCylinder axis;
    for (std::size_t i = 0; i < ABend.Count() && first == -1; ++i)
      if (ABend[i] && sides.IndexSurface(ABend[i], first) && !axis.Init(sides.aDSurface[first].Face))
        first = -1;
    if (first == -1) {
      UnBendFault = UnBendNoBendFace;
      return nullptr;
    }
    // The sides are told apart from the picked face: its side is the upper
    // one, the faces met across sharp edges are rims, and the rest is the
    // other side. The part's own separation starts from its face nearest
    // +Z, which on a developed body with an upright flange may be the
    // flange's end.
    for (Integer i = 0; i < sides.aDSurface.Count; ++i)
      sides.aDSurface[i].UTyp = Unknown;
    sides.SeparateSurface(first);
    for (Integer i = 0; i < sides.aDSurface.Count; ++i)
      if (sides.aDSurface[i].UTyp == Unknown)
        sides.aDSurface[i].UTyp = DnColor;
    // The side worked on: the one whose faces reach the higher step (the
    // developed side of an earlier development), of equals the picked one.
    TSColor colour = sides.aDSurface[first].UTyp;
    Integer stepUp = -1000, stepDn = -1000;
    for (Integer i = 0; i < sides.aDSurface.Count; ++i) {
      const DataSurface& d = sides.aDSurface[i];
      if (d.UTyp == UpColor)
        stepUp = std::max(stepUp, d.Step);
      else if (d.UTyp == DnColor)
        stepDn = std::max(stepDn, d.Step);
    }
    if (stepUp != stepDn && (colour == UpColor || colour == DnColor))
      colour = stepUp > stepDn ? UpColor : DnColor;
    if (colour != UpColor && colour != DnColor) {
      UnBendFault = UnBendNoSide;
      return nullptr;
    }
    TArrayOf<bool> flags(sides.aDSurface.Count, 64);
    flags.Count = sides.aDSurface.Count;
    for (Integer i = 0; i < sides.aDSurface.Count; ++i)
      flags[i] = sides.aDSurface[i].UTyp == colour;
    side = sides.drCopy(flags, false);
    if (!side) {
      UnBendFault = UnBendNoSide;
      return nullptr;
    }
    // The bend faces of that side: its cylinders about the picked axis.
    for (std::size_t i = 0; i < side->GetFacesCount(); ++i) {
      TCylinder c;
      if (c.Init(side->GetFace(i)) && Coaxial(axis, c))
        bend.Add(side->GetFace(i));
    }
  } else {
    for (std::size_t i = 0; i < ABend.Count(); ++i)
      bend.Add(ABend[i]);
  }
  PkSolid* sheet = CreateUnBend(side ? side : Solid, bend, KNeutralLayer, FAngle, FixedPart);
  if (side) {
    // The table holds the body given, not the side copy that goes now.
    LoadGeometry(Solid, true);
    side->Release();
  }
  if (!sheet || DetailThickness <= Eps)
    return sheet;

  // A face copied from the body goes into its metal, against its outward
  // normal; the flat patches go the way the flat part does.
  PkVector3D into;
  PkSolid* body = nullptr;
  if (sheet->GetFacesCount() > 0 && IntoMetal(*sheet, *sheet->GetFace(0), into))
    body = M->drMadeThickness2(sheet, true, DetailThickness, [sheet](const PkFace& f) {
      Integer same = 0;
      if (P7K::GetAttrInteger(&f, P7K::aFaceNormal, same))
        return same == 0;
      PkVector3D into;
      return IntoMetal(*sheet, f, into) && SurfaceNormal(f) * into > 0;
    });
  Integer step = -1;
  P7K::GetAttrInteger(sheet, NameAttr_Step, step);
  sheet->Release();
  if (!body || !body->IsClosed()) {
    if (body)
      body->Release();
    UnBendFault = UnBendNoThickness;
    return nullptr;
  }
  // The developed side keeps the bend's step; the back and the rim are of
  // no step. The orientation flags are those of the new body.
  for (std::size_t i = 0; i < body->GetFacesCount(); ++i) {
    PkFace* f = body->GetFace(i);
    Integer s = 0;
    if (!P7K::GetAttrInteger(f, NameAttr_Step, s))
      P7K::SetAttrInteger(f, NameAttr_Step, StepBackFaces);
    P7K::SetAttrInteger(f, P7K::aFaceNormal, f->IsSameSense() ? 1 : 0);
  }
  P7K::SetAttrInteger(body, NameAttr_Step, step);
  return body;
}

Boolean TPkSheetDetailAnalyzer::IsDevelopedFlat(const PkSolid& Body) const
{
  if (DetailThickness <= Eps)
    return false;
  Boolean developed = false;
  for (std::size_t i = 0; i < Body.GetFacesCount() && !developed; ++i) {
    Integer step = 0;
    developed = P7K::GetAttrInteger(Body.GetFace(i), NameAttr_Step, step) && step == StepBackFaces;
  }
  if (!developed)
    return false;
  PkCube b;
  Body.GetGabarit(b);
  // The kernel's box may stand off the faces by their tolerance.
  return std::fabs(b.pmax.z - b.pmin.z - DetailThickness) <= 1e-5;
}
