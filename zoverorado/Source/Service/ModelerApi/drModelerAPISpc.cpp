// The host-API modeler's specifications: the specification sheet of a
// product, and the specification objects entered for a part being saved, a
// detail with its documents, or a named object.
#include "Service/Core/TFileName.h"
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

namespace {

/// Every specification object carries this attribute type number.
constexpr std::uint64_t NumberAttr = 81764182256ull;
/// The style library and style of the description the objects belong to.
const wchar_t* const SpcLibrary = L"graphic.lyt";
constexpr int SpcStyle = 1;

/// Sets the text of column (Type, 1, 0).
void SetColumn(const zrapi::ISpecificationColumnsPtr& Columns, zrapi::zrSpecificationColumnTypeEnum Type,
               const Str& Text)
{
  zrapi::ISpecificationColumnPtr column = Columns ? Columns->GetColumn(Type, 1, 0) : nullptr;
  zrapi::ITextPtr text = column ? column->GetText() : nullptr;
  if (text)
    text->SetStr(ToWide(Text));
}

}  // namespace

zrapi::ISpecificationDescriptionPtr TModelerApi::SpcDescription(const Str& Name)
{
  zrapi::ISpecificationDescriptionsPtr descriptions(R3->IDoc);
  if (!descriptions)
    return nullptr;
  zrapi::ISpecificationDescriptionPtr d = descriptions->Find(SpcLibrary, SpcStyle);
  return d ? d : descriptions->Add(SpcLibrary, SpcStyle, ToWide(Name));
}

zrapi::ISpecificationBaseObjectPtr TModelerApi::SpcNewObject(P7K::TSectionSpc Section,
                                                               zrapi::ISpecificationColumnsPtr& Columns)
{
  zrapi::ISpecificationDescriptionPtr d = SpcDescription(Str());
  zrapi::ISpecificationBaseObjectsPtr objects = d ? d->GetBaseObjects() : nullptr;
  zrapi::ISpecificationBaseObjectPtr o = objects ? objects->Add(Section, NumberAttr) : nullptr;
  Columns = o ? o->GetColumns() : nullptr;
  Assign(R3->Obj, o);
  R2->CurDrawingObject = o ? IDrawingObjectPtr(o) : nullptr;
  return o;
}

void TModelerApi::drCreateLeafSpw(const Str& iName, const Str& Comment)
{
  if (OutputContour())
    return;
  TRegistryApi& r = *R3;
  r.IDoc = nullptr;
  const Str FileName = iName + Str(".spw");
  // A document still holding the file keeps its last state in the backup;
  // without the backup no new sheet replaces it.
  if (!BackupAndClose(FileName))
    return;
  zrapi::IDocumentsPtr documents = r.Zelmar7 ? r.Zelmar7->GetDocuments() : nullptr;
  Assign(r.IDoc, documents ? documents->Add(zrapi::zrDocumentSpecification, false) : nullptr);
  if (!r.IDoc)
    return;
  if (zrapi::ISpecificationDocumentPtr sheet{r.IDoc})
    sheet->SetComment(ToWide(Comment));
  if (!SpcDescription(FileName))
    return;
  r.IDoc->SaveAs(ToWide(FileName));
}

void TModelerApi::drCloseLeafSpw(Boolean Close)
{
  if (OutputContour() || !R3->IDoc)
    return;
  R3->IDoc->Save();
  if (Close)
    R3->IDoc->Close(false);
}

void TModelerApi::drSpcObj3D(P7K::TSectionSpc Section, const Str& Note, const IPartPtr& Part)
{
  if (!R3->IDoc3D || !Part)
    return;
  zrapi::ISpecificationColumnsPtr columns;
  zrapi::ISpecificationBaseObjectPtr o = SpcNewObject(Section, columns);
  if (!o)
    return;
  SetColumn(columns, zrapi::zrSColumnName, ToStr(Part->GetName()));
  SetColumn(columns, zrapi::zrSColumnMark, ToStr(Part->GetMarking()));
  SetColumn(columns, zrapi::zrSColumnNote, Note);
  o->SetGeometry({IZelmarAPIObjectPtr(Part)}, false);
  o->Update();
}

void TModelerApi::drSpcObj(Str& Name, P7K::TSectionSpc TypeObj, IDrawingObjectPtr GeometyGroup)
{
  if (!R3->IDoc)
    return;
  zrapi::ISpecificationColumnsPtr columns;
  zrapi::ISpecificationBaseObjectPtr o = SpcNewObject(TypeObj, columns);
  if (!o)
    return;
  SetColumn(columns, zrapi::zrSColumnName, Name);
  SetColumn(columns, zrapi::zrSColumnCount, Str("1"));
  o->Update();
}

void TModelerApi::drSpcObject(P7K::TSectionSpc TypeObj, const Str& NameFileObject, Integer Pos, Integer Count)
{
  if (!R3->IDoc)
    return;
  zrapi::ISpecificationColumnsPtr columns;
  zrapi::ISpecificationBaseObjectPtr o = SpcNewObject(TypeObj, columns);
  if (!o)
    return;
  SetColumn(columns, zrapi::zrSColumnPosition, Str(std::to_string(Pos).c_str()));
  SetColumn(columns, zrapi::zrSColumnCount, Str(std::to_string(Count).c_str()));
  zrapi::IAttachedDocumentsPtr attached = o->GetAttachedDocuments();
  for (const char* extension : {".cdw", ".m3d", ".a3d"}) {
    const Str file = NameFileObject + Str(extension);
    if (attached && FileExists(file))
      attached->Add(ToWide(file), 1);
  }
  o->Update();
}

}  // namespace drApi
