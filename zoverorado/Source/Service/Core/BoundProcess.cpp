// The registered source of the running property-manager process.
#include "Service/Core/BoundProcess.h"

#include <atomic>

namespace {

std::atomic<IBoundProcessSource*> Source{nullptr};

}  // namespace

IBoundProcessSource* SetBoundProcessSource(IBoundProcessSource* source) { return Source.exchange(source); }

IBoundProcess* CurrentBoundProcess()
{
  IBoundProcessSource* s = Source.load();
  return s ? s->CurrentProcess() : nullptr;
}
