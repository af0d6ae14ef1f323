// The die's editable sizes, announced to the registrator under fixed ids.
// The ids are stored with the user's edits in the documents: they never
// change.
#include "VizIdav/DieSource/DieState/ControlModelDie.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/TRegistrator.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

namespace {

// One row of the announcement table, holding what a single call of the registrator's Announcement
// needs. The rows live only during the call, while the sizes they point to belong to the die.
struct TAnnounced {
  Integer Id;
  // Points at the live size itself, not at a copy. The registry keeps this address as PData, so
  // the size must stay in place for as long as the registry refers to it.
  Real* Value;
  const char* Comment;
  const char* Hint;
  bool Translated;  ///< the hint goes through the translation
};

}  // namespace

// Builds the table of sizes, then hands each row to R unless R already holds the same id for the
// same address. It may therefore be called again for a registry that knows the die. A new size
// needs a row with an id that no other row uses, and a row that goes must not pass its id on to
// another size, because stored edits are found by id.
void TControlModelDie::Announcement(TRegistrator& R)
{
  // The ids run in groups with gaps between them: positions and some thicknesses from 4001, radii
  // and collar sizes from 4040, the upper distance bolt from 4101, the lower one from 4201, and
  // thicknesses with the die's stroke from 4301. Some sizes stand under two ids, such as
  // Base.DnThickness under 4010 and 4301; both rows point at one variable, so a change through
  // either id is a change of the same size.
  const TAnnounced Rows[] = {
    {4001, &ColumnDirect.LD.x, "ColumnDirectX", "Колонка направляющая", false},
    {4002, &ColumnDirect.RU.y, "ColumnDirectYu", "Колонка направляющая", false},
    {4003, &ColumnDirect.RU.x, "ColumnDirectXr", "Колонка направляющая", false},
    {4004, &ColumnDirect.LD.y, "ColumnDirectYd", "Колонка направляющая", false},
    {4005, &Base.LD.x, "Base.X", "Основание", false},
    {4006, &Base.RU.x, "Base.RU.x", "Основание", false},
    {4007, &Base.RU.y, "Base.RU.y", "Основание", false},
    {4008, &Base.LD.y, "Base.LD.y", "Основание", false},
    {4009, &Base.UpThickness, "Толщина", "Основание верхнее", false},
    {4010, &Base.DnThickness, "Толщина", "Основание нижнее", false},
    {4011, &PlateUpThickness, "Толщина", "Плитка верхняя", false},
    {4012, &PlateDnThickness, "Толщина", "Плитка нижняя", false},
    {4013, &SlabPress.LD.x, "SlabPress.X", "Плита прижимная", false},
    {4014, &SlabPress.RU.x, "SlabPress.RU.x", "Плита прижимная", false},
    {4015, &SlabPress.RU.y, "SlabPress.RU.y", "Плита прижимная", false},
    {4016, &SlabPress.LD.y, "SlabPress.LD.y", "Плита прижимная", false},
    {4017, &Slab.LD.x, "Slab.X", "Матрица", false},
    {4018, &Slab.RU.x, "Slab.RU.x", "Матрица", false},
    {4019, &Slab.RU.y, "Slab.RU.y", "Матрица", false},
    {4020, &Slab.LD.y, "Slab.LD.y", "Матрица", false},
    {4021, &PlaneDirect.Xr, "Xr", "Планка", false},
    {4022, &PlaneDirect.Xl, "Xl", "Планка", false},
    {4023, &SocketScrewDn.RU.y, "Yu", "Болт", false},
    {4024, &SocketScrewDn.LD.y, "Yd", "Болт", false},
    {4025, &SocketPinUp.LD.y, "Yd", "Штифт", false},
    {4026, &SocketPinUp.RU.y, "Yu", "Штифт", false},
    {4027, &Tail.X, "X", "Хвостовик", false},
    {4028, &Tail.Y, "Y", "Хвостовик", false},
    {4029, &SocketScrewUp.RU.y, "Yu", "Болт", false},
    {4030, &SocketScrewUp.LD.y, "Yd", "Болт", false},
    {4031, &SocketPinDn.LD.y, "Yd", "Штифт", false},
    {4032, &SocketPinDn.RU.y, "Yu", "Штифт", false},
    {4040, &ColumnDirect.Radius, "ColumnDirect.Radius    ", "", false},
    {4041, &ColumnPlug.Radius, "ColumnPlug.Radius      ", "", false},
    {4042, &ColumnPlug.CollarRadius, "ColumnPlug.CollarRadius", "", false},
    {4043, &ColumnPlug.CollarHeight, "ColumnPlug.CollarHeight", "", false},
    {4044, &SocketScrewUp.Radius, "SocketScrewUp.Radius", "Болт радиус", false},
    {4045, &SocketScrewUp.HeadRadius, "SocketScrewUp.HeadRadius", "Болт ", false},
    {4046, &SocketScrewDn.Radius, "SocketScrewDn.Radius", "Болт радиус", false},
    {4047, &SocketScrewDn.HeadRadius, "SocketScrewDn.HeadRadius", "Болт ", false},
    {4048, &SocketPinUp.Radius, "SocketPinUp.Radius", "Болт ", false},
    {4049, &SocketPinDn.Radius, "SocketPinDn.Radius", "Болт радиус", false},
    {4101, &UpDistBolt.LD.x, "UpDistBoltX", "Дист винт верхний", false},
    {4102, &UpDistBolt.RU.y, "UpDistBoltYu", "Дист винт верхний", false},
    {4103, &UpDistBolt.RU.x, "UpDistBoltXr", "Дист винт верхний", false},
    {4104, &UpDistBolt.LD.y, "UpDistBoltYd", "Дист винт верхний", false},
    {4201, &DnDistBolt.LD.x, "DnDistBoltX", "Дист винт нижний", false},
    {4202, &DnDistBolt.RU.y, "DnDistBoltYu", "Дист винт нижний", false},
    {4203, &DnDistBolt.RU.x, "DnDistBoltXr", "Дист винт нижний", false},
    {4204, &DnDistBolt.LD.y, "DnDistBoltYd", "Дист винт нижний", false},
    {4301, &Base.DnThickness, "BaseDnThickness", "Толщина основания нижнего", false},
    {4302, &PlateDnThickness, "PlateDnThickness", "Толщина плитки нижней", false},
    {4303, &StampPuansonDnThickness, "StampPuansonDnThickness", "Толщина Пуансонодержатель нижний", false},
    {4304, &Bufer.DnThickness, "BuferDnThickness", "Толщина нижнего буфера", false},
    {4305, &Slab.DnThickness, "SlabDnThickness", "Толщина неподвижной матрицы", true},
    {4306, &PlaneDirect.Thickness, "PlaneDirectThickness", "Толщина планок направляющих", true},
    {4307, &DieLenMove, "DieLenMove", "Ход штампа", true},
    {4308, &StampAirStratumThickness, "StampAirStratumThickness", "Толщина промежутка", true},
    {4309, &SlabPress.Thickness, "SlabPress.Thickness", "Толщина жесткого съемника", true},
    {4310, &Slab.UpThickness, "SlabUpThickness", "Толщина верхней матрицы", true},
    {4311, &Bufer.UpThickness, "BuferUpThickness", "Толщина верхнего буфера", true},
    {4312, &StampPuansonUpThickness, "StampPuansonUpThickness", "Толщина Пуансонодержатель верхний", true},
    {4313, &PlateUpThickness, "PlateUpThickness", "Толщина плитки верхней", true},
    {4314, &Base.UpThickness, "BaseUpThickness", "Толщина основания верхнего", true},
  };
  // The test needs both the id and the address to match. A size with two ids is thus still
  // announced under each, and an id known with another address is announced again with the present
  // one.
  for (const TAnnounced& row : Rows) {
    // Announcing the die again over the same registry adds nothing.
    if (const TIdVariable* known = R.Get(row.Id); known && known->PData == row.Value)
      continue;
    // The text is made into a Str once, so that both branches of the choice below can use it.
    const Str hint(row.Hint);
    // Only the rows from 4305 to 4314 ask for translation; the other hints are passed on exactly
    // as the table spells them. The size goes by reference, which lets the registry hold the
    // address that the test above compares on a later call.
    R.Announcement(row.Id, *row.Value, Str(row.Comment), row.Translated ? Str(DC(hint)) : hint);
  }
}
