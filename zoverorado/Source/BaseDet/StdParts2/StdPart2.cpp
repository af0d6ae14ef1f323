// The shared steps of the further standard parts.
#include "BaseDet/StdParts2/StdPart2.h"

#include <vector>

#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Core/KmfData.h"
#include "Service/Geom2D/drNodeCont.h"

namespace StdPart2 {

void drSection(TModeler3D& M, const TContDrawing& NC, Integer tl, Integer MirrorStyle, Real HatchAngle,
               Real HatchStep)
{
  const Integer s = tl % 10;
  // The tens digit picks the half and the units digit its style: 21 draws the mirrored half in
  // style 1.
  if (tl / 10 == 1 || tl / 10 == 2) {
    const Boolean mirrored = tl / 10 == 2;
    auto draw = [&NC, mirrored](Integer Style) { mirrored ? NC.dr2DMY(Style) : NC.dr2D(Style); };
    draw(s);
    M.drHatch(0, HatchAngle, HatchStep);
    // The contour drawn between drHatch and drEndObj is the hatch's boundary, so these calls must
    // stay in this order.
    draw(0);
    M.drEndObj();
    return;
  }
  NC.dr2D(tl);
  if (tl != 0)
    drMirrorHatch(M, NC, MirrorStyle, HatchAngle, HatchStep);
}

void drMirrorHatch(TModeler3D& M, const TContDrawing& NC, Integer MirrorStyle, Real HatchAngle, Real HatchStep)
{
  NC.dr2DMY(MirrorStyle);
  M.drHatch(0, HatchAngle, HatchStep);
  // Both halves go into one hatch object, so the hatching is a single one across the axis.
  NC.dr2D(0);
  NC.dr2DMY(0);
  M.drEndObj();
}

void drRevolvedPart(const TDetail& D, const std::function<void()>& Profile, const std::function<void()>& Features)
{
  // Returns before anything is drawn or closed, since no part was opened.
  if (!StdPart::OpenPart(D))
    return;
  Profile();
  D.drBaseRotate(0, 360.0);
  // Features is empty by default, and calling an empty std::function would throw.
  if (Features)
    Features();
  StdPart::drColorGrey(D);
  StdPart::CloseMade(D);
}

void WriteRecord(TKmfData& S, const TDetail& D, Boolean WithCode, std::initializer_list<Real> Values)
{
  if (WithCode) {
    StdPart::WriteRecord(S, D, Values);
    return;
  }
  S.Write(static_cast<Byte>(D.Design ? 1 : 0));
  for (Real v : Values)
    S.Write(v);
}

Boolean ReadRecord(TKmfData& S, TDetail& D, Boolean WithCode, std::initializer_list<Real*> Values)
{
  // Must match the layout WriteRecord produces: six values take 1 + 4 + 48 = 53 bytes with Code
  // and 49 without.
  const std::int64_t size = 1 + (WithCode ? 4 : 0) + 8 * static_cast<std::int64_t>(Values.size());
  if (S.Error() || S.BytesLeft() < size) {
    S.SetError();
    return false;
  }
  const Boolean design = S.ReadBoolean();
  // Without Code in the record the present one is kept, so the assignment below changes nothing.
  const Integer code = WithCode ? S.ReadInteger() : D.Code;
  // Values wait here until the last read has succeeded; writing straight to the targets could
  // leave the detail half changed.
  std::vector<Real> read;
  read.reserve(Values.size());
  for (size_t i = 0; i < Values.size(); ++i)
    read.push_back(S.ReadReal());
  if (S.Error())
    return false;
  D.Design = design;
  D.Code = code;
  size_t i = 0;
  for (Real* v : Values)
    *v = read[i++];
  return true;
}

}  // namespace StdPart2
