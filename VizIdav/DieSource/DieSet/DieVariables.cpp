// The named size variables of the die: the vocabulary of the parts' driving
// expressions, each name bound to its size in the die model.
#include "VizIdav/DieSource/DieSet/DieStamp.h"

#include "Service/Core/TDebug.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

// Rebuilds a variable list from scratch so that each driving name leads to the address of one size
// in the die's objects. A held list is left exactly as it is. Otherwise the list is linked to the
// 3D file of one detail, emptied, and refilled from a local table in table order. The table
// carries pointers rather than numbers, so what reaches the list is where a size lives, not its
// value at the time of the call. The function returns nothing, so a caller learns of a skipped
// refill only from the debug output.
void InitVariablesUSize3D(TAVariable& AV)
{
  // Tested before anything is written: past this point both the link name and the entries change,
  // and a running build would lose the variables it is working with.
  if (AV.Held()) {
    TDebug::Instance().AOutput(
      Str("InitVariablesUSize3D: the variable list is held by a running build; it stays as it is"));
    return;
  }
  // Set on the list itself, ahead of the entries, and only when the list is not held, so the link
  // and the variables change together.
  AV.LinkDocName = ControlModel.sfDetail3D(dcTehnologichnaDetail, 0);
  // Makes a repeated call start from an empty list; without it the loop below would add names that
  // are already there.
  AV.ClearVariable();

  // One row of the table. It lives only during this call, while the sizes it points at belong to
  // objects outside the function.
  struct TEntry {
    // The text by which expressions refer to the size, so renaming a C++ member must not change
    // it. It need not match the member: "ColumnPlugFixRadius" leads to ColumnPlug.Radius, while
    // "ColumnPlugRadius" leads to ColumnPlug.CollarRadius.
    const char* Name;
    // Not const, and taken straight from the die's object; a copy in a local variable would dangle
    // after the return.
    Real* Value;
    // A remark that does not identify the row: Slab.LD.x and PlaneDirect.Xl share the same one,
    // and the distance bolts have an empty one.
    const char* Note;
  };
  const TEntry entries[] = {
    {"Slab.LD.x", &Slab.LD.x, "Габарит левый"},
    {"Slab.LD.y", &Slab.LD.y, "Габарит нижний"},
    {"Slab.RU.x", &Slab.RU.x, "Габарит правый"},
    {"Slab.RU.y", &Slab.RU.y, "Габарит верхний"},
    {"PlaneDirect.Xl", &PlaneDirect.Xl, "Габарит левый"},
    {"PlaneDirect.Xr", &PlaneDirect.Xr, "Габарит правый"},
    {"PlaneDirectdX", &PlaneDirect.dX, "Габарит dX"},
    {"PlaneDirectdY", &PlaneDirect.dY, "Габарит dY"},
    {"PlaneDirectLenAfterSlab", &PlaneDirect.LenAfterSlab, "Габарит выпуск"},
    {"PlaneDirectScrewRU.y", &PlaneDirect.ScrewYu, "Винт Yu"},
    {"PlaneDirectScrewLD.y", &PlaneDirect.ScrewYd, "Винт Yd"},
    {"PlaneDirectScrewRadius", &PlaneDirect.ScrewRadius, "Винт радиус"},
    {"SocketScrewRU.y", &SocketScrewDn.RU.y, "Болт RU.y"},
    {"SocketScrewLD.y", &SocketScrewDn.LD.y, "Болт LD.y"},
    {"SocketScrewRadius", &SocketScrewDn.Radius, "Болт радиус"},
    {"SocketScrewDnLen", &SocketScrewDn.Len, "Длина нижнего"},
    {"SocketScrewHeadLen", &SocketScrewDn.HeadLen, "Глубина занижения под головку"},
    {"SocketScrewHeadRadius", &SocketScrewDn.HeadRadius, "Радиус головки болта"},
    {"SocketScrewUpLen", &SocketScrewUp.Len, "Длина верхнего"},
    {"SocketPinLD.y", &SocketPinDn.LD.y, "Штифт LD.y"},
    {"SocketPinRU.y", &SocketPinDn.RU.y, "Штифт RU.y"},
    {"SocketPinDnRadius", &SocketPinDn.Radius, "Штифт радиус"},
    {"SocketPinUpRadius", &SocketPinUp.Radius, "Штифт радиус"},
    {"SocketPinUpLen", &SocketPinUp.Len, "Длина штифта верхнего"},
    {"SocketPinDnLen", &SocketPinDn.Len, "Длина штифта нижнего"},
    {"Base.LD.x", &Base.LD.x, "Основание Габарит левый"},
    {"Base.LD.y", &Base.LD.y, "Основание Габарит нижний"},
    {"Base.RU.x", &Base.RU.x, "Основание Габарит правый"},
    {"Base.RU.y", &Base.RU.y, "Основание Габарит верхний"},
    {"ColumnDirectXl", &ColumnDirect.LD.x, "Левая"},
    {"ColumnDirectLD.y", &ColumnDirect.LD.y, "Нижняя"},
    {"ColumnDirectXr", &ColumnDirect.RU.x, "Правая"},
    {"ColumnDirectRU.y", &ColumnDirect.RU.y, "Верхняя"},
    {"ColumnDirectLen", &ColumnDirect.Len, "Длина Колонки"},
    {"ColumnDirectRadius", &ColumnDirect.Radius, "Радиус"},
    {"ColumnPlugFixRadius", &ColumnPlug.Radius, "Радиус втулки"},
    {"ColumnPlugLen", &ColumnPlug.Len, "Длина втулки"},
    {"ColumnPlugRadius", &ColumnPlug.CollarRadius, "Радиус втулки бурта"},
    {"ColumnPlugFixLen", &ColumnPlug.CollarHeight, "Длина втулки посадочная"},
    {"Base.DnThickness", &Base.DnThickness, "Толщины Основание нижнее"},
    {"PlateDnThickness", &PlateDnThickness, "Толщины Плита нижняя"},
    {"StampPuansonDnThickness", &StampPuansonDnThickness, "Толщины Пуансонодержатель нижний"},
    {"BuferDnThickness", &Bufer.DnThickness, "Толщины Буфер нижний"},
    {"SlabDnThickness", &Slab.DnThickness, "Толщины Матрица/Прижим нижний"},
    {"SlabPress.Thickness", &SlabPress.Thickness, "Толщины Прижим"},
    {"SlabUpThickness", &Slab.UpThickness, "Толщины Матрица/Прижим верхний"},
    {"BuferUpThickness", &Bufer.UpThickness, "Толщины Буфер верхний"},
    {"StampPuansonUpThickness", &StampPuansonUpThickness, "Толщины Пуансонодержатель"},
    {"PlateUpThickness", &PlateUpThickness, "Толщины Плита Верхняя"},
    {"Base.UpThickness", &Base.UpThickness, "Толщины Основание верхнее"},
    {"PlaneDirect.Thickness", &PlaneDirect.Thickness, "Толщины Планка направляющая"},
    {"StampAirStratumThickness", &StampAirStratumThickness, "Толщины Прослойка"},
    {"LenMove", &DieLenMove, "Толщины Рабочий ход"},
    {"StepKnife.LD.x", &StepKnife.LD.x, "Шаговый нож Габарит левый"},
    {"StepKnife.RU.x", &StepKnife.RU.x, "Шаговый нож Габарит правый"},
    {"StepKnife.LD.y", &StepKnife.LD.y, "Шаговый нож Габарит нижний"},
    {"StepKnife.RU.y", &StepKnife.RU.y, "Шаговый нож Габарит верхний"},
    {"StepKnifeCut", &StepKnife.Cut, "Шаговый нож Cut"},
    {"StepKnife.Width", &StepKnife.Width, "Шаговый нож Ширина"},
    {"DnDistBoltXl", &DnDistBolt.LD.x, ""},
    {"DnDistBoltXr", &DnDistBolt.RU.x, ""},
    {"DnDistBoltLD.y", &DnDistBolt.LD.y, ""},
    {"DnDistBoltRU.y", &DnDistBolt.RU.y, ""},
    {"DnDistBoltRadius", &DnDistBolt.Radius, ""},
    {"DnDistBoltThreadRadius", &DnDistBolt.ThreadRadius, ""},
    {"DnDistBoltThreadLen", &DnDistBolt.ThreadLen, ""},
    {"DnDistBoltHeadRadius", &DnDistBolt.CollarRadius, ""},
    {"DnDistBoltHeadLen", &DnDistBolt.CollarHeight, ""},
    {"DnDistBoltLen", &DnDistBolt.Len, ""},
    {"DnDistBoltDepthHole", &DnDistBolt.DepthHole, ""},
    {"UpDistBoltXl", &UpDistBolt.LD.x, ""},
    {"UpDistBoltXr", &UpDistBolt.RU.x, ""},
    {"UpDistBoltLD.y", &UpDistBolt.LD.y, ""},
    {"UpDistBoltRU.y", &UpDistBolt.RU.y, ""},
    {"UpDistBoltRadius", &UpDistBolt.Radius, ""},
    {"UpDistBoltThreadRadius", &UpDistBolt.ThreadRadius, ""},
    {"UpDistBoltThreadLen", &UpDistBolt.ThreadLen, ""},
    {"UpDistBoltHeadRadius", &UpDistBolt.CollarRadius, ""},
    {"UpDistBoltHeadLen", &UpDistBolt.CollarHeight, ""},
    {"UpDistBoltLen", &UpDistBolt.Len, ""},
    {"UpDistBoltDepthHole", &UpDistBolt.DepthHole, ""},
  };
  // The array takes its length from its rows, so a lost row would otherwise pass unnoticed. Adding
  // one makes the quotient 82 and stops compilation until the number is updated. Only the count is
  // checked, not a repeated name or a wrong pointer.
  static_assert(sizeof entries / sizeof entries[0] == 81);
  for (const TEntry& e : entries)
    AV.AddVar(Str(e.Name), e.Value, Str(e.Note));
}
