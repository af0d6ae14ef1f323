// The die model: every process-wide object of the die but its two tables
// (materials and presses, each built with its rows in its own unit of
// DieModel/), defined in one unit so that it is built in this order at
// start-up and destroyed in the reverse order at unload; and the reset that
// gives it its start-up values again.
#include "VizIdav/DieSource/DieState/DieObjects.h"

#include <new>
#include <utility>
#include <vector>

#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieDesign/DiePunchTraits.h"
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

// The press sheet's scene stands the die on its lower base, the press's
// buffer opening round the shank.
namespace {
TPressScenePlace DiePlaceInPress() { return TPressScenePlace{Base.DnThickness, Tail.X, Tail.Y}; }
[[maybe_unused]] const TPressScenePlaceReader PressPlaceBefore = SetPressScenePlaceReader(&DiePlaceInPress);
}  // namespace

// 4. The numbered sizes.
namespace ArraysParameter {
TArrayOfReal X('X');
TArrayOfReal Y('Y');
TArrayOfReal Z('Z');
TArrayOfReal R('R');
}  // namespace ArraysParameter

// 5. The configuration.
TDieCfg DieCfg;

// 6. The die's own registry.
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

Real PunchClearance()
{
  return 0.5 * static_cast<const TSheetMaterial&>(Materials).GetZPuansonMatrytsya(DetailThickness);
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
  TDiePunchTraits traits = DiePunchTraitsOf(punches.data(), static_cast<Integer>(punches.size()));
  for (Integer i = 0; i < set.Count; ++i) {
    traits.Names.push_back(set[i].Name());
    traits.Shapes.push_back(set.OutlineKey(i));
  }
  return traits;
}
}  // namespace

void BindDieToPunches()
{
  static TDieModelOfPunches Model;
  BindPunchDie(&Model);
  SetDiePunchTraitsReader(&ReadDiePunchSet);
}
