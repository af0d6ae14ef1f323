// The host-API modeler's drawing sheets: creating and opening sheet
// documents, the title block filled from the current detail, saving and
// closing, the sheet of one detail with its roughness sign and material,
// the mass of a part file, and the sheet format fitted to the views.
#include "Service/ModelerApi/drModelerAPI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "Service/Core/TFileName.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/Modeler/drSheetLayout.h"

namespace drApi {

namespace {

/// The file name and document type of a sheet: a drawing ".cdw", anything
/// else a fragment ".frw".
void SheetFile(const Str& Name, DocumentTypeEnum tDoc, Str& FileName, DocumentTypeEnum& Type)
{
  const Boolean drawing = tDoc == zrapi::zrDocumentDrawing;
  FileName = Name + Str(drawing ? ".cdw" : ".frw");
  Type = drawing ? zrapi::zrDocumentDrawing : zrapi::zrDocumentFragment;
}

/// A number with at most two decimals, trailing zeros dropped, a point as
/// the separator.
Str Ratio(Real Value)
{
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::round(Value * 100) / 100);
  std::string s(buf);
  while (!s.empty() && s.back() == '0')
    s.pop_back();
  if (!s.empty() && s.back() == '.')
    s.pop_back();
  return Str(s.c_str());
}

/// The title block of the modeler's open sheet, as the signatures of the
/// control model write into it.
class TApiTitleBlock : public TTitleBlock
{
public:
  explicit TApiTitleBlock(TModelerApi& iM) : M(iM) {}
  void drColumnShtamp(Integer N) override { M.drColumnShtamp(N); }
  void drStringObj(const Str& S) override { M.drStringObj(S); }

private:
  TModelerApi& M;
};

/// A position number: digits only.
Boolean IsPositionNumber(const std::wstring& Text)
{
  return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

}  // namespace

Str TModelerApi::ScaleText(const Real& Scale)
{
  return Scale > 1 ? Ratio(Scale) + Str(":1") : Str("1:") + Ratio(1 / Scale);
}

// Sheet documents ---------------------------------------------------------------------------

void TModelerApi::drCreateLeaf(Str& Name, DocumentTypeEnum tDoc, Integer iFormat, Integer Krat, Integer Tips,
                               Integer Pros, Str& Comment, Boolean Invisible)
{
  if (isOutput())
    return;
  TRegistryApi& r = *R3;
  Str fileName;
  DocumentTypeEnum type;
  SheetFile(Name, tDoc, fileName, type);
  // A document still holding the file (a generated drawing the user may
  // have edited) is kept in its backup before the new sheet replaces it;
  // without the backup it keeps its file and no new sheet is made.
  if (!BackupAndClose(fileName)) {
    r.IDoc = nullptr;
    r.IDoc2D = nullptr;
    return;
  }

  zrapi::IDocumentsPtr documents = r.Zelmar7 ? r.Zelmar7->GetDocuments() : nullptr;
  Assign(r.IDoc, documents ? documents->Add(type, !Invisible) : nullptr);
  Assign(r.IDoc2D, IZelmarDocument2DPtr(r.IDoc));

  if (zrapi::ILayoutSheetsPtr sheets{r.IDoc}) {
    zrapi::ILayoutSheetPtr sheet = sheets->GetCount() > 0 ? sheets->GetItem(0) : sheets->Add();
    if (sheet) {
      sheet->SetLayoutStyleNumber(0);
      sheet->SetLayoutType(Tips);
      if (zrapi::ISheetFormatPtr format = sheet->GetFormat()) {
        format->SetFormat(iFormat);
        format->SetFormatMultiplicity(Pros);
        format->SetVerticalOrientation(Krat != 0);
      }
    }
    r.IDoc->SaveAs(ToWide(fileName));
  }
  // The progress display would read " Генерируем чертеж #" CountDrawing " : "
  // Name " - " Comment; the host's bar takes the position only.
  if (IProgressBarPtr bar = r.Zelmar7 ? r.Zelmar7->GetProgressBar() : nullptr)
    bar->SetPosition(r.CountDrawing);
  r.CountDrawing++;
}

Boolean TModelerApi::drOpenLeaf(const Str& Name, DocumentTypeEnum tDoc, Boolean Invisible)
{
  if (isOutput())
    return false;
  TRegistryApi& r = *R3;
  Str fileName;
  DocumentTypeEnum type;
  SheetFile(Name, tDoc, fileName, type);
  if (IZelmarDocumentPtr open = GetOpenDocument(tDoc, fileName))
    open->Close(false);
  zrapi::IDocumentsPtr documents = r.Zelmar7 ? r.Zelmar7->GetDocuments() : nullptr;
  Assign(r.IDoc, documents ? documents->Open(ToWide(fileName), !Invisible, false) : nullptr);
  Assign(r.IDoc2D, IZelmarDocument2DPtr(r.IDoc));
  return false;
}

void TModelerApi::drSaveLeaf()
{
  if (isOutput())
    return;
  if (IZelmarDocumentPtr doc{R3->IDoc2D})
    doc->Save();
}

void TModelerApi::drCloseLeaf()
{
  if (isOutput())
    return;
  TLeafSelector::Instance().drUpdateLeafFormat();
  if (R3->IDoc)
    R3->IDoc->Save();
  R3->IDoc2D = nullptr;
  R3->IDoc = nullptr;
  R2->Constraint2D.Clear();
}

// The title block --------------------------------------------------------------------------

void TModelerApi::drOpenShtamp()
{
  if (isOutput())
    return;
  TRegistryApi& r = *R3;
  r.Stamp = nullptr;
  zrapi::ILayoutSheetsPtr sheets{r.IDoc};
  zrapi::ILayoutSheetPtr sheet = sheets ? sheets->GetItem(0) : nullptr;
  if (!sheet)
    return;
  Assign(r.Stamp, sheet->GetStamp());
  // Only a title block that is there is closed again by drCloseShtamp.
  if (r.Stamp)
    R2->APrevCommand.Add(cmOpenShtamp);
}

void TModelerApi::drColumnShtamp(Integer N)
{
  if (isOutput() || !R3->Stamp)
    return;
  R3->Text = R3->Stamp->GetText(N);
}

void TModelerApi::drStringObj(const Str& S)
{
  if (isOutput())
    return;
  if (R3->Stamp) {
    if (R3->Text)
      R3->Text->SetStr(ToWide(S));
    return;
  }
  AddLineText(R3->Text, S, 0);
}

void TModelerApi::drCloseShtamp()
{
  if (isOutput() || !R3->Stamp)
    return;
  if (R2->APrevCommand.Count > 0)
    R2->APrevCommand.Pop();
  R3->Stamp->Update();
  R3->Stamp = nullptr;
}

void TModelerApi::drShtamp()
{
  if (isOutput())
    return;
  const TDetailInfo& DI = R2->DI;
  auto cell = [this](Integer N, const Str& S) {
    drColumnShtamp(N);
    drStringObj(S);
  };
  drOpenShtamp();
  // A document without a title block (a specification) takes none of its
  // texts: they would go to whatever text was last open.
  if (!R3->Stamp)
    return;
  if (!DI.comment.Empty())
    cell(zrapi::zrStPartNumber, DI.comment);
  if (!DI.fileName.Empty())
    cell(zrapi::zrStDescription, DI.designation);
  // The product's sheet names what the product is made for, where it says.
  const Str material = DI.cDetail == 0 && !ControlModel.ProductMaterial().Empty() ? ControlModel.ProductMaterial()
                                                                                   : DI.material;
  if (!material.Empty())
    cell(zrapi::zrStMaterial, material);
  if (DI.Scale != 0)
    cell(zrapi::zrStScale, ScaleText(DI.Scale));
  cell(zrapi::zrStNumberOfSheets, Str("1"));
  {
    TApiTitleBlock block(*this);
    TTitleBlock* previous = TStampParam::SetTitleBlock(&block);
    ControlModel.SP.dr2D();
    TStampParam::SetTitleBlock(previous);
  }
  if (DI.Weight != 0)
    cell(zrapi::zrStMass, Str(DI.Weight, 3, true, 7));
  drCloseShtamp();
}

// The sheet of one detail ------------------------------------------------------------------

Boolean TModelerApi::drLeafStamp(Integer Detail, Integer subDetail, Boolean Invisible)
{
  if (!ControlModel.ExistDetail(Detail))
    return false;
  ControlModel.SetCurrent(*this, Detail, subDetail);
  TDetailInfo& DI = R2->DI;
  Str comment = DI.comment;
  drCreateLeaf(DI.fileName, zrapi::zrDocumentDrawing, 0, 1, 1, 1, comment, Invisible);
  drShtamp();
  drSRough(1, true, DI.shoroh);
  const Integer row = ControlModel.MaterialDet(Detail);
  if (AMaterial.ValidIndex(row))
    drSetMaterial(0, AMaterial[row].Name, AMaterial[row].Location, AMaterial[row].Density);
  if (TRunningProcess* p = CurrentProcess()) {
    const Str text = DI.fileName + Str(" ") + DI.designation;
    p->NextProgress(text);
    p->SetPrompt(text);
  }
  return true;
}

Boolean TModelerApi::drLeafStamp(Integer Detail, Integer subDetail, const Real& x, const Real& y, Boolean Invisible)
{
  const Boolean made = drLeafStamp(Detail, subDetail, Invisible);
  if (made) {
    R2->DI.Left += x;
    R2->DI.Top += y;
  }
  return made;
}

Boolean TModelerApi::drLeafStampView1(Integer Detail, Integer subDetail, const Real& x, const Real& y,
                                      Boolean Invisible)
{
  return drLeafStamp(Detail, subDetail, Invisible) && drView(1, x, y);
}

// Material and mass ------------------------------------------------------------------------

void TModelerApi::drSRough(Integer Tz, Boolean Tzs, const Str& S)
{
  if (isOutput() || S.Empty() || !R3->IDoc2D)
    return;
  zrapi::IDrawingDocumentPtr drawing{R3->IDoc2D};
  zrapi::ISpecRoughPtr rough = drawing ? drawing->GetSpecRough() : nullptr;
  if (!rough)
    return;
  rough->SetSignType(0);
  rough->SetText(ToWide(S));
  rough->SetShown(true);
  rough->SetAddSign(Tzs);
  rough->Update();
}

void TModelerApi::drSetMaterial(Integer Typ, const Str& Material, const Str& Location, const Real& Dencity)
{
  if (isOutput())
    return;
  TRegistryApi& r = *R3;
  zrapi::IPropertyMngPtr manager = r.Zelmar7 ? r.Zelmar7->GetPropertyMng(1) : nullptr;
  if (!r.IDoc || !zrapi::IPropertyKeeperPtr(r.IDoc) || !manager)
    return;
  if (zrapi::IPropertyPtr material = manager->GetProperty(9)) {
    material->SetTexts({ToWide(Material)});
    material->SetText(ToWide(Location));
    material->Apply();
  }
  if (zrapi::IPropertyPtr density = manager->GetProperty(10)) {
    density->SetNumbers({Dencity});
    density->Apply();
  }
}

Real TModelerApi::GetMassFile(const Str& FName)
{
  if (!FileExists(FName))
    return 0;
  if (IZelmarDocumentPtr open = GetOpenDocument(zrapi::zrDocumentPart, FName)) {
    IZelmarDocument3DPtr doc3D{open};
    IPartPtr part = doc3D ? doc3D->GetTopPart() : nullptr;
    return part ? part->GetMass() : 0;
  }
  // Opening the file moves the modeler's current document and part: they,
  // and the document the user had active, are put back afterwards.
  TRegistryApi& r = *R3;
  const IZelmarDocumentPtr doc = r.IDoc, active = r.Zelmar7 ? r.Zelmar7->GetActiveDocument() : nullptr;
  const IZelmarDocument3DPtr doc3D = r.IDoc3D;
  const IExternalTessellationManagerPtr tessellation = r.ITessellationMng;
  const IPartPtr part = r.Part;
  Real mass = 0;
  if (drOpen3D(FName, true)) {
    mass = r.Part ? r.Part->GetMass() : 0;
    if (r.IDoc)
      r.IDoc->Close(false);
  }
  r.IDoc = doc;
  r.IDoc3D = doc3D;
  r.ITessellationMng = tessellation;
  r.Part = part;
  if (active)
    active->Activate();
  return mass;
}

// The sheet format fitted to the drawing -----------------------------------------------------

namespace {

/// The scale a title block's scale cell states ("1:2", "2:1"); 1 when it
/// states none or nothing readable.
Real StatedScale(const std::wstring& Text)
{
  const std::size_t colon = Text.find(L':');
  if (colon == std::wstring::npos)
    return 1;
  try {
    const Real a = std::stod(Text.substr(0, colon)), b = std::stod(Text.substr(colon + 1));
    return a > 0 && b > 0 && std::isfinite(a / b) ? a / b : 1;
  } catch (const std::exception&) {
    return 1;
  }
}

}  // namespace

void TLeafSelectorMApi::drUpdateLeafFormat()
{
  TRegistryApi& r = *MA.R3;
  if (MA.isOutput() || !r.IDoc2D)
    return;
  zrapi::IDrawingDocumentPtr drawing{r.IDoc2D};
  zrapi::IViewsAndLayersManagerPtr manager = drawing ? drawing->GetViewsAndLayersManager() : nullptr;
  zrapi::IViewsPtr views = manager ? manager->GetViews() : nullptr;
  if (!views)
    return;
  const int count = views->GetCount();
  // The extents of the views as they are drawn (their dimensions with
  // arrowheads and texts, their callouts) are united one by one, however
  // many there are; a position callout counts with the room it keeps from
  // the frame beyond the views' margin.
  Real minX = 0, minY = 0, maxX = 0, maxY = 0;
  Boolean any = false;
  auto unite = [&](const IZelmarAPIObjectPtr& object, Real grow) {
    double x1, y1, x2, y2;
    if (!object || !drawing->GetObjectsGabarit({object}, x1, y1, x2, y2))
      return;
    x1 -= grow, y1 -= grow, x2 += grow, y2 += grow;
    if (!any) {
      minX = x1, minY = y1, maxX = x2, maxY = y2;
      any = true;
    } else {
      minX = std::min<Real>(minX, x1), minY = std::min<Real>(minY, y1);
      maxX = std::max<Real>(maxX, x2), maxY = std::max<Real>(maxY, y2);
    }
  };
  auto measure = [&] {
    any = false;
    for (int i = 0; i < count; ++i) {
      IViewPtr view = views->GetItem(i);
      unite(IZelmarAPIObjectPtr(view), 0);
      zrapi::ISymbols2DContainerPtr symbols{view};
      zrapi::ILeadersPtr leaders = symbols ? symbols->GetLeaders() : nullptr;
      for (int k = 0, n = leaders ? leaders->GetCount() : 0; k < n; ++k) {
        const IDrawingObjectPtr leader = leaders->GetItem(k);
        const ILeaderPtr shelf{leader};
        const ITextPtr text = shelf ? shelf->GetText() : nullptr;
        if (text && IsPositionNumber(text->GetStr()))
          unite(IZelmarAPIObjectPtr(leader), CalloutMargin - FitMargin);
      }
    }
    return any;
  };
  if (!measure())
    return;
  // The smallest sheet that holds the views clear of the title block and of
  // the technical requirements when the sheet has them. The requirements
  // are placed after the views: a block as high as their lines, standing on
  // the title block, so that a line or two do not decide the format.
  zrapi::ITechnicalDemandPtr demand = drawing->GetTechnicalDemand();
  const ITextPtr demandText = demand ? demand->GetText() : nullptr;
  const Boolean requirements = demand && demand->GetBlocksGabarit().size() == 4 && demandText;
  const Real block = requirements ? RequirementsHeight(std::max(1, demandText->GetCount())) : 0;
  Real x0 = 0, y0 = 0;

  zrapi::ILayoutSheetsPtr sheets{r.IDoc};
  zrapi::ILayoutSheetPtr sheet = sheets ? sheets->GetItem(0) : nullptr;
  if (!FitFormat(maxX - minX, maxY - minY, block, Format, Orientation, x0, y0)) {
    // Not even the largest sheet holds the views at the drawing's scale:
    // they take the largest standard reduction below it that fits, drawn
    // smaller about the views' upper-left corner, and the title block
    // states the scale. Texts keep their height on the sheet, so each
    // scale is measured as drawn.
    zrapi::IStampPtr stamp = sheet ? sheet->GetStamp() : nullptr;
    const ITextPtr cell = stamp ? stamp->GetText(zrapi::zrStScale) : nullptr;
    const Real stated = StatedScale(cell ? cell->GetStr() : std::wstring());
    struct Placed {
      IViewPtr View;
      Real X, Y, Scale;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < count; ++i)
      if (IViewPtr view = views->GetItem(i))
        placed.push_back({view, view->GetX(), view->GetY(), view->GetScale()});
    const Real ax = minX, ay = maxY;
    static const Real reductions[] = {2, 2.5, 4, 5, 10, 15, 20, 25, 40, 50, 75, 100, 200, 400, 500, 800, 1000};
    for (Real n : reductions) {
      const Real scale = 1 / n;
      if (scale >= stated - 1e-9)
        continue;
      const Real k = scale / stated;
      for (const Placed& p : placed) {
        p.View->SetScale(p.Scale * k);
        p.View->SetX(ax + (p.X - ax) * k);
        p.View->SetY(ay + (p.Y - ay) * k);
        p.View->Update();
      }
      if (!measure())
        return;
      const Boolean fits = FitFormat(maxX - minX, maxY - minY, block, Format, Orientation, x0, y0);
      if (fits || n == std::end(reductions)[-1]) {
        if (cell && stamp) {
          cell->SetStr(ToWide(MA.ScaleText(scale)));
          stamp->Update();
        }
        break;
      }
    }
  }
  const Real dx = x0 - minX, dy = y0 - maxY;

  if (zrapi::ISheetFormatPtr format = sheet ? sheet->GetFormat() : nullptr) {
    format->SetFormat(Format);
    format->SetVerticalOrientation(Orientation != 0);
  }
  if (requirements) {
    const Integer i = Format * 2 + Orientation;
    const Real W = ASize.ValidIndex(i) ? ASize[i].x : 0;
    demand->SetBlocksGabarit(TSheetLayout::RequirementsCorners(W, block));
    demand->Update();
  }
  for (int i = 0; i < count; ++i)
    if (IViewPtr view = views->GetItem(i)) {
      view->SetX(view->GetX() + dx);
      view->SetY(view->GetY() + dy);
      view->Update();
    }
}

}  // namespace drApi
