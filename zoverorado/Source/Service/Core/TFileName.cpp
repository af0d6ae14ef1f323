// File names: existence, removal, name and directory parts.
#include "Service/Core/TFileName.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "Service/Core/OsPath.h"

// Tests and removes files through the operating system, and cuts file names up by scanning for
// separators. Name and Path scan back from the end; Relative uses Path to get the old and new
// folders, then swaps one prefix for the other. The methods that cut names work on the text alone
// and never touch the disk.
Boolean FileExists(const TString& FileName)
{
  std::error_code ec;
  const auto st = std::filesystem::status(ToOsPath(FileName), ec);
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

Boolean DeleteFile(const TString& FileName) { return ::unlink(ToOsPath(FileName).c_str()) == 0; }

Str TFileName::Name() const
{
  for (Integer i = Length() - 1; i >= 0; --i)
    if (IsSeparator((*this)[i]))
      return SubStr(i + 1, Length() - i - 1);
  return *this;
}

Str TFileName::Path(Integer CountDirectotyUp) const
{
  Integer found = 0;
  // For "C:\a\b.txt", 0 gives "C:\a\", 1 gives "C:\" and 2 gives an empty text.
  const Integer wanted = std::max<Integer>(CountDirectotyUp, 0) + 1;
  for (Integer i = Length() - 1; i >= 0; --i)
    if (IsSeparator((*this)[i]) && ++found == wanted)
      return SubStr(0, i + 1);
  if (found == 0 && CountDirectotyUp <= 0)
    return *this;
  return Str();
}

Integer TFileName::CountDirectotyDn(Integer FronPosition) const
{
  Integer n = 0;
  for (Integer i = std::max<Integer>(FronPosition, 0); i < Length(); ++i)
    n += IsSeparator((*this)[i]);
  return n;
}

Str TFileName::Relative(const TString& NewPathFile, const TString& OldPathFile) const
{
  if (OldPathFile.Empty() || NewPathFile == OldPathFile)
    return *this;
  const Str oldDir = TFileName(OldPathFile).Path(0);
  const Str newDir = TFileName(NewPathFile).Path(0);
  const Integer n = oldDir.Length();
  // Path returns the whole text when it finds no separator, so looking at the last character
  // rejects names without a folder.
  if (n == 0 || !IsSeparator(oldDir[n - 1]) || newDir.Empty() || !IsSeparator(newDir[newDir.Length() - 1]) ||
      Length() < n)
    return *this;
  for (Integer i = 0; i < n; ++i) {
    const TChar a = (*this)[i], b = oldDir[i];
    if (a != b && !(IsSeparator(a) && IsSeparator(b)))
      return *this;
  }
  Str r(newDir);
  r.Add(SubStr(n, Length() - n));
  return r;
}
