// Helpers shared by the profiles, drawings and bodies of the die's parts.
#pragma once

#include <mutex>

#include "Service/Modeler/drModeler.h"
#include "Service/Modeler/drModelerDim.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"

namespace dieparts {

/// The empty text of a dimension's unused fields.
inline const Str& NoText()
{
  static const Str none;
  return none;
}

/// Whether the die has the detail.
inline Boolean Present(Integer Detail) { return DieControlModel.ExistDetail(Detail); }

/// The strip step.
inline Real DieStepOf() { return DieCfg.PlaceDetails.DieStep; }

}  // namespace dieparts

/// Holds the size-point list locked and, when no modeler is bound to it,
/// binds M to it until the end of its life, so that the chains of
/// ADimension3D drawn meanwhile go through M.
class TSizeChainsOn
{
public:
  explicit TSizeChainsOn(TModeler3D& M) : Lock(TADimension3D::Mutex()), Bound(!ADimension3D.M.Ptr)
  {
    if (Bound)
      ADimension3D.M.Assign(M);
  }
  ~TSizeChainsOn()
  {
    if (Bound)
      ADimension3D.M.Free();
  }
  TSizeChainsOn(const TSizeChainsOn&) = delete;
  TSizeChainsOn& operator=(const TSizeChainsOn&) = delete;

private:
  std::lock_guard<std::recursive_mutex> Lock;
  bool Bound;
};
