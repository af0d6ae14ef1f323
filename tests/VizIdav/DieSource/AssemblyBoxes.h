// Stand-in bodies for the die assembly: a plain box saved under the code of
// each part the assembly inserts, so that the insertion and the motion of the
// copies can be measured on the kernel modeler; and the punch set emptied
// with its companions.
#pragma once

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/Source/Punch/TPuanson.h"

namespace assemblyboxes {

/// A box 10 x 10 x 5 with its corner at the origin.
inline PkSolid* NewBox()
{
  P7K::TModelerP7K m;
  m.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  m.drRectAngle(0, 0, 10, 10, 1);
  m.drBaseExtrusion(dtNormal, etBlind, 5, 0);
  return m.getSolid();
}

/// Saves a box as the body of (detail, suffix).
inline void SaveBox(Integer Detail, Integer Suffix = 0) { P7K::ADP.Add(NewBox(), Detail, Suffix); }

/// Empties the die's punch set (companions destroyed) and its hot points.
inline void ClearPunchesAndHotPoints()
{
  for (Integer i = 0; i < DieCfg.Puansons.Count; ++i) {
    DieCfg.Puansons[i].tP = tpUndefined;
    DieCfg.Puansons[i].AllocateMemory();
  }
  DieCfg.Puansons.Clear();
  DieCfg.HotPointsData.Clear();
}

}  // namespace assemblyboxes
