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
#include "platform/zrapi/ScriptedUser.h"

namespace zrapi {

namespace {

// Parses script lines into Step values and replays them as loop actions queued on the host's user.
// Read checks a line and normalises its text, Take hands the step to the function that performs
// it, and Refused journals one that could not be taken. QueueSketchSteps accepts a text made of
// steps alone; TakeSketchBlocks cuts blocks out of a larger script, and QueueSketchBlocks queues
// them. A malformed line is reported while parsing, but whether a sketch is open is found out when
// the action runs. The actions of the blocks share one SketchBlocksRun, which counts the steps
// left and keeps the first failure.
constexpr const char* Kind = "SketchEditor";
constexpr const char* NotOpen = "no sketch is open in the editor";

/// The drawing container of the active view of the sketch open in the
/// editor; none when the editor is closed.
IDrawingContainerPtr EditorView(Host& h) {
  // Looked up anew for every step, because the editor may close or change its active view between
  // two actions. A null at one link carries through to a null container.
  IDrawingDocumentPtr d(h.SketchEditorDocument());
  IViewsAndLayersManagerPtr m = d ? d->GetViewsAndLayersManager() : nullptr;
  IViewsPtr views = m ? m->GetViews() : nullptr;
  return IDrawingContainerPtr(views ? views->GetActiveView() : nullptr);
}

/// A finite number, the whole word.
bool Number(const std::string& w, double& v) {
  // from_chars stops at the first character it cannot use, so the end must be reached: "12mm"
  // fails. It also reads "inf" and "nan", which isfinite turns away, and it takes no leading plus.
  const char* end = w.data() + w.size();
  auto r = std::from_chars(w.data(), end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

/// A point index, the whole word.
bool Index(const std::string& w, int& v) {
  // Counts from 0: "-1" parses but fails the sign test, "1.5" stops at the dot, and a number too
  // large for int comes back as an error code.
  const char* end = w.data() + w.size();
  auto r = std::from_chars(w.data(), end, v);
  return r.ec == std::errc() && r.ptr == end && v >= 0;
}

/// One step read from its line.
struct Step {
  enum What { Point, Line, Move, Close } Is = Close;
  int PointIndex = 0;
  // One slot per argument of the verb; for a move slot 0 stays 0, since the index goes to
  // PointIndex.
  std::vector<double> Values;
  std::string Text;  ///< the step as written, its words joined by single blanks
};

/// Reads a line: false with `error` (without a line number) when it is not
/// a step; `empty` when it holds nothing but blanks or a comment.
bool Read(const std::string& line, Step& s, bool& empty, std::string& error) {
  std::istringstream in(line);
  std::vector<std::string> w;
  // A # opens a comment only at the start of a word: "point 1 2 # corner" keeps three words, while
  // "2#" stays whole and fails later as a number.
  for (std::string word; in >> word && word[0] != '#';) w.push_back(word);
  empty = w.empty();
  if (empty) return true;
  s = Step();
  for (const std::string& word : w) s.Text += (s.Text.empty() ? "" : " ") + word;
  const std::string& verb = w[0];
  if (verb != "point" && verb != "line" && verb != "move" && verb != "close") {
    error = "unknown step \"" + verb + "\"";
    return false;
  }
  s.Is = verb == "point" ? Step::Point : verb == "line" ? Step::Line : verb == "move" ? Step::Move : Step::Close;
  const std::size_t want = s.Is == Step::Point ? 2 : s.Is == Step::Line ? 4 : s.Is == Step::Move ? 3 : 0;
  // Must come before the conversion below, which indexes Values by word position and relies on
  // exactly `want` slots.
  if (w.size() - 1 != want) {
    error = "\"" + verb + "\" takes " + std::to_string(want) + " numbers";
    return false;
  }
  s.Values.resize(want);
  bool numbers = true;
  // "move 2 10 5" gives PointIndex 2 and Values {0, 10, 5}. After the first bad word the && skips
  // the remaining conversions.
  for (std::size_t i = 1; i < w.size(); ++i)
    numbers = numbers && (s.Is == Step::Move && i == 1 ? Index(w[i], s.PointIndex) : Number(w[i], s.Values[i - 1]));
  if (!numbers) {
    error = "not a number (or a point index) in \"" + line + "\"";
    return false;
  }
  return true;
}

/// Journals the step and answers the editor's view, or notes that no
/// sketch is open.
IDrawingContainerPtr Begin(Host& h, const char* member, const std::vector<double>& values, std::size_t& entry) {
  std::vector<std::string> text;
  for (double v : values) text.push_back(JournalNumber(v));
  // Recorded before the view is looked up, so that a step refused for want of an open sketch still
  // shows in the journal with its arguments.
  entry = h.GetJournal().Record(0, Kind, member, std::move(text));
  IDrawingContainerPtr c = EditorView(h);
  if (!c) h.GetJournal().SetResult(entry, "not open");
  return c;
}

std::string AddPoint(Host& h, double x, double y) {
  std::size_t e = 0;
  IDrawingContainerPtr c = Begin(h, "Point", {x, y}, e);
  if (!c) return NotOpen;
  IPointPtr p = c->GetPoints()->Add();
  p->SetX(x);
  p->SetY(y);
  // The coordinates are set first and Update then submits them; its answer decides both the
  // journal result and the returned text, where empty means success.
  const bool done = p->Update();
  h.GetJournal().SetResult(e, done ? "true" : "false");
  return done ? std::string() : "the sketch did not take the point";
}

std::string AddLine(Host& h, double x1, double y1, double x2, double y2) {
  std::size_t e = 0;
  IDrawingContainerPtr c = Begin(h, "Line", {x1, y1, x2, y2}, e);
  if (!c) return NotOpen;
  ILineSegmentPtr l = c->GetLineSegments()->Add();
  l->SetX1(x1);
  l->SetY1(y1);
  l->SetX2(x2);
  l->SetY2(y2);
  const bool done = l->Update();
  h.GetJournal().SetResult(e, done ? "true" : "false");
  return done ? std::string() : "the sketch did not take the segment";
}

std::string MovePoint(Host& h, int index, double x, double y) {
  std::size_t e = 0;
  IDrawingContainerPtr c = Begin(h, "Move", {static_cast<double>(index), x, y}, e);
  if (!c) return NotOpen;
  int n = 0;
  for (const IDrawingObjectPtr& o : c->GetObjects(zrAllObj)) {
    // The order of the tests matters: n++ is reached for points alone, so other objects do not
    // shift the numbering. With a segment, a point, a segment and a point, index 1 is the fourth
    // object.
    if (!o || o->GetDrawingObjectType() != zrDrPoint || n++ != index) continue;
    IPointPtr p(o);
    p->SetX(x);
    p->SetY(y);
    const bool done = p->Update();
    h.GetJournal().SetResult(e, done ? "true" : "false");
    return done ? std::string() : "the sketch did not take the moved point";
  }
  // Here the loop has passed over every point, so n is their number and can be quoted in the
  // message.
  h.GetJournal().SetResult(e, "no such point");
  return "the sketch has no point " + std::to_string(index) + " (it has " + std::to_string(n) + ")";
}

/// Takes a step in the editor; answers why it could not be taken, or an
/// empty text.
std::string Take(Host& h, const Step& s) {
  const std::vector<double>& v = s.Values;
  switch (s.Is) {
    case Step::Point: return AddPoint(h, v[0], v[1]);
    case Step::Line: return AddLine(h, v[0], v[1], v[2], v[3]);
    // Starts at v[1] because slot 0 belongs to the index.
    case Step::Move: return MovePoint(h, s.PointIndex, v[1], v[2]);
    case Step::Close: return h.CloseSketchEditor() ? std::string() : NotOpen;
  }
  return {};
}

/// A step the editor could not take: skipped, journalled and counted as a
/// script error of the user, as a process's steps are.
void Refused(Host& h, int line, const Step& s, const std::string& why) {
  const std::string text = "sketch, line " + std::to_string(line) + ": " + s.Text + ": " + why;
  h.GetJournal().Record(0, "Script", "(error)", {text});
  h.User().AddScriptError(text);
}

}  // namespace

// All or nothing: the whole text is parsed before the first action is queued, so a bad last line
// leaves the user's queue untouched.
bool QueueSketchSteps(Host& host, const std::string& text, std::string& error) {
  std::vector<std::pair<int, Step>> steps;
  std::istringstream lines(text);
  std::string line;
  for (int no = 1; std::getline(lines, line); ++no) {
    // getline leaves the carriage return of a CRLF line, which would otherwise show up in the
    // quoted error text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Step s;
    bool empty = false;
    std::string why;
    if (!Read(line, s, empty, why)) {
      error = "line " + std::to_string(no) + ": " + why;
      return false;
    }
    if (!empty) steps.emplace_back(no, std::move(s));
  }
  // The actions keep this pointer and run later, so the host has to outlive them.
  Host* h = &host;
  for (auto& [no, s] : steps)
    host.User().QueueLoopAction([h, no = no, s = std::move(s)] {
      const std::string why = Take(*h, s);
      if (!why.empty()) Refused(*h, no, s, why);
    });
  return true;
}

bool AddSketchStep(SketchBlock& block, int line, const std::string& text, std::string& error) {
  Step s;
  bool empty = false;
  if (!Read(text, s, empty, error)) return false;
  if (empty) return true;
  // Comparing text is enough because Read joins the words and drops comments: "  close # done" is
  // stored as "close".
  if (!block.Steps.empty() && block.Steps.back().Text == "close") {
    error = "\"" + s.Text + "\" after close: the editor is closed by then (close ends the block)";
    return false;
  }
  block.Steps.push_back({line, s.Text});
  return true;
}

// Works on copies until the end, so on failure `text` and `blocks` are as they came in and only
// `error` is set.
bool TakeSketchBlocks(std::string& text, std::vector<SketchBlock>& blocks, std::string& error) {
  // The lines with their ends, so that the text is put back together as it was.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  std::vector<SketchBlock> found;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string content = lines[i];
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.pop_back();
    std::istringstream in(content);
    std::vector<std::string> w;
    for (std::string word; in >> word && word[0] != '#';) w.push_back(word);
    const int no = static_cast<int>(i) + 1;
    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(no) + ": " + why;
      return false;
    };
    const bool opens = !w.empty() && w[0] == "sketch";
    if (opens && (w.size() != 2 || w[1] != "{")) return fail("sketch takes its steps in { }: \"sketch {\"");
    if (opens && inside) return fail("a sketch block inside a sketch block");
    if (opens) {
      inside = true;
      found.push_back({no, 0, {}});
    } else if (inside && w.size() == 1 && w[0] == "}") {
      inside = false;
      found.back().EndLine = no;
    } else if (inside) {
      std::string why;
      if (!AddSketchStep(found.back(), no, content, why)) return fail(why);
    } else {
      continue;  // a line of the script itself
    }
    const bool newline = !lines[i].empty() && lines[i].back() == '\n';
    lines[i] = newline ? "\n" : "";
  }
  if (inside) {
    error = "line " + std::to_string(found.back().Line) + ": the sketch block is not closed";
    return false;
  }
  text.clear();
  for (const std::string& l : lines) text += l;
  for (SketchBlock& b : found) blocks.push_back(std::move(b));
  return true;
}

std::vector<std::size_t> SketchBlocksRun::Unused() const {
  std::vector<std::size_t> r;
  // A block counts as unused while even one of its steps has not run, not only when none has.
  for (std::size_t k = 0; k < left_.size(); ++k)
    if (left_[k] > 0) r.push_back(k);
  return r;
}

int SketchBlocksRun::FirstUnusedLine() const {
  const std::vector<std::size_t> unused = Unused();
  return unused.empty() ? 0 : lines_[unused[0]];
}

std::shared_ptr<SketchBlocksRun> QueueSketchBlocks(Host& host, const std::vector<SketchBlock>& blocks) {
  auto run = std::make_shared<SketchBlocksRun>();
  Host* h = &host;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const SketchBlock& b = blocks[k];
    std::vector<std::pair<int, Step>> steps;
    for (const SketchLine& l : b.Steps) {
      Step s;
      bool empty = false;
      std::string why;
      if (Read(l.Text, s, empty, why) && !empty) steps.emplace_back(l.Line, std::move(s));
    }
    // Every block ends by closing the editor, so a block without steps still queues one. The added
    // close reports the line of the closing brace, or the opening line when EndLine is 0.
    if (steps.empty() || steps.back().second.Is != Step::Close) {
      Step close;
      close.Text = "close";
      steps.emplace_back(b.EndLine ? b.EndLine : b.Line, std::move(close));
    }
    run->lines_.push_back(b.Line);
    run->left_.push_back(steps.size());
    for (auto& [no, s] : steps)
      host.User().QueueLoopAction([h, run, k, no = no, s = std::move(s)] {
        // Once the run is finished, actions still in the queue do nothing and leave the counts as
        // they are.
        if (run->finished_) return;
        // Counted down before the step is taken, so a refused step is used up as well.
        --run->left_[k];
        const std::string why = Take(*h, s);
        if (why.empty()) return;
        Refused(*h, no, s, why);
        // Later failures are journalled too, but the run keeps the first, with its line.
        if (run->failure_.empty()) {
          run->failedLine_ = no;
          run->failure_ = s.Text + ": " + why;
        }
      });
  }
  return run;
}

}  // namespace zrapi
