// The die package page.
#include "VizIdav/DieSource/pmCommands/pmDieBlock2.h"

#include <mutex>
#include <vector>

#include "Events/cDocumentFrameEvent.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TMemory.h"
#include "Service/Core/TRegistrator.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/TProgressBar.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7KThreads.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieState/DiePartHandles.h"
#include "VizIdav/PluginSource/plDieSocket.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

Str T(const char* Text) { return DC(Str(Text)); }

/// The ending of a technology copy's file name after the project prefix.
const char* const TechnologyEnding = "-99.a3d";

/// Hint of the die-set screw radii: 28 blanks.
Str Blanks28() { return Str("                            "); }

// The cast gives null both when no plugin is attached and when the plugin is of another class.
// Either way the instance is used, so the page's reference member is bound to a real socket.
TDieSocket& SocketOf(Z3D::TUserObject& obj)
{
  // The feature's operation is the package's single instance.
  if (auto* s = dynamic_cast<TDieSocket*>(obj.Plugin))
    return *s;
  return TDieSocket::Instance();
}

/// For its lifetime every part of the product's table draws through the
/// host-API modeler, the one that makes drawing documents (a kernel modeler
/// only counts them, and a part the last build left without a modeler would
/// have none); then each part gets the modeler it had back.
class THostDrawing
{
public:
  // The parts are remembered by raw pointer, so the product's table must not be rebuilt or its
  // parts deleted while this object lives. Table entries without a part are passed over.
  explicit THostDrawing(TControlModel& CM)
  {
    drApi::MA.SetOnlySizes2D(false);
    for (Integer i = 0; i < CM.CountDetail; ++i)
      if (TDetail* D = CM.DataDetail[i].PD) {
        // The old modeler has to be noted before SetModeler replaces it. HasModeler is asked first
        // because Modeler() gives a reference and cannot express "none"; a null in the record
        // stands for that case.
        Parts.push_back({D, D->HasModeler() ? &D->Modeler() : nullptr});
        D->SetModeler(drApi::MA);
      }
  }
  // Runs at the end of the enclosing block, however that block is left. A part recorded with null
  // gets DropModeler, so it ends as it began, without a modeler.
  ~THostDrawing()
  {
    for (const TBound& b : Parts) {
      if (b.Was)
        b.Part->SetModeler(*b.Was);
      else
        b.Part->DropModeler();
    }
  }
  // A copy would carry the same records and put the modelers back a second time, perhaps after the
  // parts had been given others.
  THostDrawing(const THostDrawing&) = delete;
  THostDrawing& operator=(const THostDrawing&) = delete;

private:
  struct TBound {
    TDetail* Part;
    TModeler3D* Was;
  };
  std::vector<TBound> Parts;
};

/// Runs one drawing routine; a routine that throws is skipped, as a
/// detail's drawing is.
template <class Fn>
void Guarded(Fn Draw)
{
  try {
    Draw();
  } catch (...) {
  }
}

}  // namespace

// Construction ---------------------------------------------------------------------------------

TpmDieBlock2::TpmDieBlock2(Z3D::TUserObject& obj)
  : TpmUserObject3D(obj, T("Пакет штампа"), T("Проектирование пакета"), zrapi::pnEnterEscHelp, 38, T("Тип ")),
    DieSocket(SocketOf(obj)),
    // Each list's item texts first take the table's current row, so that
    // the list opens on the current press and material.
    EPress(T("Пресс"), (PressMachins.AName.Current = PressMachins.Current, &PressMachins.Current), false,
           &PressMachins.AName, false),
    EMaterial(T("Материал"), (Materials.AName.Current = Materials.Current, &Materials.Current), false,
              &Materials.AName, false),
    Attrs(TADimension3D::NameAttrDim(), 16, 16),
    VisibleBodys(*this, DieSocket.Solids),
    VisibleMesh(*this, aBC),
    SelectManager(*this),
    ShownThickness(DetailThickness)
{
  // The visibility of the bodies is noted before the phantom is drawn; ExitEsc on the same object
  // is called when the page stops or is escaped.
  VisibleBodys.StoreVisible();
  // The marks are those ChangeControlValue sets through MarkEdit for typed real values. A new
  // feature starts without them, while a feature opened for editing keeps the marks it has.
  if (!obj.EditMode)
    Registrator.ClearEdit();

  // The phantom's colour is set first, then the phantom is drawn, and after that aBC is
  // initialised from MeshDraw. VisibleMesh works on aBC, so its StoreVisible has to follow Init.
  MeshDraw.CF = TAdvColor(TColor(PhantomColor), 0.5, 0.6, 0.8, 0.8, 1.0, 0.8);
  RedrawPhantom();
  aBC.Init(MeshDraw);
  VisibleMesh.StoreVisible();

  // The order of these calls is the order of the tabs, and RunProcess addresses tabs by number, 2
  // to 7. A tab added, removed or moved here changes which ones it reaches.
  AddTypeTab();
  AddTaskTab();
  VisibleMesh.InitControls(HideMode, true);
  AddThicknessTab();
  AddPlanTab();
  AddElementsTab();
  AddDrawingTab();
  AddReferenceTab();

  // Needs the controls of all the tabs to be bound already, since it finds each one by the address
  // of its variable.
  SetVisibleEdits();
}

TpmDieBlock2::~TpmDieBlock2()
{
  // The details its phantom built serve the rebuild after its OK only.
  DieControlModel.DropKeptBuild();
  // The windows are the dispatcher's; only the list of them goes.
  SelectDim.Clear();
  // Entry i of this list belongs to entry i of SelectDim, so the two are emptied together.
  SelectDimId.Clear();
  tSpecialist = tThickness = tPlan = tElements = nullptr;
}

// Adds no tab of its own: the list goes onto the first one, whose caption the constructor hands to
// the base class. The button's id comes back in ControlCommand and opens or closes the parameter
// tree.
void TpmDieBlock2::AddTypeTab()
{
  zrapi::IPropertyListPtr Press = AddEditValue(T("Прижим (съемник)"), T("Прижим (съемник)"), TypePressDetail);
  AddButtonTo(zrapi::IPropertyControlPtr(Press), bParameterTree, 58739, T("Просмотр параметров"), true);
}

void TpmDieBlock2::AddTaskTab()
{
  // The fields of this record are references to the die's variables: a const local could not
  // otherwise be bound to editable controls. The controls therefore stay valid after the local is
  // gone.
  const TDiePartFields Part = DiePartFields();
  AddTab(T("Задание"), true);
  // The hints begin with a Latin "C", as the texts table has them.
  const zrapi::IPropertyControlPtr Press(AddEditValue(T("Пресс"), T("Cписок прессов"), EPress));
  // The three buttons share the press list's control, so ControlCommand tells them apart by id
  // alone. The first toggles a picture; the other two make drawing views.
  AddButtonTo(Press, bPressPicture, 63239, T(" Просмотр"), true);
  AddButtonTo(Press, bPlanView, 59741, T(" План"), true);
  AddButtonTo(Press, bSideView, 59743, T(" Сбоку"), true);
  AddEditValue(T("Направляющие"), T("Направляющие полосы"), TypeDirect);
  AddEditValue(T("Колонка"), T("Колонка"), TypePlaceColumn);
  AddEditValue(T("Колонка-Втулка"), T("Колонка-Втулка"), TypeColumn);
  AddEditValue(T("Фиксация  колонки-втулки"), T("Фиксация  колонки-втулки"), FixColumn);
  AddEditValue(T("Хвостовик"), T("Хвостовик"), Part.TailType);
  AddEditValue(T("Буфер"), T("Тип исполнения буфера"), TypeBufer);
  AddEditValue(T("Напр.прижима"), T("Тип исполнения буфера"), DirectionPress);
  AddEditValue(T("Дист.Винт"), T("Тип дистанционного винта"), UpDistBolt.Execution);
  AddEditValue(T("Пакет"), T("Тип пакета"), TypeSocket);
  AddEditValue(T("Блок"), T("Тип блока"), Part.BaseType);
}

void TpmDieBlock2::AddThicknessTab()
{
  const TDiePartFields Part = DiePartFields();
  // The handle is kept because ProcessActivate resets this tab's setting; tabs without a kept
  // handle are reached by number in RunProcess.
  tThickness = AddTab(T("Толщины"), true);
  struct TRow {
    const char *Caption, *Hint;
    Real& Value;
  };
  // The rows run from the lower base up to the upper base, as the die is stacked. The order
  // affects just the display: SetVisibleEdits finds a row by the address of its variable, so rows
  // may be moved freely within the tab.
  const TRow Rows[] = {
      {"Основание нижнее", "Толщина основания нижнего", Part.BaseDnThickness},
      {"Плитка нижняя", "Толщина плитки нижней", PlateDnThickness},
      {"Пуансонодержатель нижний", "Толщина Пуансонодержатель нижний", StampPuansonDnThickness},
      {"Буфер нижний", "Толщина нижнего буфера", Part.BuferDnThickness},
      {"Матрица нижняя", "Толщина неподвижной матрицы", Part.SlabDnThickness},
      {"Планки направляющие", "Толщина планок направляющих", Part.PlaneDirectThickness},
      {"Ход штампа", "Ход штампа", DieLenMove},
      {"Промежуток", "Толщина промежутка", StampAirStratumThickness},
      {"Прижим жесткий", "Толщина прижим жесткий", Part.SlabPressThickness},
      {"Матрица верхняя", "Толщина верхней матрицы", Part.SlabUpThickness},
      {"Буфер верхний", "Толщина верхнего буфера", Part.BuferUpThickness},
      {"Пуансонодержатель верхний", "Толщина Пуансонодержатель верхний", StampPuansonUpThickness},
      {"Плитка верхняя", "Толщина плитки верхней", PlateUpThickness},
      {"Основание верхнее", "Толщина основания верхнего", Part.BaseUpThickness},
  };
  for (const TRow& r : Rows)
    AddEditValue(T(r.Caption), T(r.Hint), r.Value, false);
}

namespace {

/// A row of real edits: caption, hint (already translated or blank) and variable.
struct TRealRow {
  const char* Caption;
  Str Hint;
  Real* Value;  ///< null: a separator
};

// The caption is translated here but the hint is passed on as given, so a caller wraps a hint in T
// itself and can also pass blanks or an empty text.
void AddRows(TBaseManager& Page, std::initializer_list<TRealRow> Rows)
{
  for (const TRealRow& r : Rows) {
    if (!r.Value)
      Page.AddSeparator(nullptr, zrSeparatorDownName);
    else
      Page.AddEditValue(T(r.Caption), r.Hint, *r.Value, false);
  }
}

// The null caption does no harm, because AddRows tests Value first and does not translate the
// caption of a separator.
TRealRow Sep() { return {nullptr, Str(), nullptr}; }

}  // namespace

void TpmDieBlock2::AddPlanTab()
{
  const TDiePartFields Part = DiePartFields();
  tPlan = AddTab(T("План"), true);
  // The addresses must be those of the die's own variables, because they also serve as keys for
  // visibility. The four corner values of ColumnDirect are hidden when the column detail is
  // absent; the radius and bush rows are not touched by that rule.
  AddRows(*this, {
                     {"Матрица X", T("Левый   габарит матрицй"), &Part.SlabPlan.LD.x},
                     {"Матрица Yd", T("Нижний  габарит матрицй"), &Part.SlabPlan.LD.y},
                     {"Матрица Xr", T("Правый  габарит матрицй"), &Part.SlabPlan.RU.x},
                     {"Матрица Yu", T("Верхний габарит матрицй"), &Part.SlabPlan.RU.y},
                     Sep(),
                     {"Основание X", T("Левый   габарит основания"), &Part.BasePlan.LD.x},
                     {"Основание Yd", T("Нижний  габарит основания"), &Part.BasePlan.LD.y},
                     {"Основание Xr", T("Правый  габарит основания"), &Part.BasePlan.RU.x},
                     {"Основание Yu", T("Верхний габарит основания"), &Part.BasePlan.RU.y},
                     Sep(),
                     {"Колонка X", T("Левый   габарит Колонки пакета"), &ColumnDirect.LD.x},
                     {"Колонка Yd", T("Нижний  габарит Колонки пакета"), &ColumnDirect.LD.y},
                     {"Колонка Xr", T("Правый  габарит Колонки пакета"), &ColumnDirect.RU.x},
                     {"Колонка Yu", T("Верхний габарит Колонки пакета"), &ColumnDirect.RU.y},
                     {"Колонка R", T("Радиус Колонки пакета"), &ColumnDirect.Radius},
                     {"Втулка  R", T("Радиус Втулки пакета"), &Part.ColumnPlug.Radius},
                     {"Втулка  бурт R", T("Радиус Бурта Втулки пакета"), &Part.ColumnPlug.CollarRadius},
                     {"Втулка  бурт H", T("Высота Бурта Втулки пакета"), &Part.ColumnPlug.CollarHeight},
                 });
}

void TpmDieBlock2::AddElementsTab()
{
  const TDiePartFields Part = DiePartFields();
  tElements = AddTab(T("Детали"), true);
  // The corner values of UpDistBolt and DnDistBolt are shown or hidden in SetVisibleEdits, each
  // group by the existence of its own detail. The pin, screw and tail rows have no such rule and
  // stay as added.
  AddRows(*this, {
                     {"Штифт Yd", T("Нижний  габарит штифта пакета"), &SocketPinDn.LD.y},
                     {"Штифт Yu", T("Верхний габарит штифта пакета"), &SocketPinDn.RU.y},
                     {"Штифт R", T("Верхний габарит штифта пакета"), &SocketPinDn.Radius},
                     Sep(),
                     {"Болт Dn Yd", T("Нижний  габарит Болта пакета"), &SocketScrewDn.LD.y},
                     {"Болт Dn Yu", T("Верхний габарит Болта пакета"), &SocketScrewDn.RU.y},
                     {"Болт Dn R", Blanks28(), &SocketScrewDn.Radius},
                     {"Болт Dn HR", Blanks28(), &SocketScrewDn.HeadRadius},
                     Sep(),
                     {"Болт Up Yd", T("Нижний  габарит Болта пакета"), &SocketScrewUp.LD.y},
                     {"Болт Up Yu", T("Верхний габарит Болта пакета"), &SocketScrewUp.RU.y},
                     {"Болт Up R", Str(), &SocketScrewUp.Radius},
                     {"Болт Up HR", Str(), &SocketScrewUp.HeadRadius},
                     Sep(),
                     {"Дист.болт верхний X", T("Левый   габарит Дист.болт верхний"), &UpDistBolt.LD.x},
                     {"Дист.болт верхний Yd", T("Нижний  габарит Дист.болт верхний"), &UpDistBolt.LD.y},
                     {"Дист.болт верхний Xr", T("Правый  габарит Дист.болт верхний"), &UpDistBolt.RU.x},
                     {"Дист.болт верхний Yu", T("Верхний габарит Дист.болт верхний"), &UpDistBolt.RU.y},
                     Sep(),
                     {"Дист.болт нижний X", T("Левый   габарит Дист.болт нижний"), &DnDistBolt.LD.x},
                     {"Дист.болт нижний Yd", T("Нижний  габарит Дист.болт нижний"), &DnDistBolt.LD.y},
                     {"Дист.болт нижний Xr", T("Правый  габарит Дист.болт нижний"), &DnDistBolt.RU.x},
                     {"Дист.болт нижний Yu", T("Верхний габарит Дист.болт нижний"), &DnDistBolt.RU.y},
                     Sep(),
                     {"Хвостовик X", T("Расположение хвостовика X"), &Part.TailX},
                     {"Хвостовик Y", T("Расположение хвостовика Y"), &Part.TailY},
                 });
}

void TpmDieBlock2::AddDrawingTab()
{
  tSpecialist = AddTab(T("Чертежи"), true);
  // Switching this box changes nothing in the die: ChangeControlValue returns false for it, and
  // the value is read in OnStop, where it decides whether drawings are made.
  AddEditValue(T("Заготовки чертежей"), T("Заготовки чертежей"), MakeDrawing2D, false, false);
  TStampParam& SP = ControlModel.SP;
  // The six texts are bound straight to the control model's stamp parameters. ChangeControlValue
  // lists the same six to return false for them, so a text added here that does not shape the die
  // belongs in that list too.
  AddEditValue(T("Разработал"), Str(), SP.sDesign, 12);
  AddEditValue(T("Проверил"), Str(), SP.sChecked, 12);
  AddEditValue(T("Т.Контроль"), Str(), SP.sTechChecked, 12);
  AddEditValue(T("Н.Контроль"), Str(), SP.sNormoChecked, 12);
  AddEditValue(T("Утвердил"), Str(), SP.sHasRatified, 12);
  AddEditValue(T("Предприятие"), Str(), SP.sPlant, 10);
}

void TpmDieBlock2::AddReferenceTab()
{
  AddTab(T("Справочно"), true);
  // Unlike the signature texts on the drawings tab, this one is not in ChangeControlValue's list,
  // so an accepted edit of it returns true.
  AddEditValue(T("Проэкт"), T("Шифр проекта"), ControlModel.NameMarking, 12);
  AddEditReal(T("Толщина детали"), T("Толщина детали"), ShownThickness, false);
  AddEditValue(T("Материал"), T("Cписок материалов"), EMaterial);
  AddEditValue(T("K"), T("Коэффициент раскрытия"), K_DieLenMove, false);
}

// Visibility -----------------------------------------------------------------------------------

void TpmDieBlock2::SetVisibleEdits()
{
  // Called once when the page is built and again after each accepted edit. Controls are both shown
  // and hidden here, so a choice that is taken back brings its controls back as well.
  const TDiePartFields Part = DiePartFields();
  const TControlModel& CM = ControlModel;
  const int Press = TypePressDetail.Value();
  // The buffer, the press direction and the execution of the distance screw are hidden together
  // for the strong and the bend press.
  const Boolean PressRule = Press != tpdStrong && Press != tpdBend;
  APropertyVariable.SetVisible(&TypeBufer, PressRule);
  APropertyVariable.SetVisible(&DirectionPress, PressRule);
  APropertyVariable.SetVisible(&UpDistBolt.Execution, PressRule);
  const int Columns = TypePlaceColumn.Value();
  const Boolean ColumnRule = Columns == 3 || Columns == 6;
  APropertyVariable.SetVisible(&TypeSocket, ColumnRule);
  // Two conditions stack here. With Columns at 3 and TypeSocket at 0 the package list is shown but
  // the block list is not; once TypeSocket becomes nonzero both are. With Columns at 1 both are
  // hidden, whatever TypeSocket holds.
  APropertyVariable.SetVisible(&Part.BaseType, ColumnRule && TypeSocket.Value() != 0);

  // Ties a control to one detail of the control model. Nothing is reset when the detail is absent:
  // the variable keeps its value and just its control is hidden.
  const auto Show = [&](const void* Address, Integer Detail) {
    APropertyVariable.SetVisible(Address, CM.ExistDetail(Detail));
  };
  Show(&Part.BaseDnThickness, dsOsnovaDn);
  // The plate has no test of its own: it and the punch holder next to it hang on the same detail,
  // below as well as above, and appear or vanish as a pair.
  Show(&PlateDnThickness, dsPuansonotrymachDn);
  Show(&StampPuansonDnThickness, dsPuansonotrymachDn);
  Show(&Part.BuferDnThickness, dsBuferDn);
  Show(&Part.SlabDnThickness, dsMatrytsyaDn);
  Show(&Part.PlaneDirectThickness, dsPlankaNapravlyauchaLiva);
  Show(&DieLenMove, dsKolonka1);
  // Written out instead of using Show because the gap has a second reason to be visible: a bend
  // press needs the value even without the hard press detail.
  APropertyVariable.SetVisible(&StampAirStratumThickness, CM.ExistDetail(dsPryzymZorstkyj) || Press == tpdBend);
  Show(&Part.SlabPressThickness, dsPryzymZorstkyj);
  Show(&Part.SlabUpThickness, dsMatrytsyaUp);
  Show(&Part.BuferUpThickness, dsBuferUp);
  Show(&StampPuansonUpThickness, dsPuansonotrymachUp);
  Show(&PlateUpThickness, dsPuansonotrymachUp);
  Show(&Part.BaseUpThickness, dsOsnovaUp);
  for (const void* a : {&ColumnDirect.LD.x, &ColumnDirect.LD.y, &ColumnDirect.RU.x, &ColumnDirect.RU.y})
    Show(a, dsKolonka1);
  for (const void* a : {&UpDistBolt.LD.x, &UpDistBolt.LD.y, &UpDistBolt.RU.x, &UpDistBolt.RU.y})
    Show(a, dsUpDystVynt);
  for (const void* a : {&DnDistBolt.LD.x, &DnDistBolt.LD.y, &DnDistBolt.RU.x, &DnDistBolt.RU.y})
    Show(a, dsDnDystVynt);
}

// Edits ----------------------------------------------------------------------------------------

Boolean TpmDieBlock2::ChangeControlValue(zrapi::IPropertyControlPtr Control)
{
  // A change the bindings do not take ends here, with no edit marked and the visibility left
  // alone.
  if (!APropertyVariable.ChangeControlValue(Control))
    return false;
  const Boolean HideBox = APropertyVariable.ControlIs(Control, &HideMode);
  // HideMode is a way of looking at the model and not a die value, so it is not marked. For lists
  // and texts CurrentPReal gives null, and nothing is marked for them either.
  if (!HideBox)
    if (Real* Value = APropertyVariable.CurrentPReal())
      Registrator.MarkEdit(Value);
  // Comes after the value is written, since the rules read the variables and not the controls. It
  // also runs for edits that return false below.
  SetVisibleEdits();
  if (HideBox || APropertyVariable.ControlIs(Control, &MakeDrawing2D))
    return false;
  const TStampParam& SP = ControlModel.SP;
  for (const Str* Text : {&SP.sDesign, &SP.sChecked, &SP.sTechChecked, &SP.sNormoChecked, &SP.sHasRatified,
                          &SP.sPlant})
    if (APropertyVariable.ControlIs(Control, Text))
      return false;
  return true;
}

// Buttons --------------------------------------------------------------------------------------

Boolean TpmDieBlock2::ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t ButtonID)
{
  // The mesh visibility controls get the command first. What they handle ends here, without the
  // window refresh that follows the page's own buttons.
  if (VisibleMesh.ControlCommand(zrapi::IZelmarAPIObjectPtr(Control), ButtonID))
    return false;
  switch (ButtonID) {
    case bPressPicture:
      TogglePressPicture();
      break;
    case bPlanView:
    case bSideView: {
      TPlacement3D P;
      P.O = TPoint3D(-100, 0, 0);
      P.AX = TVector3D(1, 0, 0);
      // Both views keep X as the horizontal axis. The plan view puts the model's Y on the second
      // axis, the side view puts Z there.
      P.AY = ButtonID == bPlanView ? TVector3D(0, 1, 0) : TVector3D(0, 0, 1);
      P.AZ = ButtonID == bPlanView ? TVector3D(0, 0, 1) : TVector3D(0, 1, 0);
      drApi::MA.CreateViewProjection(TMtr3D(P));
      break;
    }
    case bParameterTree:
      ToggleParameterTree();
      break;
    default:
      break;
  }
  RefreshWindow();
  return false;
}

void TpmDieBlock2::TogglePressPicture()
{
  // ShowPress and UpdateGI change together: the canvas is attached exactly while the picture is
  // on, and the second press of the button detaches it.
  if (ShowPress) {
    ShowPress = false;
    UpdateGI = nullptr;
    return;
  }
  ShowPress = true;
  TRect2DOf<int> View;
  // The picture takes one quarter of the frame. For a frame from (-400, -300) to (400, 300) the
  // area runs from (0, -300) to (400, 0), the lower right quarter.
  View.LD = {0, FrameRect.LD.y};
  View.RU = {FrameRect.RU.x, 0};
  const TPressMachine Press = PressMachins;
  Press.Show(GI, View);
  Materials.Show(GI, View);
  // Set last, so that the canvas is handed over with the press and the material already drawn on
  // it.
  UpdateGI = &GI;
}

void TpmDieBlock2::ToggleParameterTree()
{
  // The window's existence is itself the on/off state; there is no flag that could disagree with
  // it if the window is closed in another way.
  if (TWindowOGL* Tree = DispatcherWnd3D.Exist(static_cast<int>(bParameterTree))) {
    delete Tree;  // it leaves the window list itself
    return;
  }
  auto* Tree = new TTreeListEdit(this);
  Tree->Origin = {FrameRect.LD.x + TreeDx, FrameRect.LD.y + TreeDy};
  Tree->Mate3D = false;
  Tree->SetTree(DieCfg.DieTree());
  // The button's id doubles as the window's id. Without it the lookup above would not find this
  // window, and the next press would open a second tree instead of closing this one.
  Tree->Id = bParameterTree;
}

// Process events -------------------------------------------------------------------------------

void TpmDieBlock2::ProcessActivate()
{
  // Goes through the kept handles, and one that is null is skipped.
  for (const zrapi::IPropertyTabPtr& t : {tSpecialist, tPlan, tThickness, tElements})
    if (t)
      t->SetTabSetting(0);
}

Boolean TpmDieBlock2::RunProcess()
{
  if (zrapi::IPropertyControlPtr List{VisibleMesh.cbHideBodys})
    List->SetVisible(false);
  // Goes by number, so it also reaches tabs whose handles are not kept. A number with no tab
  // behind it gives null and is skipped.
  for (Integer i = 2; i <= 7; ++i)
    if (zrapi::IPropertyTabPtr t = Tab(i))
      t->SetTabSetting(0);
  return false;
}

// Picks ----------------------------------------------------------------------------------------

TMtr3D TpmDieBlock2::BodyPlacement(const PkSolid* Body)
{
  // Returned as constructed when there is no body, no placement attribute, or stored data of the
  // wrong size. Callers cannot tell these cases from a stored placement.
  TMtr3D M;
  TString Stored;
  if (!Body || !P7K::GetAttrStr(Body, TString(P7K::TPart::NameAttrMtr), Stored))
    return M;
  TPseudoString Text;
  Text.Attach(Stored.PChar());
  TMemory Bytes;
  Text.Set(Bytes);
  // The size must match exactly because the bytes are copied raw: fewer would leave part of the
  // matrix unset, more would write past its end.
  if (Bytes.Size != static_cast<Integer>(sizeof M.V) || !Bytes.Pointer)
    return M;
  // Ties the stored attribute to the memory layout of V. Changing its element type or order makes
  // attributes already stored on bodies unreadable, or misread if the total size stays the same.
  std::copy(Bytes.Pointer, Bytes.Pointer + Bytes.Size, reinterpret_cast<Byte*>(M.V));
  return M;
}

Boolean TpmDieBlock2::MOCanSelect(TMeshDrawObjectParam& MO)
{
  // While hiding, anything under the cursor may be picked, since MOSelect looks at the owner body;
  // just faces are highlighted.
  if (HideMode) {
    if (MO.Type == TMeshID::otFace)
      SelectManager.HighLight(static_cast<std::int32_t>(MO.Id), true, false);
    return true;
  }
  if (MO.Type != TMeshID::otFace || !MO.Object)
    return false;
  // Outside the hiding mode a face can be picked when it carries dimension numbers. Read fills the
  // shared Attrs list, which MOSelect fills again for the face actually clicked.
  if (!Attrs.Read(static_cast<const PkFace*>(MO.Object)) || Attrs.Count == 0)
    return false;
  Mtr = BodyPlacement(static_cast<const PkSolid*>(MO.Owner));
  SelectManager.HighLight(static_cast<std::int32_t>(MO.Id), true, false);
  return true;
}

void TpmDieBlock2::CloseDimensionWindows()
{
  // A window closes itself when its time is up, and a later window may
  // take its address: a window is closed only while its id still names it.
  for (Integer i = 0; i < SelectDim.Count && i < SelectDimId.Count; ++i)
    if (TWindowOGL* W = DispatcherWnd3D.Exist(SelectDimId[i]); W && W == SelectDim[i])
      delete W;
  // Both lists go, including entries whose windows had already closed themselves, so the next pick
  // starts with matching empty lists.
  SelectDim.Clear();
  SelectDimId.Clear();
}

Boolean TpmDieBlock2::MOSelect(TMeshDrawObjectParam& MO)
{
  // A pick deletes the dimension windows of the previous one. It is refused while a window is
  // selected or has the focus, so that a value being edited does not lose its window.
  TWindowOGL* Selected = TWindowOGL::Select().Selected;
  if (Selected && (Selected->State & TPropertyOGLWnd::seSelected)) {
    Messager.LiftBox(T("Активуємо редагування"), TMessager::toAlways);
    return false;
  }
  if (TWindowOGL::Focus().Focused) {
    Messager.LiftBox(T("Активуємо редагування 2"), TMessager::toAlways);
    return false;
  }
  if (HideMode) {
    if (Z3D::TSolidZ3D* Body = aBC.Exist(static_cast<const PkSolid*>(MO.Owner))) {
      // The distance from the first element is the body's index: an entry three places after the
      // start gives 3. This relies on aBC keeping its bodies in one contiguous array.
      VisibleMesh.VisibleObj(static_cast<Integer>(Body - &aBC[0]), false);
      RefreshWindow();
    }
    return false;
  }
  if (MO.Type != TMeshID::otFace || !MO.Object)
    return false;
  if (!Attrs.Read(static_cast<const PkFace*>(MO.Object)) || Attrs.Count == 0) {
    Attrs.Clear();
    return false;
  }
  Mtr = BodyPlacement(static_cast<const PkSolid*>(MO.Owner));
  // Done before new windows are made, so the dimensions of one face at a time are on screen.
  CloseDimensionWindows();
  {
    // Held over the whole loop, because the dimension table is shared and each window is built
    // from an element of it.
    std::lock_guard<std::recursive_mutex> Lock(TADimension3D::Mutex());
    TADimension3D& Dims = ADimension3D;
    for (Integer k = 0; k < Attrs.Count; ++k) {
      const int i = Attrs[k];
      // The numbers come from the face's attribute and may not fit the present table. With 12
      // dimensions, 0 to 11 pass, while -1 and 12 are skipped and the rest of the list still gets
      // its windows.
      if (i < 0 || i >= Dims.Count)
        continue;
      // The dimension is evaluated in the body's placement before the window is constructed from
      // it.
      Dims[i].Evaluate(Mtr);
      auto* W = new TDimensionWnd3D(Dims[i], this, Mtr, DimensionDelay);
      SelectDim.Add(W);
      // Kept next to the pointer because the address alone cannot prove that the window is still
      // the same one when CloseDimensionWindows runs.
      SelectDimId.Add(W->Id);
    }
  }
  RefreshWindow();
  Attrs.Clear();
  return false;
}

Boolean TpmDieBlock2::ECanSelect(zrapi::IModelObjectPtr O)
{
  // A call without an object serves to clear the highlighting, and just while one of the windows
  // has the focus.
  if (!O) {
    if (TWindowOGL::Focus().Focused)
      SelectManager.UnHighLightAll(false);
    return false;
  }
  // Host faces can be picked in the hiding mode alone; picks of dimensions come through
  // MOCanSelect and MOSelect.
  return HideMode && O->GetModelObjectType() == zrapi::o3d_face;
}

// The end --------------------------------------------------------------------------------------

Boolean TpmDieBlock2::ButtonClick(std::int32_t buttonId)
{
  // With a window in focus the page's visibility handling is left out for Esc. The base class
  // receives the click in either case and decides the result.
  if (buttonId == zrapi::pbEsc && !TWindowOGL::Focus().Focused)
    VisibleBodys.ExitEsc();
  return TpmUserObject3D::ButtonClick(buttonId);
}

Boolean TpmDieBlock2::TechnologyPrefix(const Str& Name, Str& Prefix)
{
  // Emptied first, so a refused name does not leave the caller with an earlier project's prefix.
  Prefix = Str();
  // Matches the assembly form of the copy. A copy saved as a part, with the ending "-99.m3d", does
  // not contain this text and is refused.
  const Integer p = Name.Find(Str(TechnologyEnding));
  if (p <= 1)
    return false;
  Prefix = Name.SubStr(0, p);
  return true;
}

// The phantom and the body visibility are dealt with before any message or drawing. Neither fault
// stops the command: both can be shown one after the other, and the drawings are still made if
// asked for.
Boolean TpmDieBlock2::OnStop()
{
  MeshDraw.HideAll();
  VisibleBodys.ExitEsc();
  RefreshWindow();
  // The page's status bar closes with it: a die the chosen press cannot
  // take is told in the host's own box.
  if (!DieSocket.PressFault.Empty())
    Messager.LiftBox(DieSocket.PressFault, TMessager::toApi);
  if (!DieSocket.WallFault.Empty())
    Messager.LiftBox(DieSocket.WallFault, TMessager::toApi);
  if (MakeDrawing2D)
    MakeDrawings();
  return true;
}

void TpmDieBlock2::MakeDrawings()
{
  // Drawings go beside the technology copy, named after its project; a
  // document of another name would put them under a relative or stale
  // prefix, where they could overwrite another project's.
  Str Prefix;
  const zrapi::IZelmarDocumentPtr& Doc = drApi::MA.R3->IDoc;
  const Boolean Copy = Doc && TechnologyPrefix(drApi::ToStr(Doc->GetPathName()), Prefix);
  if (!Copy) {
    Messager.LiftBox(T("Чертежи не созданы: документ не является технологической копией детали"),
                     TMessager::toAlways);
    return;
  }
  // The prefix as the project-name step takes it from the document.
  TControlModel& CM = ControlModel;
  CM.prFileName = Prefix;
  // The prefix goes into the control model along with the file name built from it, so both name
  // the same project when the details start drawing.
  CM.D99 = Prefix + Str("99.a3d");
  // Object.Get is called while the edit is still open; EndEdit follows, so that the drawings are
  // made with the edit closed.
  DieSocket.Begin(Object.Get());
  Object.EndEdit();

  // The bar shows on the host's indicator; without one of its own it
  // borrows the host-API modeler's for the generation.
  P7K::TProgressBar& Bar = P7K::ProgressBar;
  // Remembered before the assignment, as afterwards a borrowed indicator looks like the bar's own.
  // A borrowed one is taken off again after Stop, which still needs it.
  const Boolean Borrowed = !Bar.ProgressIndicator;
  if (Borrowed)
    Bar.ProgressIndicator = drApi::MA.R3->ProgressBar;
  Bar.SetActive(true);
  Bar.Start(0, 100, T("Генерация 2D"), true);
  {
    // The kernel's own loops may run side by side while the views project.
    const P7K::TMultithreadedMode Parallel;
    // Declared after Parallel and so destroyed before it: the parts have their own modelers back
    // before the threading mode ends, and both are over when the bar stops.
    THostDrawing OnHost(CM);
    // Each routine is guarded separately, so a failure in the details' pass does not keep the
    // assembly drawing or the specification from being made.
    Guarded([&] { CM.Make2D(DieSocket); });
    // The assembly drawing and the specification sheet of the die, which
    // the details' pass leaves out.
    if (CM.CountDetail > 0 && CM.DataDetail && CM.DataDetail[0].PD) {
      // Entry 0 of the product's table is taken as the assembly. The test above covers an empty
      // table and an entry without a part; then just the details' pass has run.
      const TDetail& Assembly = *CM.DataDetail[0].PD;
      Guarded([&] { Assembly.dr2D(); });
      Guarded([&] { DrawDieSpecification(Assembly); });
    }
  }
  Bar.Stop(100, Str(), true);
  if (Borrowed)
    Bar.ProgressIndicator = nullptr;
}
