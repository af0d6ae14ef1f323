/*
 * Checks the press and sheet material tables and the sheets they draw, comparing a recorded scene
 * with text written out by hand. Describe turns one recorded element into a line and Elements does
 * so for a whole TGImage, so a sheet is checked as a list of strings in drawing order. The table
 * tests need no fixture, while the sheet tests run in PressSheet, which supplies the GL context, a
 * reset die model and the view. PressMachins, Materials, Base and Tail are shared globals, and the
 * Current index of a table selects the row that its sheet shows.
 */
#include "VizIdav/DieSource/DieModel/PressMachins.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Service/Core/TDebug.h"
#include "Service/GImage/GImage.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "tests/zoverorado/Service/GImage/OffscreenGL.h"

namespace {

/// One recorded element as text: its kind and the numbers that matter.
std::string Describe(const TGImage::TGElement& e)
{
  // Numbers go through a default stream, so they carry at most six significant digits and whole
  // values print without a decimal point: 38.0 reads "38".
  std::ostringstream s;
  switch (e.TE) {
    case TGImage::eMtr3D: s << "Mtr3D " << e.X << ' ' << e.Y << ' ' << e.A << ' ' << e.Sc; break;
    case TGImage::eDeleteMtr: s << "DeleteMtr"; break;
    case TGImage::eLine3D:
      s << "Line3D " << e.x1 << ' ' << e.y1 << ' ' << e.z1 << ' ' << e.x2 << ' ' << e.y2 << ' ' << e.z2;
      break;
    case TGImage::eCircle: s << "Circle " << e.xc << ' ' << e.yc << ' ' << e.R; break;
    case TGImage::ePushState: s << "Push " << e.LoadIdentity; break;
    case TGImage::ePopState: s << "Pop"; break;
    case TGImage::eSetScreenPlane:
      s << "Screen " << e.left << ' ' << e.right << ' ' << e.bottom << ' ' << e.top << ' ' << e.zNear << ' '
        << e.zFar;
      break;
    case TGImage::eDisable: s << "Disable " << e.Tcode; break;
    case TGImage::eColor: s << "Color " << int(e.cR) << ' ' << int(e.cG) << ' ' << int(e.cB); break;
    case TGImage::eTextOut: s << "Text " << e.xt << ' ' << e.yt << ' ' << e.ht << ' ' << e.S->toUtf8(); break;
    // An unlisted kind still yields an entry, so an unexpected element shows up in the comparison
    // instead of vanishing.
    default: s << "Element " << e.TE; break;
  }
  return s.str();
}

std::vector<std::string> Elements(const TGImage& GI)
{
  std::vector<std::string> v;
  // CountLElement bounds the recorded scene, and the order is kept because the tests also address
  // elements by index.
  for (Integer i = 0; i < GI.CountLElement; ++i)
    v.push_back(Describe(GI.LElements[i]));
  return v;
}

/// The sheets are recorded into an offscreen GL context (loading the font
/// and clearing act on the current one), from a reset die model.
class PressSheet : public TOffscreenGL
{
protected:
  void SetUp() override
  {
    // The context comes first, since what follows may rely on a current one; TearDown undoes the
    // steps in reverse.
    TOffscreenGL::SetUp();
    ResetDieModel();
    // LD.y is larger than RU.y here, and the sheets are expected to span 0 to 700 vertically.
    View.LD = {0, 700};
    View.RU = {1000, 0};
    // These three figures reappear in the scene: 38 as the shift "Mtr3D 0 0 -38 1", and 12, -4 as
    // the centre of the circle.
    Base.DnThickness = 38;
    Tail.X = 12;
    Tail.Y = -4;
  }
  void TearDown() override
  {
    ResetDieModel();
    TOffscreenGL::TearDown();
  }

  TRect2DOf<int> View;
};

}  // namespace

TEST(PressMachins, Rows)
{
  // An assertion, because the rows up to 16 are indexed below and a shorter table must stop the
  // test here.
  ASSERT_EQ(PressMachins.Count(), 17);
  const TPressMachine& p9 = PressMachins[9];
  EXPECT_EQ(p9.Name.toUtf8(), "К3130A");  // a Latin A at the end
  EXPECT_EQ(p9.Name[p9.Name.Length() - 1], 'A');
  EXPECT_EQ(p9.F, 1000);
  EXPECT_EQ(p9.A, 2000);
  EXPECT_EQ(p9.B, 670);
  EXPECT_EQ(p9.Dt, 30);
  EXPECT_EQ(PressMachins[13].Name.toUtf8(), "PKZ2501");
  EXPECT_EQ(PressMachins[13].HMin, 43);
  EXPECT_EQ(PressMachins[13].HMax, 443);
  EXPECT_EQ(PressMachins[16].Hm, 270);
  // Index compares names exactly, so letters that merely look alike differ. An unknown name
  // answers 0, which is also a real row, so 0 alone does not prove a match.
  EXPECT_EQ(PressMachins.Index("К2128E"), 6);  // Latin E
  EXPECT_EQ(PressMachins.Index("К2128Е"), 0);  // Cyrillic Е
  EXPECT_EQ(PressMachins.Index("К2324"), 3);
  EXPECT_EQ(PressMachins.Index("К233A"), 4);
  EXPECT_EQ(PressMachins.GetLS()[11].toUtf8(), "PKRZ-125");
  EXPECT_EQ(PressMachins.APressMachins.FCapacity, 10);

  TPressMachine copy = PressMachins[16];
  EXPECT_EQ(copy.Name.toUtf8(), "БВК-250");
  // Assigning over a filled copy must replace both the name and the figures.
  copy = APressData[0];
  EXPECT_EQ(copy.Name.toUtf8(), "КД2318А");
  EXPECT_EQ(copy.HLmax, 45);
}

TEST(PressMachins, ShutHeightsTheDieMustStandBetween)
{
  // К2322 closes between 70 and 115 mm.
  const TPressMachine& k2322 = PressMachins[1];
  // The cases below are worked out from these two limits, so a changed row stops the test before
  // they mislead.
  ASSERT_EQ(k2322.HMin, 70);
  ASSERT_EQ(k2322.HMax, 115);
  const struct {
    Real H;
    TPressMachine::TShutFit Fit;
    const char* Text;
  } cases[] = {
      {70, TPressMachine::sfFits, ""},
      {115, TPressMachine::sfFits, ""},
      {92.5, TPressMachine::sfFits, ""},
      {115.01, TPressMachine::sfTooHigh,
       "Закрытая высота штампа 115.01 мм больше наибольшей закрытой высоты пресса К2322 (70-115 мм): "
       "штамп не входит в пресс"},
      {183, TPressMachine::sfTooHigh,
       "Закрытая высота штампа 183 мм больше наибольшей закрытой высоты пресса К2322 (70-115 мм): "
       "штамп не входит в пресс"},
      {62.5, TPressMachine::sfTooLow,
       "Закрытая высота штампа 62.5 мм меньше наименьшей закрытой высоты пресса К2322 (70-115 мм): "
       "нужна подкладная плита толщиной не менее 7.5 мм"},
  };
  // Both limits count as fitting, and a fit gives an empty text. For a low die the text names the
  // missing height: 70 - 62.5 = 7.5 mm.
  for (const auto& c : cases) {
    EXPECT_EQ(k2322.ShutFit(c.H), c.Fit) << c.H;
    EXPECT_EQ(k2322.ShutHeightFault(c.H).toUtf8(), c.Text) << c.H;
  }
  // A press of one shut height (БВК-250: 490) takes a die of that height alone.
  EXPECT_EQ(PressMachins[16].ShutFit(490), TPressMachine::sfFits);
  EXPECT_EQ(PressMachins[16].ShutFit(489), TPressMachine::sfTooLow);
  EXPECT_EQ(PressMachins[16].ShutFit(491), TPressMachine::sfTooHigh);
}

TEST_F(PressSheet, PressThenMaterial)
{
  TGImage GI;
  GI.drLine(0, 0, 1, 1);  // dropped by the press sheet
  PressMachins.Current = 10;
  const TPressMachine press = PressMachins;
  press.Show(GI, View);

  // The lines at 240 and 340 lie at the row's smallest and largest shut heights, and the radius
  // 180 is half the 360 listed below.
  std::vector<std::string> expected = {
    "Mtr3D 0 0 -38 1",
    "Line3D -200 0 240 200 0 240",
    "Line3D 0 -200 240 0 200 240",
    "Line3D -200 0 340 200 0 340",
    "Line3D 0 -200 340 0 200 340",
    "Circle 12 -4 180",
    "DeleteMtr",
    "Push 1",
    "Screen 0 1000 0 700 -1 1",
    "Disable 2896",
    "Disable 2929",
    "Color 0 0 0",
    "Text 620 656 18 Технические параметры         К-117Д",
  };
  const char* captions[] = {
    "Усилие пресса", "Габаритный размер подштамповой плиты", "Габаритный размер подштамповой плиты",
    "Минимальная закрытая высота", "Максимальная закрытая высота", "Диаметр хвостовика",
    "Длина толкателя от пресса до в.плиты", "Диаметр пров. окна тарелки буфера ", "Диаметр тарелки буфера",
    "Диаметр провального окна пресса", "Размер паза в подштамповой плите", "Размер паза хвостовика",
    "Минимальный ход пресса", "максимальный ход пресса", "Высота подачи материала",
  };
  // Paired with captions by index. Each value is right-aligned in seven characters with two
  // decimals.
  const char* values[] = {"1000.00", " 840.00", " 560.00", " 240.00", " 340.00", "  60.00", "  75.00", " 360.00",
                          "   0.00", "   0.00", "   0.00", "   0.00", "  20.00", " 100.00", "   0.00"};
  // Each row puts a caption at x 620 and its value at x 950, 18 lower than the row before: 638 for
  // i = 0, down to 656 - 270 = 386 for i = 14.
  for (int i = 0; i < 15; ++i) {
    const std::string y = std::to_string(656 - 18 * (i + 1));
    expected.push_back("Text 620 " + y + " 18 " + captions[i]);
    expected.push_back("Text 950 " + y + " 18 " + values[i]);
  }
  expected.push_back("Pop");
  EXPECT_EQ(Elements(GI), expected);
  EXPECT_EQ(expected[expected.size() - 2], "Text 950 386 18    0.00");

  // The material sheet follows without clearing.
  Materials.Current = 52;
  // Drawn into the same GI, so its elements are appended; its heading at 306 stands below the last
  // press row at 386.
  Materials.Show(GI, View);
  const std::vector<std::string> material = {
    "Push 1",
    "Screen 0 1000 0 700 -1 1",
    "Disable 2896",
    "Disable 2929",
    "Color 0 0 0",
    "Text 620 306 18 Марка материала     д16а-б-тн      ",
    "Text 620 288 18 временное сопротивление срезу (кгс/мм*мм)",
    "Text 950 288 18   48.50",
    "Text 620 270 18 сопротивление срезу (кгс/мм*мм)",
    "Text 950 270 18   40.00",
    "Text 620 252 18 удельный вес (кгс/мм*мм)литы",
    "Text 950 252 18    2.78",
    "Text 620 234 18 предел текучести (кгс/мм*мм",
    "Text 950 234 18   36.50",
    "Text 620 216 18 коэффициент относительного удлинения (%)",
    "Text 950 216 18   10.00",
    "Text 620 198 18 удельная вязкость (кгс*м/см*см)",
    "Text 950 198 18    0.00",
    "Pop",
  };
  std::vector<std::string> both = expected;
  both.insert(both.end(), material.begin(), material.end());
  EXPECT_EQ(Elements(GI), both);

  // A second press sheet replaces everything.
  press.Show(GI, View);
  EXPECT_EQ(Elements(GI), expected);
}

TEST_F(PressSheet, RowsOutsideTheTablesAnswerRowZero)
{
  Materials.Current = 66;
  // Row 16 is the last press, so 17 is the first index past the end.
  PressMachins.Current = 17;
  {
    // The inner scope ends this capture before the next one starts, so each counts its own lines.
    TDebugCapture trace;
    // Comparing addresses shows that the conversion yields the stored row 0 itself, not a copy.
    EXPECT_EQ(&static_cast<const TSheetMaterial&>(Materials), &Materials.AMaterials[0]);
    EXPECT_EQ(&static_cast<const TPressMachine&>(PressMachins), &PressMachins.APressMachins[0]);
    EXPECT_EQ(trace.Lines.size(), 2u);
  }
  Materials.Current = -1;
  PressMachins.Current = -5;
  TGImage GI;
  TDebugCapture trace;
  const TPressMachine press = PressMachins;  // row 0, one trace line
  press.Show(GI, View);                      // the scene of row 0, one more
  // Taken before the material sheet is appended, so its size marks where that sheet begins.
  const std::vector<std::string> shown = Elements(GI);
  EXPECT_EQ(shown[1], "Line3D -200 0 106 200 0 106");
  EXPECT_EQ(shown[5], "Circle 12 -4 30");
  EXPECT_EQ(shown[12], "Text 620 656 18 Технические параметры         КД2318А");
  Materials.Show(GI, View);  // row 0, one more
  // Five setup elements (push, screen, two disables, colour) precede the heading, hence the offset
  // 5.
  EXPECT_EQ(Elements(GI)[shown.size() + 5], "Text 620 306 18 Марка материала     ст0            ");
  // One line each for the copy, the press sheet and the material sheet.
  EXPECT_EQ(trace.Lines.size(), 3u);
}
