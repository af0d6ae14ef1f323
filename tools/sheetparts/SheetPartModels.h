// Models of the sample sheet parts, built with OpenCASCADE.
#pragma once

#include "tools/sheetparts/SheetPartFigures.h"

#include <TopoDS_Face.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

namespace SheetParts {

/// Builds the model of a part from its dimensions: one solid, or one open
/// shell for a shell-only drawn part. Throws std::runtime_error with the
/// part's name when the modelling fails.
TopoDS_Shape BuildSheetPart(const TSheetPart& part);

/// Normal and a point of a planar face, the normal turned with the face;
/// false for a face that is not planar.
bool PlaneOf(const TopoDS_Face& face, gp_Dir& normal, gp_Pnt& point);

/// The start face of a part: the planar face whose outward normal points
/// most nearly along +Z; of those, the largest, and of faces equally large
/// the highest one. Null when there is no planar face.
TopoDS_Face StartFace(const TopoDS_Shape& shape);

/// The upper side of a part: its start face and the faces reached from it
/// across smooth edges, in the order reached (the faces met from one face in
/// ascending order of their area). Empty without a start face.
std::vector<TopoDS_Face> UpperSideFaces(const TopoDS_Shape& shape);

/// Writes a shape to a STEP file (AP214, millimetres) with the product name
/// given. False, with the reason in error, when it cannot be written.
/// Makes OpenCASCADE's STEP exchange set-up, once per process. Its tables
/// are never freed; the leak checker of the sanitizer builds is told so.
void SetUpStepExchange();
bool WriteStep(const TopoDS_Shape& shape, const std::string& productName, const std::string& path, std::string& error);

/// Writes every sample part to <dir>/<name>.step and their expected figures
/// to <dir>/figures.json; creates dir when missing. False, with the reason in
/// error, at the first failure.
bool WriteSampleParts(const std::string& dir, std::string& error);

/// The expected figures of every sample part as a JSON document.
std::string FiguresJson();

}  // namespace SheetParts
