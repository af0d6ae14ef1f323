// The section profile of the upper backing plate, drawn as plane geometry.
#pragma once

#include <cstddef>
#include <vector>

#include "Service/Core/Types.h"
#include "Service/Geom2D/Mathemat.h"

class TModeler3D;
class THole3DParam;

/// The section across the upper backing plate (x across, y through the
/// thickness PlateUpThickness) at the placement (mx, my, ma degrees, ms)
/// through the host-API modeler and its hole drawer: the hatched plate with
/// the screw and pin hole sections; with isSize the thickness "h9" and two
/// roughness signs "0,8". tl is not used. Nothing when detail 10 is absent
/// or the plate has no thickness (the plate has no body then either).
void drPlytkaVerhnyaRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize);
/// The same through the modeler M and the hole drawer H (bound to M).
void drPlytkaVerhnyaRozr(TModeler3D& M, THole3DParam& H, const Real& mx, const Real& my, const Real& ma,
                         const Real& ms, Integer tl, Boolean isSize);

/// The stepped section line from the pillar row down to the screw row (at
/// x1), on to the pin row (at x2), down past the lower pillar (at x3): from
/// xs to xe across the die, at the heights of the pillars and of the screw
/// and pin rows yScrew and yPin.
std::vector<TPoint2D> PillarScrewPinLine(Real xs, Real x1, Real x2, Real x3, Real xe, Real yScrew, Real yPin);

/// The top, on the sheet, of what the host-API modeler's current view
/// shows, its dimensions and callouts included; Least when the host
/// measures less or nothing (or M is another modeler).
Real CurrentViewTop(TModeler3D& M, Real Least);
/// The right end, in the view's own x, of what the host-API modeler's
/// current view shows, its dimensions included; Least when the host
/// measures less or nothing (or M is another modeler).
Real CurrentViewRight(TModeler3D& M, Real Least);
/// How many times the sheet of the host-API modeler's current view will at
/// least be reduced to fit the largest format: its bare view must fit, at
/// the first standard scale below the view's own that holds it (the fitting
/// of the finished sheet, with its sizes and other views, reduces it as much
/// or more); 1 when the view fits as drawn or on another modeler. With
/// AllViews, the sheet's views made so far together must fit, with Around
/// on each side for what is still to come round them.
Real ReductionAtLeast(const TModeler3D& M, Boolean AllViews = false, Real Around = 0);
/// The plan's top, on the sheet as drawn, that the section view above it
/// must clear when the sheet will be reduced Reduction times: what the plan
/// shows above the top of its bare view BareTop (its sizes with their
/// lists, the section line's letters) is reckoned as texts, which keep their
/// size on the reduced sheet, so it reaches Reduction times as far above
/// BareTop as drawn. PlanTop itself without a reduction or a bare top
/// (below -1e8).
Real ReducedPlanTop(Real PlanTop, Real BareTop, Real Reduction);
/// Moves the section view the host-API modeler made last so that the bottom
/// of what it shows stands Gap above PlanTop; nothing on another modeler,
/// when the host measures nothing or without a plan's top (below -1e8).
void SectionAbove(TModeler3D& M, Real PlanTop, Real Gap);

/// The centre line (y) of the windows the upper cutting punches cut in the
/// plates: the middle of their outlines' extents across the feed (the
/// punches keep the strip's frame; the die's plan is that frame shifted by
/// the pressure centre and turned a quarter). False without a cutting punch.
Boolean WindowsCentreY(Real& y);
/// Moves the ends of a part's cut line (its first point to the left, its
/// last to the right) out beyond the sizes drawn beside the part M draws,
/// so that the end strokes, arrows and letters stand clear of their texts;
/// nothing when no sizes were registered for the part.
void CutLineClearOfSizes(const TModeler3D& M, std::vector<TPoint2D>& Line);
/// Sends a plate's stepped section line through its punch windows: the
/// screw leg, which ends at Line[At], now ends at xa; the line runs along
/// the windows' centre line to xb, where the pin leg, which starts at
/// Line[At + 1], now starts. The line is left as it is without a cutting
/// punch.
void StepThroughWindows(std::vector<TPoint2D>& Line, std::size_t At, Real xa, Real xb);
/// The centre line (y) of the blanking punch, the upper cutting punch of the
/// largest plan (which holds the pilots), where it stands in the die's plan:
/// the middle of its outline's extent across the feed, its step along the
/// strip included. False without a cutting punch.
Boolean BlankingPunchCentreY(Real& y);
/// Sends the assembly's stepped section line through the blanking punch,
/// as StepThroughWindows sends a plate's through its windows, along the
/// punch's centre line; left as it is without a cutting punch.
void StepThroughBlankingPunch(std::vector<TPoint2D>& Line, std::size_t At, Real xa, Real xb);
