// The chute: the plate at the strip entry in front of the die plate, between
// the guide rails' entry end and the die plate, fastened on the rails'
// fastener lines. Its body and its drawing share one set of sizes: the
// length from the rails' entry end X11 to 1 short of the die plate, the
// holes of radius R21 in the rows X10 and X9.
#include "VizIdav/DieSource/StripParts/Lotok.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseDet/TDemStr.h"
#include "Service/Modeler/drModelerDim.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieParts/DiePartsDraw.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"

namespace {

Real X(Integer n) { return ArraysParameter::X[n]; }

/// Length of the chute along the feed.
Real Length() { return Slab.LD.y - 1 - X(11); }

/// The four fastening holes: the near row at y1, the far one at y2.
void Holes(const TDetail& D, Real y1, Real y2)
{
  const Real r = ArraysParameter::R[21], xl = PlaneDirect.Xl, xr = PlaneDirect.Xr;
  D.drCircle(xr, y1, r, 1);
  D.drCircle(xl, y1, r, 1);
  D.drCircle(xr, y2, r, 1);
  D.drCircle(xl, y2, r, 1);
}

}  // namespace

void TLotok::dr3D(Integer) const
{
  TModeler3D& M = Modeler();
  const Real T = ArraysParameter::Z[22];
  if (!M.drCreate3DNewPartPlane(dsLotok, 0, true, zrapi::o3d_planeXOY, 0))
    return;
  M.drRectAngle(Slab.LD.x, X(11), Slab.RU.x, Slab.LD.y - 1, 1);
  M.drBaseExtrusion(dtReverse, etBlind, T, 0, false);
  M.drCreateEskis(0);
  Holes(*this, X(10), X(9));
  M.drCutExtrusion(dtReverse, etBlind, T, 0);
  M.drClose3D(true, P7K::TSectionSpc{});
}

void TLotok::dr2D() const
{
  TModeler3D& M = Modeler();
  const Real T = ArraysParameter::Z[22], L = Length(), h = L / 2;
  if (!M.drLeafStampView1(dsLotok, 0, -20 - Slab.LD.x, -40 - T - h, true))
    return;
  // the plan, centred on the chute's length
  const Real y1 = X(10) - X(11) - h, y2 = X(9) - X(11) - h;
  const Real xl = PlaneDirect.Xl, xr = PlaneDirect.Xr;
  M.drRectAngleAxleDim(Slab.LD.x, -h, Slab.RU.x, h, 1, Str(), 0, 0);
  Holes(*this, y1, y2);
  {
    TSizeChainsOn chains(M);
    const TDetailCode code(M.GetDetailCode());
    ADimension3D.Add2D(xr, y1, code, Qual[2]);
    ADimension3D.Add2D(xl, y1, code, Qual[2]);
    ADimension3D.Add2D(xr, y2, code, Qual[2]);
    ADimension3D.drDimX(1, h, 5);
    ADimension3D.drDimY(1, Slab.RU.x, 5);
  }
  M.drCloseView();

  // the edge view, clear of the plan's row list below it: its texts rise
  // from 5 past the row's text line (7 and 7 above the plan), each a value
  // padded to 7 characters with its 4 of tolerance, 2.5 a character, and 3
  // to spare
  const TDetailInfo& DI = M.R2->DI;
  const Real list = TADimension3D::DtSizeLine + TADimension3D::DtSizeText + 5 + (7 + 4) * 2.5;
  M.drView(2, DI.Left, DI.Top + h + std::max<Real>(35, list + 3), 0, 1, Str("Вид 2"));
  M.drRectAngle(Slab.LD.x, 0, Slab.RU.x, T, 1);
  M.drLine(0, -1, 0, T + 1, 3);
  const Str none;
  M.drDimVL(T, -10, 1, Slab.LD.x, 0, Slab.LD.x, T, none, Str("h12"), none);
  // The faces' signs (each from 2 before its point to 10 after it) stand
  // clear of the texts of the plan's row, which rise towards this view:
  // each point's text, 3.5 high turned upright, ends 2.5 past its place in
  // the row's list, 6 on from the one before where the points are closer
  // (the zero's is blank).
  std::vector<Real> row = {xl, xr};
  std::sort(row.begin(), row.end());
  row.erase(std::unique(row.begin(), row.end(), [](Real a, Real b) { return std::fabs(a - b) <= 0.05; }), row.end());
  row.push_back(0);
  std::sort(row.begin(), row.end());
  auto clearOfTheRow = [&](Real sign) {
    Real current = row.front() - 11;
    for (Real c : row) {
      current = current < c - 6 ? c : current + 6;
      if (std::fabs(c) > 0.05 && sign - 2 < current + 2.5 + 0.5 && current - 1 - 0.5 < sign + 10)
        sign = current + 2.5 + 2.5;
    }
    return sign;
  };
  M.drRough(clearOfTheRow(-30), T, 90, zrNoProcessingType, Str("0,8"), none, none);
  M.drRough(clearOfTheRow(-10), 0, -90, zrNoProcessingType, Str("0,8"), none, none);
  M.drCloseViewTDemCloseLeaf(none, none, none, none);
}

void TChuteScrew::PrepareBuild()
{
  const Real under = ArraysParameter::Z[22] + PlaneDirect.Thickness;
  Sized = Set(Family, PlaneDirect.ScrewRadius, -under) != 0;
  if (Sized)
    Len = HeadLen + under;
}

void TChuteScrew::dr3D(Integer NumberOfTread) const
{
  if (Sized)
    TScrew::dr3D(NumberOfTread);
}

Str TChuteScrew::Designation() const
{
  return Str("Винт М") + Str(2 * Radius, 2, true, 7) + Str("*") + Str(Len - HeadLen, 2, true, 7) +
         Str(" ГОСТ7805-70");
}

void TLotok::toStream(TKmfData&) const {}

void TLotok::fromStream(TKmfData&) {}
