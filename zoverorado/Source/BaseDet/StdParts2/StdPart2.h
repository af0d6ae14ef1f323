// What the further standard parts share beyond the standard-part pattern:
// the placement frame of a profile and the whole-record stream rule.
#pragma once

#include <functional>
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

/// Completes the full section of a drawn half: the mirrored half in
/// MirrorStyle, then one hatch (style 0, HatchAngle degrees, HatchStep) over
/// both halves, its boundary in style 0.
void drMirrorHatch(TModeler3D& M, const TContDrawing& NC, Integer MirrorStyle, Real HatchAngle, Real HatchStep);

/// Draws the contour of a sectioned part by the code tl: a tens digit of 1
/// the contour in the style tl % 10 and hatched, 2 the same mirrored about
/// the axis; any other code the contour in the style tl and, when tl is not
/// 0 (a drawing), the mirrored half in MirrorStyle and one hatch (style 0,
/// HatchAngle degrees, HatchStep) over both halves. tl 0 draws the closed
/// sketch contour alone.
void drSection(TModeler3D& M, const TContDrawing& NC, Integer tl, Integer MirrorStyle, Real HatchAngle,
               Real HatchStep);

/// The part file of a turned part: opens the detail's part with a sketch on
/// the YOZ base plane, lets Profile draw the half-profile (tl 0), revolves
/// it a full turn, lets Features cut what the part adds, colours the body
/// grey and closes the part. Nothing when the part cannot be created.
void drRevolvedPart(const TDetail& D, const std::function<void()>& Profile,
                    const std::function<void()>& Features = {});

/// A record: Design (one byte), Code (32 bits) when WithCode, then the
/// values as 64-bit reals.
void WriteRecord(TKmfData& S, const TDetail& D, Boolean WithCode, std::initializer_list<Real> Values);
/// Reads what WriteRecord wrote, whole or not at all: when the stream holds
/// fewer bytes than the record (or is already damaged) nothing changes, the
/// stream's read-error flag is raised, on a memory and on a file stream
/// alike, and the answer is false.
Boolean ReadRecord(TKmfData& S, TDetail& D, Boolean WithCode, std::initializer_list<Real*> Values);

}  // namespace StdPart2
