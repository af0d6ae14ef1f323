// What the user does in the host's sketch editor, given as script text:
// one step a line, each taken by the host's nested loop as the user's next
// action (after the actions queued before it).
//   point X Y          a point at (X, Y) of the sketch
//   line X1 Y1 X2 Y2   a segment from (X1, Y1) to (X2, Y2)
//   move I X Y         the point I of the sketch (from 0, in drawing order)
//                      moved to (X, Y)
//   close              the editor closed
// Blank lines and lines starting with '#' are skipped. A step taken while
// no sketch is open in the editor does nothing; the journal notes it.
#pragma once

#include <string>

namespace zrapi {

class Host;

/// Queues the steps of `text` as the user's actions in the host's nested
/// loops. On an error nothing is queued and `error` names the line and what
/// is wrong.
bool QueueSketchSteps(Host& host, const std::string& text, std::string& error);

}  // namespace zrapi
