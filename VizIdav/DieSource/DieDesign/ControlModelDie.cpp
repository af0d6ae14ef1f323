// The die's control model: the details table, names, markings and sections,
// the project's naming, the project flags, the working defaults, the die's
// block of the document, the build and drawing passes.
#include "VizIdav/DieSource/DieState/ControlModelDie.h"

#include <algorithm>
#include <sstream>

#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TextBase.h"
#include "Service/Modeler/drDetail.h"
#include "Service/Modeler/drModeler.h"
#include "Service/Modeler/drModelerHost.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieDesign/DiePunchTraits.h"
#include "VizIdav/DieSource/DieModel/PressMachins.h"
#include "VizIdav/DieSource/DieModel/SheetMaterials.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "VizIdav/DieSource/StripParts/Lotok.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

namespace {

using dcDetail = TControlModel::dcDetail;

/// The details table: 59 filled entries, each carrying its detail number,
/// then 4 empty ones; SetDetails puts each at the index of its number. Built
/// on the first call, kept for the process.
dcDetail* DetailTable()
{
  // Rows may stand in any order here, because lookups go by index only after SetDetails has placed
  // them. A null part object makes VisitsEntry pass the entry over, so neither the build nor the
  // drawing pass calls anything for it; dsBuferUp, for one, has none and is built by the object of
  // dsBuferDn.
  static dcDetail Table[CountDetails] = {
    // Number, Name, Material, Shoroh, Scale2, part object
    {dsZbirneKreslennya, "Сборка", 0, 0, 1, &DieStamp, {}},
    {dsOsnovaDn, "Основание нижнее", 4, 6.3, 1, &Base, {}},
    {dsPlytkaDn, "Плитка нижняя", 1, 6.3, 1, nullptr, {}},
    {dsPuansonotrymachDn, "Пуансонодержатель нижний", 4, 6.3, 1, nullptr, {}},
    {dsBuferDn, "Буфер нижний", 10, 6.3, 1, &Bufer, {}},
    {dsMatrytsyaDn, "Матрица", 7, 6.3, 1, &Slab, {}},
    {dsPryzymZorstkyj, "Прижим жесткий", 4, 6.3, 1, &SlabPress, {}},
    {dsMatrytsyaUp, "Матрица верхняя", 7, 6.3, 1, nullptr, {}},
    {dsBuferUp, "Буфер верхний", 10, 6.3, 1, nullptr, {}},
    {dsPuansonotrymachUp, "Пуансонодержатель верхний", 4, 6.3, 1, nullptr, {}},
    {dsPlytkaUp, "Плитка верхняя", 1, 6.3, 1, nullptr, {}},
    {dsOsnovaUp, "Основание верхнее", 4, 6.3, 1, nullptr, {}},
    {dsPlankaNapravlyauchaLiva, "Планка направляющая левая", 1, 6.3, 1, &PlaneDirect, {}},
    {dsPlankaNapravlyauchaPrava, "Планка направляющая правая", 1, 6.3, 1, nullptr, {}},
    {dsFiksatorPolosy, "Фиксатор полосы", 1, 6.3, 1, &DirectPin, {}},
    {dsNizPravyj, "Нож правый", 7, 6.3, 1, &StepKnife, {}},
    {dsNizLivyj, "Нож левый", 7, 6.3, 1, nullptr, {}},
    {dsKolonka1, "Колонка", 5, 6.3, 1, &ColumnDirect, {}},
    {dsKolonka2, "Колонка 2", 5, 6.3, 1, nullptr, {}},
    {dsVtulka1, "Втулка", 5, 6.3, 1, &ColumnPlug, {}},
    {dsVtulka2, "Втулка 2", 5, 6.3, 1, nullptr, {}},
    {dsVtulkaUpSlab, "Втулка прижима", 5, 6.3, 1, &PlugSlabUp, {}},
    // The lower pad's bushes are built by their own object.
    {dsVtulkaDnSlab, "Втулка прижима 2", 5, 6.3, 1, &PlugSlabDn, {}},
    {dsHvostovyk, "Хвостовик", 4, 6.3, 1, &Tail, {}},
    {dsLotok, "Лоток", 4, 6.3, 1, &Lotok, {}},
    {dsFiksatorGrybkovyj, "Фиксатор грибковый", 2, 6.3, 1, &StepFix, {}},
    {dsFiksatorKrok1, "Фиксатор первого шага", 1, 6.3, 1, &LimitFirstStepCut, {}},
    {dsPlankaFiksatora, "Планка пружинного фиксатора", 4, 6.3, 1, nullptr, {}},
    {dsFiksatorPruzynnyj, "Фиксатор пружинный", 2, 6.3, 1, nullptr, {}},
    {dsPruzynaFiksatoraKrok1, "Пружина фиксатора", 8, 6.3, 1, &LimitFirstStepSpring, {}},
    {dsUpDystVynt, "Винт специальный", 5, 6.3, 1, &UpDistBolt, {}},
    {dsDnDystVynt, "Винт специальный 2", 5, 6.3, 1, &DnDistBolt, {}},
    {dsPuanson, "Пуансон", 7, 6.3, 1, nullptr, {}},
    {dsPryzymKolonky, "Прижим колонки(втулки)", 2, 6.3, 1, &ClampColumn, {}},
    {dsRodHolder, "Шток буфера", 9, 6.3, 1, nullptr, {}},
    {dsWasherHolder, "Шайба буфера", 9, 6.3, 1, nullptr, {}},
    {dsRubberHolder, "Резина буфера", 10, 6.3, 1, nullptr, {}},
    {dsGasketHolder, "Прокладка буф.", 6, 6.3, 1, nullptr, {}},
    {dsOustHolder, "Толкатель буфера", 9, 6.3, 1, nullptr, {}},
    {dsAHolder, "Сборка Буфер", 0, 6.3, 1, nullptr, {}},
    {dsOustCrossArm, "Толкатель траверсы", 7, 6.3, 1, nullptr, {}},
    {dsCrossArm, "Траверса", 7, 6.3, 1, nullptr, {}},
    {dsOustOustDetail, "Выталкиватель 2", 7, 6.3, 1, nullptr, {}},
    {dsBuferOustDetail, "Буфер выталкивателя", 7, 6.3, 1, nullptr, {}},
    {dsOustDetail, "Выталкиватель", 7, 6.3, 1, nullptr, {}},
    {dsACrossArm, "Сборка траверсы", 7, 6.3, 1, nullptr, {}},
    {dtSpringOust, "Пружина толкателя", 5, 6.3, 1, nullptr, {}},
    {dtVyntLotka, "Винт", 5, 6.3, 1, &ChuteScrew, {}},
    {dtVyntUp, "Винт", 5, 6.3, 1, &SocketScrewUp, {}},
    {dtVyntDn, "Винт", 5, 6.3, 1, &SocketScrewDn, {}},
    {dtShtyftUp, "Штифт", 5, 6.3, 1, &SocketPinUp, {}},
    {dtShtyftDn, "Штифт", 5, 6.3, 1, &SocketPinDn, {}},
    {dtVyntFlantsyaHvostovyka, "Винт", 0, 0, 0, nullptr, {}},
    {dtVyntPidpruzynenogoFiksatora, "Винт", 0, 0, 0, nullptr, {}},
    {dtVyntPryhvata, "Винт", 0, 0, 0, nullptr, {}},
    {dtVyntPlanky, "Винт", 0, 0, 0, nullptr, {}},
    {dtSpringDn, "Пружина нижнего прижима", 5, 6.3, 1, &DnSpring, {}},
    {dtSpringUp, "Пружина верхнего прижима", 5, 6.3, 1, &UpSpring, {}},
    {dcStripBody, "Тело полосы", 0, 0, 0, nullptr, {}},
    // The four empty entries (33, 59, 60, 61 once placed).
    {0, "", 0, 0, 0, nullptr, {}},
    {0, "", 0, 0, 0, nullptr, {}},
    {0, "", 0, 0, 0, nullptr, {}},
    {0, "", 0, 0, 0, nullptr, {}},
  };
  // The pointer leads to the one static table, so a change made to an entry through one model
  // shows in the others.
  return Table;
}

const Str& NoNameMessage() { return DC(Str("Документ (деталь) не имеет имени")); }

/// The current document's full file name; false without a document.
Boolean CurrentDocumentName(Str& Name)
{
  // Without a document Name stays untouched, so the caller must look at the answer before using
  // it.
  if (!drApi::MA.R3->IDoc)
    return false;
  Name = drApi::ToStr(drApi::MA.R3->IDoc->GetPathName());
  // True says only that a document is open; its path can still be empty, which GetProjectsName
  // tests for itself.
  return true;
}

}  // namespace

TControlModelDie::TControlModelDie() : TControlModel("QuvoDie.dss", "ZuzuvarEzad.ido")
{
  // The flag is static because the table it describes is: it outlives each model, so SetDetails
  // runs on the shared entries for the first model alone.
  static bool placed = false;
  if (!placed) {
    SetDetails(DetailTable(), CountDetails);
    placed = true;
  } else {  // a further model refers to the table as placed
    DataDetail = DetailTable();
    CountDetail = CountDetails;
  }
}

// Names, markings, sections -----------------------------------------------------------------------

Str TControlModelDie::NameDet(Integer Detail, Integer Suffics) const
{
  Str name;
  if (Detail >= 0 && Detail < CountDetail) {
    // These cases come before the table's name: a buffer plate in the die turns the die plate on
    // its side into a press plate by name. A punch with a row of its own returns at once,
    // untranslated and without a suffix: suffix 3 gives PunchName[3] as it stands, while without
    // that row it gives the translated table name followed by " 3".
    if (Detail == dsMatrytsyaUp && ExistDetail(dsBuferUp))
      name = Str("Прижим верхний");
    else if (Detail == dsMatrytsyaDn && ExistDetail(dsBuferDn))
      name = Str("Прижим нижний");
    else if (Detail == dsPuanson && PunchHasRow(Suffics))
      return PunchName[static_cast<std::size_t>(Suffics)];
    else
      name = DataDetail[Detail].Name;
  }
  name = Str(DC(name));
  // Zero means no suffix, so a detail that is not numbered keeps its plain name.
  if (Suffics != 0)
    name = name + Str(" ") + Str(Suffics);
  return name;
}

Str TControlModelDie::MarkingDet(Integer Detail, Integer Suffics) const
{
  // Outside the table there is no number to add, so the bare marking comes back, without
  // translation.
  if (Detail < 0 || Detail >= CountDetail)
    return NameMarking;
  const dcDetail& e = DataDetail[Detail];
  Str marking = Str(DC(NameMarking)) + Str("-") + Str(e.Number, 2);
  if (Suffics != 0)
    marking = marking + Str("-") + Str(Suffics);
  // The base detail's name is added only while ABaseDetail is active and the entry refers to a
  // record, that is, its ID is not zero.
  if (ABaseDetail.Active && e.DC.ID != 0)
    marking = marking + Str(" ( ") + ABaseDetail.Name(e.DC) + Str(" ) ");
  return marking;
}

Integer TControlModelDie::TypeDet(Integer Detail, Integer Suffics) const
{
  // The range tests stand before the read of Number, and || stops at the first that holds, so the
  // table is not read outside its bounds. An entry numbered 200 counts as not existing.
  if (Detail < 0 || Detail >= CountDetail || Detail > dtShtyftZahvata || DataDetail[Detail].Number == 200)
    return P7K::tNotExist;
  // The answer rests on the order of the detail numbers: from dtVyntLotka to dtShtyftZahvata they
  // are standard parts, below that made details. A new number must fall on the right side of that
  // border. Suffics plays no part.
  return Detail >= dtVyntLotka ? P7K::tStandart : P7K::tDetail;
}

// Project naming ----------------------------------------------------------------------------------

void TControlModelDie::SetProjectsName(const Str& iDetail, const Str& iPath)
{
  // The marking becomes part of every file name of the project: it must not
  // lead out of the project's directory.
  if (iDetail.Find(Str("/")) || iDetail.Find(Str("\\")) || iDetail.Find(Str(".."))) {
    // The refusal comes before any assignment, so the former path, marking, prefix and flags all
    // stay in force.
    Messager.LiftBox(Str(DC(Str("Недопустимое обозначение проекта: "))) + iDetail, TMessager::toAlways);
    return;
  }
  // Without a directory: the current document's, else the project's own
  // (a rebuild the host starts has no current document of the modeler).
  Str dir = iPath;
  if (dir.Empty()) {
    Str doc;
    // The later of the two separators counts, so a path that mixes both kinds is still cut at its
    // last directory. Zero stands for no document as well as for no separator, and both lead to
    // Path.
    const Integer slash = CurrentDocumentName(doc) ? std::max(doc.RFind('/'), doc.RFind('\\')) : 0;
    dir = slash > 0 ? doc.SubStr(0, slash) : Path;
  }
  Path = dir;
  NameMarking = iDetail;
  // Nothing is put between directory and marking, so the directory must bring its own closing
  // separator: "D:/dies/" with "AB" gives the prefix "D:/dies/AB-".
  prFileName = dir + iDetail + Str("-");
  SetProjectsVariable();
  D99 = sfDetail(dcTehnologichnaDetail, 0) + Str(".m3d");
}

// Takes the prefix from the open document's name, cut where Ext is found. Only prFileName changes;
// Path and NameMarking keep what SetProjectsName gave them. Without a document it returns
// silently, while an unusable name raises a message.
void TControlModelDie::GetProjectsName(const Str& Ext)
{
  Str doc;
  if (!CurrentDocumentName(doc))
    return;
  const Integer p = doc.Find(Ext);
  // An ending that is missing would leave an empty prefix, and every later
  // file of the project a relative name: the prefix is kept instead.
  if (doc.Empty() || Ext.Empty() || p <= 1) {
    Messager.LiftBox(NoNameMessage(), TMessager::toAlways);
    return;
  }
  prFileName = doc.SubStr(0, p);
}

// Flags and working defaults ----------------------------------------------------------------------

void TControlModelDie::SetProjectsVariable()
{
  const TDiePunchTraits punches = ReadDiePunchTraits();
  const Integer gaps = DieCfg.PlaceDetails.UnionGaps;
  const int press = TypePressDetail.Value();
  vVyrubka = punches.Cut;
  vGybka = punches.Bend;
  vDnPuanson = punches.Dn;
  vUpPuanson = punches.Up;
  // Two bits of UnionGaps decide: 0 and 1 give no step knife, 2 gives vStepKnife alone, 3 gives
  // both flags. vTwoStepKnife therefore implies vStepKnife.
  vTwoStepKnife = (gaps & 3) == 3;
  vStepKnife = (gaps & 2) != 0;
  // The lower press alone makes the die compound: tpdDn sets vCompaund and vDnPress, tpdUp sets
  // vUpPress, and tpdUpDn sets both press flags but leaves vCompaund false.
  vCompaund = press == tpdDn;
  vDnPress = press == tpdDn || press == tpdUpDn;
  vUpPress = press == tpdUp || press == tpdUpDn;
  // Runs last, when every flag above has its new value.
  SpecificationModel2();
}

void TControlModelDie::PreEvaluate()
{
  // These assignments replace whatever the fields held, so edited sizes must be put in after this
  // call. The same fields are announced to the registrator in Announcement.
  PlateUpThickness = PlateDnThickness = 5;
  StampPuansonUpThickness = StampPuansonDnThickness = 10;
  StampAirStratumThickness = 5;
  DieLenMove = 10;
  Slab.UpThickness = Slab.DnThickness = 40;
  Bufer.UpThickness = Bufer.DnThickness = 20;
  Base.UpThickness = Base.DnThickness = 20;
}

// Stream form -------------------------------------------------------------------------------------

void TControlModelDie::Write(TKmfData& stream) const
{
  // The order, parameters first and then the marking, is the stored format; Read must take them in
  // the same order.
  SP.toStream(stream);
  stream.Write(NameMarking);
}

void TControlModelDie::Read(TKmfData& stream)
{
  // Reading goes into copies that start from the present values. The members are assigned only
  // after the error test, so a failure halfway cannot leave new parameters beside an old marking.
  TStampParam sp = SP;
  Str marking = NameMarking;
  sp.fromStream(stream);
  // A block of a version below 33 is read without a marking, and the model then keeps the one it
  // has.
  if (stream.Version() >= 33)
    stream.Read(marking);
  if (stream.Error()) {  // a damaged block changes nothing
    ArrayDetail::StreamMessage(false);
    return;
  }
  SP = sp;
  NameMarking = marking;
}

// Build and drawing passes ------------------------------------------------------------------------

Boolean TControlModelDie::VisitsEntry(Integer Detail) const
{
  // Make2D and Make3D both ask here, so the two passes choose their entries by the same rule. The
  // bounds are tested first, then the part object, since both passes call methods on PD without a
  // further test.
  if (Detail < 0 || Detail >= CountDetail || !DataDetail[Detail].PD)
    return false;
  if (Detail == dsFiksatorGrybkovyj)  // the step fixing builds its present details itself
    return ExistDetail(dsFiksatorGrybkovyj) || ExistDetail(dsPlankaFiksatora) || ExistDetail(dsFiksatorPruzynnyj);
  if (Detail == dsBuferDn)  // the buffer plates' one object builds the upper plate too
    return ExistDetail(dsBuferDn) || ExistDetail(dsBuferUp);
  return DataDetail[Detail].Number > 0;
}

void TControlModelDie::Make2D(TModeler3D& M)
{
  M.SetOnlySizes2D(false);
  // The pass runs from the highest index down and stops at 1; entry 0 is left out, as it is in
  // Make3D.
  for (Integer i = CountDetail - 1; i >= 1; --i) {
    if (!VisitsEntry(i))
      continue;
    // The try stands inside the loop so that an exception ends one entry only.
    try {
      DataDetail[i].PD->dr2D();
    } catch (...) {
      // One part's failure does not stop the others.
    }
  }
}

void InstallDieControlModel()
{
  // Comparing addresses makes repeated calls harmless: SetControlModel runs only when another
  // model is current.
  if (&GetControlModel() != &DieControlModel)
    SetControlModel(&DieControlModel);
}

Str TControlModelDie::ProductMaterial() const
{
  auto trimmed = [](const Str& text) {
    std::string s = text.toUtf8();
    // For text made only of spaces find_last_not_of answers npos, and npos + 1 wraps to 0, so the
    // whole string is erased. Otherwise the cut falls just behind the last other character: "ab  "
    // has it at index 1 and is erased from 2.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  };
  const TSheetMaterial& material = Materials;
  const TPressMachine& press = PressMachins;
  std::ostringstream thickness;
  // The stream's default format drops trailing zeros, so a thickness of 1.50 is written as 1.5.
  thickness << DetailThickness;
  // The pieces are joined as UTF-8. With material M, thickness 1.5 and press P, the untranslated
  // text reads "Полоса M s1.5; пресс P".
  const std::string text = DC("Полоса").toUtf8() + " " + trimmed(material.Name) + " s" + thickness.str() + "; " +
                           DC("пресс").toUtf8() + " " + trimmed(press.Name);
  return Str(text.c_str());
}
