// The kernel debug collector: copies of kernel objects gathered into a kernel
// model and written as kernel model files into the dump directory.
#include "Service/P7K/DebugSaveP7K.h"

#include "Service/Core/Messager.h"
#include "Service/Core/TFileName.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStream.h"

#include <system_error>

namespace {

std::filesystem::path DefaultDumpDirectory()
{
  // The error_code overload reports failure without throwing, so the constructor that calls this
  // still gets a usable directory.
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error)
    temp = "/tmp";
  return temp / "p7k-dumps";
}

}  // namespace

TDebugP7K::TDebugP7K() : Model(new PkModel(0)), Directory(DefaultDumpDirectory())
{
  for (TString& t : Text)
    t.SetSize(127);
}

TDebugP7K::~TDebugP7K() { delete Model; }

TDebugP7K& TDebugP7K::Instance()
{
  static TDebugP7K debug;
  return debug;
}

void TDebugP7K::Add(PkItem* item)
{
  // Null is ignored here, so callers can pass on the result of a copy or conversion untested.
  // Activity is not tested here: the public methods do that before they allocate anything.
  if (item)
    Model->AddItem(*item, c3d_NoName);
}

void TDebugP7K::AddSpaceCurve(PkCurve3D* curve)
{
  if (curve)
    Add(new PkSpaceInstance(*curve));
}

void TDebugP7K::Clear()
{
  // While inactive, the items already gathered stay.
  if (!Active())
    return;
  delete Model;
  Model = new PkModel(0);
}

void TDebugP7K::AddPlane(const PkPlacement3D& place)
{
  if (Active())
    Add(new PkSpaceInstance(*new PkPlane(place)));
}

void TDebugP7K::AddPoint(const PkCartPoint3D& point)
{
  if (Active())
    Add(new PkPointFrame(point));
}

void TDebugP7K::AddCurve(const PkCurve3D* curve)
{
  if (Active() && curve)
    AddSpaceCurve(curve->Duplicate());
}

void TDebugP7K::AddContour3D(const PkContour3D* contour)
{
  if (!Active() || !contour)
    return;
  // Each segment becomes its own item: a contour of four non-null segments adds four curves.
  for (std::size_t i = 0; i < contour->GetSegmentsCount(); ++i)
    if (const PkCurve3D* segment = contour->GetSegment(i))
      AddSpaceCurve(segment->Duplicate());
}

void TDebugP7K::AddPlaneCurve(const PkPlacement3D& place, const PkCurve* curve)
{
  if (!Active() || !curve)
    return;
  PkPlaneCurve planeCurve(place, *curve, false);
  PkCurve3D* space = planeCurve.MakeCurve();
  // When no space curve comes back, the plane curve is trimmed over its full parameter range
  // instead; if that gives null too, nothing is added.
  if (!space)
    space = planeCurve.Trimmed(planeCurve.GetTMin(), planeCurve.GetTMax());
  AddSpaceCurve(space);
}

void TDebugP7K::AddContour(const PkPlacement3D& place, const PkContour* contour)
{
  if (!Active() || !contour)
    return;
  for (std::size_t i = 0; i < contour->GetSegmentsCount(); ++i)
    AddPlaneCurve(place, contour->GetSegment(i));
}

void TDebugP7K::AddAxis(const PkAxis3D& axis)
{
  if (!Active())
    return;
  // The axis is shown as a finite segment centred on its origin, reaching axisZ * AxisHalfLength
  // to either side.
  const PkVector3D half = axis.axisZ * AxisHalfLength;
  AddSpaceCurve(new PkLineSegment3D(axis.origin - half, axis.origin + half));
}

void TDebugP7K::AddSketch(const PkPlacement3D& place, const PkCurve& curve)
{
  // Unlike AddPlaneCurve, this keeps the curve two-dimensional and stores it with its placement.
  if (Active())
    Add(new PkPlaneInstance(*curve.Duplicate(), place));
}

void TDebugP7K::AddSolid(const PkSolid* solid)
{
  if (Active() && solid)
    Add(solid->Duplicate());
}

void TDebugP7K::AddFace(const PkFace* face)
{
  if (!Active() || !face)
    return;
  // The face goes in as a one-face shell inside a solid, built on a duplicate so the caller's face
  // is not tied to the model.
  RPArray<PkFace> faces;
  faces.Add(face->DataDuplicate());
  Add(new PkSolid(new PkFaceShell(faces), nullptr));
}

std::filesystem::path TDebugP7K::DumpFile(const TString& Name) const
{
  // A name "a" gives "a.p7k" in Directory; an empty base gives an empty path, which WriteP7K takes
  // as nothing to write.
  const TString base = TFileName(Name).Name();
  if (base.Empty())
    return {};
  return Directory / (base.toUtf8() + ".p7k");
}

void TDebugP7K::WriteP7K(const TString& Name)
{
  if (Name.Empty() || !Active())
    return;
  const std::filesystem::path file = DumpFile(Name);
  if (file.empty())
    return;
  std::error_code error;
  std::filesystem::create_directories(Directory, error);
  // The old dump goes first, so a failed write does not leave it looking like the new one. A file
  // that does not exist is no error here.
  std::filesystem::remove(file, error);
  membuf buf;
  if (auto out = writer::CreateMemWriter(buf, 0))
    WriteModelItems(*out, *Model);
  buf.closeBuff();
  writeiobuftodisk(buf, file.u32string().c_str());
}

void TDebugP7K::ReadP7K(const TString& FileName)
{
  if (!Active())
    return;
  // The gathered items are dropped before the file is opened, so an unreadable file leaves an
  // empty model.
  delete Model;
  Model = new PkModel(0);
  std::unique_ptr<membuf> buf = createiobuf(FileName.toU32().c_str());
  if (!buf)
    return;
  auto in = reader::CreateReader(*buf, 1);
  if (!in)
    return;
  try {
    ReadModelItems(*in, *Model);
  } catch (...) {  // a damaged file: the kernel refuses it (PkStreamError)
    // Items read before the exception are discarded too, so no partial model remains.
    Model->DeleteItems();
  }
}

void TDebugP7K::SolidWriteP7K(const PkSolid* solid, const TString& Name)
{
  // Everything gathered earlier is lost, so that the file holds this solid alone.
  Clear();
  AddSolid(solid);
  WriteP7K(Name);
}

void TDebugP7K::LiftBox(const TString& text) const
{
  Output(text);
  if (Data->Level >= 1)
    Messager.LiftBox(text, TMessager::toAlways);
}
