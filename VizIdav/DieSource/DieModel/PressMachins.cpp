// The press table and the press information sheet.
#include "VizIdav/DieSource/DieModel/PressMachins.h"

#include "Service/Core/Dictionary.h"
#include "Service/GImage/GImage.h"
#include "VizIdav/DieSource/DieModel/DieObjects.h"
#include "VizIdav/DieSource/DieModel/DieTablesImpl.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"

TPressMachine& TPressMachine::operator=(const TPressData& D)
{
  Name = D.Name;
  F = D.F;
  A = D.A;
  B = D.B;
  HMin = D.HMin;
  HMax = D.HMax;
  DHv = D.DHv;
  LOust = D.LOust;
  DPrOT = D.DPrOT;
  Dt = D.Dt;
  Dpr = D.Dpr;
  Pp = D.Pp;
  Ph = D.Ph;
  HLmin = D.HLmin;
  HLmax = D.HLmax;
  Hm = D.Hm;
  return *this;
}

void TPressMachine::Show(TGImage& GI, const TRect2DOf<int>& View) const
{
  GI.InitFont("GOST type B", 6);
  GI.drClear();

  // The chosen press in the scene, in the frame of the lower base's foot.
  const TPressMachine& P = PressMachins;
  GI.drMtr3D(0, 0, -Base.DnThickness, 1);
  for (Real h : {P.HMin, P.HMax}) {
    GI.drLine3D(-200, 0, h, 200, 0, h);
    GI.drLine3D(0, -200, h, 0, 200, h);
  }
  GI.drCircle(Tail.X, Tail.Y, P.DPrOT / 2);
  GI.drDeleteMtr();

  // The text block in screen pixels.
  DieTables::BeginSheet(GI, View);
  const Real H = 18;
  const Real x = View.RU.x - 380;
  const Real x2 = View.RU.x - 50;
  Real y = View.LD.y - 44;
  GI.drText(x, y, 0, H, DC("Технические параметры         ") + Name);
  const struct {
    const char* Caption;
    Real Value;
  } lines[] = {
    {"Усилие пресса", F},
    {"Габаритный размер подштамповой плиты", A},
    {"Габаритный размер подштамповой плиты", B},
    {"Минимальная закрытая высота", HMin},
    {"Максимальная закрытая высота", HMax},
    {"Диаметр хвостовика", DHv},
    {"Длина толкателя от пресса до в.плиты", LOust},
    {"Диаметр пров. окна тарелки буфера ", DPrOT},
    {"Диаметр тарелки буфера", Dt},
    {"Диаметр провального окна пресса", Dpr},
    {"Размер паза в подштамповой плите", Pp},
    {"Размер паза хвостовика", Ph},
    {"Минимальный ход пресса", HLmin},
    {"максимальный ход пресса", HLmax},
    {"Высота подачи материала", Hm},
  };
  for (const auto& l : lines) {
    y -= H;
    GI.drText(x, y, 0, H, DC(l.Caption));
    GI.drText(x2, y, 0, H, TString(l.Value, 2, true, 7));
  }
  GI.drPopState();
}

TPressMachins::TPressMachins() : APressMachins(CountPresses, 10), AName(CountPresses)
{
  for (const TPressData& d : APressData) {
    TPressMachine m;
    m = d;
    APressMachins.Add(m);
    AName.Add(d.Name);
  }
}

Integer TPressMachins::Index(const TString& Name) const { return DieTables::IndexOf(APressMachins, Name); }

TPressMachins::operator const TPressMachine&() const
{
  return DieTables::RowAt(APressMachins, Current, "TPressMachins");
}
