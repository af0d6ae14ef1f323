// Dependences between real values and their depth-first propagation.
#include "Service/Core/TDependence.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Service/Core/BoundProcess.h"
#include "Service/Core/TRegistrator.h"

namespace {

/// The addresses whose change is being propagated, outermost first. A link
/// never changes one of them, so a cycle of links ends.
thread_local std::vector<const void*> Path;

// Keeps one address on Path for a scope; the destructor pops it on early returns and exceptions
// too, so Path always matches the nesting.
struct TPathStep {
  explicit TPathStep(const void* address) { Path.push_back(address); }
  ~TPathStep() { Path.pop_back(); }
  TPathStep(const TPathStep&) = delete;
  TPathStep& operator=(const TPathStep&) = delete;
};

bool OnPath(const void* address) { return std::find(Path.begin(), Path.end(), address) != Path.end(); }

/// Exact comparison; two NaNs are equal.
bool Same(Real a, Real b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

void TDependence::Make(TType type, Real& v1, Real k, Real& v2, Real dl)
{
  Type = type;
  K = k;
  dL = dl;
  V1 = TVariablePtr(TVariablePtr::pvReal, &v1);
  V2 = TVariablePtr(TVariablePtr::pvReal, &v2);
}

Boolean TDependence::Change(const void* address)
{
  TPathStep step(address);
  return Apply(address);
}

Boolean TDependence::Apply(const void* address)
{
  // An empty dependence has no addresses bound and stops here.
  if (!address || !V1.PData || !V2.PData)
    return false;
  Real* a = V1.PDataReal();
  Real* b = V2.PDataReal();
  Real* target = nullptr;
  Real v = 0;
  switch (Type) {
    case tdEqu:
      // Equal values leave target null, so nothing is written and the propagation ends at this
      // link.
      if (address == a && !Same(*a, *b)) {
        target = b;
        v = *a;
      } else if (address == b && !Same(*a, *b)) {
        target = a;
        v = *b;
      }
      break;
    case tdKmulV2addDL:
      if (address == b) {
        // With K = 2, V2 = 3 and dL = 1, V1 becomes 7; a change of V1 itself never moves V2.
        v = K * *b + dL;
        if (!Same(v, *a))
          target = a;
      }
      break;
    case tdMoreKmulV2addDL:
      if (address == b) {
        v = K * *b + dL;
        // Comparisons with NaN are false, so a NaN on either side leaves V1 as it is; the same
        // holds for the lowering case.
        if (v > *a)
          target = a;
      }
      break;
    case tdLessKmulV2addDL:
      if (address == b) {
        v = K * *b + dL;
        if (v < *a)
          target = a;
      }
      break;
    default: break;
  }
  // The changed address is on Path too, so a link whose two ends are one value does nothing.
  if (!target || OnPath(target))
    return false;
  *target = v;
  // Must follow the write, because links run from here read the new value through their own
  // pointers.
  Changed(target);
  return true;
}

void TDependence::Changed(void* address)
{
  if (IBoundProcess* p = CurrentBoundProcess())
    p->ChangeValue(address, -1);
  Registrator.MarkEdit(address);
}

Boolean TDependences::Change(const void* address)
{
  // One step covers the whole list, which is why the loop calls Apply and not the Change of each
  // link.
  TPathStep step(address);
  Boolean changed = false;
  // A nested propagation finishes before the next link is tried, so later links see the values it
  // left.
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Apply(address))
      changed = true;
  return changed;
}
