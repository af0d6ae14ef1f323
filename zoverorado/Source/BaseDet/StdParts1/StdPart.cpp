// The shared steps of the standard parts.
#include "BaseDet/StdParts1/StdPart.h"

#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Core/TColor.h"
#include "Service/Core/TextBase.h"
#include "Service/GImage/GImage.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"

namespace StdPart {

Integer FindRow(Integer Family, Integer Column1, Real Key1, Integer Column2, Real Key2)
{
  // Par makes no Init call of its own, so this is where the catalogue gets loaded before rows are
  // read.
  ABaseDetail.Init();
  return ABaseDetail.IndexStDet(Family, Column1, Key1, Column2, Key2, 0, 0);
}

Real Par(Integer Family, Integer Row, Integer Column) { return ABaseDetail.ParStDet(Family, Row, Column); }

void Chosen(TDetail& D, Integer Family, Integer Row)
{
  // Family 12, row 7 gives 12007. The two parts stay separable only for rows below 1000, and a row
  // of 0 has to be ruled out by the caller.
  D.Code = Family * 1000 + Row;
  ControlModel.SetCodeDet(D.Id, Family, Row, 0);
}

Str Num(Real Value) { return TString(Value, 2, true, 7); }

// The cast truncates toward zero, so the nudge follows the sign: 11.9999999999 becomes 12 while
// 11.99 stays 11, and 5 is written "05".
Str Code2(Real Value)
{
  // the whole part; a size meant whole may come a hair below it
  return TString(static_cast<Integer>(Value + (Value < 0 ? -1e-9 : 1e-9)), 2);
}

Boolean OpenPart(const TDetail& D)
{
  return D.HasModeler() && D.drCreate3DNewPartPlane(D.Id, 0, true, zrapi::o3d_planeYOZ, 0.0);
}

void CloseMade(const TDetail& D) { D.drClose3D(true, P7K::tNotExist); }

Integer SavedRecord(const TDetail& D)
{
  // Tested first because the cast below dereferences the modeler.
  if (!D.HasModeler())
    return -1;
  const auto* kernel = dynamic_cast<const P7K::TModelerP7K*>(&D.Modeler());
  const PkSolid* body = kernel ? kernel->getLastSolid() : nullptr;
  if (!body)
    return -1;
  // Records are only appended while parts are built: an index stays valid,
  // and the saved body is in no other record.
  for (Integer i = P7K::ADP.StorageCount() - 1; i >= 0; --i)
    if (P7K::ADP.StorageItem(i).Body == body)
      return i;
  // The save kept a body, but no record in the list holds it.
  return -1;
}

Boolean drDetailSheet(const TDetail& D, Real x, Real y, const std::function<void()>& Draw, const Str& S1,
                      const Str& S2, const Str& S3, const Str& S4)
{
  if (!D.HasModeler() || !D.Modeler().drLeafStampView1(D.Id, 0, x, y, true))
    return false;
  // Calling an empty std::function would throw; without Draw the sheet still gets its requirement
  // lines.
  if (Draw)
    Draw();
  D.Modeler().drCloseViewTDemCloseLeaf(S1, S2, S3, S4);
  return true;
}

void drColorGrey(const TDetail& D) { D.drColor3D(9474192, 0.8, 0.6, 0.95, 0.95, 1.0, 0.8); }

void SaveBought(const TDetail& D, const Str& Name, const Str& Note)
{
  D.drSet(Name, Str(), Note, P7K::tStandart);
  D.drSave3D(true, false);
}

void ShowCorners(TGImage& GI, UInteger Color, const TRect2D& R, Real Radius)
{
  GI.drColorStyle(TColor(Color), TCanvas2D::psSolid);
  GI.drCircle(R.RU.x, R.RU.y, Radius);
  GI.drCircle(R.RU.x, R.LD.y, Radius);
  GI.drCircle(R.LD.x, R.RU.y, Radius);
  GI.drCircle(R.LD.x, R.LD.y, Radius);
}

void ShowCornersByColumn(TGImage& GI, UInteger Color, const TRect2D& R, Real Radius)
{
  GI.drColorStyle(TColor(Color), TCanvas2D::psSolid);
  GI.drCircle(R.LD.x, R.RU.y, Radius);
  GI.drCircle(R.LD.x, R.LD.y, Radius);
  GI.drCircle(R.RU.x, R.RU.y, Radius);
  GI.drCircle(R.RU.x, R.LD.y, Radius);
}

// A record takes 5 + 8 * n bytes, so the stop pin's eight values make 69. No count or tag is
// written, so ReadRecord depends on the same order.
void WriteRecord(TKmfData& S, const TDetail& D, const std::vector<Real>& Values)
{
  S.Write(static_cast<Byte>(D.Design ? 1 : 0));
  S.Write(D.Code);
  for (Real v : Values)
    S.Write(v);
}

Boolean ReadRecord(TKmfData& S, TDetail& D, const std::vector<TField>& Values)
{
  // Everything is read into locals first, so that D stays untouched until the whole record is
  // known to be good. A value newer than the stream consumes no bytes and takes its Missing
  // instead.
  const Boolean design = S.ReadBoolean();
  const Integer code = S.ReadInteger();
  std::vector<Real> read;
  read.reserve(Values.size());
  for (const TField& f : Values)
    read.push_back(S.Version() >= f.FromVersion ? S.ReadReal() : f.Missing);
  // One test after all the reads covers a failure in any of them; it must stay ahead of the
  // assignments.
  if (S.Error())
    return false;
  D.Design = design;
  D.Code = code;
  size_t i = 0;
  for (const TField& f : Values)
    *f.Value = read[i++];
  return true;
}

}  // namespace StdPart
