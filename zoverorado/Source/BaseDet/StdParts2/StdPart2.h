// What the further standard parts share beyond the standard-part pattern:
// the placement frame of a profile and the whole-record stream rule.
#pragma once

#include <initializer_list>

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TContDrawing;
class TKmfData;

namespace StdPart2 {

/// Pushes the frame (x, y, Angle, Scale) on the modeler and pops it when the
/// scope ends, so that a profile leaves the transform level as it found it.
class TFrame
{
public:
  TFrame(TModeler3D& iM, Real x, Real y, Real Angle, Real Scale) : M(iM) { M.drMtr(x, y, Angle, Scale); }
  ~TFrame() { M.drDeleteMtr(); }
  TFrame(const TFrame&) = delete;
  TFrame& operator=(const TFrame&) = delete;

private:
  TModeler3D& M;
};

/// Draws the contour of a sectioned part by the code tl: a tens digit of 1
/// the contour in the style tl % 10 and hatched, 2 the same mirrored about
/// the axis; any other code the contour in the style tl and, when tl is not
/// 0 (a drawing), the mirrored half in MirrorStyle and one hatch (style 0,
/// HatchAngle degrees, HatchStep) over both halves. tl 0 draws the closed
/// sketch contour alone.
void drSection(TModeler3D& M, const TContDrawing& NC, Integer tl, Integer MirrorStyle, Real HatchAngle,
               Real HatchStep);

/// A record: Design (one byte), Code (32 bits) when WithCode, then the
/// values as 64-bit reals.
void WriteRecord(TKmfData& S, const TDetail& D, Boolean WithCode, std::initializer_list<Real> Values);
/// Reads what WriteRecord wrote, whole or not at all: when the stream holds
/// fewer bytes than the record (or is already damaged) nothing changes, the
/// stream's read-error flag is raised, on a memory and on a file stream
/// alike, and the answer is false.
Boolean ReadRecord(TKmfData& S, TDetail& D, Boolean WithCode, std::initializer_list<Real*> Values);

}  // namespace StdPart2
