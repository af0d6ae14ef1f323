// Exchange of bodies with STEP files.
#include "platform/p7k/PkStep.h"

#include "platform/p7k/PkStream.h"
#include "platform/p7k/PkTopoImpl.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <filesystem>
#include <mutex>
#include <unordered_set>

namespace {

// The exchange library keeps its settings in process-wide tables. Its
// reports to the console are switched off: the host owns the output.
std::mutex& ExchangeMutex() {
  static std::mutex m;
  static std::once_flag quiet;
  std::call_once(quiet, [] {
    PkGuard([] { Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream)); });
  });
  return m;
}

void NameFaces(PkSolid& s, SimpleName body) {
  const PkNameMaker maker(0, i_SideNone, body);
  for (std::size_t i = 0; i < s.GetFacesCount(); ++i)
    s.GetFace(i)->SetName(maker.MakeName({static_cast<SimpleName>(i)}));
}

}  // namespace

PkResultType PkReadStepFile(const char* path, RPArray<PkSolid>& bodies) {
  PkOperation operation("PkReadStepFile");
  if (!path || !*path) return operation.Done(rt_FileOpenError);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return operation.Done(rt_FileOpenError);
  std::vector<TopoDS_Shape> parts;
  bool read = false;
  PkGuard([&] {
    std::lock_guard<std::mutex> lock(ExchangeMutex());
    STEPControl_Reader reader;
    if (reader.ReadFile(path) != IFSelect_RetDone) return;
    read = true;
    reader.TransferRoots();
    const TopoDS_Shape all = reader.OneShape();
    if (all.IsNull()) return;
    PkShapeSet used;
    for (TopExp_Explorer ex(all, TopAbs_SOLID); ex.More(); ex.Next()) {
      parts.push_back(ex.Current());
      for (TopExp_Explorer f(ex.Current(), TopAbs_FACE); f.More(); f.Next()) used.insert(f.Current());
    }
    std::vector<TopoDS_Face> loose;
    for (TopExp_Explorer f(all, TopAbs_FACE); f.More(); f.Next())
      if (used.insert(f.Current()).second) loose.push_back(TopoDS::Face(f.Current()));
    if (!loose.empty()) {
      // Connected loose faces make sheet bodies.
      TopoDS_Shape sheets = PkBuildBody(loose);
      if (sheets.ShapeType() == TopAbs_COMPOUND) {
        for (TopoDS_Iterator it(sheets); it.More(); it.Next()) parts.push_back(it.Value());
      } else {
        parts.push_back(sheets);
      }
    }
  });
  if (!read || parts.empty()) return operation.Done(rt_FileFormatError);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    PkSolid* s = PkTopoAccess::NewSolid(parts[i]);
    NameFaces(*s, static_cast<SimpleName>(i));
    bodies.Add(s);
  }
  return operation.Done(rt_Success);
}

PkResultType PkReadStepFile(const PkWideChar* path, RPArray<PkSolid>& bodies) {
  return PkReadStepFile(PkPathBytes(path).c_str(), bodies);
}

PkResultType PkWriteStepFile(const char* path, const RPArray<PkSolid>& bodies) {
  PkOperation operation("PkWriteStepFile");
  if (!path || !*path) return operation.Done(rt_FileOpenError);
  std::vector<TopoDS_Shape> shapes;
  for (PkSolid* s : bodies)
    if (s && s->GetFacesCount() > 0) shapes.push_back(PkTopoAccess::Shape(*s));
  if (shapes.empty()) return operation.Done(rt_Empty);
  PkResultType res = rt_FileOpenError;
  PkGuard([&] {
    std::lock_guard<std::mutex> lock(ExchangeMutex());
    STEPControl_Writer writer;
    Interface_Static::SetCVal("write.step.unit", "MM");
    for (const TopoDS_Shape& s : shapes)
      if (writer.Transfer(s, STEPControl_AsIs) != IFSelect_RetDone) return;
    if (writer.Write(path) == IFSelect_RetDone) res = rt_Success;
  });
  return operation.Done(res);
}

PkResultType PkWriteStepFile(const PkWideChar* path, const RPArray<PkSolid>& bodies) {
  return PkWriteStepFile(PkPathBytes(path).c_str(), bodies);
}
