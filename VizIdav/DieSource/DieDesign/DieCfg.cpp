// The die configuration's construction and reset.
#include "VizIdav/DieSource/DieState/DieCfg.h"

#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"

TDieCfg::TDieCfg()
  : LenMove(DieLenMove),
    K_LenMove(K_DieLenMove),
    NameDieCfgData("NameDieData"),
    Puansons(24, 24, 1),
    HotPointsData(128, 128)
{
  WriteStartValues();
}

// Members go in reverse order: hot points, punches, strip layout, name.
TDieCfg::~TDieCfg() = default;

void TDieCfg::Reset()
{
  NameDieCfgData = TString("NameDieData");
  HotPointsData.Clear();
  State = 0;
  Phantom = false;
  mdx = 0;
  mdy = 0;
  WriteStartValues();
}

void TDieCfg::WriteStartValues()
{
  // The material table is built after the configuration and starts at its
  // first row on its own, so its Current is not written here.
  ChaosValue = 999.0;
  CountStep = 0;
  AdditionalBoltSocket = 0;
  DetailThickness = 0;
  ZPuansonMatrytsya = 0;
  PlateDnThickness = 0;
  Bufer.UpThickness = 0;
  Bufer.DnThickness = 0;
  StampPuansonDnThickness = 0;
  StampPuansonUpThickness = 0;
  PlateUpThickness = 0;
  StampAirStratumThickness = 0;
  DieLenMove = 0;
}

