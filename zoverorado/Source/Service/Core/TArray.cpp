// Messages and traces of the growable array.
#include "Service/Core/TArray.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"

namespace ArrayDetail {

void TraceNegativeSize() { TDebug::Instance().Output(TString("Караул TArrayOf! ")); }

void StreamMessage(Boolean Writing)
{
  // Both texts are function-local statics, built once on the first call and shared by later ones.
  // DC runs at each call instead, so the text shown is whatever it returns then.
  static const TString write("QuvoRivev::  Ошибка масива при записи потока");
  static const TString read("QuvoRivev::  Ошибка чтения потока");
  Messager.LiftBox(DC(Writing ? write : read), TMessager::toAlways);
}

void InitMessage() { Messager.LiftBox(TString("Ошибка инициализации"), TMessager::toAlways); }

}  // namespace ArrayDetail
