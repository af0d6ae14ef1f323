// The command-line host program: arguments, and the run of one library.
#include "platform/host/HostProgram.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <fstream>

#include "platform/host/Library.h"
#include "platform/host/Road.h"
#include "platform/host/RoadJob.h"
#include "platform/zrapi/DocumentExport.h"
#include "platform/zrapi/SketchScript.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/WholeFile.h"
#include "platform/zrapi/zrapi.h"

namespace zrhost {

namespace {

// Accepts the whole string as one decimal integer: "12" passes, while "", " 12", "+12" and "12x"
// are refused. For "12x" the digits read so far are still stored in v, so a caller has to test the
// result before it uses the value.
bool ParseInt(const std::string& s, int& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

// Words are matched exactly and in lower case; any other text must be an integer, which is passed
// on as a raw answer code without a range check.
bool ParseAnswer(const std::string& s, int& v) {
  if (s == "yes") v = zrapi::zrAnswerYes;
  else if (s == "no") v = zrapi::zrAnswerNo;
  else if (s == "ok") v = zrapi::zrAnswerOk;
  else if (s == "cancel") v = zrapi::zrAnswerCancel;
  else return ParseInt(s, v);
  return true;
}

/// A selection target: "body:I", "face:I:J" or "edge:I:J" (I a body of the
/// active part, J a face or edge of it, both from 0).
struct Target {
  std::string kind;
  // The index -1 means "not given"; ParseTarget accepts only indices from 0, and item keeps -1 for
  // a body target.
  int body = -1, item = -1;
};

// For "face:2:5" the colons are at 4 and 6, so the kind is "face", body is 2 and item is 5.
// "body:1:2" is refused because a body takes no second index, and "face:2" because a face needs
// one. Only the syntax is judged here; whether the object exists is found out in SelectTarget.
bool ParseTarget(const std::string& s, Target& t) {
  std::size_t c1 = s.find(':');
  if (c1 == std::string::npos) return false;
  t.kind = s.substr(0, c1);
  std::size_t c2 = s.find(':', c1 + 1);
  if (t.kind == "body") return c2 == std::string::npos && ParseInt(s.substr(c1 + 1), t.body) && t.body >= 0;
  if (t.kind != "face" && t.kind != "edge") return false;
  return c2 != std::string::npos && ParseInt(s.substr(c1 + 1, c2 - c1 - 1), t.body) &&
         ParseInt(s.substr(c2 + 1), t.item) && t.body >= 0 && t.item >= 0;
}

// Writes the parts straight into the options as it goes, so a text that fails at its third part
// has already changed the first two. ParseArguments gives up on all options in that case.
bool ParseVersion(const std::string& s, zrapi::HostOptions& o) {
  int* parts[] = {&o.Major, &o.Minor, &o.Release, &o.Build};
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    // The first three parts end at a dot, the fourth at the end of the text. So "1.2.3" fails for
    // want of a third dot, and "1.2.3.4.5" fails because its last part, "4.5", is not an integer.
    std::size_t dot = i < 3 ? s.find('.', at) : s.size();
    if (dot == std::string::npos || !ParseInt(s.substr(at, dot - at), *parts[i])) return false;
    at = dot + 1;
  }
  return true;
}

std::wstring Wide(const std::filesystem::path& p) { return zrapi::PathToWide(p); }
std::filesystem::path PathOf(const std::wstring& w) { return zrapi::WideToPath(w); }

// Writes a whole output file; false, with a line naming the file and the
// system's reason, when it cannot be written (the old file then stays).
bool WriteOutput(const std::filesystem::path& file, std::string_view bytes, const char* what, std::ostream& out,
                 std::ostream& err) {
  std::string reason;
  if (!zrapi::WriteWholeFile(file, bytes, reason)) {
    // An empty `what` drops the space after it too, so the message reads well for files that are
    // named by their path alone.
    err << "zrhost: cannot write " << what << (*what ? " " : "") << file.string() << ": " << reason << "\n";
    return false;
  }
  out << "wrote " << what << (*what ? " " : "") << file.string() << "\n";
  return true;
}

// Writes the text (".txt") and CSV (".csv") forms of every open specification
// beside its file.
bool ExportSpecifications(zrapi::IApplication& app, std::ostream& out, std::ostream& err) {
  zrapi::IDocumentsPtr docs = app.GetDocuments();
  bool ok = true, any = false;
  for (int i = 0, n = docs ? docs->GetCount() : 0; i < n; ++i) {
    zrapi::IZelmarDocumentPtr d = docs->GetItem(i);
    if (!d || d->GetDocumentType() != zrapi::zrDocumentSpecification) continue;
    any = true;
    std::filesystem::path file = PathOf(d->GetPathName());
    if (file.empty()) {
      // A specification without a path has nowhere to put its files. It makes the action fail, but
      // the loop goes on so that the others are still exported. Documents are numbered from 1 in
      // messages.
      err << "zrhost: --export-spw: specification " << i + 1 << " has no file; save it with --save-as first\n";
      ok = false;
      continue;
    }
    for (const char* extension : {".txt", ".csv"}) {
      // Each form starts again from the document's own path, and the extension is replaced rather
      // than appended, so both files share the document's base name.
      std::filesystem::path target = file;
      target.replace_extension(extension);
      const std::string text = std::string(extension) == ".txt" ? zrapi::SpecificationText(d.Get())
                                                                : zrapi::SpecificationCsv(d.Get());
      // The write stands before `&& ok` on purpose: with the operands swapped, one failure would
      // short-circuit and skip all later files.
      ok = WriteOutput(target, text, "", out, err) && ok;
    }
  }
  if (!any) {
    err << "zrhost: --export-spw: no specification is open\n";
    return false;
  }
  return ok;
}

// Gives an empty string when the application has no error object, so callers can append the result
// without a check.
std::string ErrorText(zrapi::IApplication& app) {
  zrapi::IZelmarErrorPtr e = app.GetZelmarError();
  return e ? zrapi::ToUtf8(e->GetErrorText()) : std::string();
}

/// Prints the message boxes shown since the last call.
void PrintBoxes(zrapi::Host& host, std::size_t& shown, std::ostream& out) {
  // `shown` belongs to the caller and counts the boxes already dealt with. RunHost passes the same
  // counter to every call, so with 3 boxes shown and 5 recorded only the entries 3 and 4 are
  // printed and the counter becomes 5.
  auto boxes = host.User().Boxes();
  for (; shown < boxes.size(); ++shown) {
    const zrapi::MessageBoxRecord& b = boxes[shown];
    out << "message [" << b.Caption << "]: " << b.Text << " -> " << b.Answer << (b.Hidden ? " (hidden)" : "")
        << "\n";
  }
}

// Changes ASCII letters only and does not depend on the locale; the bytes of other UTF-8
// characters stay as they are.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

/// The sketch blocks of the scripts read since the last command, each with
/// its script's file: the next command's openings of the sketch editor.
struct PendingSketches {
  // The two vectors run in parallel: Files[k] names the script that Blocks[k] came from. They must
  // be filled and emptied together, since RunCommand indexes both with the same number for its
  // warnings.
  std::vector<std::string> Files;
  std::vector<zrapi::SketchBlock> Blocks;
};

/// What an action works with: its argument, the program's options, the
/// session, and the sketch blocks waiting for the next command.
struct ActionContext {
  // Apart from the streams and the session, this holds references to things owned by RunAction's
  // caller, so a context is good only for the one call it is made for.
  const Action& action;
  const Options& options;
  zrapi::Host& host;
  zrapi::IApplication& app;
  PendingSketches& sketches;
  std::ostream& out;
  std::ostream& err;
};

// Opens a document file and reports its outdated views.
bool OpenDocument(ActionContext& c) {
  // A relative name is resolved against the current folder first, so the host and both messages
  // use the same full path.
  std::filesystem::path p = std::filesystem::absolute(c.action.Argument);
  zrapi::IDocumentsPtr docs = c.app.GetDocuments();
  zrapi::IZelmarDocumentPtr doc = docs ? docs->Open(Wide(p), true, false) : nullptr;
  if (!doc) {
    c.err << "zrhost: cannot open " << p.string() << ": " << ErrorText(c.app) << "\n";
    return false;
  }
  // The outdated views are only reported here; bringing them up to date is left to the separate
  // --update-views action.
  c.out << "opened " << p.string() << "\n" << zrapi::OutdatedViewsReport(doc.Get());
  return true;
}

// Runs a library command with the sketch blocks read since the last one; the
// script's errors, a process the host had to end and an OK that made no
// feature fail it.
bool RunCommand(ActionContext& c) {
  int id = 0;
  // The result can be ignored because ParseArguments let through only integers from 0 up, which
  // also makes the casts to unsigned below keep the value.
  ParseInt(c.action.Argument, id);
  if (!c.host.HasCommandRunner()) {
    c.err << "zrhost: the library handed no command runner over; command " << id << " not run\n";
    return false;
  }
  // CommandRefusal gives the reason a command may not run, or an empty string when it may. The
  // check comes before the sketch blocks are taken, so a refused command does not use them up.
  if (std::string why = CommandRefusal(c.host, static_cast<unsigned>(id)); !why.empty()) {
    c.err << "zrhost: --run " << id << ": " << why << "\n";
    return false;
  }
  // The host's lists also hold what earlier commands left in them. These counts, taken before the
  // run, are what lets the code below judge only the entries this command added.
  std::size_t errors = c.host.User().ScriptErrors().size(), dropped = c.host.User().DroppedFeatures().size();
  int forced = c.host.User().ForcedEnds();
  // The sketch blocks read so far are this command's; whatever it leaves
  // of them is dropped with a warning (a script's leftover steps fail
  // nothing).
  const PendingSketches pending = std::move(c.sketches);
  // The move leaves the member vectors in a state the code does not rely on; assigning a fresh
  // object makes sure the next command starts with no blocks of this one.
  c.sketches = PendingSketches();
  const std::shared_ptr<zrapi::SketchBlocksRun> drawn = zrapi::QueueSketchBlocks(c.host, pending.Blocks);
  // Calls Finish on every way out of the function, the returns in the catch blocks included. It is
  // declared after `drawn` and `pending`, so it is destroyed first, while the run it refers to and
  // the blocks still exist.
  struct Finish {
    zrapi::SketchBlocksRun& run;
    ~Finish() { run.Finish(); }
  } finish{*drawn};
  // RunAction would catch these exceptions as well, but here the message can name the command id.
  try {
    c.host.RunCommand(static_cast<unsigned>(id), zrapi::zrRunCommandScript);
  } catch (const std::exception& e) {
    c.err << "zrhost: command " << id << " failed: " << e.what() << "\n";
    return false;
  } catch (...) {
    c.err << "zrhost: command " << id << " failed\n";
    return false;
  }
  // Unused gives positions in the queued list, which are also the positions in pending.Files and
  // pending.Blocks. These lines are warnings and do not enter into the result.
  for (std::size_t k : drawn->Unused())
    c.err << "zrhost: warning: " << pending.Files[k] << ", line " << pending.Blocks[k].Line << ": command " << id
          << " left the sketch block unused\n";
  std::vector<std::string> now = c.host.User().ScriptErrors();
  // Starts at the old count: with 2 errors before the command and 3 after it, only now[2] is
  // printed.
  for (std::size_t i = errors; i < now.size(); ++i) c.err << "zrhost: script: " << now[i] << "\n";
  if (c.host.User().ForcedEnds() > forced)
    c.err << "zrhost: command " << id << ": the script ran out and cancel did not end its process; the host ended it\n";
  const std::vector<zrapi::DroppedFeature> gone = c.host.User().DroppedFeatures();
  for (std::size_t i = dropped; i < gone.size(); ++i) c.err << "zrhost: command " << id << ": " << gone[i].ToString() << "\n";
  // The verdict comes last so that script errors, a forced end and dropped features are all
  // reported when they happen together. Any one of them fails the command even though it returned
  // without an exception.
  if (now.size() > errors || c.host.User().ForcedEnds() > forced || gone.size() > dropped) return false;
  c.out << "ran command " << id << "\n";
  return true;
}

// Reads a script: its steps for the processes' modal runs, its sketch blocks
// for the next command.
bool ReadScript(ActionContext& c) {
  // Binary mode hands the text over without newline translation, just as it stands in the file.
  std::ifstream in(c.action.Argument, std::ios::binary);
  if (!in.is_open()) {
    c.err << "zrhost: cannot read the script " << c.action.Argument << "\n";
    return false;
  }
  // The extra parentheses around the first iterator keep the line from being parsed as the
  // declaration of a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  std::vector<zrapi::SketchBlock> blocks;
  // TakeSketchBlocks has to see the text first, and ParseScript gets it only if that succeeded.
  // The blocks stay in a local vector until both are done, so a script that fails adds nothing to
  // the pending ones.
  if (!zrapi::TakeSketchBlocks(text, blocks, error) || !c.host.User().ParseScript(text, error)) {
    c.err << "zrhost: " << c.action.Argument << ", " << error << "\n";
    return false;
  }
  c.out << "script " << c.action.Argument << ": " << c.host.User().StepsLeft() << " steps to run";
  if (!blocks.empty()) c.out << ", " << blocks.size() << " sketch block" << (blocks.size() > 1 ? "s" : "");
  c.out << "\n";
  // Blocks are appended, not replaced: two --script actions before one --run give that command the
  // blocks of both, in the order of the command line.
  for (zrapi::SketchBlock& b : blocks) {
    c.sketches.Files.push_back(c.action.Argument);
    c.sketches.Blocks.push_back(std::move(b));
  }
  return true;
}

// Writes the active document's view as a picture (painted first when a
// view is asked for).
bool WritePicture(ActionContext& c) {
  zrapi::IZelmarDocumentPtr active = c.app.GetActiveDocument();
  if (!active) {
    c.err << "zrhost: --picture: no document is open\n";
    return false;
  }
  zrapi::IDocumentFramePtr frame = zrapi::FrameOf(active.Get());
  std::string why;
  const Options& o = c.options;
  // Without --view both the camera and the painting are skipped, and the picture is whatever the
  // frame was last painted with. With it, the camera must be fitted to the requested size before
  // PaintFrame runs.
  if (!o.PictureView.empty() && !zrapi::FitFrameCamera(frame.Get(), o.PictureView, o.PictureWidth, o.PictureHeight))
    why = "no active document with bodies to show";
  // A `why` that is already filled means the camera could not be fitted; the short circuit then
  // leaves PaintFrame uncalled and keeps that reason for the message.
  if (!o.PictureView.empty() && (!why.empty() || !zrapi::PaintFrame(frame.Get(), &why))) {
    c.err << "zrhost: cannot paint the " << o.PictureView << " view of the active document: " << why << "\n";
    return false;
  }
  zrapi::FrameImage picture = zrapi::FramePicture(frame.Get());
  // A width of 0 marks a frame that has no painted picture; this is the case met when --picture is
  // used without --view before anything was painted.
  if (picture.Width == 0) {
    c.err << "zrhost: no picture to write to " << c.action.Argument << ": the active document's view was not painted\n";
    return false;
  }
  return WriteOutput(c.action.Argument, picture.Ppm(), "the picture", c.out, c.err);
}

// Rebuilds the active 3D document or sets its rollback point; a failure
// names the host's error and those of the features that failed.
bool RebuildOrRollBack(ActionContext& c) {
  // The conversion yields null both when no document is open and when the active one is not a 3D
  // document, so one test below covers the two cases.
  zrapi::IZelmarDocument3DPtr d3(c.app.GetActiveDocument());
  // Only --rollback has an argument to read, and ParseArguments has checked it already. The value
  // -1 stands for no rollback point.
  int n = -1;
  if (c.action.What == Action::Rollback) ParseInt(c.action.Argument, n);
  if (!d3) {
    c.err << "zrhost: no active 3D document to " << (c.action.What == Action::Rebuild ? "rebuild" : "roll back")
          << "\n";
    return false;
  }
  const bool ok = c.action.What == Action::Rebuild ? d3->RebuildDocument(true)
                                                   : c.host.SetRollbackPoint(d3->GetTopPart().Get(), n);
  if (!ok) {
    // The host's own error and those of the features that failed.
    std::string why = ErrorText(c.app);
    // Collects the errors of all features into one line, separated by "; ". A host error "E" and a
    // feature "Hole" with the error "no face" give: E; "Hole": no face.
    for (const zrapi::DocumentFeature& f : zrapi::DocumentFeatures(d3.Get()))
      for (const std::string& e : f.Errors) {
        if (!why.empty()) why += "; ";
        why.append("\"").append(f.Name).append("\": ").append(e);
      }
    zrapi::IZelmarDocumentPtr active = c.app.GetActiveDocument();
    // A document that was never saved has no path, so the message falls back on a general name
    // instead of showing an empty one.
    const std::string file = active ? PathOf(active->GetPathName()).filename().string() : std::string();
    const std::string name = file.empty() ? "the active 3D document" : file;
    c.err << "zrhost: the " << (c.action.What == Action::Rebuild ? "rebuild" : "rollback") << " of " << name
          << " failed" << (why.empty() ? "" : ": " + why) << "\n";
    return false;
  }
  c.out << (c.action.What == Action::Rebuild ? "rebuilt\n" : "rollback point " + c.action.Argument + "\n");
  return true;
}

// Queues the answer to the next message box.
bool QueueAnswer(ActionContext& c) {
  int v = 0;
  // Already validated by ParseArguments, so the result needs no check. As actions run in order, an
  // --answer has to stand before the --run whose message box it is meant for.
  ParseAnswer(c.action.Argument, v);
  c.host.User().QueueAnswer(v);
  return true;
}

// Saves every changed document that has a file.
bool SaveChanged(ActionContext& c) {
  zrapi::IDocumentsPtr docs = c.app.GetDocuments();
  const int n = docs ? docs->GetCount() : 0;
  // Having no document open and having none changed, tested at the end, both fail the action, but
  // with different messages, so the user learns which one it was.
  if (n == 0) {
    c.err << "zrhost: --save: no document is open\n";
    return false;
  }
  bool ok = true, any = false;
  for (int i = 0; i < n; ++i) {
    zrapi::IZelmarDocumentPtr d = docs->GetItem(i);
    // An unchanged document is passed over without a message; it does not count as a failure
    // unless no document at all was changed.
    if (!d || !d->GetModified()) continue;
    any = true;
    std::string path = PathOf(d->GetPathName()).string();
    if (path.empty()) {
      c.err << "zrhost: --save: document " << i + 1 << " has no document file yet (a part read from a model file "
            << "has none); save it with --save-as FILE\n";
      // The failure is remembered and the loop goes on, so one document that cannot be saved does
      // not keep the others from being saved.
      ok = false;
      continue;
    }
    if (!d->Save()) {
      c.err << "zrhost: cannot save " << path << ": " << ErrorText(c.app) << "\n";
      ok = false;
    } else {
      c.out << "saved " << path << "\n";
    }
  }
  if (!any) {
    c.err << "zrhost: --save: no open document was changed\n";
    return false;
  }
  return ok;
}

// Updates the outdated associative views of every open document.
bool UpdateViews(ActionContext& c) {
  zrapi::IDocumentsPtr docs = c.app.GetDocuments();
  bool ok = true;
  for (int i = 0, n = docs ? docs->GetCount() : 0; i < n; ++i)
    c.out << zrapi::UpdateOutdatedViews(docs->GetItem(i).Get(), ok);
  return ok;
}

// The picture of every open drawing and fragment that has a file, beside
// the file: "plate.cdw" gives "plate.cdw.svg" (and with --png
// "plate.cdw.png", 200 dpi).
bool WriteDrawingPictures(ActionContext& c) {
  const std::string extension = c.action.What == Action::Png ? ".png" : ".svg";
  zrapi::IDocumentsPtr docs = c.app.GetDocuments();
  bool ok = true, any = false;
  for (int i = 0, n = docs ? docs->GetCount() : 0; i < n; ++i) {
    zrapi::IZelmarDocumentPtr d = docs->GetItem(i);
    // The document is converted in two steps, to a 2D document and then to a drawing. Any other
    // kind ends as null and is skipped, without counting as a drawing that was found.
    if (!d || !zrapi::IDrawingDocumentPtr(zrapi::IZelmarDocument2DPtr(d))) continue;
    any = true;
    std::filesystem::path path = PathOf(d->GetPathName());
    if (path.empty()) {
      c.err << "zrhost: " << (c.action.What == Action::Png ? "--png" : "--svg") << ": drawing " << i + 1
            << " has no file; save it with --save-as first\n";
      ok = false;
      continue;
    }
    std::vector<std::wstring> cut;
    // DrawingSvg puts the title block texts that had to be shortened into `cut`; `why` is declared
    // here too, and only the PNG step fills it.
    std::string content = zrapi::DrawingSvg(d.Get(), -1, &cut), why;
    // The PNG is made from the SVG text, so both pictures come from the same drawing code. Empty
    // content after this point means that the conversion or the drawing itself gave nothing.
    if (c.action.What == Action::Png) content = zrapi::SvgToPng(content, 200, why);
    // The extension is appended, not replaced, so two documents that differ only in their own
    // extension get separate pictures.
    path += extension;
    if (content.empty()) {
      c.err << "zrhost: cannot write " << path.string() << (why.empty() ? "" : ": " + why) << "\n";
      ok = false;
      continue;
    }
    ok = WriteOutput(path, content, "", c.out, c.err) && ok;
    // A shortened text is a warning and leaves the result as it was; it goes to the normal output
    // next to the line about the file.
    for (const std::wstring& text : cut) c.out << CutTextWarning(path.filename().string(), text);
  }
  if (!any) {
    c.err << "zrhost: " << (c.action.What == Action::Png ? "--png" : "--svg") << ": no drawing is open\n";
    return false;
  }
  return ok;
}

// Selects a body, face or edge of the active part.
bool SelectTarget(ActionContext& c) {
  Target t;
  // The syntax was checked when the arguments were parsed, so the indices are 0 or more here and
  // only their upper ends remain to be tested.
  ParseTarget(c.action.Argument, t);
  zrapi::IZelmarDocument3DPtr doc(c.app.GetActiveDocument());
  zrapi::IPartPtr part = doc ? doc->GetTopPart() : nullptr;
  // Each step of this chain passes null on: no active document, or one that is not 3D, ends in an
  // empty body list and so in the one error message below.
  zrapi::IFeaturePtr feature(part);
  std::vector<zrapi::IBodyPtr> bodies = feature ? feature->GetBodies() : std::vector<zrapi::IBodyPtr>{};
  zrapi::IZelmarAPIObjectPtr target;
  if (t.body < static_cast<int>(bodies.size())) {
    const zrapi::IBodyPtr& body = bodies[t.body];
    if (t.kind == "body") {
      target = body;
    } else if (t.kind == "face") {
      auto faces = body->GetFaces();
      // An index past the end leaves `target` null. For a body with 6 faces "face:0:5" is the last
      // valid choice, and "face:0:6" reaches the error.
      if (t.item < static_cast<int>(faces.size())) target = faces[t.item];
    } else {
      auto edges = body->GetEdges();
      if (t.item < static_cast<int>(edges.size())) target = edges[t.item];
    }
  }
  // The order of the test matters: `target` can be set only if `doc` was found, so `doc` is used
  // only when it is not null.
  if (!target || !doc->GetSelectionManager()->Select({target})) {
    c.err << "zrhost: cannot select " << c.action.Argument << ": no such object in the active part\n";
    return false;
  }
  c.out << "selected " << c.action.Argument << "\n";
  return true;
}

// Saves the active document under a new name; another file is replaced
// only with --force.
bool SaveActiveAs(ActionContext& c) {
  std::filesystem::path p = std::filesystem::absolute(c.action.Argument);
  zrapi::IZelmarDocumentPtr d = c.app.GetActiveDocument();
  if (!d) {
    c.err << "zrhost: --save-as: no document is open to save as " << p.string() << "\n";
    return false;
  }
  const std::string kind = zrapi::ToUtf8(zrapi::DocumentExtension(d->GetDocumentType()));
  // The comparison includes the dot and ignores the case of the given name, so "PLATE.CDW" matches
  // ".cdw". A document type with no extension of its own skips the check.
  if (!kind.empty() && Lower(p.extension().string()) != kind) {
    c.err << "zrhost: --save-as: " << p.string() << ": the active document is saved as a " << kind << " file\n";
    return false;
  }
  std::error_code ec;
  const std::filesystem::path own = PathOf(d->GetPathName());
  // `equivalent` compares the files on disk and not the spelling of the paths, so a document may
  // be saved over its own file through a link or another path. A document without a file owns
  // none, so any existing target needs --force. The error code versions keep a failed lookup from
  // throwing.
  if (std::filesystem::exists(p, ec) && !c.options.Force &&
      (own.empty() || !std::filesystem::equivalent(p, own, ec))) {
    c.err << "zrhost: --save-as: " << p.string()
          << " exists and is not this document's file; add --force to replace it\n";
    return false;
  }
  if (!d->SaveAs(Wide(p))) {
    c.err << "zrhost: cannot save " << p.string() << ": " << ErrorText(c.app) << "\n";
    return false;
  }
  c.out << "saved " << p.string() << "\n";
  return true;
}

// Gives ExportSpecifications the signature that the action table asks for.
bool ExportSpecificationFiles(ActionContext& c) { return ExportSpecifications(c.app, c.out, c.err); }

/// An action of the command line: its option, whether its argument is a file
/// name, and the function that does it. In the order of `Action::Kind`.
struct ActionEntry {
  // Name is used for the messages of RunAction, and TakesFile makes it refuse an empty argument
  // before Do is called. The option names are matched separately in ParseArguments, so a new
  // action needs an entry in both places.
  Action::Kind What;
  const char* Name;
  bool TakesFile;
  bool (*Do)(ActionContext&);
};

constexpr ActionEntry kActions[] = {
    {Action::Open, "--open", true, OpenDocument},
    {Action::Run, "--run", false, RunCommand},
    {Action::Answer, "--answer", false, QueueAnswer},
    {Action::Save, "--save", false, SaveChanged},
    {Action::SaveAs, "--save-as", true, SaveActiveAs},
    {Action::Select, "--select", false, SelectTarget},
    {Action::Script, "--script", true, ReadScript},
    {Action::Picture, "--picture", true, WritePicture},
    {Action::Rebuild, "--rebuild", false, RebuildOrRollBack},
    {Action::Rollback, "--rollback", false, RebuildOrRollBack},
    {Action::Svg, "--svg", false, WriteDrawingPictures},
    {Action::ExportSpecifications, "--export-spw", false, ExportSpecificationFiles},
    {Action::Png, "--png", false, WriteDrawingPictures},
    {Action::UpdateViews, "--update-views", false, UpdateViews},
};

// Compares the position of each row with the value of its kind at compile time, so a swapped row,
// or one left out before the last, stops the build. A kind beyond the last row is caught at run
// time by EntryOf.
constexpr bool InKindOrder() {
  for (std::size_t i = 0; i < std::size(kActions); ++i)
    if (kActions[i].What != static_cast<Action::Kind>(i)) return false;
  return true;
}
static_assert(InKindOrder(), "kActions lists every action in the order of Action::Kind");

// Gives null for a kind outside the table, which RunAction turns into a failed action.
const ActionEntry* EntryOf(Action::Kind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < std::size(kActions) ? &kActions[i] : nullptr;
}

// Does one action; whatever it throws is that action's failure, reported in
// one line naming the action and its argument.
bool RunAction(const Action& a, const Options& options, zrapi::Host& host, PendingSketches& sketches,
               std::ostream& out, std::ostream& err) {
  const ActionEntry* entry = EntryOf(a.What);
  if (!entry) return false;
  if (entry->TakesFile && a.Argument.empty()) {
    err << "zrhost: " << entry->Name << ": the file name is empty\n";
    return false;
  }
  // The context is built inside the try block, so an exception from host.App() is reported like
  // one from the action itself.
  try {
    ActionContext context{a, options, host, host.App(), sketches, out, err};
    return entry->Do(context);
  } catch (const std::exception& e) {
    err << "zrhost: " << entry->Name << (a.Argument.empty() ? "" : " \"" + a.Argument + "\"")
        << " failed: " << e.what() << "\n";
  } catch (...) {
    err << "zrhost: " << entry->Name << (a.Argument.empty() ? "" : " \"" + a.Argument + "\"")
        << " failed\n";
  }
  return false;
}

// Runs a step of the closing; what it throws is reported, and the closing
// goes on.
template <class F>
bool Guarded(const std::string& what, std::ostream& err, F&& f) {
  // True means only that f came back without an exception; whatever f itself answered is not
  // looked at. Callers that need f's result let the lambda store it in a local variable.
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    err << "zrhost: " << what << " failed: " << e.what() << "\n";
  } catch (...) {
    err << "zrhost: " << what << " failed\n";
  }
  return false;
}

}  // namespace

std::string CutTextWarning(const std::string& picture, const std::wstring& text) {
  // Cuts by wide characters before the conversion to UTF-8, so no UTF-8 sequence is split
  // afterwards. A text of 52 characters shows its first 40 and an ellipsis, followed by the full
  // count of 52; one of exactly 40 is shown whole.
  std::string shown = zrapi::ToUtf8(text.substr(0, 40)) + (text.size() > 40 ? "\u2026" : "");
  // Line breaks become spaces so that the warning stays on one line. Working on bytes is fine
  // here, as these two values do not occur inside a multi-byte UTF-8 character.
  for (char& ch : shown)
    if (ch == '\n' || ch == '\r') ch = ' ';
  return "warning: " + picture + ": the title block's text \"" + shown + "\" (" + std::to_string(text.size()) +
         " characters) does not fit its cell in letters of 2.5 mm and is cut short\n";
}

// The defaults and limits named in this text are written out by hand, so a change to Options,
// ParseArguments or the exit codes has to be repeated here.
std::string Usage() {
  return "usage: zrhost [options] LIBRARY\n"
         "Loads the application LIBRARY into a headless host, calls its entry function,\n"
         "does the actions in the order given, calls its exit function and unloads it.\n"
         "actions:\n"
         "  --open FILE        open a document (.m3d .a3d .cdw ...) or a part from STEP (.step .stp),\n"
         "                     IGES (.iges .igs) or BREP (.brep .brp)\n"
         "  --run ID           run the library's command ID\n"
         "  --answer A         answer the next message box: yes, no, ok, cancel or a code\n"
         "  --select WHAT      preselect in the active part: body:I, face:I:J or edge:I:J\n"
         "                     (body I of the part, its face or edge J; from 0)\n"
         "  --script FILE      steps of the user in the processes of the commands run later\n"
         "                     (one step a line, sketch { } blocks for the sketch editor;\n"
         "                     see platform/host/README.md)\n"
         "  --picture FILE     write the last painted view of the active document (PPM); with\n"
         "                     --view, paint the model's bodies in that view first\n"
         "  --save             save every changed document that has a file\n"
         "  --svg              write the picture of every open drawing beside its file (FILE.svg)\n"
         "  --png              the same as PNG through rsvg-convert (FILE.png)\n"
         "  --update-views     project anew the views of open drawings whose model changed\n"
         "  --rebuild          rebuild the active 3D document\n"
         "  --rollback N       put the rollback point of the active part after its first N\n"
         "                     features (-1: none) and rebuild it\n"
         "  --save-as FILE     save the active document as FILE (of its kind's extension; an\n"
         "                     existing file of another document only with --force)\n"
         "  --export-spw       write every open specification beside its file as text (.txt)\n"
         "                     and as CSV (.csv, UTF-8, \";\" between fields)\n"
         "  --road FILE        run the road FILE (see platform/host/README.md) on the part of\n"
         "                     --part in a staging folder beside --out, write the documents,\n"
         "                     the die assembly STEP, each body's STEP, the drawings' SVG, the\n"
         "                     specifications' text and CSV, summary.json, summary.txt and\n"
         "                     journal.txt, and only when all of it succeeded replace --out\n"
         "  --part FILE        the part (STEP) a road runs on\n"
         "  --out DIR          the output folder of a road: new, empty or an earlier road's (a\n"
         "                     file, a link or a folder holding other files is refused); left\n"
         "                     as it was when the road fails or is stopped\n"
         "options:\n"
         "  --force            let --save-as replace another document's file\n"
         "  --journal FILE     write the journal of host calls to FILE\n"
         "  --projects DIR     the project folder, which must exist (default: a temporary folder)\n"
         "  --temp DIR         the folder of temporary files, which must exist\n"
         "  --state DIR        the folder of the user's settings\n"
         "  --version A.B.C.D  the host version to report (default 25.0.0.0)\n"
         "  --view V           the view --picture paints: front, top, left or iso\n"
         "  --size WxH         the size of that picture in pixels (default 800x600)\n"
         "  --help             this text\n"
         "exit codes: 0 done, 1 an action failed, 2 bad arguments, 3 no library or no entry\n"
         "function, 4 the entry function failed\n";
}

// Stops at the first bad argument with a reason in `error`. Values are checked here while actions
// keep them as text, and the functions that do the actions parse them again without testing the
// result; loosening a check here therefore affects them too. Actions keep the order of the command
// line.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves the loop past it. A leading dash
    // must be allowed, or "--rollback -1" could not be given.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after --help, so a bad argument behind it is still an error; only the need
      // for a library is lifted at the end.
      o.Help = true;
    } else if (a == "--open" || a == "--save-as" || a == "--script" || a == "--picture") {
      if (!value(v)) return std::nullopt;
      Action::Kind k = a == "--open" ? Action::Open : a == "--save-as" ? Action::SaveAs : a == "--script" ? Action::Script : Action::Picture;
      o.Actions.push_back({k, v});
    } else if (a == "--run") {
      int id;
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, id) || id < 0) {
        error = "--run: \"" + v + "\" is not a command id";
        return std::nullopt;
      }
      o.Actions.push_back({Action::Run, v});
    } else if (a == "--answer") {
      int code;
      if (!value(v)) return std::nullopt;
      if (!ParseAnswer(v, code)) {
        error = "--answer: \"" + v + "\" is not yes, no, ok, cancel or a code";
        return std::nullopt;
      }
      o.Actions.push_back({Action::Answer, v});
    } else if (a == "--select") {
      Target t;
      if (!value(v)) return std::nullopt;
      if (!ParseTarget(v, t)) {
        error = "--select: \"" + v + "\" is not body:I, face:I:J or edge:I:J";
        return std::nullopt;
      }
      o.Actions.push_back({Action::Select, v});
    } else if (a == "--save") {
      o.Actions.push_back({Action::Save, {}});
    } else if (a == "--svg" || a == "--png" || a == "--update-views") {
      o.Actions.push_back({a == "--svg" ? Action::Svg : a == "--png" ? Action::Png : Action::UpdateViews, {}});
    } else if (a == "--view" || a == "--size") {
      if (!value(v)) return std::nullopt;
      const std::size_t x = v.find('x');
      // The conditional picks one of two tests: a fixed list of names for --view, a parsed size
      // for --size. "800x600" splits at position 3 into 800 and 600, and both sides must lie from
      // 16 to 8192. ParseInt writes directly into the options, which are thrown away if the test
      // fails.
      if (a == "--view" ? v != "front" && v != "top" && v != "left" && v != "iso"
                        : x == std::string::npos || !ParseInt(v.substr(0, x), o.PictureWidth) ||
                              !ParseInt(v.substr(x + 1), o.PictureHeight) || std::min(o.PictureWidth, o.PictureHeight) < 16 ||
                              std::max(o.PictureWidth, o.PictureHeight) > 8192) {
        error = a + ": \"" + v + "\" is not " + (a == "--view" ? "front, top, left or iso" : "WxH (16 to 8192 pixels)");
        return std::nullopt;
      }
      if (a == "--view") o.PictureView = v;
    } else if (a == "--export-spw") {
      o.Actions.push_back({Action::ExportSpecifications, {}});
    } else if (a == "--rebuild") {
      o.Actions.push_back({Action::Rebuild, {}});
    } else if (a == "--rollback") {
      int n;
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, n) || n < -1) {
        error = "--rollback: \"" + v + "\" is not a feature count or -1";
        return std::nullopt;
      }
      o.Actions.push_back({Action::Rollback, v});
    } else if (a == "--road" || a == "--part" || a == "--out") {
      // The reference chooses the field, so the three options share the same checks; if one is
      // repeated, the last value counts.
      std::string& into = a == "--road" ? o.Road : a == "--part" ? o.Part : o.Out;
      if (!value(into)) return std::nullopt;
      if (into.empty()) {
        error = a + ": the name is empty";
        return std::nullopt;
      }
    } else if (a == "--force") {
      o.Force = true;
    } else if (a == "--journal") {
      if (!value(o.JournalFile)) return std::nullopt;
      if (o.JournalFile.empty()) {
        error = "--journal: the file name is empty";
        return std::nullopt;
      }
    } else if (a == "--projects" || a == "--temp" || a == "--state") {
      if (!value(v)) return std::nullopt;
      std::error_code ec;
      if (v.empty()) {
        error = a + ": the folder name is empty";
        return std::nullopt;
      }
      // A state folder may be missing at this point, whereas the project and temporary folders
      // must exist. The error code keeps a failed lookup from throwing and makes it count as "not
      // a folder".
      if (a != "--state" && !std::filesystem::is_directory(v, ec)) {
        error = a + ": \"" + v + "\" is not a folder";
        return std::nullopt;
      }
      std::filesystem::path& dir = a == "--projects" ? o.Host.ProjectsDir
                                   : a == "--temp"   ? o.Host.TemporaryDir
                                                     : o.Host.UserStateDir;
      // Made absolute at once, so a later change of the current folder does not move it.
      dir = std::filesystem::absolute(v);
    } else if (a == "--version") {
      if (!value(v)) return std::nullopt;
      if (!ParseVersion(v, o.Host)) {
        error = "--version: \"" + v + "\" is not four numbers A.B.C.D";
        return std::nullopt;
      }
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + a;
      return std::nullopt;
    } else if (o.Library.empty()) {
      o.Library = a;
    } else {
      error = "one library only: \"" + a + "\" follows \"" + o.Library + "\"";
      return std::nullopt;
    }
  }
  if (o.Library.empty() && !o.Help) {
    error = "no library given";
    return std::nullopt;
  }
  // One of the three options is enough to ask for a road, and then the other two must be there as
  // well.
  if (!o.Road.empty() || !o.Part.empty() || !o.Out.empty()) {
    if (o.Road.empty() || o.Part.empty() || o.Out.empty()) {
      error = "--road, --part and --out go together";
      return std::nullopt;
    }
    if (!o.Actions.empty() || !o.Host.ProjectsDir.empty()) {
      error = "--road takes no other actions and no --projects (its staging folder is the project folder)";
      return std::nullopt;
    }
  }
  return o;
}

int RunHost(const Options& options, zrapi::Host& host, LoadedLibrary& lib, std::ostream& out, std::ostream& err) {
  std::string error;
  // A library that does not load ends the run before the host is touched, so none of the closing
  // steps below is needed for it.
  if (!lib.Load(options.Library, error)) {
    err << "zrhost: " << error << "\n";
    return exitNoLibrary;
  }
  if (!lib.Exit()) err << "zrhost: warning: the library exports no exit function " << zrapi::UnloadLibraryEntryName << "\n";

  bool entered = false;
  try {
    // The library is registered with the host before its entry function runs, so the host already
    // knows it while the entry makes its calls.
    host.AddLibrary(Wide(lib.Path()), L"", Wide(lib.Path().stem()));
    entered = lib.Entry()(host.App(), *host.LibraryActions().Get());
    if (!entered) err << "zrhost: the entry function of " << lib.Path().string() << " answered false\n";
    // The library's operation types, right after the entry.
    if (entered && !lib.Registrator())
      err << "zrhost: warning: the library exports no registrator " << zrapi::RegistratorEntryName
          << "; its operation types are not registered\n";
    // Registration stays inside the try block: if the registrator throws, the entry counts as
    // failed and no action runs. A registrator that returns null is passed over.
    if (entered && lib.Registrator())
      if (const zrapi::IRegistrator* reg = lib.Registrator()()) reg->RegPlugin(host.OperationRegistry());
  } catch (const std::exception& e) {
    err << "zrhost: the entry function of " << lib.Path().string() << " failed: " << e.what() << "\n";
    entered = false;
  } catch (...) {
    err << "zrhost: the entry function of " << lib.Path().string() << " failed\n";
    entered = false;
  }
  int code = entered ? exitOk : exitEntryFailed;
  // The notices a library shows as it is entered (its title, when the host
  // registered it without an icon font) stay in the journal; those of a
  // failed entry explain it and are shown.
  std::size_t shown = 0;
  if (entered) {
    // Moves the counter past the boxes of a successful entry, so they are not printed. After a
    // failed entry it stays 0, and the call after the closing of the documents prints them all.
    Guarded("showing the messages", err, [&] { shown = host.User().Boxes().size(); });
    out << "loaded " << lib.Path().string() << "\n";
    if (!options.Road.empty() && !RunRoadJob(options, host, out, err, &shown)) code = exitActionFailed;
    Guarded("showing the messages", err, [&] { PrintBoxes(host, shown, out); });
    // Lives across the whole loop, because a --script action fills it and a later --run action
    // empties it.
    PendingSketches sketches;
    for (const Action& a : options.Actions) {
      bool ok = RunAction(a, options, host, sketches, out, err);
      Guarded("showing the messages", err, [&] { PrintBoxes(host, shown, out); });
      // The first failure stops the remaining actions, since they may build on the one that
      // failed. The closing below still takes place.
      if (!ok) {
        code = exitActionFailed;
        break;
      }
    }
  }

  // Documents go first, then the library: nothing of the library may be
  // called once it is unloaded, the callables it handed over included.
  Guarded("closing the documents", err, [&] { host.CloseAllDocuments(); });
  Guarded("showing the messages", err, [&] { PrintBoxes(host, shown, out); });
  // So do those of its exit function: the user's run is over.
  if (lib.Exit()) Guarded("the exit function of " + lib.Path().string(), err, [&] { lib.Exit()(); });
  // Has to come before the library is closed, which the other RunHost does after this function has
  // returned.
  Guarded("forgetting the library", err, [&] { host.ForgetLibraryActions(); });

  if (!options.Road.empty() && !options.Staging.empty()) {
    // The outputs take the place of the output folder only now, the
    // journal among them; a failed road leaves it as it was.
    std::string journal;
    // The journal is fetched only if everything went well so far, and failing to fetch it makes
    // the road fail too.
    const bool ok = code == exitOk && Guarded("the journal", err, [&] { journal = host.GetJournal().ToText(); });
    // FinishRoad is called for a failed road as well, with `ok` false. Its own failure changes the
    // exit code only if that was still exitOk, so an earlier and more telling code is kept.
    if (!FinishRoad(options, ok, journal, out, err) && code == exitOk) code = exitActionFailed;
  }
  // A --journal path for which InsideOutput answers true is not written here. Any other is written
  // after failed runs too, and taking the text this late lets it cover the closing steps.
  if (!options.JournalFile.empty() && !InsideOutput(options, options.JournalFile)) {
    std::string journal;
    if (!Guarded("the journal", err, [&] { journal = host.GetJournal().ToText(); }) ||
        !WriteOutput(options.JournalFile, journal, "the journal", out, err))
      if (code == exitOk) code = exitActionFailed;
  }
  return code;
}

// Owns the library for the run. The order is what matters: the inner call has closed the documents
// and made the host forget the library's actions by the time Close is reached, so nothing should
// call into it any more.
int RunHost(const Options& options, zrapi::Host& host, std::ostream& out, std::ostream& err) {
  LoadedLibrary lib;
  const int code = RunHost(options, host, lib, out, err);
  lib.Close();
  return code;
}

}  // namespace zrhost
