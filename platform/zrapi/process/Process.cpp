// Processes and their modal runs, the 2D phantom and drawing groups,
// manipulators, and where the application and documents make them.
#include "platform/zrapi/process/ProcessImpl.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/zrapi/core/ApplicationImpl.h"
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/model3d/FacePatchImpl.h"
#include "platform/zrapi/model3d/Model3DAuxImpl.h"
#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/zrapi/core/ObjectsImpl.h"
#include "platform/zrapi/paint/ViewImpl.h"
#include "platform/zrapi/Text.h"

namespace zrapi::detail {

namespace {

// Runs an interactive process without a live user. Run takes scripted steps one by one, Execute
// turns each into a state change and the event that a user's action would raise, and the library's
// handlers finish the loop by calling Stop and then End. A run whose script is used up gets a
// cancel press and, if that does not finish it, a forced end. Documents create the processes and
// drawing groups; a 3D process has manipulators, a 2D one a phantom. Rec writes a call to the
// journal and returns the entry to which Result adds an outcome, while Injected can make a call
// fail.
std::array<double, 16> Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

/// Rotates the vector v about the unit axis a by `angle` radians (Rodrigues).
void Rotate(double* v, const double a[3], double angle) {
  // The axis must already have length 1. The dot product d and the cross product x are taken
  // before the loop overwrites v, which lets the vector be turned in place. With a = (0, 0, 1), v
  // = (1, 0, 0) and a quarter turn, c is 0, s is 1, x is (0, 1, 0), and v becomes (0, 1, 0).
  double c = std::cos(angle), s = std::sin(angle);
  double d = a[0] * v[0] + a[1] * v[1] + a[2] * v[2];
  double x[3] = {a[1] * v[2] - a[2] * v[1], a[2] * v[0] - a[0] * v[2], a[0] * v[1] - a[1] * v[0]};
  for (int i = 0; i < 3; ++i) v[i] = v[i] * c + x[i] * s + a[i] * d * (1 - c);
}

}  // namespace

// ------------------------------------------------------------- the placement

MatrixPlacementObject::MatrixPlacementObject(std::shared_ptr<HostState> host)
    : Object(std::move(host)), m_(Identity()) {}

// The matrix is stored row by row, four numbers to a row, so the axes start at 0, 4 and 8 and the
// origin at 12. The axes keep their directions.
void MatrixPlacementObject::SetOrigin(double x, double y, double z) {
  Rec(Kind, "SetOrigin", {JournalNumber(x), JournalNumber(y), JournalNumber(z)});
  m_[12] = x;
  m_[13] = y;
  m_[14] = z;
}

void MatrixPlacementObject::GetOrigin(double& x, double& y, double& z) {
  Rec(Kind, "GetOrigin");
  x = m_[12];
  y = m_[13];
  z = m_[14];
}

// Replaces one axis row with the given direction scaled to length 1: (3, 0, 4) has length 5 and is
// stored as (0.6, 0, 0.8). The other two rows stay as they are, so keeping the frame at right
// angles is up to the caller.
bool MatrixPlacementObject::SetAxis(zrObj3dTypeEnum axis, double x, double y, double z) {
  std::size_t e = Rec(Kind, "SetAxis", {JournalNumber(static_cast<int>(axis)), JournalNumber(x), JournalNumber(y), JournalNumber(z)});
  int row = axis == o3d_axisOX ? 0 : axis == o3d_axisOY ? 1 : axis == o3d_axisOZ ? 2 : -1;
  double len = std::sqrt(x * x + y * y + z * z);
  // The test is written as !(len > 0) so that NaN is refused along with the zero vector. The
  // finite test also refuses components whose squares overflow, such as 1e200. A refused call
  // leaves the matrix unchanged.
  if (row < 0 || !(len > 0) || !std::isfinite(len)) {
    Result(e, "false");
    return false;
  }
  m_[row * 4] = x / len;
  m_[row * 4 + 1] = y / len;
  m_[row * 4 + 2] = z / len;
  return true;
}

// The direction is measured from the origin held at the time of the call, so the origin has to be
// set first: with origin (1, 0, 0) the point (1, 0, 7) gives the axis (0, 0, 1). The journal shows
// a SetAxis call with the difference, not the point.
bool MatrixPlacementObject::SetAxisByPoint(zrObj3dTypeEnum axis, double x, double y, double z) {
  // The origin is the fourth row.
  return SetAxis(axis, x - m_[12], y - m_[13], z - m_[14]);
}

bool MatrixPlacementObject::GetAxis(zrObj3dTypeEnum axis, double& x, double& y, double& z) {
  Rec(Kind, "GetAxis", {JournalNumber(static_cast<int>(axis))});
  int row = axis == o3d_axisOX ? 0 : axis == o3d_axisOY ? 1 : axis == o3d_axisOZ ? 2 : -1;
  // An unknown axis leaves x, y and z untouched, so the caller must check the answer before
  // reading them.
  if (row < 0) return false;
  x = m_[row * 4];
  y = m_[row * 4 + 1];
  z = m_[row * 4 + 2];
  return true;
}

std::vector<double> MatrixPlacementObject::GetArray() {
  Rec(Kind, "GetArray");
  return {m_.begin(), m_.end()};
}

bool MatrixPlacementObject::SetArray(const std::vector<double>& v) {
  std::size_t e = Rec(Kind, "SetArray", {std::to_string(v.size()) + " numbers"});
  // The numbers are all checked before anything is written, so a rejected array leaves the old
  // placement whole.
  for (double d : v)
    if (!std::isfinite(d)) {
      Result(e, "false (not a number)");
      return false;
    }
  if (v.size() == 16) {
    // Sixteen numbers are taken as they stand, without the scaling that SetAxis does.
    std::copy(v.begin(), v.end(), m_.begin());
    return true;
  }
  if (v.size() == 9) {  // origin, X, Y: Z completes the right-handed frame
    std::array<double, 16> m = Identity();
    // Z is X cross Y. With X = (1, 0, 0) in v[3] to v[5] and Y = (0, 1, 0) in v[6] to v[8], zx and
    // zy are 0 and zz is 1. The array r then moves the origin from the front of the input to the
    // last row.
    double zx = v[4] * v[8] - v[5] * v[7], zy = v[5] * v[6] - v[3] * v[8], zz = v[3] * v[7] - v[4] * v[6];
    double r[] = {v[3], v[4], v[5], 0, v[6], v[7], v[8], 0, zx, zy, zz, 0, v[0], v[1], v[2], 1};
    std::copy(std::begin(r), std::end(r), m.begin());
    m_ = m;
    return true;
  }
  Result(e, "false (16 or 9 numbers expected)");
  return false;
}

// --------------------------------------------------------------- the process

ProcessObject::ProcessObject(std::shared_ptr<HostState> host, DocumentObject* doc, bool is3D, int type)
    : Object(std::move(host)), doc_(doc), is3D_(is3D), type_(type) {
  // Only the parts of the process's own kind are made: manipulators_ and events3D_ stay null in a
  // 2D process, phantom2D_ and events2D_ in a 3D one. Code that uses them must check the kind or
  // the pointer first.
  if (is3D_) {
    manipulators_ = Make<ManipulatorsObject>(HostPtr());
    events3D_ = Make<Process3DEventsObject>(HostPtr());
  } else {
    phantom2D_ = Make<Phantom2DObject>(HostPtr());
    events2D_ = Make<Process2DEventsObject>(HostPtr());
  }
}

// Callers may still hold the mates object or the phantom part they got from this process, so
// dropping the references here is not enough: both are cut loose explicitly.
ProcessObject::~ProcessObject() {
  if (mates_) mates_->Cut();
  if (phantomDoc_) phantomDoc_->Detach();
}

// One class implements both the 3D and the 2D interface, so the one that does not fit this
// process's kind has to be denied here.
bool ProcessObject::Offers(IID id) {
  if (id == IProcess3D::Iid) return is3D_;
  if (id == IProcess2D::Iid) return !is3D_;
  return true;
}

// A closed document counts as none. It can be closed by a handler while the process runs, so
// callers ask again and test for null instead of using doc_ directly.
DocumentObject* ProcessObject::OwnerDocument() { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

void ProcessObject::SetPrompt(const std::wstring& prompt) {
  Rec(Kind, "SetPrompt", {JournalText(prompt)});
  prompt_ = prompt;
}

std::wstring ProcessObject::GetPrompt() {
  Rec(Kind, "GetPrompt");
  return prompt_;
}

void ProcessObject::SetPromptSetting(int value) {
  Rec(Kind, "SetPromptSetting", {JournalNumber(value)});
  promptSetting_ = value;
}

int ProcessObject::GetPromptSetting() {
  Rec(Kind, "GetPromptSetting");
  return promptSetting_;
}

bool ProcessObject::SetProcessParam(IProcessParam* param) {
  std::size_t e = Rec(Kind, "SetProcessParam", {JournalObject(param)});
  // Any mode other than Pass makes the call fail here, before the process has changed. The same
  // pattern guards the other methods that can be made to fail.
  if (Injected(e, Kind, "SetProcessParam") != FailMode::Pass) return false;
  auto* p = NativeAs<ProcessParamObject>(param);
  // Null is accepted and takes the panel away. An object of another implementation is refused, and
  // the panel set before stays.
  if (param && !p) {
    Result(e, "false (not this host's parameters)");
    return false;
  }
  param_ = Ref<ProcessParamObject>(p);
  return true;
}

IProcessParamPtr ProcessObject::GetProcessParam() {
  Rec(Kind, "GetProcessParam");
  return IProcessParamPtr(param_.Get());
}

bool ProcessObject::GetRunning() {
  Rec(Kind, "GetRunning");
  return running_;
}

// Sets only the first of the two flags that Finished needs, so a run goes on taking steps until
// End follows. Outside a run the flag is set too, but the next Run clears it.
void ProcessObject::Stop() {
  std::size_t e = Rec(Kind, "Stop");
  if (!running_) Result(e, "not running");
  stopped_ = true;
}

void ProcessObject::End() {
  std::size_t e = Rec(Kind, "End");
  // End counts only after Stop. Called first, it is journalled as ignored and has to be called
  // again once the process is stopped.
  if (!stopped_) {
    Result(e, "ignored: not stopped");
    return;
  }
  ended_ = true;
}

// Writes the same two journal entries, in the same order, as a library that finishes the process
// itself, marked "host" with the reason so that a reader can tell them apart.
void ProcessObject::HostEnd(const char* why) {
  Rec(Kind, "Stop", {"host", why});
  stopped_ = true;
  Rec(Kind, "End", {"host", why});
  ended_ = true;
}

// The whole run happens inside this call, whatever modal and postMessage say: they are only
// journalled. The answer is false for a planned failure, for a nested call on a running process
// and for a forced end.
bool ProcessObject::Run(bool modal, bool postMessage) {
  Ref<ProcessObject> self(this);  // the library may drop its reference while the process runs
  HostState& h = Host();
  std::size_t e = Rec(Kind, "Run", {JournalBool(modal), JournalBool(postMessage)});
  if (Injected(e, Kind, "Run") != FailMode::Pass) return false;
  if (running_) {
    Result(e, "false (already running)");
    return false;
  }
  running_ = true;
  // Flags left by an earlier run, or by a Stop before this one, would otherwise finish the new run
  // before its first step.
  stopped_ = ended_ = false;
  // The destructor clears running_ on each way out, including the exception of a Throw step, so
  // the process can be run again. It is declared after self and so runs before that reference is
  // released.
  struct Leave {
    bool& running;
    ~Leave() { running = false; }
  } leave{running_};
  ScriptStep step;
  while (!Finished() && h.User.TakeStep(step)) Execute(step);
  bool forced = false;
  // The script is used up but the process still waits. A cancel press gives the library a chance
  // to finish in its own way; if it answers true without calling Stop and End, or if there is no
  // panel to press on, the process is ended by force and counted as such.
  if (!Finished()) {
    h.Log.Record(Reference(), Kind, "(script ran out)", {});
    Press(pbEsc);
    if (!Finished()) {
      HostEnd("forced");
      h.User.AddForcedEnd();
      forced = true;
    }
  }
  Result(e, forced ? "false (forced end)" : "true");
  return !forced;
}

void ProcessObject::Press(int button) {
  if (!param_) return;
  // The features of the process's document not yet in the model: the one
  // its panel creates. An OK that removes one made no feature.
  std::vector<Ref<UserObjectObject>> fresh;
  // Only an OK press looks for dropped features. For other buttons doc is null, so tree is null
  // and fresh stays empty.
  DocumentObject* doc = button == pbEnter ? OwnerDocument() : nullptr;
  FeatureTree* tree = doc && doc->Top() ? doc->Top()->TreeIfAny() : nullptr;
  if (tree)
    for (const Ref<UserObjectObject>& f : tree->Features())
      if (f && !f->Updated()) fresh.push_back(f);
  // The handler may remove features or close the document. The references in fresh keep the
  // features alive for the check below, while doc and tree must be tested again.
  auto r = param_->Events().RaiseButtonClick(button);
  // A cancel answered false while the process is unfinished ends it here. Answered true, the
  // process goes on, and the library has to call Stop and End itself.
  if (button == pbEsc && !r.Answer && !Finished()) HostEnd("cancel");
  for (const Ref<UserObjectObject>& f : fresh) {
    // A feature counts as dropped only if the same tree is still there and no longer contains it.
    // With the document closed or its tree replaced, nothing can be said about the feature, so it
    // is passed over.
    if (doc->Closed() || !doc->Top() || doc->Top()->TreeIfAny() != tree || tree->IndexOf(f.Get()) >= 0) continue;
    // A feature gets its name when it first goes into the model: one
    // that never did is named by its panel.
    DroppedFeature d;
    d.Name = ToUtf8(f->FeatureName().empty() ? param_->Caption() : f->FeatureName());
    // The same error may be reported more than once; each text is kept once, in the order of first
    // appearance, so A, A, B becomes A, B. The comparison is made after conversion because
    // d.Errors holds UTF-8.
    for (const std::string& e : f->Errors())
      if (std::find(d.Errors.begin(), d.Errors.end(), SingleByteToUtf8(e)) == d.Errors.end())
        d.Errors.push_back(SingleByteToUtf8(e));
    Host().Log.Record(Reference(), "Host", "(OK made no feature)", {d.ToString()});
    Host().User.AddDroppedFeature(std::move(d));
  }
}

// Journals a step that could not be played and adds it to the script errors. It does not throw or
// stop the process, so the run goes on with the next step.
void ProcessObject::Fail(const ScriptStep& step, const std::string& why) {
  std::string text = step.ToString() + ": " + why;
  Host().Log.Record(Reference(), "Script", "(error)", {text});
  Host().User.AddScriptError(text);
}

// Reports the failure itself, so on null a caller just returns and must not call Fail again.
ControlObject* ProcessObject::FindControl(const ScriptStep& step) {
  if (!param_) {
    Fail(step, "the process has no panel");
    return nullptr;
  }
  ControlObject* c = param_->Find(step.Control);
  if (!c) Fail(step, "no such control");
  return c;
}

ManipulatorObject* ProcessObject::FindManipulator(const ScriptStep& step) {
  // The first whole number of a manipulator step is the manipulator's id. A step without numbers
  // and a 2D process, which has no manipulators, both end in the same error.
  ManipulatorObject* m = manipulators_ && !step.Ints.empty() ? manipulators_->Find(step.Ints[0]) : nullptr;
  if (!m) Fail(step, "no manipulator with that id");
  return m;
}

// Finds the model object a step points at, by its drawn id when the path is empty and otherwise by
// a path of the form kind:BODY:ITEM. Whatever cannot be found gives null, which Execute reports as
// a script error.
IZelmarAPIObjectPtr ProcessObject::Resolve(const ObjectRef& object) {
  DocumentObject* doc = OwnerDocument();
  if (!doc) return nullptr;
  if (object.Path.empty()) {
    LivingObject* l = doc->Tessellation().Find(object.DrawnId);
    return IZelmarAPIObjectPtr(l ? l->ApiObject() : nullptr);
  }
  PartObject* top = doc->Top();
  if (!top) return nullptr;
  int body = -1, item = -1;
  // For "face:0:3" the kind is "face", body becomes 0 and item 3. One number is enough, since
  // "body:1" has no item and leaves it at -1. A path without a colon leaves sscanf an empty
  // string, so nothing is read and the answer is null.
  std::string kind = object.Path.substr(0, object.Path.find(':'));
  if (std::sscanf(object.Path.c_str() + kind.size(), ":%d:%d", &body, &item) < 1) return nullptr;
  const auto& bodies = top->Bodies();
  if (body < 0 || body >= static_cast<int>(bodies.size())) return nullptr;
  BodyObject* b = bodies[body].Get();
  if (kind == "patch") {
    // patch:BODY:F1,F2,...: the faces picked together as one surface patch.
    std::vector<int> faces;
    // The search starts behind the first colon to find the one before the face list. In
    // "patch:0:2,5" that is position 7; the loop reads 2, jumps to the comma at 9 and reads 5.
    // Without a second colon the list stays empty.
    const std::size_t list = object.Path.find(':', kind.size() + 1);
    for (std::size_t at = list; at != std::string::npos; at = object.Path.find(',', at + 1)) {
      int face = -1;
      const char* end = object.Path.data() + object.Path.size();
      auto [p, ec] = std::from_chars(object.Path.data() + at + 1, end, face);
      // Each number must end at a comma or at the end of the path, so "2x" and a trailing comma as
      // in "2," make the whole path invalid instead of giving a smaller patch.
      if (ec != std::errc() || (p != end && *p != ',')) return nullptr;
      faces.push_back(face);
    }
    Ref<FacePatchObject> patch = MakeFacePatch(b, faces);
    return IZelmarAPIObjectPtr(patch ? patch->ApiObject() : nullptr);
  }
  // The item is checked for being negative before it is used, which covers a face or edge path
  // that names only a body.
  LivingObject* r = kind == "body"   ? static_cast<LivingObject*>(b)
                    : kind == "face" ? static_cast<LivingObject*>(item >= 0 ? b->Face(item) : nullptr)
                    : kind == "edge" ? static_cast<LivingObject*>(item >= 0 ? b->Edge(item) : nullptr)
                                     : nullptr;
  return IZelmarAPIObjectPtr(r ? r->ApiObject() : nullptr);
}

// Plays one step. State is changed before the matching event is raised, so that a handler reading
// the control or manipulator sees the new value. A step that does not fit the process is reported
// through Fail and raises no event.
void ProcessObject::Execute(const ScriptStep& step) {
  HostState& h = Host();
  h.Log.Record(Reference(), "Script", "Step", {step.ToString()});
  using K = ScriptStep;
  // FindControl has already reported a missing control, and the cast keeps null as null, so the
  // cases below only test the pointer.
  auto control = [&] { return IPropertyControlPtr(static_cast<IPropertyControl*>(FindControl(step))); };
  // A number missing from the step reads as 0, here and in real, so short steps need no checks of
  // their own.
  auto arg = [&](std::size_t i) { return i < step.Ints.size() ? step.Ints[i] : 0; };
  auto real = [&](std::size_t i) { return i < step.Reals.size() ? step.Reals[i] : 0.0; };
  auto keys = [&] { return IPressedKeysPtr(Make<PressedKeysObject>(HostPtr(), step.Keys).Get()); };
  DocumentObject* doc = OwnerDocument();
  FrameEventsObject* frame = doc ? &doc->Frame().Events() : nullptr;
  switch (step.What) {
    case K::SetValue: {
      ControlObject* c = FindControl(step);
      if (!c) return;
      if (!c->TakeUserValue(step.Text)) return Fail(step, "the control does not take that value");
      param_->Events().RaiseChangeControlValue(IPropertyControlPtr(static_cast<IPropertyControl*>(c)));
      return;
    }
    case K::Press:
      if (!param_) return Fail(step, "the process has no panel");
      return Press(arg(0));
    case K::ControlCommand:
      if (auto c = control()) param_->Events().RaiseControlCommand(c, arg(0));
      return;
    case K::SelectItem:
    case K::CheckItem: {
      ControlObject* c = FindControl(step);
      if (!c) return;
      // The current item has to be read before UserSelect changes it; it decides below whether the
      // selection also counts as a change of value.
      const int before = c->CurrentItem();
      bool ok = step.What == K::SelectItem ? c->UserSelect(arg(0), step.Flag) : c->UserCheck(arg(0), step.Flag);
      if (!ok) return Fail(step, "no such item");
      IPropertyControlPtr p(static_cast<IPropertyControl*>(c));
      if (step.What == K::SelectItem) param_->Events().RaiseSelectItem(p, arg(0), step.Flag);
      else param_->Events().RaiseCheckItem(p, arg(0), step.Flag);
      // Choosing another item of a choice list changes the control's value.
      if (step.What == K::SelectItem && c->IsChoiceList() && c->CurrentItem() != before)
        param_->Events().RaiseChangeControlValue(p);
      return;
    }
    case K::EditFocus:
      if (auto c = control()) param_->Events().RaiseEditFocus(c, step.Flag);
      return;
    case K::UserMenuCommand:
      if (auto c = control()) param_->Events().RaiseUserMenuCommand(c, arg(0));
      return;
    case K::SelectRows: {
      ControlObject* c = FindControl(step);
      if (!c) return;
      // The selection is replaced as a whole first. The events then follow row by row in the order
      // of the step, so already the first handler sees the complete selection.
      if (!c->SelectRowsOnly(step.Ints)) return Fail(step, "not an edit list, or no such row");
      IPropertyControlPtr p(static_cast<IPropertyControl*>(c));
      for (int row : step.Ints) param_->Events().RaiseSelectItem(p, row, true);
      return;
    }
    case K::Activate:
    case K::Deactivate:
      if (!param_) return Fail(step, "the process has no panel");
      if (step.What == K::Activate) param_->Events().RaiseProcessActivate();
      else param_->Events().RaiseProcessDeactivate();
      return;
    case K::ButtonUpdate: {
      if (!param_) return Fail(step, "the process has no panel");
      PropertyButton& b = param_->ToolBarButton(arg(0));
      // The handler gets copies that start from the button's present state, so one that changes
      // neither leaves the button as it was.
      bool enable = b.Enabled;
      int check = b.Checked ? 1 : 0;
      auto r = param_->Events().RaiseButtonUpdate(arg(0), enable, check);
      if (r.Calls) {
        // The button is looked up again because the handler has run in between and may have
        // changed the tool bar; the write does not rely on the earlier reference b.
        PropertyButton& applied = param_->ToolBarButton(arg(0));
        applied.Enabled = enable;
        applied.Checked = check != 0;
      }
      return;
    }
    case K::MouseMove:
    case K::MouseDown:
    case K::MouseUp:
    case K::MouseDblClick:
      if (!frame) return Fail(step, "the process's document is closed");
      doc->Frame().PrepareForEvents();  // handlers may read the view's matrices and depth
      if (step.What == K::MouseMove) frame->RaiseMouseMove(keys(), arg(0), arg(1));
      else if (step.What == K::MouseDown) frame->RaiseMouseDown(keys(), arg(0), arg(1));
      else if (step.What == K::MouseUp) frame->RaiseMouseUp(keys(), arg(0), arg(1));
      else frame->RaiseMouseDblClick(keys(), arg(0), arg(1));
      return;
    case K::KeyDown:
    case K::KeyUp: {
      // Key events belong to the application, not to the process or its document. Without an
      // application the step does nothing and is not reported as an error.
      if (!h.App) return;
      int code = arg(0);
      if (step.What == K::KeyUp) {
        h.App->Events().RaiseKeyUp(code, arg(1), keys());
        return;
      }
      h.App->Events().RaiseKeyDown(code, arg(1), keys());
      if (code == 27) Press(pbEsc);  // the library left the escape key to the host
      return;
    }
    case K::Hover:
    case K::Pick: {
      if (!is3D_) return Fail(step, "not a 3D process");
      IZelmarAPIObjectPtr o = Resolve(step.Object);
      if (!o) return Fail(step, "no such object");
      // Both steps ask the filter. Only a pick that a handler was called for and accepted goes on
      // to change the placement; a refusal is a normal outcome and no script error.
      auto r = events3D_->RaiseFilterObjects(o);
      if (step.What == K::Pick && r.Calls && r.Answer) events3D_->RaisePlacementChanged(o);
      return;
    }
    case K::ManipulatorMove: {
      ManipulatorObject* m = FindManipulator(step);
      if (!m) return;
      auto& mt = m->Matrix();
      // The offset is added to the origin row, so moves add up from step to step. The event
      // carries this step's offset and its length: (3, 4, 0) gives 5.
      for (int i = 0; i < 3; ++i) mt[12 + i] += real(i);
      double d = std::sqrt(real(0) * real(0) + real(1) * real(1) + real(2) * real(2));
      manipulators_->Events().RaiseMoveManipulator(m->Id(), real(0), real(1), real(2), d, false);
      return;
    }
    case K::ManipulatorRotate: {
      ManipulatorObject* m = FindManipulator(step);
      if (!m) return;
      double a[3] = {real(0), real(1), real(2)};
      double len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
      // Rotate needs a unit axis, and a zero one cannot be scaled to length 1. The negated test
      // refuses NaN as well.
      if (!(len > 0)) return Fail(step, "the axis is zero");
      for (double& c : a) c /= len;
      auto& mt = m->Matrix();
      // Only the three axis rows are turned, so the manipulator rotates about its own origin,
      // which stays in place. The step gives degrees, which are turned into radians here, 90
      // becoming half of pi; the event passes on the degrees and the axis as the step gave them.
      for (int row = 0; row < 3; ++row) Rotate(&mt[row * 4], a, real(3) * 3.14159265358979323846 / 180.0);
      manipulators_->Events().RaiseRotateManipulator(m->Id(), mt[12], mt[13], mt[14], real(0), real(1), real(2),
                                                     real(3), false);
      return;
    }
    case K::ManipulatorBeginDrag:
    case K::ManipulatorEndDrag: {
      ManipulatorObject* m = FindManipulator(step);
      if (!m) return;
      if (step.What == K::ManipulatorBeginDrag) manipulators_->Events().RaiseBeginDragManipulator(m->Id(), arg(1));
      else manipulators_->Events().RaiseEndDragManipulator(m->Id(), arg(1));
      return;
    }
    case K::ManipulatorValue: {
      ManipulatorObject* m = FindManipulator(step);
      if (!m) return;
      if (m->Type() != zrEditDoubleManipulator) return Fail(step, "not a manipulator of a value");
      // UserValue stores the number without a journal entry of SetValue, since the change comes
      // from the user's side. Handlers that call GetValue already get the new number.
      m->UserValue(real(0));
      manipulators_->Events().RaiseChangeManipulatorValue(m->Id(), arg(1), real(0));
      return;
    }
    case K::Place2D:
      // The check also protects the next line, because events2D_ is null in a 3D process.
      if (is3D_) return Fail(step, "not a 2D process");
      events2D_->RaisePlacementChanged(real(0), real(1), real(2), step.Flag);
      return;
    case K::Paint: {
      if (!doc) return Fail(step, "the process's document is closed");
      std::string error;
      if (!doc->Frame().Paint(&error)) Fail(step, error);
      return;
    }
    case K::Callback:
      if (step.Call) step.Call();
      return;
    case K::Throw:
      // Leaves Execute and Run as an exception, so Run adds no outcome to its journal entry. Its
      // Leave guard still marks the process as not running.
      throw HostFailure(ToUtf8(step.Text));
  }
}

int ProcessObject::GetProcess3DType() {
  Rec(IProcess3D::Name, "GetProcess3DType");
  return type_;
}

IManipulatorsPtr ProcessObject::GetManipulators() {
  std::size_t e = Rec(IProcess3D::Name, "GetManipulators");
  if (Injected(e, IProcess3D::Name, "GetManipulators") != FailMode::Pass) return nullptr;
  return IManipulatorsPtr(manipulators_.Get());
}

IProcess3DEventsPtr ProcessObject::GetProcess3DEvents() {
  std::size_t e = Rec(IProcess3D::Name, "GetProcess3DEvents");
  if (Injected(e, IProcess3D::Name, "GetProcess3DEvents") != FailMode::Pass) return nullptr;
  return IProcess3DEventsPtr(events3D_.Get());
}

void ProcessObject::SetPhantomObject(IModelObject* object) {
  Rec(IProcess3D::Name, "SetPhantomObject", {JournalObject(object)});
  phantomObject_ = IModelObjectPtr(object);
}

IModelObjectPtr ProcessObject::GetPhantomObject() {
  std::size_t e = Rec(IProcess3D::Name, "GetPhantomObject");
  Result(e, JournalObject(phantomObject_.Get()));
  return phantomObject_;
}

IPartPtr ProcessObject::LoadPhantom(const std::wstring& file) {
  std::size_t e = Rec(IProcess3D::Name, "LoadPhantom", {JournalText(file)});
  DocumentObject* doc = OwnerDocument();
  if (!doc || Injected(e, IProcess3D::Name, "LoadPhantom") != FailMode::Pass) return nullptr;
  // The path is resolved against the document's folder, and an empty result means that it leads
  // outside. This is tested before anything is loaded.
  std::filesystem::path p = ResolveInside(doc->Folder(), file);
  if (p.empty()) {
    Host().SetError(errBadPath, L"IProcess3D::LoadPhantom: \"" + file + L"\" leaves the document's folder");
    return nullptr;
  }
  Ref<DocumentObject> phantom = LoadDocument(HostPtr(), p, false);
  // A file that does not load, or a document without a top part, leaves the phantom set before in
  // use.
  if (!phantom || !phantom->Top()) {
    Result(e, "none: " + JournalText(Host().ErrorText));
    return nullptr;
  }
  // The earlier phantom document is released only now that its successor is ready. The process
  // keeps the new one in phantomDoc_, as the part returned to the caller belongs to it.
  if (phantomDoc_) phantomDoc_->Detach();
  phantomDoc_ = phantom;
  IPartPtr r(static_cast<IPart*>(phantom->Top()));
  phantomObject_ = IModelObjectPtr(r);
  Result(e, JournalObject(r.Get()));
  return r;
}

int ProcessObject::GetProcess2DType() {
  Rec(IProcess2D::Name, "GetProcess2DType");
  return type_;
}

IPhantom2DPtr ProcessObject::GetPhantom() {
  std::size_t e = Rec(IProcess2D::Name, "GetPhantom");
  if (Injected(e, IProcess2D::Name, "GetPhantom") != FailMode::Pass) return nullptr;
  return IPhantom2DPtr(phantom2D_.Get());
}

IProcess2DEventsPtr ProcessObject::GetProcess2DEvents() {
  std::size_t e = Rec(IProcess2D::Name, "GetProcess2DEvents");
  if (Injected(e, IProcess2D::Name, "GetProcess2DEvents") != FailMode::Pass) return nullptr;
  return IProcess2DEventsPtr(events2D_.Get());
}

// ----------------------------------------------------- 2D phantom and groups

bool DrawingGroupObject::Clear(int mode) {
  // The group keeps no contents of its own, so the answer tells only whether its document is still
  // open.
  Rec(Kind, "Clear", {JournalNumber(mode)});
  return OwnerDocument() != nullptr;
}

bool DrawingGroupObject::Open() {
  std::size_t e = Rec(Kind, "Open");
  // Open and Close must alternate. A new group starts opened, so Open without a Close before it
  // answers false.
  if (!OwnerDocument() || opened_) {
    Result(e, "false");
    return false;
  }
  opened_ = true;
  return true;
}

bool DrawingGroupObject::Close() {
  std::size_t e = Rec(Kind, "Close");
  if (!OwnerDocument() || !opened_) {
    Result(e, "false");
    return false;
  }
  opened_ = false;
  return true;
}

bool DrawingGroupObject::GetOpened() {
  Rec(Kind, "GetOpened");
  return opened_;
}

bool DrawingGroupObject::GetTemporary() {
  Rec(Kind, "GetTemporary");
  return temporary_;
}

DocumentObject* DrawingGroupObject::OwnerDocument() { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

bool Phantom2DObject::SetPhantomType(int type) {
  std::size_t e = Rec(Kind, "SetPhantomType", {JournalNumber(type)});
  // The range test relies on the phantom types being numbered without gaps between these two. A
  // refused type leaves the current one.
  if (type < zrUnknownPhantom || type > zrCirclePhantom) {
    Result(e, "false (no such phantom)");
    return false;
  }
  type_ = type;
  return true;
}

int Phantom2DObject::GetPhantomType() {
  Rec(Kind, "GetPhantomType");
  return type_;
}

void Phantom2DObject::SetGroup(IDrawingGroup* group) {
  Rec(Kind, "SetGroup", {JournalObject(group)});
  group_ = IDrawingGroupPtr(group);
}

IDrawingGroupPtr Phantom2DObject::GetGroup() {
  Rec(Kind, "GetGroup");
  return group_;
}

void Phantom2DObject::Update() {
  Rec(Kind, "Update");
  // Update only counts; GetUpdateCount reads the number without adding a journal entry.
  ++updates_;
}

int Phantom2DObject::GetUpdateCount() { return updates_; }

// -------------------------------------------------------------- manipulators

ManipulatorsObject::ManipulatorsObject(std::shared_ptr<HostState> host) : Object(std::move(host)) {
  events_ = Make<ManipulatorEventsObject>(HostPtr());
}

IBaseManipulatorPtr ManipulatorsObject::Add(int type) {
  std::size_t e = Rec(Kind, "Add", {JournalNumber(type)});
  if (Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  if (type != zrPlacement3DManipulator && type != zrEditDoubleManipulator) {
    Result(e, "none (no such manipulator)");
    return nullptr;
  }
  // A new manipulator has id 0 until SetId is called. With several of them, each needs an id of
  // its own, or Find returns the first one added for all.
  Ref<ManipulatorObject> m = Make<ManipulatorObject>(HostPtr(), type);
  list_.push_back(m);
  IBaseManipulatorPtr r(static_cast<IBaseManipulator*>(m.Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

int ManipulatorsObject::GetCount() {
  Rec(Kind, "GetCount");
  return static_cast<int>(list_.size());
}

IBaseManipulatorPtr ManipulatorsObject::GetItem(int index) {
  Rec(Kind, "GetItem", {JournalNumber(index)});
  // An index outside the list gives null and no error, so a caller may probe past the end.
  if (index < 0 || index >= static_cast<int>(list_.size())) return nullptr;
  return IBaseManipulatorPtr(static_cast<IBaseManipulator*>(list_[index].Get()));
}

IBaseManipulatorPtr ManipulatorsObject::GetById(int id) {
  Rec(Kind, "GetById", {JournalNumber(id)});
  ManipulatorObject* m = Find(id);
  return IBaseManipulatorPtr(m ? static_cast<IBaseManipulator*>(m) : nullptr);
}

IProcess3DManipulatorsEventsPtr ManipulatorsObject::GetManipulatorsEvents() {
  std::size_t e = Rec(Kind, "GetManipulatorsEvents");
  if (Injected(e, Kind, "GetManipulatorsEvents") != FailMode::Pass) return nullptr;
  return IProcess3DManipulatorsEventsPtr(events_.Get());
}

// Searches in the order of adding and returns the first match. The pointer stays owned by the
// list. Unlike GetById it leaves no journal entry, which suits the host's own lookups from
// FindManipulator.
ManipulatorObject* ManipulatorsObject::Find(int id) const {
  for (const auto& m : list_)
    if (m->Id() == id) return m.Get();
  return nullptr;
}

ManipulatorObject::ManipulatorObject(std::shared_ptr<HostState> host, int type) : Object(std::move(host)), type_(type) {
  placement_ = Make<MatrixPlacementObject>(HostPtr());
}

// The class implements both special interfaces, but a manipulator offers only the one for the type
// it was created with.
bool ManipulatorObject::Offers(IID id) {
  if (id == IPlacement3DManipulator::Iid) return type_ == zrPlacement3DManipulator;
  if (id == IEditDoubleManipulator::Iid) return type_ == zrEditDoubleManipulator;
  return true;
}

int ManipulatorObject::GetManipulatorType() {
  Rec(Kind, "GetManipulatorType");
  return type_;
}

// Writes the setter and getter of one flag. Iface only supplies the interface name for the
// journal; Prop forms both the method names and the journalled text.
#define ZR_MANIPULATOR_FLAG(Iface, Prop, member)                          \
  void ManipulatorObject::Set##Prop(bool v) {                             \
    Rec(Iface::Name, "Set" #Prop, {JournalBool(v)});                      \
    member = v;                                                           \
  }                                                                       \
  bool ManipulatorObject::Get##Prop() {                                   \
    Rec(Iface::Name, "Get" #Prop);                                        \
    return member;                                                        \
  }
// A further flag needs a line here as well as its two declarations and its field in the class.
ZR_MANIPULATOR_FLAG(IBaseManipulator, ActiveA, activeA_)
ZR_MANIPULATOR_FLAG(IBaseManipulator, ActiveB, activeB_)
ZR_MANIPULATOR_FLAG(IBaseManipulator, Visible, visible_)
ZR_MANIPULATOR_FLAG(IEditDoubleManipulator, ValueVisible, valueVisible_)
#undef ZR_MANIPULATOR_FLAG

void ManipulatorObject::SetId(int id) {
  Rec(Kind, "SetId", {JournalNumber(id)});
  id_ = id;
}

int ManipulatorObject::GetId() {
  Rec(Kind, "GetId");
  return id_;
}

IPlacement3DPtr ManipulatorObject::GetPlacement() {
  std::size_t e = Rec(Kind, "GetPlacement");
  if (Injected(e, Kind, "GetPlacement") != FailMode::Pass) return nullptr;
  return IPlacement3DPtr(placement_.Get());
}

void ManipulatorObject::Apply() {
  Rec(Kind, "Apply");
  ++applied_;
}

bool ManipulatorObject::SetPrimitiveEnabled(int primitive, bool on) {
  std::size_t e = Rec(IPlacement3DManipulator::Name, "SetPrimitiveEnabled", {JournalNumber(primitive), JournalBool(on)});
  // The primitive is used as an array index, so the range has to be checked first. The arrays have
  // 14 places, which the highest primitive number must not outgrow.
  if (primitive < zrMPAxisX || primitive > zrMPOriginal) {
    Result(e, "false (no such primitive)");
    return false;
  }
  enabled_[primitive] = on;
  return true;
}

bool ManipulatorObject::GetPrimitiveEnabled(int primitive) {
  Rec(IPlacement3DManipulator::Name, "GetPrimitiveEnabled", {JournalNumber(primitive)});
  // The range tests come first and stop the evaluation, so a number out of range answers false
  // without touching the array.
  return primitive >= zrMPAxisX && primitive <= zrMPOriginal && enabled_[primitive];
}

bool ManipulatorObject::SetPrimitiveSetting(int primitive, bool on) {
  std::size_t e = Rec(IPlacement3DManipulator::Name, "SetPrimitiveSetting", {JournalNumber(primitive), JournalBool(on)});
  if (primitive < zrMPAxisX || primitive > zrMPOriginal) {
    Result(e, "false (no such primitive)");
    return false;
  }
  setting_[primitive] = on;
  return true;
}

bool ManipulatorObject::GetPrimitiveSetting(int primitive) {
  Rec(IPlacement3DManipulator::Name, "GetPrimitiveSetting", {JournalNumber(primitive)});
  return primitive >= zrMPAxisX && primitive <= zrMPOriginal && setting_[primitive];
}

void ManipulatorObject::SetValue(double value) {
  Rec(IEditDoubleManipulator::Name, "SetValue", {JournalNumber(value)});
  value_ = value;
}

double ManipulatorObject::GetValue() {
  // The number may come from SetValue or from a scripted user edit; both write the same field, and
  // the later one wins.
  std::size_t e = Rec(IEditDoubleManipulator::Name, "GetValue");
  Result(e, JournalNumber(value_));
  return value_;
}

// ---------------------------------------- where processes and panels are made

IProcessParamPtr ApplicationObject::NewProcessParam() {
  std::size_t e = Rec(Kind, "NewProcessParam");
  if (Injected(e, Kind, "NewProcessParam") != FailMode::Pass) return nullptr;
  Ref<ProcessParamObject> p = Make<ProcessParamObject>(HostPtr());
  IProcessParamPtr r(p.Get());
  Result(e, JournalObject(r.Get()));
  return r;
}

IZelmarDocumentPtr ApplicationObject::StopProcess(int flag) {
  std::size_t e = Rec(Kind, "StopProcess", {JournalNumber(flag)});
  IZelmarDocumentPtr r(active_ ? static_cast<IZelmarDocument*>(active_) : nullptr);
  Result(e, JournalObject(r.Get()));
  return r;
}

IProcess3DPtr DocumentObject::NewProcess3D(int type) {
  std::size_t e = Rec(IZelmarDocument3D::Name, "NewProcess3D", {JournalNumber(type)});
  // A closed document is refused before Injected is asked. The same order is kept in the two
  // creating methods below.
  if (closed_ || Injected(e, IZelmarDocument3D::Name, "NewProcess3D") != FailMode::Pass) return nullptr;
  if (type != zrProcess3DPlacementAndEntity) {
    Result(e, "none (no such process)");
    return nullptr;
  }
  // The document stores no reference to the new process here, so the caller has to keep the
  // returned pointer for as long as it needs the process.
  Ref<ProcessObject> p = Make<ProcessObject>(HostPtr(), this, true, type);
  IProcess3DPtr r(static_cast<IProcess3D*>(p.Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

IProcess2DPtr DocumentObject::NewProcess2D(int type) {
  std::size_t e = Rec(IZelmarDocument2D::Name, "NewProcess2D", {JournalNumber(type)});
  if (closed_ || Injected(e, IZelmarDocument2D::Name, "NewProcess2D") != FailMode::Pass) return nullptr;
  // A 2D process knows two types where a 3D one accepts a single type; any other number gives null
  // and a note in the journal.
  if (type != zrProcess2DCursor && type != zrProcess2DPlacement) {
    Result(e, "none (no such process)");
    return nullptr;
  }
  Ref<ProcessObject> p = Make<ProcessObject>(HostPtr(), this, false, type);
  IProcess2DPtr r(static_cast<IProcess2D*>(p.Get()));
  Result(e, JournalObject(r.Get()));
  return r;
}

IDrawingGroupPtr DocumentObject::NewDrawingGroup(bool temporary) {
  std::size_t e = Rec(IZelmarDocument2D::Name, "NewDrawingGroup", {JournalBool(temporary)});
  if (closed_ || Injected(e, IZelmarDocument2D::Name, "NewDrawingGroup") != FailMode::Pass) return nullptr;
  Ref<DrawingGroupObject> g = Make<DrawingGroupObject>(HostPtr(), this, temporary);
  IDrawingGroupPtr r(g.Get());
  Result(e, JournalObject(r.Get()));
  return r;
}

}  // namespace zrapi::detail

namespace zrapi::detail {

// ------------------------------------------------- the placement process

IMateConstraints3DPtr ProcessObject::GetMateConstraints() {
  std::size_t e = Rec(IProcess3D::Name, "GetMateConstraints");
  // The test for an open document comes first because doc_ is passed on directly below.
  if (!OwnerDocument() || Injected(e, IProcess3D::Name, "GetMateConstraints") != FailMode::Pass) return nullptr;
  // Made on the first request and then kept, so later calls return the same object with the mates
  // already added to it.
  if (!mates_) mates_ = Make<MatesObject>(HostPtr(), doc_, true);
  return IMateConstraints3DPtr(mates_.Get());
}

void ProcessObject::SetTakenObjects(const std::vector<IModelObjectPtr>& objects) {
  // The list is built only for the journal: an object followed by a null one shows as the object's
  // name and "none" in one pair of brackets. The objects replace the earlier list as a whole.
  std::string list;
  for (const IModelObjectPtr& o : objects) {
    if (!list.empty()) list += ' ';
    list += o ? JournalObject(o.Get()) : "none";
  }
  Rec(IProcess3D::Name, "SetTakenObjects", {"[" + list + "]"});
  taken_ = objects;
}

std::vector<IModelObjectPtr> ProcessObject::GetTakenObjects() {
  Rec(IProcess3D::Name, "GetTakenObjects");
  return taken_;
}

void ProcessObject::UpdateProcess() {
  Rec(IProcess3D::Name, "UpdateProcess");
  ++updates_;
}

int ProcessObject::GetUpdateCount() { return updates_; }

IPlacement3DPtr ProcessObject::GetPhantomPlacement() {
  std::size_t e = Rec(IProcess3D::Name, "GetPhantomPlacement");
  if (Injected(e, IProcess3D::Name, "GetPhantomPlacement") != FailMode::Pass) return nullptr;
  // Each call builds a new placement object from the nine stored numbers. Those numbers change
  // only in SetPhantomPlacement, so a caller that edits the object has to hand it back there.
  Placement p;
  p.SetArray(phantomPlace_);
  Ref<PlacementObject> o = Make<PlacementObject>(HostPtr(), p);
  return IPlacement3DPtr(static_cast<IPlacement3D*>(o.Get()));
}

bool ProcessObject::SetPhantomPlacement(IPlacement3D* placement) {
  std::size_t e = Rec(IProcess3D::Name, "SetPhantomPlacement", {JournalObject(placement)});
  Placement p;
  // The placement is read through its interface, so objects of other classes work too,
  // MatrixPlacementObject with its 16 numbers among them if Placement accepts the array. A null or
  // refused placement leaves the old one.
  if (!placement || !p.SetArray(placement->GetArray())) {
    Result(e, "false");
    return false;
  }
  phantomPlace_ = p.Array();
  return true;
}

}  // namespace zrapi::detail
