// File names: existence and removal through the operating system, and the
// name and directory parts of a full file name.
#pragma once

#include "Service/Core/DString.h"

/// True when an entry of that name (code page; '\' or '/' between folders)
/// exists and is not a directory. A name the file system cannot answer for
/// (no permission, a bad name) counts as missing.
Boolean FileExists(const TString& FileName);
/// Removes the named file; true on success.
Boolean DeleteFile(const TString& FileName);

/// A full file name. Both the backslash and the slash separate folders.
class TFileName : public TString
{
public:
  using TString::TString;
  using TString::operator=;
  TFileName() = default;
  TFileName(const TString& s) : TString(s) {}

  static bool IsSeparator(TChar c) { return c == '\\' || c == '/'; }

  /// The text after the last separator, or the whole text when there is none.
  Str Name() const;
  /// The text up to and including the last separator (the whole text when
  /// there is none). With CountDirectotyUp n > 0 it climbs n folders: the text
  /// up to and including the (n + 1)-th separator from the end, empty when
  /// there are not that many.
  Str Path(Integer CountDirectotyUp = 0) const;
  /// The number of separators at index FronPosition or later.
  Integer CountDirectotyDn(Integer FronPosition) const;
  Boolean FileExists() const { return ::FileExists(*this); }
  static Boolean DeleteFile(const TString& FileName) { return ::DeleteFile(FileName); }
  /// This file name carried over from the folder of OldPathFile to the folder
  /// of NewPathFile: a name inside the old folder (or below it) keeps its place
  /// relative to it. Unchanged when the two are equal, OldPathFile is empty, or
  /// the name does not lie in the old folder.
  Str Relative(const TString& NewPathFile, const TString& OldPathFile) const;
};
