// Between ProjectBodies and the projections made ahead in worker processes.
#pragma once

#include <vector>

#include "platform/p7k/PkProjection.h"

/// Whether projections are being made ahead for this process now.
bool PkProjectionsAheadRunning();

/// The projection `r` made ahead (waiting for the worker that is making
/// it): its lines and result. False when no worker made it or is making
/// it, or its worker stopped: the caller makes it.
bool PkTakeProjectionAhead(const PkProjectionRequest& r, std::vector<PkProjectedLine>& out, PkResultType& res);

/// Projects `r` (checked as ProjectBodies checks it) without the kept
/// projections.
PkResultType PkProjectUnkept(const PkProjectionRequest& r, std::vector<PkProjectedLine>& out);
