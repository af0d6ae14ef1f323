// The table of standard-part routines.
#include "Service/Detail/TStdPartRoutines.h"

#include <array>
#include <mutex>

namespace {

// Keeps one mutex-guarded set of callables: a slot for each TStdProfile value plus one pin
// builder. Each operation takes the same lock, then stores, copies or empties the std::function
// objects.
struct TTable {
  std::mutex Lock;
  std::array<TStdProfileRoutine, static_cast<size_t>(TStdProfile::Count)> Profiles;
  TStdPinRoutine Pin;
};

TTable& Table()
{
  static TTable table;
  return table;
}

size_t Slot(TStdProfile Id)
{
  // A negative or too large Id becomes Count, which Set ignores and Get answers with an empty
  // routine.
  const auto i = static_cast<size_t>(Id);
  return i < static_cast<size_t>(TStdProfile::Count) ? i : static_cast<size_t>(TStdProfile::Count);
}

}  // namespace

namespace TStdPartRoutines {

void Set(TStdProfile Id, TStdProfileRoutine Routine)
{
  const size_t i = Slot(Id);
  std::lock_guard<std::mutex> lock(Table().Lock);
  if (i < Table().Profiles.size())
    Table().Profiles[i] = std::move(Routine);
}

TStdProfileRoutine Get(TStdProfile Id)
{
  const size_t i = Slot(Id);
  std::lock_guard<std::mutex> lock(Table().Lock);
  // The result is a copy, so the caller runs it after the lock is released and a later Set or
  // Clear does not disturb it.
  return i < Table().Profiles.size() ? Table().Profiles[i] : TStdProfileRoutine();
}

void SetPinGost(TStdPinRoutine Routine)
{
  std::lock_guard<std::mutex> lock(Table().Lock);
  Table().Pin = std::move(Routine);
}

TStdPinRoutine PinGost()
{
  std::lock_guard<std::mutex> lock(Table().Lock);
  return Table().Pin;
}

void Clear()
{
  std::lock_guard<std::mutex> lock(Table().Lock);
  for (TStdProfileRoutine& r : Table().Profiles)
    r = nullptr;
  Table().Pin = nullptr;
}

}  // namespace TStdPartRoutines
