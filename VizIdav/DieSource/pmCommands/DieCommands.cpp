// The die commands' entry functions: the edit path or the new path with the
// chain of die features tested before a feature is made, then the command's
// page run modally.
#include "VizIdav/DieSource/pmCommands/DieCommands.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>

#include "Service/CommonPmCommands/VisibleObj.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/pmCommands/pmDieAnalysis.h"
#include "VizIdav/DieSource/pmCommands/pmDieBlock2.h"
#include "VizIdav/DieSource/pmCommands/pmDieMakeFlat.h"
#include "VizIdav/DieSource/pmCommands/pmDieUnBend.h"
#include "VizIdav/DieSource/pmCommands/pmEditPuansons2.h"
#include "VizIdav/DieSource/pmCommands/pmCopySurface2.h"
#include "VizIdav/DieSource/pmCommands/pmMakeStep.h"
#include "VizIdav/DieSource/pmCommands/pmPlacing2.h"
#include "VizIdav/PluginSource/plDieAnalysis.h"
#include "VizIdav/PluginSource/plDieCopyGeom.h"
#include "VizIdav/PluginSource/plDieMakeFlat.h"
#include "VizIdav/PluginSource/plDieMakeStep.h"
#include "VizIdav/PluginSource/plDiePuanson.h"
#include "VizIdav/PluginSource/plDieSocket.h"
#include "VizIdav/PluginSource/plDieStrip.h"
#include "VizIdav/PluginSource/plDieUnBend.h"

namespace {

std::mutex CallsLock;
std::vector<std::string> Calls;

void Record(const char* Name)
{
  TDebug().Output(TString(Name));
  std::lock_guard<std::mutex> lock(CallsLock);
  Calls.emplace_back(Name);
}

void Show(const TString& Text) { Messager.LiftBox(Text, TMessager::toAlways); }

/// Makes the active part document current in the host-API modeler.
void RefreshActivePart() { (void)drApi::MA.drGetPart(drApi::pTop_Part, zrapi::zrDocumentPart); }

/// The page of a command whose own page is not in the library yet: the
/// operation's feature with OK and cancel and no controls of its own.
class TpmPlainFeature : public Z3D::TpmUserObject3D
{
public:
  explicit TpmPlainFeature(Z3D::TUserObject& Object)
    : TpmUserObject3D(Object, Object.Plugin->Name, Object.Plugin->Name, zrapi::pnEnterEscHelp, 0,
                      DC(TString("Параметры")))
  {
    // The phantom drawn and the panel's events taken, as every page does.
    RedrawPhantom();
  }
};

/// Constructs the page on the user object, lets Prepare see it, runs it
/// modally and destroys it. What the page throws is traced and shown; it
/// never leaves the entry function.
template <class TPage, class TPrepare>
void RunPage(const char* Command, Z3D::TUserObject& Object, TPrepare Prepare)
{
  try {
    TPage Page(Object);
    Prepare(Page);
    Page.Run(true, false);
  } catch (const std::exception& e) {
    const TString Text = TString(Command) + TString(": ") + TString(e.what());
    TDebug().Output(Text);
    Show(Text);
  } catch (...) {
    const TString Text = TString(Command) + TString(": ") + DC(TString("неизвестная ошибка"));
    TDebug().Output(Text);
    Show(Text);
  }
}

template <class TPage>
void RunPage(const char* Command, Z3D::TUserObject& Object)
{
  RunPage<TPage>(Command, Object, [](TPage&) {});
}

}  // namespace

void cmDieAnalysis()
{
  Record("cmDieAnalysis");
  RefreshActivePart();
  Z3D::TUserObject u(TDieAnalysis::Instance());
  if (!u.GetEditObject() && !u.Find(true)) {
    // The analysis lives in the technology copy of the part: it is made or
    // opened (inside the copy nothing is made) and becomes the active part.
    if (CreateTechnologyDetail(false)) {
      RefreshActivePart();
      if (!u.Find(true))
        u.Create(201);
    }
  }
  if (!u.Valid()) {
    Show(TString(" Ошибка! Возможно не зарегистрирован Анализатор!"));
    return;
  }
  RunPage<TpmDieAnalysis>("cmDieAnalysis", u);
}

void cmDieMakeStep()
{
  Record("cmDieMakeStep");
  RefreshActivePart();
  Z3D::TUserObject u(TDieMakeStep::Instance());
  if (!u.GetEditObject() && u.CanIf(true, TDieAnalysis::Instance(), false) &&
      u.CanIf(false, TDieStrip::Instance(), false))
    u.Create(302);
  if (u.Valid())
    RunPage<TpmMakeStep>("cmDieMakeStep", u);
}

void cmDieUnBend()
{
  Record("cmDieUnBend");
  RefreshActivePart();
  Z3D::TUserObject u(TDieUnBend::Instance());
  if (!u.GetEditObject() && u.CanIf(true, TDieAnalysis::Instance(), true))
    u.Create(303);
  if (u.Valid())
    RunPage<TpmUnBend>("cmDieUnBend", u);
}

void cmDieMakeFlat()
{
  Record("cmDieMakeFlat");
  RefreshActivePart();
  Z3D::TUserObject u(TDieMakeFlat::Instance());
  if (!u.GetEditObject())
    u.Create(309);
  if (u.Valid())
    RunPage<TpmMakeFlat>("cmDieMakeFlat", u);
}

void cmDieStrip()
{
  Record("cmDieStrip");
  RefreshActivePart();
  TDieStrip& Strip = TDieStrip::Instance();
  Z3D::TUserObject u(Strip);
  if (!u.GetEditObject()) {
    if (u.Find(true)) {
      // The user's own strip, excluded from the calculation: it is left as
      // it is, with its layout.
      if (u.Excluded) {
        Show(DC(TString("Объект")) + TString(" ") + Strip.Name + TString(" ") +
             DC(TString("исключен из расчета !")));
        return;
      }
    } else {
      if (!u.CanIf(true, TDieAnalysis::Instance(), false) || !u.CanIf(false, TDieSocket::Instance(), false))
        return;
      Z3D::TUserObject Analysis(TDieAnalysis::Instance());
      if (Analysis.Find(false))
        TDieAnalysis::Instance().Load(Analysis.Obj);
      if (!u.Create(304))
        return;
      TPlaceDetails& PD = SheetDetailAnalyzer.PlaceDetails;
      if (Strip.RC.Count() < 2 || PD.IsBlank()) {
        Show(DC(TString("Деталь не плоская !Проектирование Полосы невозможно! Используем как заготовку!")));
        PD.CountViewStep = 1;
        PD.DieStep = 0;
      } else if (std::fabs(PD.DeltaZ) > 0.005) {
        char Number[32];
        std::snprintf(Number, sizeof Number, "%7.3f", PD.DeltaZ);
        Show(TString("Деталь по вертикали расположена не в плоскости XOY. Измените положение детали (") +
             TString(Number) + TString(")"));
        u.Excluded = true;
        u.Delete();
        return;
      }
    }
  }
  if (u.Valid())
    RunPage<TpmPlacing2>("cmDieStrip", u);
}

void cmDiePuanson()
{
  Record("cmDiePuanson");
  RefreshActivePart();
  Z3D::TUserObject u(TDiePuanson::Instance());
  if (u.GetEditObject()) {
    Z3D::TUserObject Socket(TDieSocket::Instance());
    if (Socket.Find(false) && !Socket.Excluded) {
      TDieSocket::Instance().Load(Socket.Obj);
      DieControlModel.SetExistDet(dsPuanson, 300);
      DieCfg.mdx = 0;
      DieCfg.mdy = 0;
    }
  } else if (u.CanIf(true, TDieStrip::Instance(), false) && u.CanIf(true, TDieAnalysis::Instance(), true) &&
             u.CanIf(false, TDieSocket::Instance(), false)) {
    TakeAnalysis(SheetDetailAnalyzer);
    u.Create(305);
  }
  if (u.Valid())
    RunPage<TpmEditPuansons2>("cmDiePuanson", u);
}

void cmDieCopyGeom()
{
  Record("cmDieCopyGeom");
  RefreshActivePart();
  Z3D::TUserObject u(TDieCopyGeom::Instance());
  if (!u.GetEditObject() && u.CanIf(true, TDieStrip::Instance(), false) &&
      u.CanIf(false, TDieSocket::Instance(), false))
    u.Create(TpmCopySurface2::Command);
  if (u.Valid())
    RunPage<TpmCopySurface2>("cmDieCopyGeom", u);
}

void cmDieSocket()
{
  Record("cmDieSocket");
  RefreshActivePart();
  Z3D::TUserObject u(TDieSocket::Instance());
  if (!u.GetEditObject() && !u.Find(true) && u.CanIf(true, TDieStrip::Instance(), false) &&
      u.CanIf(true, TDiePuanson::Instance(), false))
    u.Create(307);
  if (u.Valid())
    RunPage<TpmDieBlock2>("cmDieSocket", u, [](TpmDieBlock2& Page) { Page.VisibleBodys.VisibleAll(false); });
}

std::vector<std::string> DieCommandCalls()
{
  std::lock_guard<std::mutex> lock(CallsLock);
  return Calls;
}

void ClearDieCommandCalls()
{
  std::lock_guard<std::mutex> lock(CallsLock);
  Calls.clear();
}
