// Feeds arbitrary bytes as a stored registrator block and as adapter and
// variable records: reading and replaying must never crash or hang.
#include <cstddef>
#include <cstdint>

#include "Service/Core/KmfData.h"
#include "Service/Core/TAdapter.h"
#include "Service/Core/TDependence.h"
#include "Service/Core/TRegistrator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static Real a, b, c;
  static Integer n;
  if (Registrator.Empty()) {
    Registrator.Announcement(4001, a, TString("A"), TString(""));
    Registrator.Announcement(4002, n, TString("N"), TString(""));
    Registrator.Announcement(4003, b, TString("B"), TString(""));
    Registrator.Announcement(4004, c, TString("C"), TString(""));
    Dependences.Equ(a, b);
    Dependences.Equ(c, 0.5, b, 1);
    Dependences.MoreEqu(b, c, 2);
  }
  a = b = c = 1;
  n = 1;

  TKmfData S;
  S.fromMemory(data, static_cast<UInteger>(size));
  Registrator.fromStream(S);
  Registrator.MakeEdit(&c);
  Registrator.MakeEdit();

  // The same bytes as records of every kind.
  TKmfData R;
  R.fromMemory(data, static_cast<UInteger>(size));
  TEnum e(TString("e"), 0, {TString("x"), TString("y")});
  TEnumStr s(TString("s"));
  TIdVariable v;
  v.Set(a, TString("A"));
  TString text;
  e.fromStream(R);
  s.fromStream(R);
  v.fromStream(R);
  TVariablePtr(e).fromStream(R);
  TVariablePtr(TVariablePtr::pvStr, &text).fromStream(R);
  (void)e.GetCurrent();
  (void)s.GetCurrent();
  return 0;
}
