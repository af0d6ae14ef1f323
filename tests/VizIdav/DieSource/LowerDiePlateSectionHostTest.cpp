// The lower die plate of the test die on the headless host: built by the
// kernel with its screw and dowel-pin holes, saved to a part file, and cut
// in a drawing along its sheet's stepped line, whose segments cut each hole
// row by its own plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "tests/VizIdav/DieSource/TestDie.h"
#include "tests/platform/zrapi/HostFixture.h"

#include "platform/p7k/PkSolid.h"

namespace {

using Loop = std::vector<double>;  ///< x, y pairs

/// The loops of the hatched cut faces in the SVG picture of one view: the
/// outline its hatch is clipped to.
std::vector<Loop> HatchedLoops(const std::string& Svg)
{
  std::vector<Loop> r;
  const std::string head = "<clipPath id=\"s";
  const auto at = Svg.find(head);
  if (at == std::string::npos)
    return r;
  const auto d = Svg.find(" d=\"", at) + 4;
  const std::string path = Svg.substr(d, Svg.find('"', d) - d);
  const char* p = path.c_str();
  while (*p) {
    if (*p == 'M')
      r.emplace_back();
    if (*p == 'M' || *p == 'L') {
      char* next = nullptr;
      const double x = std::strtod(p + 1, &next);
      const double y = std::strtod(next, &next);
      r.back().insert(r.back().end(), {x, -y});
      p = next;
      continue;
    }
    ++p;
  }
  return r;
}

double Area(const Loop& l)
{
  double a = 0;
  for (std::size_t i = 0; i + 1 < l.size(); i += 2) {
    const std::size_t j = (i + 2) % l.size();
    a += l[i] * l[j + 1] - l[j] * l[i + 1];
  }
  return std::fabs(a) / 2;
}

class LowerDiePlateSectionOnHost : public HostTest
{
protected:
  void SetUp() override
  {
    testdie::SetTestDie();
    testdie::SetPresent({5, 12, 50, 52});
    P7K::ADP.Clear(true);
  }
  void TearDown() override
  {
    Slab.DropModeler();
    P7K::ADP.Clear(true);
    ADimension3D.ASizePoint.Clear();
    ADimension3D.Gabaryt.clear();
    testdie::SetTestDie();
  }
  /// The lower die plate as the die set's builder makes it (the caller's).
  static PkSolid* LowerDiePlate()
  {
    P7K::TModelerP7K Kernel;
    Slab.SetModeler(Kernel);
    Slab.dr3D(2);
    Slab.DropModeler();
    PkSolid* Plate = nullptr;
    for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i)
      if (P7K::ADP.StorageItem(i).Id.DC() == 5 && P7K::ADP.StorageItem(i).Body)
        Plate = P7K::ADP.StorageItem(i).Body->Duplicate();
    P7K::ADP.Clear(true);
    return Plate;
  }
};

}  // namespace

TEST_F(LowerDiePlateSectionOnHost, TheSteppedLineCutsEachHoleRowByItsOwnPlane)
{
  // The plate: 200 x 160 x 30 (z -30 to 0); screw holes at (+-85, +-50) with
  // a head step r 8 10 deep and a bore r 5 over 18.5 chamfered to r 6.5;
  // dowel-pin holes r 3 at all four (+-85, +-65) with 1.5 chamfers to r 4.5.
  PkSolid* Plate = LowerDiePlate();
  ASSERT_NE(Plate, nullptr);
  zrapi::IZelmarDocumentPtr sheet = app.GetDocuments()->Add(zrapi::zrDocumentDrawing, true);
  const std::wstring file = SavedPart("die-99.m3d", {Plate}, sheet);
  zrapi::IViewsPtr views = zrapi::IDrawingDocumentPtr(zrapi::IZelmarDocument2DPtr(sheet))->GetViewsAndLayersManager()->GetViews();
  // The plan at (100, 100), and the section 160 above it, as the sheet places them.
  zrapi::IViewPtr plan = views->Add(zrapi::vt_Standart);
  plan->SetX(100);
  plan->SetY(100);
  zrapi::IAssociationViewPtr(plan)->SetSourceFileName(file);
  zrapi::IAssociationViewPtr(plan)->SetProjectionName(L"#Сверху");
  ASSERT_TRUE(plan->Update());
  zrapi::ICutLinePtr line = zrapi::ISymbols2DContainerPtr(plan)->GetCutLines()->Add();
  line->SetPoints({-120, 50, 77, 50, 77, 65, 120, 65});
  line->Update();
  zrapi::IViewPtr sectionView = views->Add(zrapi::vt_Section);
  sectionView->SetX(100);
  sectionView->SetY(260);
  zrapi::IAssociationViewPtr section(sectionView);
  section->GetAssociationViewElements()->SetHiddenLines(false);
  section->GetAssociationViewElements()->SetSectionHatch(true);
  section->SetCutLine(zrapi::IDrawingObjectPtr(line).Get());
  ASSERT_TRUE(sectionView->Update());
  ASSERT_GT(section->GetCurveCount(), 0) << "the section shows the plate";
  const double x0 = sectionView->GetX(), y0 = sectionView->GetY();

  // The cut faces as the hatch outlines them. By hand: the plane y = 50 over
  // x -100..77 less the screw hole's head (16 x 10), bore (10 x 18.5) and
  // chamfer ((10 + 13) / 2 x 1.5); the plane y = 65 over x 77..100 less the
  // pin hole's bore (6 x 27) and two chamfers ((6 + 9) / 2 x 1.5); the
  // screw hole at (85, 50) lies beyond the first segment.
  const auto loops = HatchedLoops(zrapi::DrawingSvg(sheet.Get(), sectionView->GetNumber()));
  ASSERT_FALSE(loops.empty());
  double area = 0;
  for (const Loop& l : loops)
    area += Area(l);
  const double first = 177.0 * 30 - (16.0 * 10 + 10 * 18.5 + 11.5 * 1.5);
  const double second = 23.0 * 30 - (6.0 * 27 + 2 * 7.5 * 1.5);
  EXPECT_NEAR(area, first + second, 0.01);

  // The gaps, from the faces' vertical edges full of the bores' length: the
  // screw hole's 10 (x -90 to -80), the pin hole's 6 (82 to 88); the section
  // is seen from +y, so the model's x runs to the left.
  std::vector<double> edges;
  for (const Loop& l : loops)
    for (std::size_t i = 0; i + 1 < l.size(); i += 2) {
      const std::size_t j = (i + 2) % l.size();
      if (std::fabs(l[i] - l[j]) < 1e-6 && std::fabs(l[i + 1] - l[j + 1]) > 12)
        edges.push_back(std::round(-(l[i] - x0) * 1e3) / 1e3);
    }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  EXPECT_EQ(edges, (std::vector<double>{-100, -90, -80, 77, 82, 88, 100}));
  // The section stands upright: 30 high.
  double lo = 1e300, hi = -1e300;
  for (const Loop& l : loops)
    for (std::size_t i = 1; i < l.size(); i += 2)
      lo = std::min(lo, l[i] - y0), hi = std::max(hi, l[i] - y0);
  EXPECT_NEAR(hi - lo, 30, 1e-6);
}
