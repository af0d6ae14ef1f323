// The part-analysis command and the technology copy of the sheet part.
#include "VizIdav/DieSource/pmCommands/pmDieAnalysis.h"

#include <string>

#include "Events/cDocumentFrameEvent.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TFileName.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"

#include "platform/zrapi/Model.h"
#include "platform/zrapi/Topology.h"

const char* const TechnologyDetailRecord = "CreateTechnologyDetai";

namespace {

Str T(const char* Text) { return DC(Str(Text)); }

void Show(const Str& Text) { Messager.LiftBox(Text, TMessager::toAlways); }

/// A planar face of a body; null for anything else.
zrapi::IFacePtr PlanarFace(const zrapi::IModelObjectPtr& O)
{
  if (!O || O->GetModelObjectType() != zrapi::o3d_face)
    return nullptr;
  zrapi::IFacePtr f{O};
  return f && f->IsPlanar() ? f : nullptr;
}

/// The normal of the face's surface at the middle of its parameter range,
/// turned to the side the face looks to; false when the surface gives none.
Boolean OrientedNormal(const zrapi::IFacePtr& Face, TVector3D& N)
{
  zrapi::IMathSurface3DPtr s = Face->GetSurface();
  if (!s)
    return false;
  double x1, y1, z1, x2, y2, z2, u, v;
  s->GetGabarit(x1, y1, z1, x2, y2, z2);
  if (!s->GetParamUV((x1 + x2) / 2, (y1 + y2) / 2, (z1 + z2) / 2, u, v, 0))
    return false;
  double x, y, z;
  s->GetNormal(u, v, x, y, z);
  N = TVector3D(x, y, z);
  if (!Face->GetOrientation())
    N = N * -1.0;
  return true;
}

}  // namespace

// The page -------------------------------------------------------------------------------------

TpmDieAnalysis::TpmDieAnalysis(Z3D::TUserObject& UserObject)
  : TpmUserObject3D(UserObject, T("Анализ"), T("Анализатор детали"), zrapi::pnEnterEscHelp, 38, T("Параметры")),
    DieAnalysis(TDieAnalysis::Instance()),
    AEntity(),
    Material(Str(), &TDieAnalysis::Instance().SDA.IMaterial, false, &Materials.AName, false)
{
  TPkSheetDetailAnalyzer& SDA = DieAnalysis.SDA;
  Materials.AName.Current = Materials.Current;
  DieAnalysis.RC.GetFrom(1, AEntity);
  drApi::Selector.UnChooseAll();

  AddEditPlaneFace(Str("Плоскость"), T("Вектор оси Z по нормали поверхности"), Str("Плоскость"), PlaneFace, true,
                   zrapi::zrChMLevel1ColorBase, false);
  IPlaneFace = APropertyVariable.Count > 0 ? APropertyVariable.Count - 1 : 0;
  AddEditValue(T("Ось Z"), T("Вестор оси Z"), DieAnalysis.AZ);
  AddEditValue(T("Сдвиг"), T("Вестор сдвига детали"), DieAnalysis.Move);
  AddEditValue(T("Обратное"), T("Противоположно направлению нормали"), DieAnalysis.Direct, false, false);
  eAngle = AddSpinEditInt(T("Поворот "), T("Угол поворота вокруг оси Z"), static_cast<Integer>(DieAnalysis.ARZ), 0,
                          360);
  AddEditValue(Str("Угол RY"), Str("Угол поворота вокруг оси oY"), DieAnalysis.ARotateAroudAxleY, false);
  AddEditValue(Str("Угол RX"), Str("Угол поворота вокруг оси oX"), DieAnalysis.ARotateAroudAxleX, false);
  // The face list translates its own caption.
  AddEditValue(Str("Поверхности"), T("Поверхности"), AEntity, false, true, zrapi::zrChMLevel1ColorBase);
  eReset = AddPushButton(Str("Рассчитать"), 0, {{0, 8021, Str("Автоматическое разделение поверхностей")}});

  AddTab(T("Дополнительно"), true);
  AddEditValue(T("Толщина детали"), T("Толщина детали"), SDA.DetailThickness, true);
  // The hint begins with a Latin "C", as the texts table has it.
  AddEditValue(T("Материал"), T("Cписок материалов"), Material);
  AddEditValue(T("Шаг трансформации"), T("Шаг трансформации"), SDA.StepTransformation, false);

  RedrawPhantom();
}

TpmDieAnalysis::~TpmDieAnalysis()
{
  eAngle = nullptr;
  eReset = nullptr;
  PlaneFace = nullptr;
  AEntity.Clear();
  DieAnalysis.ForgetPlacedPart();
}

void TpmDieAnalysis::Evaluate() { DieAnalysis.Evaluate(Object.Get()); }

void TpmDieAnalysis::RefillFaces()
{
  AEntity.Clear();
  DieAnalysis.RC.GetFrom(1, AEntity);
  APropertyVariable.ChangeValue(&AEntity, true, false, nullptr, -2);
}

Boolean TpmDieAnalysis::ChangeControlValue(zrapi::IPropertyControlPtr Control)
{
  const Integer Bound = APropertyVariable.Sender(Control);
  if (Bound >= 0) {
    APropertyVariable.ChangeControlValue(Control);
    const void* Address = APropertyVariable[Bound].Ptr();
    TDieAnalysis& A = DieAnalysis;
    if (Address == &A.AZ.x || Address == &A.AZ.y || Address == &A.AZ.z || Address == &A.Direct) {
      ControlCommand(zrapi::IPropertyControlPtr(eReset), 0);
      return false;
    }
    return true;
  }
  if (eAngle && Control && zrapi::IsSameObject(zrapi::IPropertyControlPtr(eAngle), Control))
    DieAnalysis.ARZ = eAngle->GetValue();
  return true;
}

Boolean TpmDieAnalysis::ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Command)
{
  if (APropertyVariable.ControlCommand(Control, Command))
    return false;
  if (eReset && Control && zrapi::IsSameObject(zrapi::IPropertyControlPtr(eReset), Control)) {
    drApi::Selector.UnChooseAll();
    Evaluate();
    APropertyVariable.ChangeValue(&DieAnalysis.SDA.DetailThickness, -2);
    RefillFaces();
    RedrawPhantom();
  }
  return false;
}

Boolean TpmDieAnalysis::ECanSelect(zrapi::IModelObjectPtr O)
{
  if (UpdateGI || PaintGI)
    return false;
  if (APropertyVariable.Selected == IPlaneFace && APropertyVariable.ValidIndex(IPlaneFace))
    return static_cast<bool>(PlanarFace(O));
  return APropertyVariable.CanSelect(O);
}

Boolean TpmDieAnalysis::ESelect(zrapi::IModelObjectPtr O)
{
  if (APropertyVariable.Selected == IPlaneFace && APropertyVariable.ValidIndex(IPlaneFace)) {
    zrapi::IFacePtr Face = PlanarFace(O);
    TVector3D N;
    if (!Face || !OrientedNormal(Face, N))
      return false;
    if (!DieAnalysis.Direct)
      N = N * -1.0;
    N.Normalize();
    DieAnalysis.AZ = N;
    APropertyVariable.ChangeValue(&DieAnalysis.AZ.x, -2);
    APropertyVariable.ChangeValue(&DieAnalysis.AZ.y, -2);
    APropertyVariable.ChangeValue(&DieAnalysis.AZ.z, -2);
    Evaluate();
    RedrawPhantom();
    drApi::Selector.UnChooseAll();
    RefillFaces();
    return false;
  }
  if (!APropertyVariable.Select(O))
    return false;
  DieAnalysis.RC.SetFrom(1, AEntity);
  RedrawPhantom();
  return true;
}

// The technology copy --------------------------------------------------------------------------

namespace {

/// Text before the first occurrence of the first ending found; the text
/// itself when none is.
std::string CutBefore(const std::string& Name, std::initializer_list<const char*> Endings)
{
  for (const char* e : Endings) {
    const std::size_t p = Name.find(e);
    if (p != std::string::npos)
      return Name.substr(0, p);
  }
  return Name;
}

/// The project of the part file S (without its ending): the folder with its
/// separator and the name after it, either separator accepted; then the
/// copy's file name.
void SetProject(const std::string& S)
{
  const std::size_t slash = S.find_last_of("/\\");
  Str Dir, Name;
  if (slash == std::string::npos) {
    Dir.SetUtf8(S.c_str());
  } else {
    Dir.SetUtf8(S.substr(0, slash + 1).c_str());
    Name.SetUtf8(S.substr(slash + 1).c_str());
  }
  DieControlModel.SetProjectsName(Name, Dir);
  DieControlModel.D99 = DieControlModel.sfDetail3D(dcTehnologichnaDetail, 0);
}

/// The record that marks a technology copy is on the host's active document.
Boolean ActiveIsCopy()
{
  zrapi::IApplication* app = drApi::MA.R3->Zelmar7;
  zrapi::IZelmarDocumentPtr doc = app ? app->GetActiveDocument() : nullptr;
  drApi::TVUI8 Data;
  return doc && drApi::MA.drGetUserData(doc, Str(TechnologyDetailRecord), Data, nullptr);
}

}  // namespace

Boolean CreateTechnologyDetail(Boolean IsDetail)
{
  InstallDieControlModel();
  // Without an active document the modeler keeps the part it had: only the
  // part it gives now counts.
  const Boolean Active = static_cast<bool>(drApi::MA.drGetPart(drApi::pTop_Part, zrapi::zrDocumentPart));
  if (!Active || !drApi::MA.GetPart() || !drApi::MA.R3->IDoc) {
    Show(T("Документ не активизирован или не является деталью"));
    return false;
  }
  const Str FullName = drApi::ToStr(drApi::MA.R3->IDoc->GetPathName());
  const std::string N = FullName.toUtf8();
  // The host gives the full path: a part without a name is a file named
  // just ".m3d" in its folder.
  const std::size_t slash = N.find_last_of("/\\");
  const std::string FileName = slash == std::string::npos ? N : N.substr(slash + 1);
  if (N.empty() || FileName.empty() || FileName.rfind(".m3d", 0) == 0) {
    Show(T("Документ (деталь) не имеет имени"));
    return false;
  }

  if (ActiveIsCopy()) {
    // Inside the copy: the project is the part's, whichever form the copy has.
    SetProject(CutBefore(N, {"-99.a3d", "-99.m3d", ".a3d", ".m3d"}));
    return true;
  }

  SetProject(CutBefore(N, {".m3d"}));
  Str& D99 = DieControlModel.D99;
  if (!IsDetail && D99.Length() >= 3)
    D99 = D99.SubStr(0, D99.Length() - 3) + Str("a3d");

  if (FileExists(D99)) {
    if (!drApi::MA.ActivateADocument3D(D99, false)) {
      Show(T("Документ") + Str(" ") + D99 + Str(" ") + T("не удалось открыть") + Str(", ") +
           T("возможно создан в более новой версии"));
      return false;
    }
    if (!ActiveIsCopy()) {
      Show(T("Документ") + Str(" ") + D99 + Str(" ") + T(" не является технологической деталью") + Str(", ") +
           T("возможно он создан для других целей! Исключите конфликта имен!"));
      return false;
    }
    return true;
  }

  if (!drApi::MA.drCreate3DNewPart(dcTehnologichnaDetail, 0, false, IsDetail))
    return false;
  drApi::MA.drPutStorage(FullName, true, false);
  drApi::MA.drSetUserData(drApi::MA.R3->IDoc, Str(TechnologyDetailRecord), drApi::TVUI8{1}, false, nullptr);
  if (!drApi::MA.drSave3D(false, true)) {
    Show(T("Документ") + Str(" ") + D99 + Str(" ") + T("не удалось сохранить"));
    return false;
  }
  return true;
}
