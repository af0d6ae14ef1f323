// The ejector channel.
#include "BaseDet/StdParts2/EjectorChannel.h"

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/StdParts2/EjectorPlug.h"
#include "BaseDet/StdParts2/StdPart2.h"
#include "BaseDet/TDemStr.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drControlModel.h"

// Draws and builds a pusher rod whose flat takes its length from the plug handed to the
// constructor. The sheet, the placed view and the part file each fetch the plug, give up without
// it, and go through drPusher to the shared profile. Reading a record leaves the plug as it was.
TEjectorChannel::TEjectorChannel(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon, const TEjectorPlug* Plug)
  : TDetail(iId, iM, iCon)
{
  Complement = Plug;
}

// The cast gives null for a missing Complement and for one of another type, so callers need one
// test.
const TEjectorPlug* TEjectorChannel::Plug() const { return dynamic_cast<const TEjectorPlug*>(Complement); }

void TEjectorChannel::drPusher(Real mx, Real my, Real ma, Real ms, Real x9, Real y78, Integer tl,
                               Boolean isSize) const
{
  const TCommonGeometry G(&Modeler());
  // The middle part is relieved only beside a distinct fit: Radius 10 with FitRadius 12 gives 9.5,
  // with FitRadius 10 it stays 10.
  const Real r69 = FitRadius != Radius ? Radius - 0.5 : Radius;
  // The profile starts at Len - y71, that is at -SpringLen; a SpringLen of 0 leaves no extension.
  const Real y71 = Len + SpringLen;
  G.dr2D_Shtovhach_V1(mx, my, ma, ms, Radius, r69, CollarRadius, FitRadius, SpringRadius, Len, FitLen, CollarHeight,
                      y71, x9, y78, tl, isSize);
}

void TEjectorChannel::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                              Boolean isSize) const
{
  const TEjectorPlug* plug = Plug();
  if (!plug || !HasModeler() || !ControlModel.ExistDetail(Id))
    return;
  drPusher(mx, my, ma, ms, plug->ConeLen, GradeHeight, tl, isSize);
}

void TEjectorChannel::dr2D() const
{
  const TEjectorPlug* plug = Plug();
  if (!plug)
    return;
  StdPart::drDetailSheet(
      *this, SpringLen - 25, -CollarHeight, [this, plug] { drPusher(20, 0, 0, 1, plug->ConeLen, GradeHeight, 1, true); },
      TDemStr[35], TDemStr[3], TDemStr[39], Str());
}

void TEjectorChannel::dr3D(Integer) const
{
  const TEjectorPlug* plug = Plug();
  if (!plug)
    return;
  // The flat: a wedge on one side of the working end, GradeHeight deep at
  // the plug's cone length before the end face, cut through the rod from a
  // sketch tangent to it.
  const auto flat = [this, plug] {
    // At zero depth the wedge would collapse to a line, so no sketch is opened.
    if (GradeHeight <= 0)
      return;
    const Real c = plug->ConeLen;
    drPlaneEskis(zrapi::o3d_planeYOZ, Radius, 0, Str());
    TContDrawing NC(Modeler());
    // With Radius 10, Len 100, c 15 and GradeHeight 2 the triangle is (85, -10), (85, -8), (100,
    // -10): deepest at 85, nothing at the end face.
    NC.Make(Len - c, -Radius, dP(Len - c, GradeHeight - Radius, dP(Len, -Radius, dP(Len - c, -Radius, nullptr))));
    NC.dr2D(1);
    drCutExtrusion(dtReverse, etBlind, 2 * Radius, 0);
  };
  StdPart2::drRevolvedPart(*this, [this] { drPusher(0, 0, 0, 1, 0, 0, 0, false); }, flat);
}

void TEjectorChannel::toStream(TKmfData& S) const
{
  StdPart2::WriteRecord(S, *this, true,
                        {Radius, Len, FreeRadius, SpringRadius, SpringLen, FitRadius, FitLen, CollarRadius,
                         CollarHeight, GradeLen, GradeHeight});
}

void TEjectorChannel::fromStream(TKmfData& S)
{
  // The order must match toStream; all are Reals, so a swapped pair would compile.
  StdPart2::ReadRecord(S, *this, true,
                       {&Radius, &Len, &FreeRadius, &SpringRadius, &SpringLen, &FitRadius, &FitLen, &CollarRadius,
                        &CollarHeight, &GradeLen, &GradeHeight});
}
