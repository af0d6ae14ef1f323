/*
 * Converts a name to UTF-8 first, where a backslash byte is never part of a longer character, then
 * replaces each with a slash.
 */
#include "Service/Core/OsPath.h"

std::string ToOsPath(const TString& Name)
{
  std::string r = Name.toUtf8();
  for (auto& c : r)
    if (c == '\\')
      c = '/';
  return r;
}
