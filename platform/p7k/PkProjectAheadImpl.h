// Between ProjectBodies and the projections made ahead in worker processes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/p7k/PkBytes.h"
#include "platform/p7k/PkProjection.h"

/// Whether projections are being made ahead for this process now.
bool PkProjectionsAheadRunning();

/// The projection `r` made ahead (waiting for the worker that is making
/// it): its lines and result. False when no worker made it or is making
/// it, or its worker stopped: the caller makes it.
bool PkTakeProjectionAhead(const PkProjectionRequest& r, std::vector<PkProjectedLine>& out, PkResultType& res);

/// Projects `r` (checked as ProjectBodies checks it) without the kept
/// projections; with `shares` above 1, its bodies cut and loaded here and
/// their hiding shared among that many worker processes forked then
/// (PkProjectShare each), its lines the same. Only the calling thread of a process may ask
/// for shares.
PkResultType PkProjectUnkept(const PkProjectionRequest& r, std::vector<PkProjectedLine>& out, int shares = 1);

/// Share `part` of `parts` of the projection `r`: the lines of every
/// parts-th body's shape from the part-th on (the shapes of the bodies
/// that give one, in their order), each body hidden by all of them; the
/// first share also gives the sections' outlines. `counts` tells how many
/// lines of each kind each shape gives. With every share's lines and counts,
/// PkJoinShares gives the lines Project gives. rt_Empty for a share that
/// gives no line, not always an empty projection.
PkResultType PkProjectShare(const PkProjectionRequest& r, int part, int parts, std::vector<PkProjectedLine>& out,
                            std::vector<std::uint32_t>& counts);

/// The lines of a projection from the lines and counts of all its shares,
/// in the shares' order (their lines are moved). False when they do not fit
/// together.
bool PkJoinShares(std::vector<std::vector<PkProjectedLine>>& lines, const std::vector<std::vector<std::uint32_t>>& counts,
                  std::vector<PkProjectedLine>& out);

/// The shapes of this process's shared hidings hidden in parts so far, among
/// the shares, their lines drawn here from the states of their edges.
long PkShapesHiddenInParts();

/// Lines as bytes: the result, the lines, then a share's counts of lines;
/// PkUnpackLines reads them back, false for bytes that are not such.
std::string PkPackLines(PkResultType res, const std::vector<PkProjectedLine>& lines,
                        const std::vector<std::uint32_t>& counts);
bool PkUnpackLines(const std::string& bytes, PkResultType& res, std::vector<PkProjectedLine>& lines,
                   std::vector<std::uint32_t>& counts);

/// Holds back (or, with false, releases and stops holding back) the memory
/// of the projections the calling thread makes: a worker hands their lines
/// over first and releases it after (PkReleaseHeld), a tenth of a second for
/// a whole die's view.
void PkHoldReleases(bool hold);
void PkReleaseHeld();

/// Sets how many faces the bodies of a projection made ahead need at least
/// for its hiding to be shared among workers; answers the number before.
int PkSetProjectionShareFaces(int faces);
