// The tessellation primitives and the mesh print.
#include "Service/P7K/drP7KTesselation.h"

#include "Service/Core/KmfData.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KMesh.h"

#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkSweep.h"

#include <cmath>

namespace P7K {

namespace {

constexpr double Pi = 3.14159265358979323846;

/// The names of the primitives' faces: main name 5, history copied.
PkSNameMaker PrimitiveNames() { return PkSNameMaker(5, 0, 0, true); }

/// A body on the shell with its simple creator; none when the operation
/// failed (its shell, if any, is released).
PkSolid* MakeSolid(PkResultType code, PkFaceShell* shell, const PkSNameMaker& names)
{
  // Both conditions must hold: a success code without a shell also counts as failure. A shell left
  // over from a failure is released only at use count zero, so one that something else still holds
  // stays alive.
  if (code != rt_Success || !shell) {
    if (shell && shell->GetUseCount() == 0)
      shell->Release();
    return nullptr;
  }
  return new PkSolid(shell, new PkSimpleCreator(*shell, names, true));
}

/// The contour of the segments on the placement's plane.
PkSweptData Profile(const PkPlacement3D& place, std::initializer_list<PkCurve*> segments)
{
  auto* contour = new PkContour;
  // The callers create the curves inline and keep no pointer to them, so from here on they are
  // reached only through the contour.
  for (PkCurve* s : segments)
    contour->AddSegment(s);
  RPArray<PkContour> contours;
  contours.Add(contour);
  PkSweptData data(PkPlane(place), contours, false);
  // Comes after the swept data is built, because that constructor still reads the contour through
  // the array.
  contour->Release();
  return data;
}

/// Revolution values: a full turn on the first side, the form setting given.
RevolutionValues FullTurn(int shape)
{
  RevolutionValues values;
  values.side1.way = sw_scalarValue;
  values.side1.scalarValue = 2 * Pi;
  values.side2.way = sw_scalarValue;
  values.shape = shape;
  return values;
}

TString Number(float v) { return TString(static_cast<Real>(v), 3, true, 7); }

}  // namespace

TMakerTesselation::TMakerTesselation() : Owned(std::make_unique<TModelerP7K>()) {}

// Defined here, where TModelerP7K is complete; the header only forward-declares it, and unique_ptr
// cannot delete an incomplete type.
TMakerTesselation::~TMakerTesselation() = default;

PkSolid* TMakerTesselation::drSphere(const PkPlacement3D& place, Real rad) const
{
  const PkSNameMaker names = PrimitiveNames();
  // The profile is an arc about the local origin with its ends on the local X axis, the line it is
  // then turned around. The end points stay at 1 and -1 whatever the radius, which is passed
  // separately.
  const PkSweptData data =
      Profile(place, {new PkArc(PkCartPoint(0, 0), rad, PkCartPoint(1, 0), PkCartPoint(-1, 0), 1)});
  PkVector3D x = place.GetAxisX();
  x.Normalize();
  // Starts as null so that MakeSolid can tell whether the kernel call delivered a shell.
  PkFaceShell* shell = nullptr;
  const PkResultType code = Owned->GetKernel().RevolutionShell(data, PkAxis3D(place.GetOrigin(), x), FullTurn(1),
                                                               names, PArray<PkSNameMaker>(), shell);
  return MakeSolid(code, shell, names);
}

PkSolid* TMakerTesselation::drCylinder(const PkPlacement3D& place, Real rad, Real height) const
{
  const PkSNameMaker names = PrimitiveNames();
  const PkSweptData data = Profile(place, {new PkArc(PkCartPoint(0, 0), rad)});
  ExtrusionValues values;
  values.side1.way = sw_scalarValue;
  values.side1.scalarValue = height;
  values.side2.way = sw_scalarValue;
  PkFaceShell* shell = nullptr;
  const PkResultType code =
      Owned->GetKernel().ExtrusionShell(data, place.GetAxisZ(), values, names, PArray<PkSNameMaker>(), shell);
  return MakeSolid(code, shell, names);
}

PkSolid* TMakerTesselation::drCone(const PkPlacement3D& place, Real rad, Real height) const
{
  const PkSNameMaker names = PrimitiveNames();
  PkPlacement3D turned(place);
  // The quarter turn about Y lays the copy's X axis along the placement's Z axis, so profile x is
  // height and profile y is radius. With rad 2 and height 5 the slope runs from (0, 2) to (5, 0),
  // and the second segment follows the axis back to (0, 0).
  turned.Rotate(PkAxis3D(place.GetOrigin(), place.GetAxisY()), -Pi / 2);
  const PkSweptData data = Profile(turned, {new PkLineSegment(PkCartPoint(0, rad), PkCartPoint(height, 0)),
                                            new PkLineSegment(PkCartPoint(height, 0), PkCartPoint(0, 0))});
  PkFaceShell* shell = nullptr;
  const PkResultType code = Owned->GetKernel().RevolutionShell(
      data, PkAxis3D(turned.GetOrigin(), turned.GetAxisX()), FullTurn(0), names, PArray<PkSNameMaker>(), shell);
  return MakeSolid(code, shell, names);
}

PkSolid* TMakerTesselation::drCube(Real height) const
{
  // The method is const, yet the calls below change the modeler: constness does not reach through
  // the owning pointer.
  TModelerP7K& m = *Owned;
  // The sketch plane sits half a height below the origin, so the extrusion ends as far above it:
  // height 10 goes from -5 to 5, matching the rectangle's sides.
  m.drPlaneEskis(zrapi::o3d_planeXOY, -height / 2, 0, "");
  m.drRectAngle(-height / 2, -height / 2, height / 2, height / 2, 0);
  m.drBaseExtrusion(dtNormal, etBlind, height, 0);
  return m.getSolid();
}

PkSolid* TMakerTesselation::drPlane(Real L) const
{
  TModelerP7K& m = *Owned;
  m.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  m.drRectAngle(-L / 2, -L / 2, L / 2, L / 2, 0);
  // The sketch is ended explicitly because the patch needs its contour, whereas the cube goes
  // straight from rectangle to extrusion.
  PkContour& contour = m.drEndEskis();
  m.drPatchShell(contour, m.GetPlacement3D());
  return m.getSolid();
}

void TMakerTesselation::Print(const PkSolid& solid, const PkStepData& StepData, const Str& FileName) const
{
  TAMeshObj list(1024, 1024);
  // The result is not checked: if no entry is added, the blocks are still printed, with no element
  // lines.
  list.AddMesh(solid, StepData);
  TMeshApi mesh;
  list.Get(mesh);

  TKmfData file;
  const Boolean open = file.MakeForWrite(FileName, true);
  // The open test sits here, so the blocks below run the same way either way and their text is
  // dropped when there is no file.
  const auto line = [&](const TString& text) {
    if (open)
      file.WriteTextLn(text);
  };
  const auto block = [&](const char* title, Integer count, const auto& element) {
    line(title);
    line(" = {");
    for (Integer i = 0; i < count; ++i)
      line(element(i));
    line("   }; ");
  };
  const auto triple = [](const std::vector<float>& values) {
    // Holds a reference to the mesh's array, not a copy, so the mesh must outlive the printing.
    // Element 2 reads the floats 6, 7 and 8.
    return [&values](Integer i) {
      const float* v = &values[static_cast<std::size_t>(3 * i)];
      return TString("  ") + Number(v[0]) + "," + Number(v[1]) + "," + Number(v[2]) + ",";
    };
  };
  // Integer division ignores an incomplete last triple: 10 values give 3 elements.
  const auto count3 = [](const auto& values) { return static_cast<Integer>(values.size() / 3); };
  block("// Points", count3(mesh.P), triple(mesh.P));
  block("// Normals", count3(mesh.N), triple(mesh.N));
  block("// TriAngles", count3(mesh.IP), [&mesh](Integer i) {
    const int* t = &mesh.IP[static_cast<std::size_t>(3 * i)];
    return TString("  ") + TString(t[0]) + "," + TString(t[1]) + "," + TString(t[2]) + ",";
  });
  if (open)
    file.Close();
}

}  // namespace P7K
