// The opening rule shared by the text-file readers and the text base.
#pragma once

#include "Service/Core/DString.h"

namespace TextFileDetail {

/// Shows DC("Плохой файл параметров") + " " + FullName, always.
void ReportBadFile(const TString& FullName);

/// Stores Path and Name in the reader on every call; only the first call
/// opens: open(Path + Name) says whether the file is ready to read, and that
/// answer stays the reader's Active until a reset. Returns Active.
template <typename Reader, typename Open>
Boolean InitOnce(Reader& R, const TString& Path, const TString& Name, Open open)
{
  R.NameTextBase = Name;
  R.ExecutePath = Path;
  if (R.Activate)
    return R.Active;
  R.Activate = true;
  R.Active = open(R.ExecutePath + R.NameTextBase);
  return R.Active;
}

}  // namespace TextFileDetail
