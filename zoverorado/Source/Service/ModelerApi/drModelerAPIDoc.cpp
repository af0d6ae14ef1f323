// The host-API modeler's documents and parts: the part a command works in,
// opening, creating, saving, colouring and closing 3D documents, components
// from files, and the progress of the running process.
#include "Service/ModelerApi/drModelerAPI.h"

#include <mutex>

#include "Service/Core/Dictionary.h"
#include "Service/Core/TFileName.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"

namespace drApi {

namespace {
// The finishing call a 3D document gets before it is saved or closed.
void Finish(const IZelmarDocument3DPtr& Doc3D) { Doc3D->RebuildDocument(true); }
}  // namespace

// Both interfaces come from the one Doc, so IDoc3D and ITessellationMng change together. Callers
// test IDoc3D afterwards, because a document need not yield a 3D interface.
void TModelerApi::Take3DOf(const IZelmarDocumentPtr& Doc)
{
  Assign(R3->IDoc3D, IZelmarDocument3DPtr(Doc));
  Assign(R3->ITessellationMng, IExternalTessellationManagerPtr(R3->IDoc3D));
}

// As the second type, zrDocumentUnknown means that there is no alternative; without that test an
// active document of unknown type would match it. No host or no active document gives false.
Boolean TModelerApi::IsActive(DocumentTypeEnum DocumentType, DocumentTypeEnum orDocumentType)
{
  IZelmarDocumentPtr doc = R3->Zelmar7 ? R3->Zelmar7->GetActiveDocument() : nullptr;
  if (!doc)
    return false;
  const DocumentTypeEnum type = doc->GetDocumentType();
  return type == DocumentType || (orDocumentType != zrapi::zrDocumentUnknown && type == orDocumentType);
}

// Reloads R3 from the active document, then picks the part. pEdit_Part takes the object being
// edited in place, whatever the document type; otherwise the top part is taken if the type equals
// Type_Doc. The one exception is pTop_Part with zrDocumentPart, which also accepts an active
// assembly: the same request with another Type_Part gives null there.
IPartPtr TModelerApi::drGetPart(Part_Type Type_Part, DocumentTypeEnum Type_Doc)
{
  TRegistryApi& r = *R3;
  IApplication* app = r.Zelmar7;
  Assign(r.IDoc, app ? app->GetActiveDocument() : nullptr);
  Take3DOf(r.IDoc);
  Assign(r.ProgressBar, app ? app->GetProgressBar() : nullptr);
  if (!r.IDoc || !r.IDoc3D)
    return nullptr;

  IPartPtr result;
  const DocumentTypeEnum type = r.IDoc->GetDocumentType();
  Boolean chosen = true;
  if (Type_Part == pEdit_Part)
    Assign(r.Part, IPartPtr(r.IDoc3D->GetEditInPlaceObject()));
  else if (type == Type_Doc)
    Assign(r.Part, r.IDoc3D->GetTopPart());
  else if (Type_Part == pTop_Part && Type_Doc == zrapi::zrDocumentPart && type == zrapi::zrDocumentAssembly)
    Assign(r.Part, r.IDoc3D->GetTopPart());
  else
    chosen = false;
  // When no case was chosen, R3->Part has not been assigned in this call, so the flag keeps an
  // earlier part from being returned as the answer.
  if (chosen && r.Part)
    result = r.Part;
  Selector.Begin();
  return result;
}

// With Detach the pointers are given up by Detach() instead of being set to null. In the ordinary
// case a null IDoc means there is nothing to end, so a repeated call does nothing.
void TModelerApi::drEndGetPart(Boolean Detach)
{
  TRegistryApi& r = *R3;
  if (Detach) {
    // Shutdown: the host objects are only forgotten.
    r.Part.Detach();
    r.ProgressBar.Detach();
    r.IDoc.Detach();
    r.ITessellationMng.Detach();
    return;
  }
  if (!r.IDoc)
    return;
  r.IDoc = nullptr;
  r.ITessellationMng = nullptr;
  r.Part = nullptr;
  r.ProgressBar = nullptr;
}

// Type and path must both match, and the first match in the host's order is returned. Null covers
// a missing host, a missing collection and no match alike.
IZelmarDocumentPtr TModelerApi::GetOpenDocument(DocumentTypeEnum T, const Str& DocName)
{
  zrapi::IDocumentsPtr documents = R3->Zelmar7 ? R3->Zelmar7->GetDocuments() : nullptr;
  if (!documents)
    return nullptr;
  for (int i = 0, n = documents->GetCount(); i < n; ++i) {
    IZelmarDocumentPtr doc = documents->GetItem(i);
    if (doc && doc->GetDocumentType() == T && ToStr(doc->GetPathName()) == DocName)
      return doc;
  }
  return nullptr;
}

// Looks among open part documents only. That branch just activates the document and leaves R3 as
// it is, while drOpen3D also makes the opened document and its top part current.
Boolean TModelerApi::ActivateADocument3D(const Str& FName, Boolean Invisible)
{
  if (IZelmarDocumentPtr doc = GetOpenDocument(zrapi::zrDocumentPart, FName)) {
    doc->Activate();
    return true;
  }
  return static_cast<bool>(drOpen3D(FName, Invisible));
}

// On success the opened document, its 3D interface and its top part are the current ones in R3.
// The host takes a visibility flag, hence the negated Invisible.
IPartPtr TModelerApi::drOpen3D(const Str& Name, Boolean Invisible)
{
  if (TRunningProcess* p = CurrentProcess()) {
    p->SetPrompt(Name);
    p->NextProgress(Name);
  }
  TRegistryApi& r = *R3;
  zrapi::IDocumentsPtr documents = r.Zelmar7 ? r.Zelmar7->GetDocuments() : nullptr;
  if (!documents)
    return nullptr;
  Assign(r.IDoc, documents->Open(ToWide(Name), !Invisible, false));
  if (!r.IDoc)
    return nullptr;
  Take3DOf(r.IDoc);
  Assign(r.Part, r.IDoc3D ? r.IDoc3D->GetTopPart() : nullptr);
  return r.Part;
}

Boolean TModelerApi::drCreate3D(Boolean Invisible, Boolean isDetail, const Str& FileName, const Str& Name,
                                const Str& Marking)
{
  if (TRunningProcess* p = CurrentProcess()) {
    const Str text = FileName + Str(" ") + Name;
    p->NextProgress(text);
    p->SetPrompt(text);
  }
  TRegistryApi& r = *R3;
  const DocumentTypeEnum type = isDetail ? zrapi::zrDocumentPart : zrapi::zrDocumentAssembly;
  // A new assembly starts a new list of components: entries of earlier
  // assemblies would hold parts of closed documents and count copies on.
  if (!isDetail)
    ADP.Release();
  // A document still holding the file is backed up and closed first; one
  // that cannot be backed up keeps its file.
  if (!BackupAndClose(FileName)) {
    // Cleared so that commands after a refused creation do not go on working in the previous
    // document.
    r.IDoc = nullptr;
    r.IDoc3D = nullptr;
    r.Part = nullptr;
    return false;
  }

  zrapi::IDocumentsPtr documents = r.Zelmar7 ? r.Zelmar7->GetDocuments() : nullptr;
  Assign(r.IDoc, documents ? documents->Add(type, !Invisible) : nullptr);
  Take3DOf(r.IDoc);
  if (!r.IDoc3D)
    return false;

  r.IDoc3D->SetAxesHidden(true);
  r.IDoc3D->SetPlanesHidden(true);
  r.IDoc3D->SetSketchesHidden(true);
  r.IDoc3D->SetDimensionsHidden(true);
  // The local pointer holds its own reference to the document for the length of the save, whatever
  // happens to R3 meanwhile.
  const IZelmarDocumentPtr created = r.IDoc;
  HostCall(Str("Документ не сохранён: ") + FileName, [&] { return created->SaveAs(ToWide(FileName)); });
  // The current document is read again from the host after the save, and the name and marking go
  // to its top part. Zelmar7 needs no test here, since a 3D document can only have come from its
  // collection.
  Assign(r.IDoc, r.Zelmar7->GetActiveDocument());
  Take3DOf(r.IDoc);
  Assign(r.Part, r.IDoc3D ? r.IDoc3D->GetTopPart() : nullptr);
  if (r.Part) {
    r.Part->SetName(ToWide(Name));
    r.Part->SetMarking(ToWide(Marking));
    r.Part->Update();
  }
  Selector.Begin();
  return true;
}

// Records the detail in DI, clears its old sizes, then creates the file. ControlModel must know
// Detail, or nothing is touched.
Boolean TModelerApi::drCreate3DNewPart(Integer Detail, Integer subDetail, Boolean InVisible, Boolean IsDetail)
{
  if (!ControlModel.ExistDetail(Detail))
    return false;
  R2->DI.cDetail = Detail;
  R2->DI.cSuffics = subDetail;
  // A rebuild starts the detail's sizes afresh.
  ADimension3D.ClearDetail2D(TDetailCode(Detail, subDetail));

  Str fileName = ControlModel.sfDetail3D(Detail, subDetail);
  // An assembly swaps the last three characters of the name: box.m3d has 7, so the first 4,
  // "box.", are kept and the result is box.a3d.
  if (!IsDetail && fileName.Length() >= 3)
    fileName = fileName.SubStr(0, fileName.Length() - 3) + Str("a3d");
  // The name is asked for with 0, so all subDetail values of a detail share it, while the marking
  // depends on subDetail.
  const Str name = DC(ControlModel.NameDet(Detail, 0));
  const Str marking = DC(ControlModel.MarkingDet(Detail, subDetail));

  const Boolean result = drCreate3D(InVisible, IsDetail, fileName, name, marking);
  {
    // The lock covers just the clearing and is taken after drCreate3D has returned.
    std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
    ADimension3D.APoint3D.Clear();
  }
  // The bar gets the count before it is raised: at 4 it shows 4 and CountDrawing becomes 5. The
  // count also rises without a bar.
  if (R3->ProgressBar)
    R3->ProgressBar->SetPosition(R3->CountDrawing);
  R3->CountDrawing++;
  return result;
}

Boolean TModelerApi::drCreate3DNewPartPlane(Integer Detail, Integer subDetail, Boolean InVisible,
                                            zrObj3dTypeEnum BasePlane, const Real& Vidst)
{
  const Boolean result = drCreate3DNewPart(Detail, subDetail, InVisible, true);
  if (result)
    drPlaneEskis(BasePlane, Vidst, 0, Str());
  return result;
}

// Without Close this is a plain save and R3 keeps its pointers. With Close a 3D document is
// required, and R3 lets go of it only after the host has closed it.
Boolean TModelerApi::drSave3D(Boolean Close, Boolean NeedNameMarking)
{
  TRegistryApi& r = *R3;
  if (!r.IDoc)
    return false;
  const IZelmarDocumentPtr doc = r.IDoc;
  const Str failed = Str("Документ не сохранён: ") + ToStr(doc->GetPathName());
  if (!Close)
    return HostCall(failed, [&] { return doc->Save(); });
  if (!r.IDoc3D)
    return false;
  Finish(r.IDoc3D);
  // Obj3D and Obj are released before the closing call, so R3 holds no objects of the document
  // while the host closes it.
  r.Obj3D = nullptr;
  r.Obj = nullptr;
  // The host keeps a document open when its closing save fails: it then
  // stays the current one, with its unsaved work.
  if (!HostCall(failed, [&] { return doc->Close(true); }))
    return false;
  r.IDoc = nullptr;
  r.IDoc3D = nullptr;
  r.Part = nullptr;
  return true;
}

Boolean TModelerApi::drSave3DAs(const Str& FName, const Str& Name)
{
  TRegistryApi& r = *R3;
  if (!r.IDoc3D || !r.IDoc)
    return false;
  // Rebuilding and naming come before the save so that the file contains them. The path test
  // further down matters too: backing up and closing FName when it is this document's own file
  // would close the document being saved.
  Finish(r.IDoc3D);
  if (r.Part) {
    r.Part->SetName(ToWide(Name));
    r.Part->Update();
  }
  // Another open document of the file is kept in its backup first; when
  // that fails, its file is not written over.
  if (ToStr(r.IDoc->GetPathName()) != FName && !BackupAndClose(FName))
    return false;
  const IZelmarDocumentPtr doc = r.IDoc;
  return HostCall(Str("Документ не сохранён: ") + FName, [&] { return doc->SaveAs(ToWide(FName)); });
}

Boolean TModelerApi::drClose3D(Boolean SaveDocument3D, P7K::TSectionSpc Section)
{
  TRegistryApi& r = *R3;
  if (!r.IDoc || !r.IDoc3D)
    return false;
  // The specification object is added before the save, so it reaches the file. The later
  // Close(false) then loses nothing; without SaveDocument3D it drops the unsaved changes.
  if (SaveDocument3D) {
    r.IDoc3D->ZoomToFit();
    Finish(r.IDoc3D);
    if (Section != P7K::tNotExist && !R2->DI.Note.Empty())
      drSpcObj3D(Section, R2->DI.Note, r.Part);
    // A document that could not be saved stays open with its work.
    if (!drSave3D(false, false))
      return false;
  }
  const IZelmarDocumentPtr doc = r.IDoc;
  if (!HostCall(Str("Документ не закрыт: ") + ToStr(doc->GetPathName()), [&] { return doc->Close(false); }))
    return false;
  r.IDoc = nullptr;
  r.IDoc3D = nullptr;
  r.Part = nullptr;
  return true;
}

void TModelerApi::drColor3D(Integer Color, const Real& Ambient, const Real& Diffuse, const Real& Specularity,
                            const Real& Shininess, const Real& Transparency, const Real& Emission)
{
  IPartPtr part = R3->Part;
  IFeaturePtr feature(part);
  if (!feature)
    return;
  // The colour is set body by body; a body that offers no colour interface is passed over.
  for (const IBodyPtr& body : feature->GetBodies()) {
    if (zrapi::IColorParamPtr colour{body}) {
      colour->SetUseColor(0);
      colour->SetColor(Color);
      colour->SetAmbient(Ambient);
      colour->SetDiffuse(Diffuse);
      colour->SetSpecularity(Specularity);
      colour->SetShininess(Shininess);
      colour->SetEmission(Emission);
      body->Update();
    }
    part->Update();
  }
}

void TModelerApi::drCreatePartFromFile(const Str& Name, Boolean ExternalFile)
{
  if (!FileExists(Name))
    return;
  // IDoc3D is derived again from IDoc, so the component goes into the top part of the current
  // document. Afterwards R3->Part is the component, and later commands work in it.
  Take3DOf(R3->IDoc);
  const IPartPtr top = R3->IDoc3D ? R3->IDoc3D->GetTopPart() : nullptr;
  const IPartPtr component = CreateHostObject(
      top, [](const IPartPtr& p) { return p->GetParts(); },
      [&](const zrapi::IPartsPtr& parts) { return parts->AddFromFile(ToWide(Name), ExternalFile, true); },
      [](const IPartPtr&) {}, [](const IPartPtr&) {});
  Assign(R3->Part, component);
  Register3D(IModelObjectPtr(component));
}

// Like UpdateProgress, this does nothing when no process is running, so callers need no test of
// their own.
void TModelerApi::NextProgress(const Str& Message)
{
  if (TRunningProcess* p = CurrentProcess())
    p->NextProgress(Message);
}

void TModelerApi::UpdateProgress(const Str& Message)
{
  if (TRunningProcess* p = CurrentProcess())
    p->UpdateProgress(Message);
}

}  // namespace drApi
