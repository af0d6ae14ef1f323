// The host's sketch editor: host command 10707 opens the selected sketch in
// it (the sketch's 2D document becomes the active document, where the user
// draws), closing it raises the document's close events and makes the
// document active before active again. While it is open a nested loop of
// the host takes the user's actions; a loop whose actions run out closes it
// (the user walked away), so that a script cannot hang.
#include "platform/zrapi/features/SketchEditorImpl.h"

#include "platform/zrapi/core/ApplicationImpl.h"
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/process/EventsImpl.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi::detail {

struct SketchEditorState {
  Ref<SketchObject> Sketch;
  Ref<DocumentObject> Document;  ///< the sketch's 2D document
  Ref<DocumentObject> Previous;  ///< the document active before
};

namespace {

constexpr const char* Kind = "SketchEditor";

/// The sketch selected in the active document; null when none is.
SketchObject* SelectedSketch(HostState& h) {
  DocumentObject* active = h.App ? h.App->Active() : nullptr;
  if (!active || active->Closed()) return nullptr;
  ISelectionManagerPtr selection = active->GetSelectionManager();
  if (!selection) return nullptr;
  for (const IZelmarAPIObjectPtr& o : selection->GetSelectedObjects())
    if (auto* s = NativeAs<SketchObject>(o.Get())) return s;
  return nullptr;
}

}  // namespace

bool OpenSketchEditor(HostState& h) {
  SketchObject* sketch = SelectedSketch(h);
  DocumentObject* doc = sketch ? sketch->Contents() : nullptr;
  std::size_t e = h.Log.Record(0, Kind, "Open", {JournalObject(static_cast<ISketch*>(sketch))});
  if (!doc) {
    h.Log.SetResult(e, "false (no sketch selected)");
    return false;
  }
  if (h.Sketching) CloseSketchEditor(h, false);
  auto state = std::make_shared<SketchEditorState>();
  state->Sketch = Ref<SketchObject>(sketch);
  state->Document = Ref<DocumentObject>(doc);
  state->Previous = Ref<DocumentObject>(h.App->Active());
  h.Sketching = state;
  h.App->SetActive(doc);
  h.Log.SetResult(e, JournalObject(static_cast<IZelmarDocument*>(doc)));
  return true;
}

bool SketchEditorOpen(const HostState& h) { return bool(h.Sketching); }

bool CloseSketchEditor(HostState& h, bool forced) {
  std::shared_ptr<SketchEditorState> state = std::move(h.Sketching);
  h.Sketching.reset();
  std::size_t e = h.Log.Record(0, Kind, "Close", {JournalBool(forced)});
  if (!state) {
    h.Log.SetResult(e, "false (not open)");
    return false;
  }
  if (forced) h.Log.SetResult(e, "forced");
  if (h.App) {
    DocumentObject* previous = state->Previous.Get();
    if (h.App->Active() == state->Document.Get())
      h.App->SetActive(previous && !previous->Closed() ? previous : nullptr);
  }
  DocumentEventsObject& events = state->Document->Events();
  events.RaiseBeginCloseDocument();
  events.RaiseCloseDocument();
  return true;
}

}  // namespace zrapi::detail

namespace zrapi {

IZelmarDocument2DPtr Host::SketchEditorDocument() {
  const auto& s = state_->Sketching;
  return s ? IZelmarDocument2DPtr(static_cast<IZelmarDocument2D*>(s->Document.Get())) : nullptr;
}

bool Host::CloseSketchEditor() { return detail::CloseSketchEditor(*state_, false); }

}  // namespace zrapi
