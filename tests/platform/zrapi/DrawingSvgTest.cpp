// The SVG picture of drawings and fragments as a draughtsman reads it: line
// types, dimension texts, hatching with holes, texts of several lines and
// fitted title-block cells, the extent of a fragment, sections and their
// designation, tangent edges, and views whose model changed.
#include "tests/TestPaths.h"
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <regex>

#include "platform/zrapi/FileFormat.h"
#include "tests/platform/zrapi/HostFixture.h"

using namespace zrapi;

namespace {

/// The attributes and points of the SVG elements named `tag`.
struct Element {
  std::string Text;  ///< the whole element
  std::map<std::string, std::string> Attr;
  std::string Content;  ///< of a text
};

std::vector<Element> Elements(const std::string& svg, const std::string& tag) {
  std::vector<Element> r;
  const std::regex open("<" + tag + "\\b([^>]*?)/?>"), attr("([a-zA-Z-]+)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), open); it != std::sregex_iterator(); ++it) {
    Element e;
    e.Text = (*it)[0];
    const std::string a = (*it)[1];
    for (auto m = std::sregex_iterator(a.begin(), a.end(), attr); m != std::sregex_iterator(); ++m) e.Attr[(*m)[1]] = (*m)[2];
    const std::size_t end = svg.find("</" + tag + ">", it->position());
    const std::size_t from = it->position() + it->length();
    if (tag == "text" && end != std::string::npos) e.Content = svg.substr(from, end - from);
    r.push_back(std::move(e));
  }
  return r;
}

/// The points of a path's "d" (y as the sheet has it, upwards).
std::vector<std::array<double, 2>> Points(const std::string& d) {
  std::vector<std::array<double, 2>> r;
  std::istringstream in(std::regex_replace(d, std::regex("[MLZ]"), " "));
  for (double x, y; in >> x >> y;) r.push_back({x, -y});
  return r;
}

std::size_t Count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

/// A PNG decoded to grey levels, rows from the top.
struct Grey {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Pixels;
  int At(int x, int y) const { return x < 0 || y < 0 || x >= Width || y >= Height ? 255 : Pixels[y * Width + x]; }
};

Grey Decode(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Grey g;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return g;
  image.format = PNG_FORMAT_GRAY;
  g.Pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, g.Pixels.data(), 0, nullptr)) return g;
  g.Width = static_cast<int>(image.width), g.Height = static_cast<int>(image.height);
  return g;
}

class DrawingSvgTest : public HostTest {
 protected:
  IZelmarDocumentPtr doc = app.GetDocuments()->Add(zrDocumentDrawing, true);
  IDrawingDocumentPtr drawing = IDrawingDocumentPtr(IZelmarDocument2DPtr(doc));
  IViewsPtr Views() { return drawing->GetViewsAndLayersManager()->GetViews(); }
  IDrawingContainerPtr Box() { return IDrawingContainerPtr(Views()->GetView(0)); }
  ISymbols2DContainerPtr Symbols() { return ISymbols2DContainerPtr(Views()->GetView(0)); }

  static ILineSegmentPtr Line(IDrawingContainerPtr box, double x1, double y1, double x2, double y2, int style = 1) {
    return AddLine(box, x1, y1, x2, y2, style);
  }
  std::wstring PartFile(const std::string& name, std::initializer_list<PkSolid*> solids) {
    return SavedPart(name, solids, doc);
  }
  IViewPtr Associative(double x, double y, const std::wstring& file, const std::wstring& projection) {
    IViewPtr v = Views()->Add(vt_Standart);
    v->SetX(x);
    v->SetY(y);
    IAssociationViewPtr a(v);
    a->SetSourceFileName(file);
    a->SetProjectionName(projection);
    EXPECT_TRUE(v->Update());
    return v;
  }
  /// A section of the view `of` by the cut line through the points (view
  /// coordinates) with the letter; the arrows look to the line's left when
  /// `left`.
  IViewPtr Section(IViewPtr of, std::vector<double> points, const std::wstring& letter, bool left, double x,
                   double y) {
    ICutLinePtr line = ISymbols2DContainerPtr(of)->GetCutLines()->Add();
    line->SetPoints(points);
    line->GetText()->Add()->Add()->SetStr(letter);
    line->SetDirection(left);
    line->Update();
    IViewPtr s = Views()->Add(vt_Section);
    s->SetX(x);
    s->SetY(y);
    IAssociationViewPtr(s)->SetCutLine(IDrawingObjectPtr(line).Get());
    EXPECT_TRUE(s->Update());
    return s;
  }
};

TEST_F(DrawingSvgTest, FiveLineStylesHaveTheStandardWidthsAndPatterns) {
  for (int style = 1; style <= 5; ++style) Line(Box(), 0, 10.0 * style, 50, 10.0 * style, style);
  const std::string svg = DrawingSvg(doc.Get(), 0);
  std::map<int, Element> byStyle;
  for (const Element& e : Elements(svg, "path")) {
    const auto p = Points(e.Attr.at("d"));
    if (!p.empty() && p.front()[0] == 0 && p.back()[0] == 50) byStyle[static_cast<int>(p.front()[1] / 10)] = e;
  }
  ASSERT_EQ(byStyle.size(), 5u) << svg;
  std::set<std::string> pens;
  for (auto& [style, e] : byStyle)
    pens.insert(e.Attr["stroke-width"] + "/" + (e.Attr.count("stroke-dasharray") ? e.Attr["stroke-dasharray"] : ""));
  EXPECT_EQ(pens.size(), 5u);
  // Main twice the thin line; dash-dot of axes: dash, gap, dot, gap; hidden
  // lines: dash, gap; the break line zigzags (more than its two ends).
  EXPECT_EQ(std::stod(byStyle[1].Attr["stroke-width"]), 2 * std::stod(byStyle[2].Attr["stroke-width"]));
  EXPECT_EQ(byStyle[1].Attr.count("stroke-dasharray") + byStyle[2].Attr.count("stroke-dasharray") +
                byStyle[5].Attr.count("stroke-dasharray"),
            0u);
  EXPECT_EQ(Count(byStyle[3].Attr["stroke-dasharray"], " "), 3u);
  EXPECT_EQ(Count(byStyle[4].Attr["stroke-dasharray"], " "), 1u);
  EXPECT_EQ(Points(byStyle[5].Attr["d"]).size(), 6u);
}

TEST_F(DrawingSvgTest, DimensionTextsAreRoundedWithTheirSignsAndCentredAboveTheLine) {
  struct Case {
    int Type;
    double Size;  // length, or radius
    std::wstring Prefix, Suffix, Want;
  };
  const Case cases[] = {
      {zrDrLDimension, 94.4853, L"", L"", L"94,5"},
      {zrDrLDimension, 80, L"", L"", L"80"},
      {zrDrLDimension, 0.04, L"", L"", L"0"},
      {zrDrDDimension, 39.98755, L"", L"", L"\u00d880"},                  // measured on chords
      {zrDrDDimension, 20, L"&02", L"h12", L"\u00d840h12"},              // the host's sign, not twice
      {zrDrLDimension, 20, L"", L"&03~0,2", L"20\u00b10,2"},             // a tolerance
      {zrDrLDimension, 1, L"", L"&04~45&01", L"1\u00d745\u00b0"},        // a chamfer
  };
  for (const Case& c : cases) {
    IZelmarDocumentPtr sheet = app.GetDocuments()->Add(zrDocumentFragment, true);
    ISymbols2DContainerPtr s(IDrawingDocumentPtr(IZelmarDocument2DPtr(sheet))->GetViewsAndLayersManager()->GetViews()->GetView(0));
    IDrawingObjectPtr dim;
    if (c.Type == zrDrLDimension) {
      ILineDimensionPtr l = s->GetLineDimensions()->Add();
      l->SetX1(10), l->SetY1(0), l->SetX2(10 + c.Size), l->SetY2(0);
      l->SetOrientation(zrLinDHorizontal);
      l->SetX3(0), l->SetY3(10);
      IDimensionParamsPtr(l)->SetOffsetKind(1);  // its text offset outwards when it does not fit
      dim = l;
    } else {
      IDiametralDimensionPtr d = s->GetDiametralDimensions()->Add();
      d->SetXc(0), d->SetYc(0), d->SetRadius(c.Size);
      dim = d;
    }
    IDimensionTextPtr(dim)->GetPrefix()->SetStr(c.Prefix);
    IDimensionTextPtr(dim)->GetSuffix()->SetStr(c.Suffix);
    IDimension2DPtr(dim)->PrepareConstraints();
    const std::string svg = DrawingSvg(sheet.Get());
    const auto texts = Elements(svg, "text");
    ASSERT_EQ(texts.size(), 1u) << svg;
    EXPECT_EQ(texts[0].Content, ToUtf8(c.Want));
    EXPECT_EQ(svg.find("&amp;0"), std::string::npos);
    EXPECT_EQ(texts[0].Attr.at("text-anchor"), "middle");
    if (c.Type == zrDrLDimension) {
      // Centred on the dimension line y = 10, 1 mm above it; a value longer
      // than its line (0.7 h a letter, 1 to spare) stands beyond the second
      // arrow, 1 past the first arrowhead's 3.5, on the line carried on
      // under it (without the offset kind it would stay centred).
      const double half = 0.7 * 3.5 * static_cast<double>(c.Want.size()) / 2;
      const bool beyond = 2 * half + 1 > c.Size;
      const double x = beyond ? 10 + std::max(c.Size, 3.5) + 1 + half : 10 + c.Size / 2;
      EXPECT_NEAR(std::stod(texts[0].Attr.at("x")), x, 1e-3) << ToUtf8(c.Want);
      EXPECT_NEAR(-std::stod(texts[0].Attr.at("y")), 11, 1e-3);
      double reach = 0;
      for (const auto& p : Elements(svg, "path")) {
        const std::string d = p.Attr.count("d") ? p.Attr.at("d") : "";
        const std::size_t l = d.find(" L");
        if (d.rfind("M10 -10", 0) == 0 && l != std::string::npos) reach = std::stod(d.substr(l + 2));
      }
      EXPECT_NEAR(reach, beyond ? x + half : 10 + c.Size, 1e-3) << ToUtf8(c.Want);
    }
    sheet->Close(false);
  }
}

TEST_F(DrawingSvgTest, HatchFillsTheMaterialBetweenItsLoopsOnly) {
  // A 100 x 80 plate given as four segments with a hole d40 at its middle,
  // and the same plate without the hole, each in a fragment of its own.
  auto hatched = [&](bool hole) {
    IZelmarDocumentPtr f = app.GetDocuments()->Add(zrDocumentFragment, true);
    IDrawingContainerPtr box(IDrawingDocumentPtr(IZelmarDocument2DPtr(f))->GetViewsAndLayersManager()->GetViews()->GetView(0));
    TVOfKAO bounds = {IZelmarAPIObjectPtr(Line(box, 0, 0, 100, 0)), IZelmarAPIObjectPtr(Line(box, 100, 80, 100, 0)),
                      IZelmarAPIObjectPtr(Line(box, 100, 80, 0, 80)), IZelmarAPIObjectPtr(Line(box, 0, 0, 0, 80))};
    if (hole) bounds.push_back(IZelmarAPIObjectPtr(AddCircle(box, 50, 40, 20)));
    IHatchPtr h = box->GetHatches()->Add();
    IHatchParamPtr(h)->SetAngle(45);
    IHatchParamPtr(h)->SetStep(2);
    IBoundariesObjectPtr(h)->AddBoundaries(bounds, 0);
    h->Update();
    std::string svg = DrawingSvg(f.Get());
    f->Close(false);
    return svg;
  };
  const std::string plate = hatched(true), full = hatched(false);
  ASSERT_NE(plate.find("clip-rule=\"evenodd\""), std::string::npos);
  // Rendered at 8 pixels a millimetre; the dark pixels of the hatch are
  // counted away from the outlines (1 mm inside the plate's edge, 1 mm
  // either side of the hole's).
  std::string error;
  const Grey a = Decode(SvgToPng(plate, 8 * 25.4, error)), b = Decode(SvgToPng(full, 8 * 25.4, error));
  ASSERT_GT(a.Width, 0) << error;
  ASSERT_EQ(a.Width, b.Width);
  // Both fragments show 0..100 x 0..80 with a margin of 10 mm.
  auto dark = [](const Grey& g) {
    long n = 0;
    for (int py = 0; py < g.Height; ++py)
      for (int px = 0; px < g.Width; ++px) {
        const double x = (px + 0.5) / 8 - 10, y = 90 - (py + 0.5) / 8;
        const double rc = std::hypot(x - 50, y - 40);
        if (x > 1 && x < 99 && y > 1 && y < 79 && std::fabs(rc - 20) > 1 && g.At(px, py) < 128) ++n;
      }
    return n;
  };
  const double pi = std::numbers::pi;
  const double want = (98.0 * 78 - pi * 21 * 21) / (98.0 * 78 - pi * (21 * 21 - 19 * 19));
  const double got = static_cast<double>(dark(a)) / static_cast<double>(dark(b));
  EXPECT_NEAR(got, want, 0.02 * want);
  // Inside the hole nothing is drawn.
  int inHole = 0;
  for (int py = 0; py < a.Height; ++py)
    for (int px = 0; px < a.Width; ++px)
      if (std::hypot((px + 0.5) / 8 - 10 - 50, 90 - (py + 0.5) / 8 - 40) < 19 && a.At(px, py) < 128) ++inHole;
  EXPECT_EQ(inHole, 0);
}

TEST_F(DrawingSvgTest, TextsKeepTheirLinesAndTitleBlockTextsFitTheirCells) {
  IDrawingTextPtr t = Box()->GetDrawingTexts()->Add();
  t->SetX(30);
  t->SetY(100);
  t->SetHeight(5);
  ITextPtr(t)->SetStr(L"style 1\nвторая строка");
  t->Update();
  std::wstring name;  // 90 characters
  for (int i = 0; i < 15; ++i) name += L"Шайба ";
  ILayoutSheetsPtr(doc)->GetItem(0)->GetStamp()->GetText(zrStPartNumber)->SetStr(name);
  const std::string svg = DrawingSvg(doc.Get());
  std::vector<Element> lines;
  for (const Element& e : Elements(svg, "text"))
    if (e.Content == "style 1" || e.Content == "вторая строка") lines.push_back(e);
  ASSERT_EQ(lines.size(), 2u) << svg;
  EXPECT_EQ(lines[0].Content, "style 1");
  EXPECT_EQ(lines[0].Attr["x"], lines[1].Attr["x"]);
  EXPECT_GT(std::stod(lines[1].Attr["y"]), std::stod(lines[0].Attr["y"]));  // the second under the first
  // The name cell of the A4 sheet's block: x 85 to 155, y 20 to 45.
  int parts = 0;
  for (Element e : Elements(svg, "text")) {
    if (e.Content.find("Ш") == std::string::npos) continue;
    ++parts;
    const double x = std::stod(e.Attr["x"]), y = -std::stod(e.Attr["y"]), h = std::stod(e.Attr["font-size"]);
    // As wide as the font's widest letters at most (0.82 h), not narrowed
    // by a length that renderers may ignore.
    EXPECT_EQ(e.Attr.count("textLength"), 0u);
    const double w = 0.82 * h * static_cast<double>(FromUtf8(e.Content).size());
    EXPECT_GE(x - w / 2, 85);
    EXPECT_LE(x + w / 2, 155);
    EXPECT_GE(y, 20);
    EXPECT_LE(y + h, 45);
  }
  EXPECT_GE(parts, 2);  // wrapped: narrowing alone would not do
  // The printed captions of the block.
  for (const char* caption : {"Изм.", "№ докум.", "Разраб.", "Пров.", "Т.контр.", "Н.контр.", "Утв.", "Лит.", "Масса",
                              "Масштаб", "Листов"})
    EXPECT_NE(svg.find(std::string(">") + caption + "</text>"), std::string::npos) << caption;
  EXPECT_NE(svg.find("font-family=\"osifont"), std::string::npos);

  // Rendered at 8 pixels a millimetre, every pixel the name darkens lies
  // between the cell's rulings.
  ILayoutSheetsPtr(doc)->GetItem(0)->GetStamp()->GetText(zrStPartNumber)->SetStr(L"");
  std::string error;
  const Grey named = Decode(SvgToPng(svg, 8 * 25.4, error)), bare = Decode(SvgToPng(DrawingSvg(doc.Get()), 8 * 25.4, error));
  ASSERT_GT(named.Width, 0) << error;
  ASSERT_EQ(named.Width, bare.Width);
  int inside = 0, outside = 0;
  for (int py = 0; py < named.Height; ++py)
    for (int px = 0; px < named.Width; ++px) {
      if (named.At(px, py) >= 128 || bare.At(px, py) < 128) continue;
      const double x = (px + 0.5) / 8, y = 297 - (py + 0.5) / 8;
      if (x > 85 && x < 155 && y > 20 && y < 45) ++inside;
      else ++outside;
    }
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(outside, 0);
}

TEST_F(DrawingSvgTest, ATitleBlockTextIsWrappedOrCutNeverSetBelowTwoAndAHalfMillimetres) {
  // The name cell (70 x 25 mm, 68 wide inside its margins) holds at 2.5 mm
  // 33 letters of the widest kind a line (33 x 0.82 x 2.5 = 67.7) and 7
  // lines (2.5 + 6 x 3.5 = 23.5 of 24): 200 letters fit, wrapped at blanks
  // or, in one word, where the cell ends; 300 do not: the 7 lines are
  // shown, the last ending in "…", and the whole name is reported.
  auto words = [](std::size_t n) {
    std::wstring r;
    while (r.size() < n) r += r.empty() ? L"Шайба" : L" Шайба";
    return r.substr(0, n);
  };
  const struct {
    std::wstring Name;
    bool Cut;
  } cases[] = {{words(200), false}, {std::wstring(200, L'Ж'), false}, {words(300), true}, {std::wstring(300, L'Ж'), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name.size());
    ILayoutSheetsPtr(doc)->GetItem(0)->GetStamp()->GetText(zrStPartNumber)->SetStr(c.Name);
    std::vector<std::wstring> cut = {L"stale"};
    const std::string svg = DrawingSvg(doc.Get(), -1, &cut);
    EXPECT_EQ(cut, c.Cut ? std::vector<std::wstring>{c.Name} : std::vector<std::wstring>{});
    std::wstring shown;
    int lines = 0;
    for (Element e : Elements(svg, "text")) {
      if (e.Content.find(c.Name[0] == L'Ж' ? "Ж" : "Ш") == std::string::npos) continue;
      ++lines;
      shown += FromUtf8(e.Content);
      const double x = std::stod(e.Attr["x"]), y = -std::stod(e.Attr["y"]), h = std::stod(e.Attr["font-size"]);
      const double w = 0.82 * h * static_cast<double>(FromUtf8(e.Content).size());
      EXPECT_GE(h, 2.5) << e.Content;
      EXPECT_GE(x - w / 2, 85);
      EXPECT_LE(x + w / 2, 155);
      EXPECT_GE(y, 20);
      EXPECT_LE(y + h, 45);
    }
    EXPECT_EQ(lines, 7) << svg;
    if (c.Cut) {
      EXPECT_EQ(shown.back(), L'\u2026');
      EXPECT_LT(shown.size(), c.Name.size());
    } else {
      shown.erase(std::remove(shown.begin(), shown.end(), L' '), shown.end());
      std::wstring all = c.Name;
      all.erase(std::remove(all.begin(), all.end(), L' '), all.end());
      EXPECT_EQ(shown, all);  // every letter, in order
    }
  }
}

TEST_F(DrawingSvgTest, LettersTheDrawingFontDrawsAsBoxesComeFromAFontThatHasThem) {
  IDrawingTextPtr t = Box()->GetDrawingTexts()->Add();
  t->SetX(30);
  t->SetY(100);
  ITextPtr(t)->SetStr(L"58...62 HRCэ; Ёё Этот");
  t->Update();
  const std::string svg = DrawingSvg(doc.Get());
  const std::string fallback = "<tspan font-family=\"'DejaVu Sans', sans-serif\">";
  EXPECT_NE(svg.find(">58...62 HRC" + fallback + "э</tspan>; " + fallback + "Ёё</tspan> " + fallback + "Э</tspan>тот</text>"),
            std::string::npos)
      << svg;
}

TEST_F(DrawingSvgTest, FragmentPictureIsSizedToItsContent) {
  IZelmarDocumentPtr f = app.GetDocuments()->Add(zrDocumentFragment, true);
  IDrawingContainerPtr box(IDrawingDocumentPtr(IZelmarDocument2DPtr(f))->GetViewsAndLayersManager()->GetViews()->GetView(0));
  IPolylinePtr p = box->GetPolylines()->Add();
  p->SetPoints({-100, -50, 500, -50, 500, 350, -100, 350, -100, -50});
  p->Update();
  const std::string svg = DrawingSvg(f.Get());
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex("width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\" viewBox=\"([-0-9.]+) ([-0-9.]+) ([0-9.]+) ([0-9.]+)\"")));
  const double x = std::stod(m[3]), y = std::stod(m[4]), w = std::stod(m[5]), h = std::stod(m[6]);
  // The rectangle (y up) is -100..500 x -50..350, so -350..50 in the picture.
  EXPECT_LE(x, -100);
  EXPECT_GE(x + w, 500);
  EXPECT_LE(y, -350);
  EXPECT_GE(y + h, 50);
  EXPECT_LT(w, 650);
  EXPECT_EQ(std::stod(m[1]), w);
  EXPECT_EQ(std::stod(m[2]), h);
}

/// The points of the section outlines of a section view, in its own
/// coordinates: those of its curves that lie in no other view's picture are
/// not told apart through the API, so the hatch's loops are read from the
/// SVG of the view.
std::vector<std::array<double, 2>> ClipPoints(const std::string& svg, const std::string& id) {
  const std::size_t at = svg.find("<clipPath id=\"" + id + "\">");
  if (at == std::string::npos) return {};
  const std::size_t d = svg.find(" d=\"", at), end = svg.find('"', d + 4);
  return Points(svg.substr(d + 4, end - d - 4));
}

TEST_F(DrawingSvgTest, SectionsStandUprightHatchedAndDesignated) {
  // M3: the top flange 40 long on z 28..30, the vertical flange x 0..2 from
  // z 0 up, 20 wide along y.
  const std::wstring m3 = FromUtf8(std::string(ZV_SAMPLE_PARTS) + "/M3.step");
  IViewPtr top = Associative(0, 0, m3, L"#Сверху");     // x along X, y along Y
  IViewPtr left = Associative(100, 0, m3, L"#Слева");   // x along -Y, y along Z
  // A horizontal cut across the top view at y = 10, seen towards -y; a
  // vertical cut across the left view at x = -10 (y = 10), seen towards +x.
  IViewPtr a = Section(top, {-5, 10, 45, 10}, L"А", false, 0, 100);
  IViewPtr b = Section(left, {-10, -5, -10, 35}, L"Б", false, 100, 100);
  const std::string svg = DrawingSvg(doc.Get());
  for (const auto& [view, id] : {std::pair{a, std::string("s3")}, {b, std::string("s4")}}) {
    const auto cut = ClipPoints(svg, id);
    ASSERT_FALSE(cut.empty()) << id << " is not hatched";
    // The L upright: on top (y 130 on the sheet) the flange's outer face,
    // 40 less the outer bend radius 4 long; at the bottom (y 100) the
    // vertical flange, 2 thick.
    double y0 = 1e300, y1 = -1e300;
    for (auto [x, y] : cut) y0 = std::min(y0, y), y1 = std::max(y1, y);
    EXPECT_NEAR(y0, 100, 0.05) << id;
    EXPECT_NEAR(y1, 130, 0.05) << id;
    double topLeft = 1e300, topRight = -1e300, lowLeft = 1e300, lowRight = -1e300;
    for (auto [x, y] : cut) {
      if (y > 129.99) topLeft = std::min(topLeft, x), topRight = std::max(topRight, x);
      if (y < 100.01) lowLeft = std::min(lowLeft, x), lowRight = std::max(lowRight, x);
    }
    EXPECT_NEAR(topRight - topLeft, 36, 0.01) << id;
    EXPECT_NEAR(lowRight - lowLeft, 2, 0.01) << id;
    // Hatched at 45 degrees.
    const std::size_t g = svg.find("<g clip-path=\"url(#" + id + ")\">");
    const auto line = Points(Elements(svg.substr(g), "path").at(0).Attr.at("d"));
    EXPECT_NEAR(line[1][1] - line[0][1], line[1][0] - line[0][0], 1e-3) << id;
  }
  // Two arrows (filled heads) and two letters a cut, and the captions.
  EXPECT_EQ(Count(svg, "fill=\"black\""), 4u);
  // The arrows point the way each section is seen: A's down the top view
  // (towards -y), B's to the right of the left view (towards +x there).
  int down = 0, right = 0;
  for (const Element& e : Elements(svg, "path")) {
    if (e.Text.find("fill=\"black\"") == std::string::npos) continue;
    const auto p = Points(e.Attr.at("d"));  // base, tip, base
    ASSERT_EQ(p.size(), 3u);
    const double dx = p[1][0] - (p[0][0] + p[2][0]) / 2, dy = p[1][1] - (p[0][1] + p[2][1]) / 2;
    down += dy < 0 && std::fabs(dx) < 1e-6 && p[1][0] < 50;
    right += dx > 0 && std::fabs(dy) < 1e-6 && p[1][0] > 50;
  }
  EXPECT_EQ(down, 2);
  EXPECT_EQ(right, 2);
  EXPECT_EQ(Count(svg, ">А</text>"), 2u);
  EXPECT_EQ(Count(svg, ">Б</text>"), 2u);
  EXPECT_EQ(Count(svg, ">А-А</text>"), 1u);
  EXPECT_EQ(Count(svg, ">Б-Б</text>"), 1u);
  // A section turned on its sheet carries the turned sign.
  a->SetAngle(90);
  a->Update();
  EXPECT_EQ(Count(DrawingSvg(doc.Get()), ">А-А \u27f3</text>"), 1u);
}

TEST_F(DrawingSvgTest, TangentEdgesAreThinLinesAndCanBeLeftOut) {
  // A slot 20 long between the centres of its ends R5, 10 high: from the
  // front, the edges where its flat sides meet its round ends are smooth,
  // at x 0 and 20 (the near ones seen, the far ones hidden).
  auto* c = new PkContour;
  c->AddSegment(new PkLineSegment(PkCartPoint(0, -5), PkCartPoint(20, -5)));
  c->AddSegment(new PkArc(PkCartPoint(20, 0), 5, PkCartPoint(20, -5), PkCartPoint(20, 5), 1));
  c->AddSegment(new PkLineSegment(PkCartPoint(20, 5), PkCartPoint(0, 5)));
  c->AddSegment(new PkArc(PkCartPoint(0, 0), 5, PkCartPoint(0, 5), PkCartPoint(0, -5), 1));
  RPArray<PkContour> cs;
  cs.Add(c);
  IViewPtr front = Associative(0, 0, PartFile("slot.m3d", {Extruded(cs, 10)}), L"#Спереди");
  auto thin = [&] {
    double length = 0;
    for (const Element& e : Elements(DrawingSvg(doc.Get(), front->GetNumber()), "path")) {
      if (e.Attr.at("stroke-width") != "0.25" || e.Attr.count("stroke-dasharray")) continue;
      const auto p = Points(e.Attr.at("d"));
      for (std::size_t i = 1; i < p.size(); ++i) {
        EXPECT_TRUE(std::fabs(p[i][0]) < 1e-6 || std::fabs(p[i][0] - 20) < 1e-6) << e.Text;
        length += std::hypot(p[i][0] - p[i - 1][0], p[i][1] - p[i - 1][1]);
      }
    }
    return length;
  };
  EXPECT_NEAR(thin(), 20, 1e-6);
  IAssociationViewPtr(front)->GetAssociationViewElements()->SetTangentEdges(false);
  EXPECT_NEAR(thin(), 0, 1e-9);
}

TEST_F(DrawingSvgTest, ViewsOfAChangedModelAreOutdatedAndUpdated) {
  namespace fs = std::filesystem;
  const std::wstring part = PartFile("part.m3d", {::Box(10, 20, 30)});
  IViewPtr front = Associative(0, 0, part, L"#Спереди");
  EXPECT_FALSE(front->GetOutdated());
  const std::wstring drawingFile = InProjects("part.cdw");
  ASSERT_TRUE(doc->SaveAs(drawingFile));
  ASSERT_TRUE(doc->Close(false));
  auto reopen = [&] {
    IZelmarDocumentPtr d = app.GetDocuments()->Open(drawingFile, true, false);
    EXPECT_TRUE(d);
    return d;
  };
  auto width = [](IZelmarDocumentPtr d) {
    IAssociationViewPtr v(IDrawingDocumentPtr(IZelmarDocument2DPtr(d))->GetViewsAndLayersManager()->GetViews()->GetView(1));
    double x0 = 1e300, x1 = -1e300;
    for (int i = 0; i < v->GetCurveCount(); ++i) {
      bool hidden = false;
      for (std::size_t k = 0; k + 1 < v->GetCurve(i, hidden).size(); k += 2) {
        const double x = v->GetCurve(i, hidden)[k];
        x0 = std::min(x0, x), x1 = std::max(x1, x);
      }
    }
    return x1 - x0;
  };
  {
    IZelmarDocumentPtr same = reopen();
    EXPECT_FALSE(IViewPtr(IDrawingDocumentPtr(IZelmarDocument2DPtr(same))->GetViewsAndLayersManager()->GetViews()->GetView(1))->GetOutdated());
    EXPECT_EQ(OutdatedViewsReport(same.Get()), "");
    same->Close(false);
  }
  // The model written again, later, with the same body (as a road saves
  // its model after the drawings): its views are up to date.
  const fs::path model = ToUtf8(part);
  const auto before = fs::last_write_time(model);
  PartFile("again.m3d", {::Box(10, 20, 30)});
  fs::rename(ToUtf8(InProjects("again.m3d")), model);
  fs::last_write_time(model, before + std::chrono::seconds(3));
  {
    IZelmarDocumentPtr same = reopen();
    EXPECT_EQ(OutdatedViewsReport(same.Get()), "");
    same->Close(false);
  }
  // The model becomes a box 50 wide.
  PartFile("wider.m3d", {::Box(50, 20, 30)});
  fs::rename(ToUtf8(InProjects("wider.m3d")), model);
  fs::last_write_time(model, before + std::chrono::seconds(5));
  IZelmarDocumentPtr changed = reopen();
  EXPECT_TRUE(IViewPtr(IDrawingDocumentPtr(IZelmarDocument2DPtr(changed))->GetViewsAndLayersManager()->GetViews()->GetView(1))->GetOutdated());
  EXPECT_EQ(OutdatedViewsReport(changed.Get()), "view 1: the model part.m3d changed; out of date\n");
  EXPECT_NEAR(width(changed), 10, 1e-6);  // the old projection until updated
  bool ok = true;
  EXPECT_EQ(UpdateOutdatedViews(changed.Get(), ok), "updated view 1 from part.m3d\n");
  EXPECT_TRUE(ok);
  EXPECT_NEAR(width(changed), 50, 1e-6);
  EXPECT_EQ(OutdatedViewsReport(changed.Get()), "");
  ASSERT_TRUE(changed->Save());
  ASSERT_TRUE(changed->Close(false));

  // A model gone: the old curves stay, with a warning.
  fs::remove(model);
  IZelmarDocumentPtr orphan = reopen();
  EXPECT_EQ(OutdatedViewsReport(orphan.Get()), "view 1: the model part.m3d is missing; the old projection stays\n");
  ok = true;
  EXPECT_EQ(UpdateOutdatedViews(orphan.Get(), ok),
            "warning: view 1: the model part.m3d is missing; the old projection stays\n");
  EXPECT_NEAR(width(orphan), 50, 1e-6);
}

// A hatch whose lines would be more than a sheet can show (here an outline
// reaching -1.6e74, which a stepping loop never crosses) is drawn as a fill.
TEST_F(DrawingSvgTest, AHatchOfTooManyLinesIsFilled) {
  const struct {
    double Left, Step;
    bool Lines;
  } cases[] = {{0, 2, true}, {-20000, 0.2, false}, {-1.6e74, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Left);
    IZelmarDocumentPtr f = app.GetDocuments()->Add(zrDocumentFragment, true);
    IDrawingContainerPtr box(IDrawingDocumentPtr(IZelmarDocument2DPtr(f))->GetViewsAndLayersManager()->GetViews()->GetView(0));
    const double x0 = c.Left;
    TVOfKAO bounds = {IZelmarAPIObjectPtr(Line(box, x0, 0, 100, 0)), IZelmarAPIObjectPtr(Line(box, 100, 0, 100, 80)),
                      IZelmarAPIObjectPtr(Line(box, 100, 80, x0, 80)), IZelmarAPIObjectPtr(Line(box, x0, 80, x0, 0))};
    IHatchPtr h = box->GetHatches()->Add();
    IHatchParamPtr(h)->SetAngle(45);
    IHatchParamPtr(h)->SetStep(c.Step);
    IBoundariesObjectPtr(h)->AddBoundaries(bounds, 0);
    h->Update();
    const std::string svg = DrawingSvg(f.Get());
    f->Close(false);
    EXPECT_EQ(svg.find("clip-path=") != std::string::npos, c.Lines);
    EXPECT_EQ(Count(svg, "fill=\"#808080\""), c.Lines ? 0u : 1u);
    EXPECT_LT(svg.size(), c.Lines ? 100000u : 5000u);
  }
}

// A saved drawing whose projected curve holds a point beyond 1e7 mm (the
// checksum made to match) is refused with the file, the offset and why.
TEST_F(DrawingSvgTest, AHugeCoordinateInTheFileIsRefused) {
  const std::wstring part = PartFile("odd.m3d", {::Box(10.0625, 20.1875, 30.3125)});
  IAssociationViewPtr front(Associative(0, 0, part, L"#Спереди"));
  bool hidden = false;
  ASSERT_GT(front->GetCurveCount(), 0);
  double x = 0;
  for (int i = 0; i < front->GetCurveCount(); ++i)
    for (double v : front->GetCurve(i, hidden))
      if (std::fabs(std::fabs(v) - 10.0625) < 1e-9) x = v;
  ASSERT_NE(x, 0);
  const std::wstring file = InProjects("huge.cdw");
  ASSERT_TRUE(doc->SaveAs(file));
  ASSERT_TRUE(doc->Close(false));
  std::filesystem::path path = ToUtf8(file);
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  std::uint8_t from[8], to[8];
  const double huge = -1.6e74;
  std::memcpy(from, &x, 8);
  std::memcpy(to, &huge, 8);
  std::size_t first = 0, changed = 0;
  for (std::size_t i = 28; i + 8 <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, from, 8) == 0) {
      std::memcpy(bytes.data() + i, to, 8);
      if (!changed++) first = i;
    }
  ASSERT_GT(changed, 0u);
  const std::uint32_t crc = detail::Crc32(bytes.data() + 28, bytes.size() - 28);
  std::memcpy(bytes.data() + 24, &crc, 4);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_FALSE(app.GetDocuments()->Open(file, true, false));
  const std::string why = ToUtf8(app.GetZelmarError()->GetErrorText());
  EXPECT_NE(why.find(path.string()), std::string::npos) << why;
  EXPECT_NE(why.find("offset " + std::to_string(first) + ": a curve point -1.6e+74 is not a finite number within 1e+07 mm"),
            std::string::npos)
      << why;
}

}  // namespace

TEST_F(DrawingSvgTest, AnAnglesValueStandsOutsideItsArcAndASmallRadiussBeyondItsCircle) {
  // A 15 degree angle of radius 25 whichever way its arc runs: its value's
  // base line farther from the centre than the arc (1 beyond it, or its
  // letters 1 beyond it), never between the legs inside it.
  for (auto [from, to] : {std::pair{0.0, 15.0}, {180.0, 165.0}, {-90.0, -75.0}, {90.0, 105.0}}) {
    SCOPED_TRACE(from);
    IZelmarDocumentPtr sheet = app.GetDocuments()->Add(zrDocumentFragment, true);
    ISymbols2DContainerPtr s(IDrawingDocumentPtr(IZelmarDocument2DPtr(sheet))->GetViewsAndLayersManager()->GetViews()->GetView(0));
    IAngleDimensionPtr a = s->GetAngleDimensions()->Add(zrDrADimension);
    a->SetXc(0), a->SetYc(0), a->SetRadius(25), a->SetAngle1(from), a->SetAngle2(to);
    IDimension2DPtr(a)->PrepareConstraints();
    const auto texts = Elements(DrawingSvg(sheet.Get()), "text");
    ASSERT_EQ(texts.size(), 1u);
    const double r = std::hypot(std::stod(texts[0].Attr.at("x")), std::stod(texts[0].Attr.at("y")));
    EXPECT_TRUE(std::fabs(r - 26) < 0.05 || std::fabs(r - 29.5) < 0.05) << r;
    sheet->Close(false);
  }
  // R1,6 (4 letters, 9.8 long) on a line of 1.6 at 120 degrees: beyond the
  // circle, its middle 1 + 4.9 past it along the line and 1 above; R20's
  // value stays above its line's middle, unless its text is offset
  // outwards (kind 1): then it stands beyond the circle too (3 letters,
  // 7.35 long), as R4's that would fit on its line.
  struct Case {
    double Radius;
    int Kind;
    double Along;
  };
  for (const Case& k : {Case{1.6, 0, 1.6 + 1 + 4.9}, {20, 0, 10}, {20, 1, 20 + 1 + 3.675}, {4, 1, 4 + 1 + 2.45}}) {
    const double radius = k.Radius, along = k.Along;
    SCOPED_TRACE(k.Kind);
    IZelmarDocumentPtr sheet = app.GetDocuments()->Add(zrDocumentFragment, true);
    ISymbols2DContainerPtr s(IDrawingDocumentPtr(IZelmarDocument2DPtr(sheet))->GetViewsAndLayersManager()->GetViews()->GetView(0));
    IRadialDimensionPtr d = IRadialDimensionsPtr(s->GetDiametralDimensions())->AddRadial();
    d->SetXc(0), d->SetYc(0), d->SetRadius(radius), d->SetAngle(120), d->SetDimensionType(1);
    if (k.Kind) IDimensionParamsPtr(d)->SetOffsetKind(k.Kind);
    IDimension2DPtr(d)->PrepareConstraints();
    const std::string svg = DrawingSvg(sheet.Get());
    const auto texts = Elements(svg, "text");
    ASSERT_EQ(texts.size(), 1u);
    const double x = std::stod(texts[0].Attr.at("x")), y = -std::stod(texts[0].Attr.at("y"));
    const double c = std::cos(120 * std::numbers::pi / 180), sn = std::sin(120 * std::numbers::pi / 180);
    // Along the line from the centre, and 1 across it.
    EXPECT_NEAR(x * c + y * sn, along, 1e-3) << radius;
    EXPECT_NEAR(std::fabs(-x * sn + y * c), 1, 1e-3) << radius;
    sheet->Close(false);
  }
}
