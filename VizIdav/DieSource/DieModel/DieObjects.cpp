// The die model: every process-wide object of the die, defined in one unit
// so that it is built in this order at start-up and destroyed in the reverse
// order at unload; and the reset that gives it its start-up values again.
#include "VizIdav/DieSource/DieModel/DieObjects.h"

#include <new>
#include <utility>
#include <vector>

#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/DieSource/DieModel/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DiePunchTraits.h"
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
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

// The die's control model is defined first, ahead of everything below: the
// part objects and the design read it.
TControlModelDie DieControlModel;

// 1. Choice lists.
TEnum TypePressDetail("", tpdStrong, {"Жесткий", "Верхний", "Нижний", "Верх.Нижний", "Гибка"});
TEnum TypePlaceColumn("", tpcTwoColumn,
                      {"Нет", "Две", "Две сзади", "Две диагонально", "Три", "Четыре", "Две справа"});
TEnum TypeColumn("", 0, {"Типовая", "Сепараторная"});
TEnum FixColumn("", 0, {"Посадкой", "Смолой", "Прихватами"});
TEnum RecalculatePuansons("", 1, {"Не пересчитывать", "Пересчитать"});
TEnum TypeDirect("", 0, {"Планки", "Штифты", "Штифты подпруж."});
TEnum TypeBufer("", 1, {"Резина", "Пружина"});
TEnum DirectionPress("", 0, {"Дистанционными винтами", "Колонками"});
TEnum TypeSocket("", 0, {"Расчетый", "ГОСТ 15861-81"});

Integer CountStep = 0;
Integer AdditionalBoltSocket = 0;
Real DetailThickness = 0;
Real ZPuansonMatrytsya = 0;
// 2. The part zone.
TRect2D ZoneDetail;
Real StampThickness = 0;
Real PlateDnThickness = 0;
Real StampPuansonDnThickness = 0;
Real StampPuansonUpThickness = 0;
Real PlateUpThickness = 0;
Real StampAirStratumThickness = 0;
Real DieLenMove = 0;
Real K_DieLenMove = 0;
Real ChaosValue = 0;

Boolean vVyrubka = false;
Boolean vGybka = false;
Boolean vCompaund = false;
Boolean vDnPuanson = false;
Boolean vUpPuanson = false;
Boolean vUpPress = false;
Boolean vDnPress = false;
Boolean vStepKnife = false;
Boolean vTwoStepKnife = false;

P7K::TModelerP7K* M = nullptr;

// 3. The part objects (detail numbers of the control model's table).
TDistanceScrew UpDistBolt(30, M, nullptr);               // dsUpDystVynt
TDistanceScrew DnDistBolt(31, M, nullptr);               // dsDnDystVynt
TWiredSpring UpSpring(58, M);                            // dtSpringUp
TWiredSpring DnSpring(57, M);                            // dtSpringDn
TPin SocketPinUp(51, M, nullptr);                        // dtShtyftUp
TPin SocketPinDn(52, M, nullptr);                        // dtShtyftDn
TScrew SocketScrewUp(49, M, nullptr);                    // dtVyntUp
TScrew SocketScrewDn(50, M, nullptr);                    // dtVyntDn
TSocketLeaderPin ColumnDirect(17, M, nullptr, nullptr);  // dsKolonka1
TStampLeaderPinBushing ColumnPlug(19, M, nullptr);       // dsVtulka1
TStampLeaderPinBushing PlugSlabUp(21, M, nullptr);       // dsVtulkaUpSlab
TStampLeaderPinBushing PlugSlabDn(22, M, nullptr);       // dsVtulkaDnSlab
TClamper ClampColumn(34, M);                             // dsPryzymKolonky
TStampDirectPin DirectPin(14, M, &TypeDirect);           // dsFiksatorPolosy
TLimitFirstStepCut LimitFirstStepCut(26, M);             // dsFiksatorKrok1
TLimitFirstStepSpring LimitFirstStepSpring(29, M, LimitFirstStepCut);  // dsPruzynaFiksatoraKrok1
TLotok Lotok(24, M);                                     // dsLotok
TChuteScrew ChuteScrew(48, M);                           // dtVyntLotka
TDieTail Tail(23, M);                                    // dsHvostovyk
TDiePlaneDirect PlaneDirect(12, M);                      // dsPlankaNapravlyauchaLiva (and 13)
TDieStepKnife StepKnife(15, M);                          // dsNizPravyj (and 16)
TDieStepFixStrip StepFix(dsGroupDetails, M);
TSlabPress SlabPress(6, M);                              // dsPryzymZorstkyj
TSlab Slab(7, 5, M);                                     // dsMatrytsyaUp, dsMatrytsyaDn
TBufer Bufer(8, M, &Slab);                               // dsBuferUp
TDieBase Base(dsGroupDetails, M);
TDieStamp DieStamp(0, M);                                // dsZbirneKreslennya

// 4. The numbered sizes.
namespace ArraysParameter {
TArrayOfReal X('X');
TArrayOfReal Y('Y');
TArrayOfReal Z('Z');
TArrayOfReal R('R');
}  // namespace ArraysParameter

// 5. The configuration.
TDieCfg DieCfg;

// 6. The sheet materials: grade, SV, SSR, Uv, Pt, Kou, Uvz.
const TSheetMaterial AMaterialsData[CountMaterials] = {
  {"ст0", 32, 27, 7.8, 0, 18, 0},
  {"ст1", 40, 34, 7.8, 0, 28, 0},
  {"ст2", 42, 35, 7.8, 22, 26, 0},
  {"ст3", 47, 40, 7.8, 24, 21, 0},
  {"ст4", 52, 45, 7.8, 26, 19, 0},
  {"ст5", 62, 53, 7.8, 28, 15, 0},
  {"08кп", 30, 25, 7.83, 20, 35, 0},
  {"08", 33, 28, 7.83, 20, 33, 0},
  {"10кп", 32, 27, 7.83, 0, 33, 0},
  {"10", 34, 29, 7.83, 21, 31, 0},
  {"15кп", 36, 31, 7.82, 0, 29, 0},
  {"15", 38, 32, 7.82, 21, 27, 0},
  {"20кп", 39, 33, 7.82, 0, 27, 0},
  {"20", 42, 36, 7.82, 25, 25, 0},
  {"25", 46, 39, 7.82, 28, 23, 9},
  {"30", 50, 43, 7.817, 30, 21, 8},
  {"35", 54, 46, 7.817, 32, 20, 7},
  {"40", 58, 49, 7.815, 34, 19, 6},
  {"45", 61, 52, 7.814, 36, 16, 5},
  {"50", 64, 54, 7.811, 38, 14, 4},
  {"55", 66, 56, 7.82, 39, 13, 0},
  {"60", 69, 59, 7.8, 41, 12, 0},
  {"65", 71, 61, 7.8, 0, 10, 0},
  {"70", 73, 62, 7.8, 0, 9, 0},
  {"60г", 80, 68, 7.8, 0, 14, 0},
  {"65г", 85, 72, 7.8, 44, 12, 0},
  {"70г", 90, 76, 7.8, 0, 10, 0},
  {"09г2с", 50, 29, 7.83, 35, 20, 0},
  {"10г2", 58, 49, 7.8, 0, 22, 0},
  {"12г2", 50, 55, 7.8, 0, 18, 0},
  {"25хгса", 70, 60, 7.8, 0, 18, 0},
  {"25хгса", 70, 60, 7.8, 0, 18, 0},
  {"30хгса", 75, 64, 7.8, 0, 16, 0},
  {"30хгса", 75, 64, 7.8, 85, 16, 4.5},
  {"60с2", 130, 78, 7.8, 120, 0, 0},
  {"60с2а", 160, 78, 7.8, 140, 8, 0},
  {"а2", 11, 9, 2.71, 0, 28, 0},
  {"а3", 11, 9, 2.71, 0, 28, 0},
  {"ад", 15, 12, 2.71, 0, 4, 0},
  {"ад1", 15, 12, 2.71, 0, 4, 0},
  {"амца-м", 15, 12, 2.73, 0, 20, 0},
  {"амца-н", 19, 16, 2.73, 0, 4, 0},
  {"амга-м", 23, 19, 2.67, 14, 18, 0},
  {"амга-н", 27, 22, 2.67, 22, 4, 0},
  {"ава-м", 15, 12, 2.7, 0, 20, 0},
  {"ава-т1", 30, 24, 2.7, 0, 10, 0},
  {"д16а-м", 24, 21, 2.78, 0, 10, 0},
  {"д16а-т", 43.5, 36.5, 2.78, 28, 16, 0},
  {"в95а-м", 25, 20, 2.8, 0, 10, 0},
  {"в95а-т", 50, 40, 2.8, 42, 7, 0},
  {"д16а-б-м", 24, 20, 2.78, 0, 11, 0},
  {"д16а-б-т", 45, 38, 2.78, 29.5, 12, 0},
  {"д16а-б-тн", 48.5, 40, 2.78, 36.5, 10, 0},
  {"м1", 30, 24, 8.93, 0, 3, 0},
  {"м2", 30, 24, 8.93, 0, 3, 0},
  {"м3", 30, 24, 8.93, 0, 3, 0},
  {"бр.а7", 65, 52, 7.6, 0, 5, 0},
  {"бр.амц9-2", 60, 48, 7.6, 0, 5, 0},
  {"бр.б2", 60, 48, 7.8, 0, 30, 0},
  {"бр.кмц3-1", 35, 30, 8.47, 0, 40, 0},
  {"бр.оф6.5-0.15", 55, 44, 8.76, 0, 5, 0},
  {"бр.оцс4-4-2.5", 50, 40, 8.76, 0, 10, 0},
  {"бр.оц4-3", 65, 50, 8.76, 0, 2, 0},
  {"л62", 42, 34, 8.4, 0, 15, 0},
  {"л68", 40, 34, 8.4, 0, 10, 0},
  {"лс59-1", 45, 37, 8.5, 0, 5, 0},
};
TSheetMaterials Materials;

// 7. The presses: name, F, A, B, HMin, HMax, DHv, LOust, DPrOT, Dt, Dpr, Pp,
// Ph, HLmin, HLmax, Hm. The row order is part of the stored configuration;
// the names are byte for byte (some end in a Latin letter).
const TPressData APressData[CountPresses] = {
  {"КД2318А", 63, 300, 200, 106, 138, 40, 60, 60, 0, 80, 13, 13, 10, 45, 0},
  {"К2322", 160, 420, 280, 70, 115, 40, 60, 0, 0, 60, 18, 0, 10, 55, 0},
  {"К2124", 250, 500, 340, 145, 200, 40, 60, 0, 0, 100, 18, 0, 10, 65, 0},
  {"К2324", 250, 500, 340, 145, 200, 40, 60, 0, 0, 100, 18, 0, 10, 65, 0},
  {"К233A", 250, 560, 460, 175, 220, 40, 60, 0, 0, 150, 18, 0, 5, 65, 0},
  {"К2326", 400, 600, 400, 150, 215, 50, 70, 0, 0, 100, 22, 0, 10, 80, 0},
  {"К2128E", 630, 710, 480, 175, 255, 50, 70, 0, 0, 140, 22, 0, 10, 100, 0},
  {"КД2330", 1000, 850, 650, 200, 300, 60, 75, 0, 0, 200, 22, 22, 10, 130, 0},
  {"КА2330", 1000, 850, 650, 200, 300, 60, 75, 0, 0, 200, 22, 22, 25, 130, 0},
  {"К3130A", 1000, 2000, 670, 190, 350, 60, 75, 0, 30, 0, 22, 22, 25, 100, 0},
  {"К-117Д", 1000, 840, 560, 240, 340, 60, 75, 360, 0, 0, 0, 0, 20, 100, 0},
  {"PKRZ-125", 1250, 500, 800, 800, 1125, 60, 75, 0, 0, 1300, 0, 0, 560, 800, 0},
  {"КА3732", 1600, 1970, 1250, 290, 490, 0, 0, 0, 40, 0, 28, 28, 0, 200, 0},
  {"PKZ2501", 2500, 2500, 1250, 43, 443, 40, 60, 0, 40, 0, 28, 28, 0, 400, 0},
  {"К3535А", 3150, 2470, 1250, 320, 570, 40, 60, 0, 40, 40, 28, 28, 0, 400, 0},
  {"PKZ3151", 3150, 2500, 1400, 143, 543, 40, 60, 0, 40, 0, 28, 28, 0, 400, 0},
  {"БВК-250", 2500, 1000, 1500, 490, 490, 0, 0, 0, 0, 1300, 28, 28, 160, 160, 270},
};
TPressMachins PressMachins;

// 8. The die's own registry.
TRegistrator Register;

namespace {
/// Builds the object anew in place with its start-up arguments; the
/// object keeps its address, so whatever points at it stays valid.
template <class T, class... A>
void Renew(T& Object, A&&... Args)
{
  Object.~T();
  ::new (static_cast<void*>(&Object)) T(std::forward<A>(Args)...);
}

/// Chooses item Value of the list, as its constructor does.
void ResetChoice(TEnum& List, int Value)
{
  List = Value;
  static_cast<TArrayOf<TString>&>(List).Current = Value;
}
}  // namespace

void ResetDieModel()
{
  ResetChoice(TypePressDetail, tpdStrong);
  ResetChoice(TypePlaceColumn, tpcTwoColumn);
  ResetChoice(TypeColumn, 0);
  ResetChoice(FixColumn, 0);
  ResetChoice(RecalculatePuansons, 1);
  ResetChoice(TypeDirect, 0);
  ResetChoice(TypeBufer, 1);
  ResetChoice(DirectionPress, 0);
  ResetChoice(TypeSocket, 0);

  ZoneDetail.SetNull();
  StampThickness = 0;
  K_DieLenMove = 0;
  vVyrubka = vGybka = vCompaund = vDnPuanson = vUpPuanson = false;
  vUpPress = vDnPress = vStepKnife = vTwoStepKnife = false;

  Renew(UpDistBolt, 30, M, nullptr);
  Renew(DnDistBolt, 31, M, nullptr);
  Renew(UpSpring, 58, M);
  Renew(DnSpring, 57, M);
  Renew(SocketPinUp, 51, M, nullptr);
  Renew(SocketPinDn, 52, M, nullptr);
  Renew(SocketScrewUp, 49, M, nullptr);
  Renew(SocketScrewDn, 50, M, nullptr);
  Renew(ColumnDirect, 17, M, nullptr, nullptr);
  Renew(ColumnPlug, 19, M, nullptr);
  Renew(PlugSlabUp, 21, M, nullptr);
  Renew(PlugSlabDn, 22, M, nullptr);
  Renew(ClampColumn, 34, M);
  Renew(DirectPin, 14, M, &TypeDirect);
  Renew(LimitFirstStepCut, 26, M);
  Renew(Lotok, 24, M);
  Renew(ChuteScrew, 48, M);
  Renew(Tail, 23, M);
  Renew(PlaneDirect, 12, M);
  Renew(StepKnife, 15, M);
  Renew(StepFix, dsGroupDetails, M);
  Renew(SlabPress, 6, M);
  Renew(Slab, 7, 5, M);
  Renew(Bufer, 8, M, &Slab);
  Renew(Base, dsGroupDetails, M);
  Renew(DieStamp, 0, M);

  ArraysParameter::X.Init();
  ArraysParameter::Y.Init();
  ArraysParameter::Z.Init();
  ArraysParameter::R.Init();

  // The configuration's own fields and the scalars it stands for.
  DieCfg.Reset();

  Materials.Current = 0;
  PressMachins.Current = 0;
}

void TakeAnalysis(const TPkSheetDetailAnalyzer& Analysis)
{
  DetailThickness = Analysis.DetailThickness;
  Materials.Current = Analysis.IMaterial;
}

// The die model as the punches read it ------------------------------------------------------

namespace {
/// The die's globals seen through the punches' die model.
class TDieModelOfPunches : public TPunchDieModel
{
public:
  TPunchDieSizes Sizes() const override
  {
    TPunchDieSizes s;
    s.DetailThickness = DetailThickness;
    s.StampPuansonUpThickness = StampPuansonUpThickness;
    s.StampPuansonDnThickness = StampPuansonDnThickness;
    s.StampAirStratumThickness = StampAirStratumThickness;
    s.BuferUpThickness = Bufer.UpThickness;
    s.BuferDnThickness = Bufer.DnThickness;
    s.SlabUpThickness = Slab.UpThickness;
    s.PlaneDirectThickness = PlaneDirect.Thickness;
    s.SlabPressThickness = SlabPress.Thickness;
    s.PlateUpThickness = PlateUpThickness;
    s.PlateDnThickness = PlateDnThickness;
    s.BaseDnThickness = Base.DnThickness;
    s.DieLenMove = DieLenMove;
    s.TypePressDetail = TypePressDetail.Value();
    s.RecalculatePuansons = RecalculatePuansons.Value();
    s.DieStep = DieCfg.PlaceDetails.DieStep;
    s.mdx = DieCfg.mdx;
    s.mdy = DieCfg.mdy;
    return s;
  }
  TPuansons* Puansons() const override { return &DieCfg.Puansons; }
};

/// The control model's punch traits read from the die's punch set.
TDiePunchTraits ReadDiePunchSet()
{
  const TPuansons& set = DieCfg.Puansons;
  std::vector<TDiePunchInfo> punches;
  punches.reserve(static_cast<std::size_t>(set.Count));
  for (Integer i = 0; i < set.Count; ++i) {
    const TPuanson& p = set[i];
    TDiePunchInfo info;
    info.Place = p.pP;
    info.Type = p.tP;
    if (const TCrossArm* c = p.CrossArm())
      info.CrossArm = c->Type;
    punches.push_back(info);
  }
  return DiePunchTraitsOf(punches.data(), static_cast<Integer>(punches.size()));
}
}  // namespace

void BindDieToPunches()
{
  static TDieModelOfPunches Model;
  BindPunchDie(&Model);
  SetDiePunchTraitsReader(&ReadDiePunchSet);
}
