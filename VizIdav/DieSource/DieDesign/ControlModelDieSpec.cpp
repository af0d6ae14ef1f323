// The die's specification: which details make up the die, their positions,
// and the designations of the standard screws and pins.
#include "VizIdav/DieSource/DieState/ControlModelDie.h"

#include <algorithm>

#include "Service/Core/Dictionary.h"

#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieDesign/DiePunchTraits.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"

namespace {
/// x with a decimal point, two decimals, in 7 characters.
Str F(Real x) { return Str(x, 2, true, 7); }
}  // namespace

// Works in a fixed order. Later presence flags read earlier ones, the punch rows take the punch
// detail's name as a fallback, and the numbering needs both the finished flags and the row count.
void TControlModelDie::SpecificationModel2()
{
  using namespace ArraysParameter;
  // Read once, so the presence flags and the punch rows further down rest on the same reading.
  const TDiePunchTraits punches = ReadDiePunchTraits();
  const int press = TypePressDetail.Value();
  const int direct = TypeDirect.Value();
  const int bufer = TypeBufer.Value();
  const int columns = TypePlaceColumn.Value();
  const int stepFix = StepFix.Type.Value();

  // 1. Presence.
  bool on[CountDetails] = {};
  for (int d : {dsZbirneKreslennya, dsOsnovaDn, dsMatrytsyaDn, dsOsnovaUp, dsHvostovyk, dsPuanson, dtVyntUp,
                dtShtyftUp, dcTehnologichnaDetail, dcStripBody})
    on[d] = true;
  on[dsPlytkaDn] = vDnPuanson;
  on[dsPuansonotrymachDn] = vDnPress && vDnPuanson;
  on[dsBuferDn] = vDnPress && bufer == 0;
  on[dsPryzymZorstkyj] = press == tpdStrong;
  on[dsMatrytsyaUp] = press != tpdStrong && press != tpdBend;
  on[dsBuferUp] = vUpPress && bufer == 0;
  on[dsPuansonotrymachUp] = on[dsPlytkaUp] = vUpPuanson;
  // A strong press brings these three in whatever the direct type, a bend press leaves them out,
  // and for other press types direct type 0 decides.
  on[dsPlankaNapravlyauchaLiva] = on[dsPlankaNapravlyauchaPrava] = on[dsLotok] =
      press == tpdStrong || (press != tpdBend && direct == 0);
  on[dsFiksatorPolosy] = direct != 0;
  on[dsNizPravyj] = vVyrubka && vStepKnife;
  on[dsNizLivyj] = vVyrubka && vTwoStepKnife;
  on[dsKolonka1] = on[dsVtulka1] = columns != tpcNoColumn;
  on[dsVtulkaUpSlab] = vUpPress && DirectionPress.Value() == 1;
  on[dsVtulkaDnSlab] = vDnPress && DirectionPress.Value() == 1;
  on[dsFiksatorGrybkovyj] = vVyrubka && stepFix == TDieStepFixStrip::tsfFiksatorGrybkovyj;
  on[dsFiksatorKrok1] = vVyrubka && !vStepKnife && CountStep >= 2;
  on[dsPlankaFiksatora] = vVyrubka && stepFix == TDieStepFixStrip::tsfFiksatorPruzynnyj;
  // Holds for the spring stop's type and for higher values too, while its plank above needs
  // exactly that type.
  on[dsFiksatorPruzynnyj] = vVyrubka && stepFix >= TDieStepFixStrip::tsfFiksatorPruzynnyj;
  // the first-step stop's spring goes with the stop
  on[dsPruzynaFiksatoraKrok1] = on[dsFiksatorKrok1];
  on[dsUpDystVynt] = vUpPress;
  on[dsDnDystVynt] = vDnPress;
  on[dsPryzymKolonky] = on[dtVyntPryhvata] = FixColumn.Value() == 2 && columns != tpcNoColumn;
  // Relies on the detail codes from dsRodHolder to dsAHolder being contiguous: a code inserted
  // between them would follow the Holder flag as well.
  for (int d = dsRodHolder; d <= dsAHolder; ++d)
    on[d] = punches.Holder;
  on[dsOustCrossArm] = on[dsCrossArm] = on[dsOustOustDetail] = punches.TypicalCrossArm;
  on[dsBuferOustDetail] = punches.RubberCrossArm;
  on[dsOustDetail] = vCompaund || punches.RubberCrossArm;
  on[dsACrossArm] = vCompaund || punches.RubberCrossArm || punches.TypicalCrossArm;
  on[dtSpringOust] = punches.SpringOust;
  on[dtVyntLotka] = vVyrubka && on[dsLotok];
  // Works out as absent in one case only: vDnPress set, bufer 0 and vDnPuanson not set.
  on[dtVyntDn] = on[dtShtyftDn] = on[dsPuansonotrymachDn] || !on[dsBuferDn];
  on[dtVyntFlantsyaHvostovyka] = Tail.Type.Value() == 2;
  on[dtVyntPidpruzynenogoFiksatora] = vVyrubka && stepFix == TDieStepFixStrip::tsfFiksatorPruzynnyj;
  on[dtVyntPlanky] = !on[dsPryzymZorstkyj];
  on[dtSpringDn] = vDnPress && bufer == 1;
  on[dtSpringUp] = vUpPress && bufer == 1;

  // 2. Designations, whether the details are present or not.
  const Str screw("Винт М"), gost7805(" ГОСТ7805-70"), pin("Штифт "), gost3128(" ГОСТ 3128-70");
  // The designations give diameters, hence the doubled radii: a radius of 4 is written as 8.00.
  DataDetail[dtVyntLotka].Name =
      screw + F(2 * PlaneDirect.ScrewRadius) + Str("*") + F(Z[22] + PlaneDirect.Thickness) + gost7805;
  DataDetail[dtVyntUp].Name =
      screw + F(2 * SocketScrewUp.Radius) + Str("*") + F(SocketScrewUp.Len) + gost7805;
  DataDetail[dtVyntDn].Name =
      screw + F(2 * SocketScrewDn.Radius) + Str("*") + F(SocketScrewDn.Len) + gost7805;
  DataDetail[dtShtyftUp].Name = pin + F(2 * SocketPinUp.Radius) + Str("m6*") + F(SocketPinUp.Len) + gost3128;
  DataDetail[dtShtyftDn].Name = pin + F(2 * SocketPinDn.Radius) + Str("m6*") + F(SocketPinDn.Len) + gost3128;
  DataDetail[dtVyntFlantsyaHvostovyka].Name =
      screw + F(2 * R[41]) + Str("*") + F(Z[11] - PlaneDirect.Thickness) + gost7805;
  DataDetail[dtVyntPidpruzynenogoFiksatora].Name =
      screw + F(2 * R[30]) + Str("*") + F(Z[35] - Z[47] + SlabPress.Thickness) + Str(".48 ГОСТ1491-80");
  DataDetail[dtVyntPryhvata].Name = screw + F(2 * R[34]) + Str("*25");

  // 3. The punches' rows.
  const Integer rows = SetPunchRows(punches.Types, punches.Names, punches.Shapes);

  // 4. Positions: the present details 0 to 60 in order from 0, the punch
  // entry one for each punch row; the technological detail 99, the strip
  // body 98.
  Integer position = 0;
  // An absent detail gets 0, which the first present one gets too, so the number alone does not
  // tell them apart. The two special details count down from 160 without moving position: code 61
  // gets 99, code 62 gets 98.
  for (Integer d = 0; d < CountDetails; ++d) {
    if (!on[d])
      DataDetail[d].Number = 0;
    else if (d >= dcTehnologichnaDetail)
      DataDetail[d].Number = 160 - d;
    else {
      // With three punch rows and position 5, the punch entry takes 5 to 7 and the next present
      // detail gets 8. With no rows it still takes one number.
      DataDetail[d].Number = position;
      position += d == dsPuanson ? std::max<Integer>(rows, 1) : 1;
    }
  }
}

// Returns the number of rows. Three punches of one type and name with outlines A, B, A give
// PunchRow 0, 1, 0, RowFirst 0, 1 and RowQuantity 2, 1, so the result is 2.
Integer TControlModelDie::SetPunchRows(const std::vector<Integer>& Types, const std::vector<Str>& Names,
                                       const std::vector<std::string>& Shapes)
{
  // Each distinct punch is a part of its own, under the name its body
  // carries: several punches of different shapes under one position and one
  // name could not be made from the list. Copies of one punch (the same
  // type, name and outline, only standing elsewhere) are one part made as
  // many times, one row with their quantity.
  PunchRow.assign(Types.size(), -1);
  PunchName.assign(Types.size(), Str());
  RowQuantity.clear();
  RowFirst.clear();
  for (std::size_t i = 0; i < Types.size(); ++i) {
    // A geometry entry keeps row -1 and an empty name but still holds its index, so a punch's
    // suffix stays its index in Types.
    if (Types[i] == TDiePunchInfo::tGeometry)
      continue;
    // Names may be shorter than Types. The name has to be settled before the search below, which
    // compares it.
    if (i < Names.size() && !Names[i].Empty())
      PunchName[i] = Names[i];
    else
      PunchName[i] = Str(DC(Types[i] == TDiePunchInfo::tClamp ? Str("Ловитель") : DataDetail[dsPuanson].Name));
    // A punch with a missing or empty outline is never matched with another and asks for a row of
    // its own.
    const std::string shape = i < Shapes.size() ? Shapes[i] : std::string();
    Integer row = -1;
    if (!shape.empty())
      for (std::size_t r = 0; r < RowFirst.size() && row < 0; ++r) {
        // Comparing with the row's first punch is enough, since the others joined by matching it.
        const std::size_t f = static_cast<std::size_t>(RowFirst[r]);
        if (Types[f] == Types[i] && f < Shapes.size() && Shapes[f] == shape && PunchName[f] == PunchName[i])
          row = static_cast<Integer>(r);
      }
    if (row < 0) {
      // At the limit a new kind of punch stays without a row or name, but later copies of punches
      // already listed are still counted.
      if (static_cast<Integer>(RowFirst.size()) >= MaxPunchRows) {
        PunchName[i] = Str();
        continue;
      }
      row = static_cast<Integer>(RowFirst.size());
      RowFirst.push_back(static_cast<Integer>(i));
      RowQuantity.push_back(0);
    }
    PunchRow[i] = row;
    // Rows start at quantity 0, so the first punch is counted here just like its copies.
    ++RowQuantity[static_cast<std::size_t>(row)];
  }
  return static_cast<Integer>(RowFirst.size());
}

// True for one punch of each row, the first: with rows 0, 1, 0 it holds for suffixes 0 and 1 but
// not for 2.
Boolean TControlModelDie::PunchCalledOut(Integer Suffics) const
{
  return PunchHasRow(Suffics) && RowFirst[static_cast<std::size_t>(PunchRow[static_cast<std::size_t>(Suffics)])] == Suffics;
}

// Gives the whole row's quantity for any of its copies, and 0 for a punch without a row.
Integer TControlModelDie::PunchQuantity(Integer Suffics) const
{
  return PunchHasRow(Suffics) ? RowQuantity[static_cast<std::size_t>(PunchRow[static_cast<std::size_t>(Suffics)])] : 0;
}

// Adds the punch's row to the detail's number, within the range the numbering set aside: number 5
// and row 2 give 7. A number of 0 or less is returned as it is, so a row cannot turn it into a
// position.
Integer TControlModelDie::PositionDet(Integer Detail, Integer Suffics) const
{
  const Integer number = NumberDet(Detail);
  if (Detail != dsPuanson || number <= 0 || !PunchHasRow(Suffics))
    return number;
  return number + PunchRow[static_cast<std::size_t>(Suffics)];
}

// Guards the indexing in the three methods above. The sign is tested before the cast, which would
// turn a negative suffix into a huge index; a row of 0 or more is also a valid index into RowFirst
// and RowQuantity.
Boolean TControlModelDie::PunchHasRow(Integer Suffics) const
{
  return Suffics >= 0 && static_cast<std::size_t>(Suffics) < PunchRow.size() &&
         PunchRow[static_cast<std::size_t>(Suffics)] >= 0;
}
