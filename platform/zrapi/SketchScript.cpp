// The sketch editor's steps given as script text, turned into the user's
// actions of the host's nested loop.
#include "platform/zrapi/SketchScript.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/zrapi/Documents.h"
#include "platform/zrapi/Drawing2D.h"
#include "platform/zrapi/Host.h"

namespace zrapi {

namespace {

// Checks a whole script first, turning each step into a closure, and hands the closures to the
// host's user queue once all lines are valid. The host's loop runs them later, so a closure looks
// up the open sketch at that moment instead of keeping a view from parsing time. Malformed text is
// therefore reported to the caller, while a drawing step that fails in the editor shows up as the
// result of its journal entry.
constexpr const char* Kind = "SketchEditor";

/// The drawing container of the active view of the sketch open in the
/// editor; none when the editor is closed.
IDrawingContainerPtr EditorView(Host& h) {
  IDrawingDocumentPtr d(h.SketchEditorDocument());
  IViewsAndLayersManagerPtr m = d ? d->GetViewsAndLayersManager() : nullptr;
  IViewsPtr views = m ? m->GetViews() : nullptr;
  return IDrawingContainerPtr(views ? views->GetActiveView() : nullptr);
}

/// A finite number, the whole word.
bool Number(const std::string& w, double& v) {
  const char* end = w.data() + w.size();
  // Parsing must end at the last character, so "1.5mm" is refused; from_chars also reads "inf" and
  // "nan", which the finite test turns away.
  auto r = std::from_chars(w.data(), end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

/// A point index, the whole word.
bool Index(const std::string& w, int& v) {
  const char* end = w.data() + w.size();
  // "2.0" stops at the dot and is refused, as is a number too large for int; "-1" parses but fails
  // the sign test.
  auto r = std::from_chars(w.data(), end, v);
  return r.ec == std::errc() && r.ptr == end && v >= 0;
}

/// Journals the step and answers the editor's view, or notes that no
/// sketch is open.
IDrawingContainerPtr Begin(Host& h, const char* member, const std::vector<double>& values, std::size_t& entry) {
  std::vector<std::string> text;
  for (double v : values) text.push_back(JournalNumber(v));
  // Recorded before the editor is looked up, so a step taken with no sketch open still leaves an
  // entry, marked "not open".
  entry = h.GetJournal().Record(0, Kind, member, std::move(text));
  IDrawingContainerPtr c = EditorView(h);
  if (!c) h.GetJournal().SetResult(entry, "not open");
  return c;
}

void AddPoint(Host& h, double x, double y) {
  std::size_t e = 0;
  IDrawingContainerPtr c = Begin(h, "Point", {x, y}, e);
  if (!c) return;
  IPointPtr p = c->GetPoints()->Add();
  p->SetX(x);
  p->SetY(y);
  h.GetJournal().SetResult(e, p->Update() ? "true" : "false");
}

void AddLine(Host& h, double x1, double y1, double x2, double y2) {
  std::size_t e = 0;
  IDrawingContainerPtr c = Begin(h, "Line", {x1, y1, x2, y2}, e);
  if (!c) return;
  ILineSegmentPtr l = c->GetLineSegments()->Add();
  l->SetX1(x1);
  l->SetY1(y1);
  l->SetX2(x2);
  l->SetY2(y2);
  h.GetJournal().SetResult(e, l->Update() ? "true" : "false");
}

void MovePoint(Host& h, int index, double x, double y) {
  std::size_t e = 0;
  IDrawingContainerPtr c = Begin(h, "Move", {static_cast<double>(index), x, y}, e);
  if (!c) return;
  int n = 0;
  for (const IDrawingObjectPtr& o : c->GetObjects(zrAllObj)) {
    // The order of the tests matters: n advances just for points, so with a line, a point, a line
    // and a point, index 1 means the last object.
    if (!o || o->GetDrawingObjectType() != zrDrPoint || n++ != index) continue;
    IPointPtr p(o);
    p->SetX(x);
    p->SetY(y);
    h.GetJournal().SetResult(e, p->Update() ? "true" : "false");
    return;
  }
  h.GetJournal().SetResult(e, "no such point");
}

}  // namespace

bool QueueSketchSteps(Host& host, const std::string& text, std::string& error) {
  // Steps are collected here and not queued at once, so that an error on a later line leaves the
  // host's queue untouched.
  std::vector<std::function<void()>> steps;
  Host* h = &host;
  std::istringstream lines(text);
  std::string line;
  for (int no = 1; std::getline(lines, line); ++no) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string where = "line " + std::to_string(no) + ": ";
    // One slot per word after the step's name, whatever their count, so the loop below can write
    // v[i - 1] before the count is checked.
    std::vector<double> v(w.size() > 1 ? w.size() - 1 : 0);
    int index = 0;
    bool numbers = true;
    // The first word of "move" goes to index and leaves v[0] at 0: "move 2 5 7" gives index 2 and
    // v = {0, 5, 7}, hence v[1] and v[2] as the target.
    for (std::size_t i = 1; i < w.size(); ++i)
      numbers = numbers && (w[0] == "move" && i == 1 ? Index(w[i], index) : Number(w[i], v[i - 1]));
    const std::size_t want = w[0] == "point" ? 2 : w[0] == "line" ? 4 : w[0] == "move" ? 3 : 0;
    if (w[0] != "point" && w[0] != "line" && w[0] != "move" && w[0] != "close") {
      error = where + "unknown step \"" + w[0] + "\"";
      return false;
    }
    if (v.size() != want) {
      error = where + "\"" + w[0] + "\" takes " + std::to_string(want) + " numbers";
      return false;
    }
    if (!numbers) {
      error = where + "not a number (or a point index) in \"" + line + "\"";
      return false;
    }
    if (w[0] == "point")
      steps.push_back([h, x = v[0], y = v[1]] { AddPoint(*h, x, y); });
    else if (w[0] == "line")
      steps.push_back([h, v] { AddLine(*h, v[0], v[1], v[2], v[3]); });
    else if (w[0] == "move")
      steps.push_back([h, index, x = v[1], y = v[2]] { MovePoint(*h, index, x, y); });
    else
      steps.push_back([h] { h->CloseSketchEditor(); });
  }
  // The closures own copies of their numbers but hold the host by pointer, so the host must
  // outlive the queued actions.
  for (auto& s : steps) host.User().QueueLoopAction(std::move(s));
  return true;
}

}  // namespace zrapi
