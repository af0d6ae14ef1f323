// The stations at which a strip's holes are pierced and its blank is cut
// out, as a die designer spreads them: all the die's cutting punches work
// in one stroke, each at its station along the strip, so punches at one
// station stand side by side in the die, and a punch at station k stands k
// feed steps along +X from where it was picked on the strip's first blank.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zrhost {

/// A closed outline in the plan as the segments of its edges (x0, y0, x1,
/// y1), in any order; each runs the way its loop runs round the area it
/// bounds, all one way round.
using PlanOutline = std::vector<std::array<double, 4>>;

/// A circle of `segments` segments, counter-clockwise, its corners on it.
PlanOutline CircleOutline(double x, double y, double r, int segments = 64);

/// The least distance between the edges of two closed outlines, the first
/// moved `shiftA` along X and the second `shiftB`; 0 when they cross.
double OutlineGap(const PlanOutline& a, double shiftA, const PlanOutline& b, double shiftB);

/// A cutting punch's head stands this far proud of its outline all round,
/// and the holder's seat of the head this much further.
constexpr double PunchHeadCollar = 3, PunchHeadSeat = 0.5;
/// The holder between two heads' seats.
constexpr double HolderBetweenSeats = 1;

/// The least distance between the outlines of two punches working in one
/// stroke on a sheet `thickness` thick: the die's wall between their
/// openings (1.5 thicknesses and 3 mm at least) and room for both heads in
/// their seats with holder between them.
double LeastPunchGap(double thickness);

/// Two punches of one stroke left closer than the gap: holes A and B
/// (indices of the holes given; B -1: the blanking punch) and the least
/// distance between their outlines in the die.
struct CrowdedPair {
  int A = 0, B = 0;
  double Gap = 0;
};

struct StationPlan {
  std::vector<int> Holes;  ///< each hole's station, in the order given
  int Blank = 0;           ///< the blanking punch's
  /// The pairs of punches left closer than the gap: the strip shows too
  /// few steps to spread them further.
  std::vector<CrowdedPair> Crowded;
};

/// Spreads the holes of a blank over stations: the holes, largest first
/// (by area; of one area by x, then y), each at the first station from 0
/// where its outline keeps `gap` from every hole put before it; the blank cut out at the first station after the last hole's where
/// its outline keeps `gap` from every hole (all in die places: a station
/// moves an outline `step` along X per station). The strip shows
/// `positions` steps (two at least are used), the last the blank's at the
/// latest: a hole with no clear station before it goes to the one where its
/// nearest neighbour stands furthest, and so does the blank (each pair left
/// too close counts in Crowded). Without holes the blank is cut at station
/// 0; without a feed (`step` 0: a blank of its own) at 1 with every hole at
/// 0.
void PlanStations(const std::vector<PlanOutline>& holes, const PlanOutline& blank, double step, int positions,
                  double gap, StationPlan& plan);

/// The steps a strip must show for PlanStations to leave no two punches
/// closer than `gap`: the blank's station and those before it; 0 when no
/// number of steps does.
int StepsPlanNeeds(const std::vector<PlanOutline>& holes, const PlanOutline& blank, double step, double gap);

/// The steps a new strip shows.
constexpr int NewStripSteps = 5;

/// The steps a strip needs to show for a blank with these holes, laid out
/// in whatever way: the stations PlanStations spreads them over on their
/// own, and two more, an idle station and the blank's.
int StripStepsFor(const std::vector<PlanOutline>& holes, double gap);

}  // namespace zrhost
