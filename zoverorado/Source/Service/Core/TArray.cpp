// Messages and traces of the growable array.
#include "Service/Core/TArray.h"

#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"

namespace {

// Texts go to the user unchanged until the translation service is available
// to this layer.
const TString& Translated(const TString& s) { return s; }

}  // namespace

namespace ArrayDetail {

void TraceNegativeSize() { TDebug::Instance().Output(TString("Караул TArrayOf! ")); }

void StreamMessage(Boolean Writing)
{
  static const TString write("QuvoRivev::  Ошибка масива при записи потока");
  static const TString read("QuvoRivev::  Ошибка чтения потока");
  Messager.LiftBox(Translated(Writing ? write : read), TMessager::toAlways);
}

void InitMessage() { Messager.LiftBox(TString("Ошибка инициализации"), TMessager::toAlways); }

}  // namespace ArrayDetail
