// Road files: the whole run of a user's job in one script, command by
// command: the steps of the scripted user, answers to message boxes, picks
// by description, loops over the bends of a body and over the holes of an
// outline, and the boxes that fail the road.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/host/Description.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/SketchScript.h"

namespace zrhost {

/// One line of a road inside a command (or a loop).
struct RoadStep {
  enum Kind { Script, Pick, Answer, ForEachBend, ForEachHole, SetHeight } What = Script;
  int Line = 0;
  std::string Text;   ///< a step of the scripted user as written; the answer; `set CONTROL` of a height
  Description Picked; ///< a pick; the body of a loop over bends ("of body ..."), the faces of one over holes; the face of a height
  std::vector<RoadStep> Body;  ///< the lines of a loop
  double Factor = 1;  ///< a height typed as it is (1) or negated (-1)
  /// The most passes a loop over the holes makes (`at-most N`): the holes
  /// past them are left to the lines after the loop.
  std::size_t Most = static_cast<std::size_t>(-1);
  /// A loop over the holes takes them largest first, far apart
  /// (`largest-apart`, LargestApart) instead of by place.
  bool LargestApart = false;
  /// What a `set ... of face` line types: the z of the face's box centre,
  /// the face's normal into the control's three positions, its plane's
  /// distance from the origin along the normal, or (inside a loop over the
  /// bends) 1 when the face lies in the larger part of the sheet across the
  /// current bend, else 0; 1 when a face found has a hole, else 0; the
  /// station of the blanking punch of the holes of the faces found, or
  /// (inside a loop over the holes) the station of its current hole, as
  /// PlanStations spreads those holes (the plan is made once in a command,
  /// by the first such line, on the faces as they are then).
  /// The steps a strip shows for the holes of the face (StripStepsFor),
  /// typed only where that is more than a new strip shows.
  enum Measure { Height, Normal, Offset, LargerSide, HasHoles, Station, BlankStation, StripSteps } Of = Height;
};

/// The beginning of the road's own message on a plan of stations that
/// leaves two punches of one stroke closer than the least gap between them
/// (the strip shows too few steps): `fail-on-box` with it fails the road.
inline constexpr char kCrowdedPunches[] = "Punches closer than";

/// A `run ID` line and the user's input of its command.
struct RoadCommand {
  int Line = 0;
  unsigned Id = 0;
  std::vector<RoadStep> Steps;
  /// Its `sketch { ... }` blocks, in order: one opening of the sketch
  /// editor each, queued when the command starts.
  std::vector<zrapi::SketchBlock> Sketches;
};

struct Road {
  std::vector<RoadStep> Answers;  ///< answers before the first command
  std::vector<RoadCommand> Commands;
  std::vector<std::string> FailOnBox;  ///< beginnings of box texts that fail the road
};

/// Reads a road's text. False, with `error` naming the line and what is
/// wrong, when it is not a road; nothing of it runs then.
bool ParseRoad(const std::string& text, Road& road, std::string& error);

/// The processor seconds this process and its ended children (the build's
/// worker processes) have used so far.
double ProcessorSeconds();

/// What one command of a road did.
struct CommandRun {
  unsigned Id = 0;
  int Line = 0;
  double Seconds = 0;
  std::vector<std::string> Features;  ///< the features it created or edited
  /// The texts of the message boxes it showed, in order: what the library
  /// told the user (a small body the part analysis leaves out of the sheet).
  std::vector<std::string> Messages;
};

/// Why the library will not run command `id` ("" when it will): its
/// command-state query answers that it does not offer it.
std::string CommandRefusal(zrapi::Host& host, unsigned id);

/// The updates of associative views that failed in the host's session from
/// the `from`-th on that no later update of the view mended, each view once
/// (its first failure), as lines "drawing
/// FILE, view N "NAME": WHY" with the drawing's file relative to the
/// project folder: in `failed` those whose model could not be read or
/// projected, in `refused` the views that as set up cannot be drawn.
void ViewFailures(zrapi::Host& host, std::size_t from, std::vector<std::string>& failed,
                  std::vector<std::string>& refused);

/// Runs a road's commands in order through the host's command runner; one
/// progress line per command goes to `out`, each message box it showed on a
/// line of its own after it. Every command of the road is
/// first checked to be one the library offers, before any runs. Stops at
/// the first failure and answers false with `error`: the line and the
/// command, then the reason and the texts of the message boxes the command
/// showed. A command during which a view of a drawing failed to read or
/// project its model fails; a view the host refused as set up gets a
/// warning line under the command. With `printed` (how many of the scripted user's boxes the caller
/// has printed), the boxes printed under a command count as printed when
/// none before them is left.
bool RunRoad(zrapi::Host& host, const Road& road, std::ostream& out, std::vector<CommandRun>& runs, std::string& error,
             std::size_t* printed = nullptr);

}  // namespace zrhost
