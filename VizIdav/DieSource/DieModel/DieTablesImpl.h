// Private to the die model: what the sheet-material and press tables share
// (the row of a stored index, the search by name, the start of a sheet).
#pragma once

#include "Events/WindowOGL.h"
#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TDebug.h"
#include "Service/GImage/GImage.h"

namespace DieTables {

/// The row at Index; outside the table (a damaged document), row 0 and one
/// trace line naming the table.
template <class Row>
const Row& RowAt(const TArrayOf<Row>& Rows, Integer Index, const char* Table)
{
  if (Index < 0 || Index >= Rows.Count) {
    TDebug::Instance().Output(TString(Table) + ": row " + TString(Index) + " is outside the table of " +
                              TString(Rows.Count) + " rows; row 0 is used");
    return Rows[0];
  }
  return Rows[Index];
}

/// The first row whose Name equals Name byte for byte; 0 when none does.
template <class Row>
Integer IndexOf(const TArrayOf<Row>& Rows, const TString& Name)
{
  for (Integer i = 0; i < Rows.Count; ++i)
    if (Rows[i].Name == Name)
      return i;
  return 0;
}

/// Starts a text sheet in screen pixels: the state pushed with a fresh
/// identity, the view rectangle as the screen plane, lighting and depth test
/// off, black.
inline void BeginSheet(TGImage& GI, const TRect2DOf<int>& View)
{
  GI.drPushState(true);
  GI.drSetScreenPlane(View.LD.x, View.RU.x, View.RU.y, View.LD.y, -1, 1);
  GI.drDisable(2896);  // lighting
  GI.drDisable(2929);  // depth test
  GI.drColor(0, 0, 0);
}

}  // namespace DieTables
