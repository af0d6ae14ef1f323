// The measurement command: lengths, distances, diameters, angles and thread
// designations of objects picked in the 3D view.
#include <cstdio>
#include <memory>
#include <string>

#include "Service/CommonCommands/pmCommon.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "platform/zrapi/Model3DAux.h"
#include "platform/zrapi/Topology.h"

using zrapi::IModelObjectPtr;

namespace {

/// A number as the result field shows it: up to six decimals, without
/// trailing zeros.
std::wstring NumberText(Real Value)
{
  // Prints six decimals and strips the tail: 12.500000 becomes 12.5, and 100.000000 becomes "100."
  // and then 100, as the point stops the zero loop before it reaches the whole digits. A tiny
  // negative such as -0.0000001 prints as -0.000000, shrinks to -0 and is shown as 0.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", Value);
  std::string s = buf;
  while (!s.empty() && s.back() == '0')
    s.pop_back();
  if (!s.empty() && s.back() == '.')
    s.pop_back();
  if (s == "-0")
    s = "0";
  return std::wstring(s.begin(), s.end());
}

}  // namespace

// Measurer stays null when there is no current part; distance and angle then show no value, while
// length, diameter and thread do not need it.
TpmMeasurer::TpmMeasurer(Integer iTypMeasurer)
  : TBaseManager3D(DC(Str("Измерить")), DC(Str("Укажите объект")), zrapi::pnEnterEscHelp, TpmInsertModel::HelpTopic,
                   DC(Str("Параметры")), nullptr)
{
  if (zrapi::IPartPtr Part = drApi::MA.GetPart())
    Measurer = zrapi::IMeasurementContainerPtr(Part);
  // The first number of a row is the id ControlCommand stores as typMeasurer, so the rows must
  // keep using the constants that the switches test.
  RBtyp = AddRadioButton(DC(Str("Тип измерения")), DC(Str(" ")), 1,
                         {{mLength, 8041, DC(Str("Длина"))},
                          {mDistance, 8042, DC(Str("Растояние"))},
                          {mDiameter, 8043, DC(Str("Диаметер"))},
                          {mAngle, 8044, DC(Str("Угол"))},
                          {mThread, 8045, DC(Str("Резьба"))}});
  EVal = AddEditStr(Str(), DC(Str("Результат измерений")), Str(), 0);
  typMeasurer = iTypMeasurer;
  // The panel's and the process's events reach the command from now on.
  Advise();
}

void TpmMeasurer::ShowValue(Real Value)
{
  if (!EVal)
    return;
  // The host's edit shows the number it is given; the stand-in keeps the
  // real and the text apart, so both are written.
  EVal->SetRealValue(Value);
  // The text is also the command's result: cmMeasurer reads it back after the run.
  EVal->SetText(NumberText(Value));
}

// Lets through what ESelect can measure in the current mode, and so must change together with its
// switch. Diameter wants a circle, an arc, a cylinder or a cone; angle wants straight edges or
// planar faces.
Boolean TpmMeasurer::ECanSelect(IModelObjectPtr O)
{
  if (!O)
    return false;
  const zrapi::zrObj3dTypeEnum T = O->GetModelObjectType();
  switch (typMeasurer) {
    case mLength:
      return T == zrapi::o3d_edge;
    case mDistance:
      return T == zrapi::o3d_face || T == zrapi::o3d_edge || T == zrapi::o3d_vertex;
    case mDiameter:
      if (T == zrapi::o3d_edge) {
        zrapi::IEdgePtr Edge(O);
        return Edge && (Edge->IsCircle() || Edge->IsArc());
      }
      if (T == zrapi::o3d_face) {
        zrapi::IFacePtr Face(O);
        return Face && (Face->IsCylinder() || Face->IsCone());
      }
      return false;
    case mAngle:
      if (T == zrapi::o3d_edge) {
        zrapi::IEdgePtr Edge(O);
        return Edge && Edge->IsStraight();
      }
      if (T == zrapi::o3d_face) {
        zrapi::IFacePtr Face(O);
        return Face && Face->IsPlanar();
      }
      return false;
    case mThread:
      return T == zrapi::o3d_thread;
    default:
      return false;
  }
}

Boolean TpmMeasurer::ESelect(IModelObjectPtr O)
{
  // Keeps the last two picks as a sliding pair: after A, B and C, cSelect is C and cSelect2 is B.
  // The shift must come before cSelect is overwritten.
  cSelect2 = cSelect;
  cSelect = O;
  // Old highlighting is dropped first, so that just the objects chosen again below stay marked.
  drApi::Selector.UnChooseAll();
  switch (typMeasurer) {
    case mLength: {
      drApi::Selector.Choose(cSelect);
      if (zrapi::IEdgePtr Edge = zrapi::IEdgePtr(cSelect))
        ShowValue(Edge->GetLength(zrapi::zrLUnMM));
      break;
    }
    case mDistance: {
      drApi::Selector.Choose(cSelect);
      drApi::Selector.Choose(cSelect2);
      zrapi::IEdgeLengthMeasurementsPtr List = Measurer ? Measurer->GetEdgeLengthMeasurements() : nullptr;
      // The first measurement in the list is reused and one is added only when the list is empty,
      // so repeated picks do not fill the model with measurements.
      zrapi::IEdgeLengthMeasurementPtr M = List ? (List->GetCount() > 0 ? List->GetItem(0) : List->Add()) : nullptr;
      if (M) {
        M->SetObjects({cSelect});
        ShowValue(M->GetValue());
      }
      break;
    }
    case mDiameter: {
      drApi::Selector.Choose(cSelect);
      if (zrapi::IEdgePtr Edge = zrapi::IEdgePtr(cSelect)) {
        zrapi::IMathCurve3DPtr Curve = Edge->GetCurve();
        // The radius is doubled, so an arc of radius 12.5 shows 25. An edge whose curve is of
        // another type leaves the field as it was.
        if (Curve && Curve->GetCurveType() == zrapi::zrCurve3DArc)
          ShowValue(2 * Curve->GetRadius());
      } else if (zrapi::IFacePtr Face = zrapi::IFacePtr(cSelect)) {
        if (Face->IsCylinder() || Face->IsCone())
          if (zrapi::IMathSurface3DPtr Surface = Face->GetSurface())
            ShowValue(2 * Surface->GetRadius());
      }
      break;
    }
    case mAngle: {
      drApi::Selector.Choose(cSelect);
      drApi::Selector.Choose(cSelect2);
      zrapi::IDistanceAndAngleMeasurementsPtr List =
        Measurer ? Measurer->GetDistanceAndAngleMeasurements() : nullptr;
      zrapi::IDistanceAndAngleMeasurementPtr M =
        List ? (List->GetCount() > 0 ? List->GetItem(0) : List->Add()) : nullptr;
      if (M) {
        // The newest pick is object 1 and the one before it object 2. After the first pick in a
        // mode object 2 is null, as there is no earlier pick to pair with.
        M->SetObject(1, cSelect.Get());
        M->SetObject(2, cSelect2.Get());
        ShowValue(M->GetAngle());
      }
      break;
    }
    case mThread: {
      zrapi::IThreadPtr Thread(cSelect);
      // The designation is M, the nominal diameter, an asterisk and the pitch. It is written as
      // text alone, without ShowValue, because it is not a single number.
      if (Thread && EVal) {
        const TString Text = Str("M") + TString(Thread->GetNominalDiameter(), 2, true, 7) + Str("*") +
                             TString(Thread->GetPitch(), 2, true, 7);
        EVal->SetText(drApi::ToWide(Text));
      }
      break;
    }
    default:
      break;
  }
  return false;
}

Boolean TpmMeasurer::ControlCommand(zrapi::IPropertyControlPtr C, std::int32_t Id)
{
  if (RBtyp && zrapi::IsSameObject(C, RBtyp)) {
    typMeasurer = Id;
    // Dropping the pick stops an object chosen in the old mode from pairing with the first one of
    // the new mode: the next ESelect shifts this null into cSelect2.
    cSelect = nullptr;
    drApi::Selector.UnChooseAll();
  }
  return true;
}

// Enter keeps the shown text, which becomes the result. Esc overwrites it with a single space, so
// a cancelled measurement is not passed on to the caller.
Boolean TpmMeasurer::ButtonClick(std::int32_t Id)
{
  switch (Id) {
    case zrapi::pbEnter:
      return true;
    case zrapi::pbEsc:
      if (EVal)
        EVal->SetText(L" ");
      return true;
    default:
      return false;
  }
}

// Returns the text left in the result field, or an empty string when there is no part. The top
// part is asked for as an assembly first and as a single part next, before the command is built,
// because the constructor takes its measurement container from the current part.
TString cmMeasurer(Integer typeMeasurer)
{
  TString Result;
  zrapi::IPartPtr Part = drApi::MA.drGetPart(drApi::pTop_Part, zrapi::zrDocumentAssembly);
  if (!Part)
    Part = drApi::MA.drGetPart(drApi::pTop_Part, zrapi::zrDocumentPart);
  if (!Part)
    return Result;
  auto Command = std::make_unique<TpmMeasurer>(typeMeasurer);
  Command->Run(true, false);
  if (Command->EVal)
    Result = drApi::ToStr(Command->EVal->GetText());
  return Result;
}
