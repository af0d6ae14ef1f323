// Sample sheet parts: their dimensions and the figures worked out from those
// dimensions by hand (never measured from a model).
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace SheetParts {

/// A point or a direction in a plane, mm.
struct TPoint2 {
  double X = 0;
  double Y = 0;
};

/// Axis-aligned box, mm.
struct TBox {
  double XMin = 0, YMin = 0, ZMin = 0;
  double XMax = 0, YMax = 0, ZMax = 0;
};

/// Faces of a part's boundary by the kind of their surface.
struct TFaceCounts {
  int Total = 0;
  int Planar = 0;
  int Cylindrical = 0;
  int Toroidal = 0;
};

/// Flat rectangular plate: Length along X, Width along Y, bottom face on z = 0.
/// Optionally the side face at x = Length is bevelled so that the top face
/// ends Bevel short of it, or the part x >= StepAt is raised by StepHeight
/// (a second top face, higher, beside the first).
struct TPlate {
  double Length = 0;
  double Width = 0;
  double Thickness = 0;
  double Bevel = 0;
  double StepAt = 0;
  double StepHeight = 0;
};

/// Solid torus about the Z axis through the origin: no planar face at all.
struct TTorus {
  double MajorRadius = 0;
  double MinorRadius = 0;
};

/// A box as a modeller makes one: the box Length x Width x Height from the
/// origin with its bottom and upright edges rounded Radius, hollowed inwards
/// to Thickness with its top face taken away (an open box whose rim lies on
/// z = Height), then a tap TapLength x TapWidth x TapHeight fused on the rim
/// in the middle of the side y = Width, its outer face flush with that side.
/// With Splines every face is handed over as a B-spline surface, as some
/// exports hand over a modeller's blends.
struct TShelledBox {
  double Length = 0;
  double Width = 0;
  double Height = 0;
  double Radius = 0;
  double Thickness = 0;
  double TapLength = 0;
  double TapWidth = 0;
  double TapHeight = 0;
  bool Splines = false;
};

/// Flat blank, bottom face on z = 0: a Length x Width rectangle with rounded
/// corners, one round hole, one slot along X with half-round ends and a
/// polygonal notch cut into the edge x = Length.
struct TBlank {
  double Length = 0;
  double Width = 0;
  double Thickness = 0;
  double CornerRadius = 0;
  TPoint2 HoleCentre;
  double HoleDiameter = 0;
  TPoint2 SlotCentre;
  double SlotLength = 0;  ///< overall, end to end
  double SlotWidth = 0;   ///< also the diameter of its half-round ends
  /// Notch outline, from the point (Length, y0) of the edge to the point
  /// (Length, y1) with y0 < y1; the points between lie inside the plate.
  std::vector<TPoint2> Notch;
};

/// Strip of constant thickness bent in 90 degree bends of one inner radius.
/// Its section lies in the XZ plane and is extruded along +Y by Width.
///
/// Flange lengths are outside dimensions, as on a drawing: from the free end
/// (or from the outer side of the neighbouring bend) to the virtual sharp of
/// the outer side of each adjacent bend. A flange between two bends therefore
/// keeps Flange - 2 (Radius + Thickness) of straight sheet, an end flange
/// Flange - (Radius + Thickness).
struct TBentStrip {
  double Thickness = 0;
  double Radius = 0;  ///< inner (concave) bend radius; the outer one is Radius + Thickness
  double Width = 0;
  std::vector<double> Flanges;  ///< outside lengths, in the order the strip is walked
  std::vector<int> Turns;       ///< +1 turns left, -1 right (x to the right, z up); one per bend
  TPoint2 Start;                ///< (x, z) of the mid-line at the free end of flange 0
  TPoint2 Direction;            ///< (x, z) unit direction from that end into flange 0
  int TopFlange = 0;            ///< flange whose upper face is the start face (normal +Z)
  /// Diameter of a hole drilled through bend 0 along its bisector, at mid
  /// width, the axis crossing the bend axis; 0 for no hole.
  double HoleDiameter = 0;
  /// Every bend face split at mid width into two faces on one cylinder, as
  /// some exports hand a bend over.
  bool SplitBends = false;
};

/// A strip of one bend (two flanges) whose second flange covers only the
/// first Strip.Width of the bend; beside it, across a gap where the bend ends
/// the sheet, a tab of TabWidth continues the bend with an outside length
/// TabFlange. The bend runs across Strip.Width + Gap + TabWidth.
struct TTabbedStrip {
  TBentStrip Strip;
  double Gap = 0;
  double TabWidth = 0;
  double TabFlange = 0;
};

/// Drawn part of constant thickness: a flat bottom, a bottom fillet, a wall
/// around a rounded rectangle and, optionally, a flange fillet and a flat
/// flange. The bottom lies on z = 0 and the part opens towards +Z; it is round
/// when InnerLength = InnerWidth = 2 CornerRadius (the axis is then Z).
///
/// Fillet radii are the sheet's concave radii: the bottom fillet's on the
/// inside, the flange fillet's on the outside; the convex side of each is
/// Thickness larger, about the same centre.
struct TDrawnPart {
  double Thickness = 0;
  double InnerLength = 0;   ///< along X, between the inner wall surfaces
  double InnerWidth = 0;    ///< along Y, between the inner wall surfaces
  double CornerRadius = 0;  ///< of the inner wall surface in plan
  double Depth = 0;         ///< inner bottom to flange top (to the rim without flange)
  double BottomRadius = 0;
  double FlangeRadius = 0;
  double FlangeWidth = 0;   ///< inner wall surface to flange rim; 0 for no flange
  /// Only the inner surface (bottom, bottom fillet, wall) as one open shell
  /// whose faces point into the part; the bottom lies on z = 0. A round
  /// shell may have a sharp bottom corner (BottomRadius 0).
  bool ShellOnly = false;
};

/// The upper side of a part (the faces reached from its start face across
/// smooth edges) as one open shell, each face turned as on the part, so that
/// every normal points to the open side; moved along Z by Lift.
struct TUpperShell {
  std::variant<TBentStrip, TTabbedStrip, TDrawnPart> Part;
  double Lift = 0;
};

using TPartShape =
    std::variant<TPlate, TBlank, TBentStrip, TDrawnPart, TTorus, TTabbedStrip, TUpperShell, TShelledBox>;

/// Expected figures of one part (mm, mm², mm³). A figure that is not worked
/// out for a part is NaN (written as null).
struct TPartFigures {
  double Thickness = 0;
  double Volume = 0;            ///< 0 for an open shell
  double Area = 0;              ///< whole boundary; for a shell its one side
  /// The start face: the planar face whose normal is +Z, the largest one
  /// when there are several (the highest of equally large ones).
  double TopFaceArea = 0;
  /// Faces joined to the start face across smooth edges (the upper side).
  double UpperSideArea = 0;
  std::vector<double> BendRadii;  ///< concave and convex radii of bends and fillets, ascending
  /// Every radius of a cylindrical face and every minor radius of a toroidal
  /// face, once each, ascending.
  std::vector<double> Radii;
  double OutlinePerimeter = 0;  ///< outline of the part seen from +Z
  /// Flat or bent part: the outline of its flat blank plus every hole in it.
  double CutLength = 0;
  /// Flat part: the top face; bent part: developed with the neutral layer at
  /// KNeutralLayer; drawn part: area of the mid surface (of the shell itself
  /// for a shell).
  double BlankArea = 0;
  /// Bent part: developed length along the strip at KNeutralLayer; round
  /// drawn part: diameter of the round blank of area BlankArea.
  double BlankSize = 0;
  TFaceCounts Faces;
  TBox Box;
};

/// Neutral-layer factor the developed sizes of bent parts are worked out with:
/// the developed length of a bend of inner radius r and thickness s is
/// angle * (r + K s).
inline constexpr double KNeutralLayer = 0.4;

/// One sample part: its name ("M3"), a line on what it is, its dimensions and
/// its expected figures.
struct TSheetPart {
  std::string Name;
  std::string Description;
  TPartShape Shape;
  TPartFigures Figures;
};

/// The sample parts M1, M2, M3, M4, M5, M7, M10, M12, M10b, M1b, M14, M15,
/// M3u, M6, M8, M9 and M10c, then the upper shells M3u-upper, M6-upper,
/// M7-upper, M8-upper, M9-upper and M12b, then the hollowed box M16 and M16b,
/// the same in B-spline faces, in that order.
const std::vector<TSheetPart>& SampleParts();

/// The sample part of that name, or null.
const TSheetPart* FindSamplePart(const std::string& name);

/// Expected figures of a part, worked out from its dimensions.
TPartFigures PlateFigures(const TPlate& p);
TPartFigures BlankFigures(const TBlank& p);
TPartFigures BentStripFigures(const TBentStrip& p);
TPartFigures DrawnPartFigures(const TDrawnPart& p);
TPartFigures TorusFigures(const TTorus& p);
TPartFigures TabbedStripFigures(const TTabbedStrip& p);
/// The three strips a tabbed strip is joined from (the strip, the bend alone
/// across the gap, the tab), each with its offset along Y.
std::vector<std::pair<TBentStrip, double>> TabbedStripPieces(const TTabbedStrip& p);
TPartFigures UpperShellFigures(const TUpperShell& p);
TPartFigures ShelledBoxFigures(const TShelledBox& p);

}  // namespace SheetParts
