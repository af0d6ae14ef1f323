// Road files: reading and running them.
#include "platform/host/Road.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include <sys/resource.h>

#include "platform/zrapi/DocumentExport.h"
#include "platform/zrapi/ScriptedUser.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/zrapi.h"

namespace zrhost {

namespace {

/// The words of a line: blanks between them, a text with blanks in double
/// quotes (\" and \\ inside), `#` outside quotes starts a comment.
bool Words(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string w;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          w += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          w += line[i++];
        }
      }
      if (!closed) {
        error = "the quoted text is not closed";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    words.push_back(w);
  }
  return true;
}

bool IsIndexedPick(const std::vector<std::string>& w) {
  return w.size() == 2 && w[0] == "pick" && w[1].find(':') != std::string::npos;
}

std::string LineText(int line) { return "line " + std::to_string(line); }

int AnswerCode(const std::string& a) {
  return a == "yes" ? zrapi::zrAnswerYes : a == "no" ? zrapi::zrAnswerNo : a == "ok" ? zrapi::zrAnswerOk
         : a == "cancel" ? zrapi::zrAnswerCancel : std::stoi(a);
}

bool IsAnswer(const std::string& a) {
  if (a == "yes" || a == "no" || a == "ok" || a == "cancel") return true;
  int v;
  auto [p, ec] = std::from_chars(a.data(), a.data() + a.size(), v);
  return ec == std::errc() && p == a.data() + a.size();
}

/// What the features of the open 3D documents hold, by document and id.
using FeatureStates = std::map<std::pair<std::string, std::uint32_t>, std::string>;

std::vector<zrapi::IZelmarDocumentPtr> OpenDocuments(zrapi::IApplication& app) {
  std::vector<zrapi::IZelmarDocumentPtr> r;
  zrapi::IDocumentsPtr docs = app.GetDocuments();
  for (int i = 0, n = docs ? docs->GetCount() : 0; i < n; ++i)
    if (zrapi::IZelmarDocumentPtr d = docs->GetItem(i)) r.push_back(d);
  return r;
}

std::string DocumentKey(zrapi::IZelmarDocument* d) {
  std::ostringstream s;
  s << static_cast<const void*>(d);
  return s.str();
}

FeatureStates Snapshot(zrapi::IApplication& app) {
  FeatureStates r;
  for (const zrapi::IZelmarDocumentPtr& d : OpenDocuments(app))
    for (const zrapi::DocumentFeature& f : zrapi::DocumentFeatures(d.Get())) r[{DocumentKey(d.Get()), f.Id}] = f.State;
  return r;
}

/// The run of one command: its pending failure, set by the steps that work
/// out what the user does.
struct RunState {
  zrapi::Host* Host = nullptr;
  std::string Failure;
  int FailureLine = 0;  ///< the road's line that failed; 0: the run line
  /// The holes the passes of loops over holes have taken so far: a hole
  /// pierced at a later station stays open on the strip's first blank, but
  /// no later pass takes it again.
  std::vector<HoleAt> Taken;
  /// The stations of the holes, by the place of each (the first
  /// `station` or `blank-station` line makes them).
  struct Stations {
    std::vector<HoleAt> Holes;
    StationPlan Plan;
  };
  std::shared_ptr<const Stations> Planned;
  /// What the road itself tells of the command's run (a plan of stations
  /// that leaves punches too close), listed with its message boxes.
  std::vector<std::string> Notes;
  /// The beginnings of message texts that fail the road.
  const std::vector<std::string>* FailOnBox = nullptr;

  void Fail(int line, const std::string& why) {
    if (!Failure.empty()) return;
    Failure = why;
    FailureLine = line;
    Host->User().ClearSteps();  // the host then cancels the command
  }
};

/// The loop the lines run in: over the bends of body `Body`, or over the
/// holes of the faces `Holes` describes; `Body` -1 outside a loop.
struct LoopAt {
  int Body = -1;
  std::shared_ptr<const Description> Holes;
  /// The plan centres of the holes the loop takes, in the order it takes
  /// them, when it does not take them by place.
  std::shared_ptr<const std::vector<HoleAt>> Order;
  /// The hole of the pass, chosen as the pass begins.
  std::shared_ptr<HoleAt> Current;
};

/// Whether two holes stand at one place.
bool SamePlace(const HoleAt& a, const HoleAt& b) { return std::hypot(a.X - b.X, a.Y - b.Y) <= 1e-3; }

void Queue(const std::vector<RoadStep>& steps, const std::shared_ptr<RunState>& state, const LoopAt& loop,
           std::vector<zrapi::ScriptStep>& into);

/// The loop's current bend or hole: the first its body has when the user
/// comes to the line. Each unbending flattens its bend and each punch cuts
/// its hole through, so every pass of the loop finds the next one, on the
/// body as the last command left it (face numbers change, and a sheet of
/// one side becomes a closed body).
bool CurrentBend(RunState& state, const LoopAt& loop, int line, std::vector<int>& faces) {
  faces.clear();
  if (loop.Body < 0) return true;  // outside a loop
  if (loop.Holes) {
    std::vector<std::vector<int>> holes;
    std::vector<HoleAt> at;
    std::string error;
    int body = -1;
    if (!ResolveHoles(state.Host->App(), *loop.Holes, nullptr, -1, body, holes, error, &at, nullptr, false)) {
      state.Fail(line, "for-each-hole: " + error);
      return false;
    }
    if (holes.empty() || body != loop.Body) {
      state.Fail(line, "for-each-hole: the faces have no hole left");
      return false;
    }
    for (std::size_t i = 0; i < holes.size(); ++i)
      if (loop.Current && SamePlace(at[i], *loop.Current)) {
        faces = holes[i];
        return true;
      }
    state.Fail(line, "for-each-hole: the pass's hole is gone");
    return false;
  }
  const std::vector<std::vector<int>> bends = BodyBends(state.Host->App(), loop.Body);
  if (bends.empty()) {
    state.Fail(line, "for-each-bend: the body has no bend left");
    return false;
  }
  faces = bends[0];
  return true;
}

/// The steps of a pick: one pick of each object the description finds when
/// the user comes to it.
zrapi::ScriptStep PickStep(const RoadStep& s, const std::shared_ptr<RunState>& state, const LoopAt& loop) {
  zrapi::ScriptStep step;
  step.What = zrapi::ScriptStep::Callback;
  step.Call = [s, state, loop] {
    zrapi::ScriptedUser& user = state->Host->User();
    std::vector<std::string> paths;
    std::vector<int> bend;
    std::string error;
    if (!CurrentBend(*state, loop, s.Line, bend)) return;
    if (!Resolve(state->Host->App(), s.Picked, loop.Body < 0 ? nullptr : &bend, loop.Body, paths, error))
      return state->Fail(s.Line, error);
    // The user moves the cursor onto each object and clicks it: the library
    // takes a click only after a move.
    std::vector<zrapi::ScriptStep> picks;
    for (const std::string& p : paths) {
      zrapi::ScriptStep move;
      move.What = zrapi::ScriptStep::MouseMove;
      move.Ints = {0, 0};
      picks.push_back(std::move(move));
      zrapi::ScriptStep pick;
      pick.What = zrapi::ScriptStep::Pick;
      pick.Object = zrapi::ObjectRef::Model(p);
      picks.push_back(std::move(pick));
    }
    user.InsertSteps(std::move(picks));
  };
  return step;
}

/// The pass of a loop over holes begins: its hole is the first the faces
/// have now (in the loop's order, else by place) that no pass has taken.
zrapi::ScriptStep ChooseHoleStep(int line, const std::shared_ptr<RunState>& state, const LoopAt& loop) {
  zrapi::ScriptStep step;
  step.What = zrapi::ScriptStep::Callback;
  step.Call = [line, state, loop] {
    std::vector<std::vector<int>> holes;
    std::vector<HoleAt> at;
    std::string error;
    int body = -1;
    if (!ResolveHoles(state->Host->App(), *loop.Holes, nullptr, -1, body, holes, error, &at, nullptr, false))
      return state->Fail(line, "for-each-hole: " + error);
    const auto taken = [&](const HoleAt& h) {
      return std::any_of(state->Taken.begin(), state->Taken.end(), [&](const HoleAt& t) { return SamePlace(t, h); });
    };
    const auto here = [&](const HoleAt& h) {
      return std::any_of(at.begin(), at.end(), [&](const HoleAt& a) { return SamePlace(a, h); });
    };
    for (const HoleAt& h : loop.Order ? *loop.Order : at)
      if (!taken(h) && here(h)) {
        *loop.Current = h;
        state->Taken.push_back(h);
        return;
      }
    state->Fail(line, "for-each-hole: the faces have no hole left");
  };
  return step;
}

/// The road's word on a plan that leaves punches of one stroke closer than
/// `gap`: the steps the strip shows and those a clear plan needs, then each
/// pair closest first (the holes by their centres on the strip's first
/// blank), how far apart and how much short of the gap.
std::string CrowdedText(const StationPlan& plan, const std::vector<HoleAt>& holes, int positions, int needs,
                        double gap) {
  const auto mm = [](double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
    return std::string(t);
  };
  const auto punch = [&](int i) {
    if (i < 0) return "the blank at station " + std::to_string(plan.Blank);
    const HoleAt& h = holes[static_cast<std::size_t>(i)];
    return "hole x " + mm(h.X) + " y " + mm(h.Y) + " at station " + std::to_string(plan.Holes[static_cast<std::size_t>(i)]);
  };
  std::vector<CrowdedPair> pairs = plan.Crowded;
  std::stable_sort(pairs.begin(), pairs.end(), [](const CrowdedPair& a, const CrowdedPair& b) { return a.Gap < b.Gap; });
  std::string text = std::string(kCrowdedPunches) + " " + mm(gap) + " mm in one stroke: the strip shows " +
                     std::to_string(positions) + " step" + (positions == 1 ? "" : "s") + ", " +
                     (needs > 0 ? "the punches need " + std::to_string(needs) + " to stand clear"
                                : "no number of steps spreads them clear") +
                     "; " + std::to_string(pairs.size()) + " pair" + (pairs.size() == 1 ? "" : "s") + " too close:";
  constexpr std::size_t listed = 20;
  for (std::size_t k = 0; k < pairs.size() && k < listed; ++k)
    text += std::string(k ? ";" : "") + " " + punch(pairs[k].A) + " and " + punch(pairs[k].B) + ", " +
            mm(pairs[k].Gap) + " mm apart (" + mm(gap - pairs[k].Gap) + " short)";
  if (pairs.size() > listed) text += "; and " + std::to_string(pairs.size() - listed) + " more";
  return text;
}

/// The stations of the holes of the faces `d` finds, made once in the run;
/// a plan that leaves punches too close is told in the command's notes
/// (and fails the road at `line` where the road fails on its text).
const RunState::Stations* PlannedStations(RunState& state, const Description& d, int line, std::string& error) {
  if (state.Planned) return state.Planned.get();
  auto planned = std::make_shared<RunState::Stations>();
  std::vector<std::vector<int>> holes;
  HoleOutlines outlines;
  int body = -1;
  if (!ResolveHoles(state.Host->App(), d, nullptr, -1, body, holes, error, &planned->Holes, &outlines)) return nullptr;
  const double gap = LeastPunchGap(outlines.Thickness);
  PlanStations(outlines.Holes, outlines.Blank, outlines.Step, outlines.Positions, gap, planned->Plan);
  state.Planned = planned;
  if (!planned->Plan.Crowded.empty()) {
    const std::string note =
        CrowdedText(planned->Plan, planned->Holes, outlines.Positions,
                    StepsPlanNeeds(outlines.Holes, outlines.Blank, outlines.Step, gap), gap);
    state.Notes.push_back(note);
    for (const std::string& t : state.FailOnBox ? *state.FailOnBox : std::vector<std::string>())
      if (note.rfind(t, 0) == 0) {
        state.Fail(line, "the message \"" + note + "\"");
        break;
      }
  }
  return planned.get();
}

/// `set CONTROL z of face DESCRIPTION` (or `-z`): the user types the height
/// of the face's centre, or its negation, as it is when the user comes to
/// the line; `set CONTROL normal of face ...` the face's normal into the
/// control's positions 0, 1 and 2; `set CONTROL offset of face ...` (or
/// `-offset`) the distance of its plane from the origin along that normal;
/// `set CONTROL larger-side of face ...` 1 or 0, whether the face lies in the
/// larger part of the sheet across the loop's current bend; `set CONTROL
/// has-holes of face ...` 1 or 0, whether a face found has a hole; `set
/// CONTROL blank-station of face ...` the blanking punch's station and
/// (inside for-each-hole) `station of face ...` the current hole's, as the
/// holes of the faces are spread over stations; `set CONTROL strip-steps of
/// face ...` the steps a strip shows for the face's holes, nothing where a
/// new strip shows enough.
zrapi::ScriptStep HeightStep(const RoadStep& s, const std::shared_ptr<RunState>& state, const LoopAt& loop) {
  zrapi::ScriptStep step;
  step.What = zrapi::ScriptStep::Callback;
  step.Call = [s, state, loop] {
    std::vector<int> bend;
    std::string error;
    if (!CurrentBend(*state, loop, s.Line, bend)) return;
    const int bendBody = loop.Body;
    const std::vector<int>* current = bendBody < 0 ? nullptr : &bend;
    std::vector<double> values;
    if (s.Of == RoadStep::LargerSide) {
      bool larger = false;
      if (bendBody < 0 || loop.Holes) return state->Fail(s.Line, "larger-side is only known inside for-each-bend");
      if (!ResolveLargerSide(state->Host->App(), s.Picked, bend, bendBody, larger, error))
        return state->Fail(s.Line, "larger-side of " + error);
      values = {larger ? 1.0 : 0.0};
    } else if (s.Of == RoadStep::HasHoles) {
      bool holed = false;
      if (!ResolveHasHoles(state->Host->App(), s.Picked, current, bendBody, holed, error))
        return state->Fail(s.Line, "has-holes of " + error);
      values = {holed ? 1.0 : 0.0};
    } else if (s.Of == RoadStep::StripSteps) {
      std::vector<PlanOutline> holes;
      double thickness = 0;
      if (!ResolveFaceHoles(state->Host->App(), s.Picked, current, bendBody, holes, thickness, error))
        return state->Fail(s.Line, "strip-steps of " + error);
      const int steps = StripStepsFor(holes, LeastPunchGap(thickness));
      if (steps <= NewStripSteps) return;  // the strip's own
      values = {static_cast<double>(steps)};
    } else if (s.Of == RoadStep::Station || s.Of == RoadStep::BlankStation) {
      const RunState::Stations* planned = PlannedStations(*state, s.Picked, s.Line, error);
      if (!state->Failure.empty()) return;
      if (!planned) return state->Fail(s.Line, (s.Of == RoadStep::Station ? "station of " : "blank-station of ") + error);
      if (s.Of == RoadStep::BlankStation) {
        values = {static_cast<double>(planned->Plan.Blank)};
      } else {
        for (std::size_t i = 0; i < planned->Holes.size() && values.empty(); ++i)
          if (loop.Current && SamePlace(planned->Holes[i], *loop.Current))
            values = {static_cast<double>(planned->Plan.Holes[i])};
        if (values.empty()) return state->Fail(s.Line, "station of: the loop's hole is not one of the faces' holes");
      }
    } else if (s.Of == RoadStep::Height) {
      std::vector<std::string> paths;
      if (!Resolve(state->Host->App(), s.Picked, current, bendBody, paths, error, &values))
        return state->Fail(s.Line, error);
      values.resize(1);
    } else {
      double normal[3], offset = 0;
      if (!ResolvePlane(state->Host->App(), s.Picked, current, bendBody, normal, offset, error))
        return state->Fail(s.Line, error);
      if (s.Of == RoadStep::Normal) values.assign(normal, normal + 3);
      else values = {offset};
    }
    std::string script;
    for (std::size_t i = 0; i < values.size(); ++i) {
      char value[40];
      std::snprintf(value, sizeof value, "%.12g", s.Factor * values[i] + 0.0);
      script += s.Text + (s.Of == RoadStep::Normal ? "." + std::to_string(i) : std::string()) + " " + value + "\n";
    }
    zrapi::ScriptedUser parsed;
    if (!parsed.ParseScript(script, error)) return state->Fail(s.Line, error);
    std::vector<zrapi::ScriptStep> set;
    zrapi::ScriptStep one;
    while (parsed.TakeStep(one)) set.push_back(one);
    state->Host->User().InsertSteps(std::move(set));
  };
  return step;
}

zrapi::ScriptStep LoopStep(const RoadStep& s, const std::shared_ptr<RunState>& state) {
  zrapi::ScriptStep step;
  step.What = zrapi::ScriptStep::Callback;
  step.Call = [s, state] {
    zrapi::IApplication& app = state->Host->App();
    LoopAt loop;
    std::size_t passes = 0;
    if (s.What == RoadStep::ForEachHole) {
      // Its lines once per hole the faces have now; each pass takes the
      // hole that is first when it comes.
      std::vector<std::vector<int>> holes;
      std::vector<HoleAt> at;
      std::string error;
      if (!ResolveHoles(app, s.Picked, nullptr, -1, loop.Body, holes, error, &at))
        return state->Fail(s.Line, "for-each-hole: " + error);
      loop.Holes = std::make_shared<const Description>(s.Picked);
      // A hole an earlier loop took stays on the faces when its punch works
      // at a later station: it gets no pass of its own here.
      const std::size_t open = static_cast<std::size_t>(std::count_if(at.begin(), at.end(), [&](const HoleAt& h) {
        return std::none_of(state->Taken.begin(), state->Taken.end(), [&](const HoleAt& t) { return SamePlace(t, h); });
      }));
      passes = std::min(open, s.Most);
      if (s.LargestApart) {
        std::vector<HoleAt> order;
        for (std::size_t i : LargestApart(at))
          if (order.size() < passes) order.push_back(at[i]);
        loop.Order = std::make_shared<const std::vector<HoleAt>>(std::move(order));
      }
    } else {
      loop.Body = BendBody(app, s.Picked);
      if (loop.Body < 0)
        return state->Fail(s.Line, "for-each-bend: " + (s.Picked.OfBody.empty()
                                                           ? std::string("the active document has no part with bodies")
                                                           : "no body \"" + s.Picked.OfBody + "\""));
      // Its lines once per bend the body has now; each pass takes the bend
      // that is first when it comes.
      passes = BodyBends(app, loop.Body).size();
    }
    std::vector<zrapi::ScriptStep> steps;
    for (std::size_t k = 0; k < passes; ++k) {
      LoopAt pass = loop;
      if (pass.Holes) {
        pass.Current = std::make_shared<HoleAt>();
        steps.push_back(ChooseHoleStep(s.Line, state, pass));
      }
      Queue(s.Body, state, pass, steps);
    }
    state->Host->User().InsertSteps(std::move(steps));
  };
  return step;
}

void Queue(const std::vector<RoadStep>& steps, const std::shared_ptr<RunState>& state, const LoopAt& loop,
           std::vector<zrapi::ScriptStep>& into) {
  for (const RoadStep& s : steps) {
    switch (s.What) {
      case RoadStep::Script: {
        zrapi::ScriptedUser parsed;
        std::string error;
        parsed.ParseScript(s.Text, error);  // checked when the road was read
        zrapi::ScriptStep step;
        while (parsed.TakeStep(step)) into.push_back(step);
        break;
      }
      case RoadStep::Pick:
        into.push_back(PickStep(s, state, loop));
        break;
      case RoadStep::Answer: {
        zrapi::ScriptStep step;
        step.What = zrapi::ScriptStep::Callback;
        const int code = AnswerCode(s.Text);
        step.Call = [state, code] { state->Host->User().QueueAnswer(code); };
        into.push_back(std::move(step));
        break;
      }
      case RoadStep::ForEachBend:
      case RoadStep::ForEachHole:
        into.push_back(LoopStep(s, state));
        break;
      case RoadStep::SetHeight:
        into.push_back(HeightStep(s, state, loop));
        break;
    }
  }
}

/// Reads `set CONTROL z|-z|normal|offset|-offset|larger-side|has-holes|station|blank-station|strip-steps of
/// face DESCRIPTION` into
/// `s`. False when the line is not of that form (it may still be a plain
/// `set`); `error` is set when it is of that form but wrong.
bool ParseHeight(const std::string& line, const std::vector<std::string>& w, RoadStep& s, std::string& error) {
  static const char* const measures[] = {"z",         "-z",      "normal",        "offset",     "-offset", "larger-side",
                                          "has-holes", "station", "blank-station", "strip-steps"};
  const auto isMeasure = [](const std::string& m) {
    return std::find(std::begin(measures), std::end(measures), m) != std::end(measures);
  };
  std::size_t k = 2;
  while (k + 1 < w.size() && !(isMeasure(w[k]) && w[k + 1] == "of")) ++k;
  if (w.size() < 2 || w[0] != "set" || k + 1 >= w.size()) return false;
  // The control as written: the line from "set" up to the measure.
  const std::size_t from = line.find("set");
  const std::size_t at = line.find(" " + w[k] + " of ", from);
  s.What = RoadStep::SetHeight;
  if (at == std::string::npos) {
    error = "set: write \"" + w[k] + " of face\" with single blanks";
    return true;
  }
  s.Text = line.substr(from, at - from);
  s.Factor = w[k][0] == '-' ? -1 : 1;
  s.Of = w[k] == "normal"                            ? RoadStep::Normal
         : w[k] == "larger-side"                     ? RoadStep::LargerSide
         : w[k] == "has-holes"                       ? RoadStep::HasHoles
         : w[k] == "station"                         ? RoadStep::Station
         : w[k] == "blank-station"                   ? RoadStep::BlankStation
         : w[k] == "strip-steps"                     ? RoadStep::StripSteps
         : w[k].find("offset") != std::string::npos ? RoadStep::Offset
                                                     : RoadStep::Height;
  if (!ParseDescription(std::vector<std::string>(w.begin() + static_cast<std::ptrdiff_t>(k) + 2, w.end()), s.Picked,
                        error)) {
    error = "set " + w[k] + " of: " + error;
    return true;
  }
  // A station is one of the holes of the faces found, as for-each-hole
  // takes them.
  if (s.Of == RoadStep::Station || s.Of == RoadStep::BlankStation) {
    s.Picked.What = Description::Faces;
    if (s.Picked.Bend == -1 || s.Picked.Hole) error = "set " + w[k] + " of: its faces are not the loop's bend or hole";
  } else if (s.Picked.What != Description::Face) {
    error = "set " + w[k] + " of takes face DESCRIPTION: the " +
            (s.Of == RoadStep::Height       ? "height"
             : s.Of == RoadStep::Normal     ? "normal"
             : s.Of == RoadStep::LargerSide ? "side"
             : s.Of == RoadStep::HasHoles || s.Of == RoadStep::StripSteps ? "holes"
                                            : "plane") +
            " of one face";
    return true;
  }
  zrapi::ScriptedUser probe;
  if (!probe.ParseScript(s.Text + (s.Of == RoadStep::Normal ? ".0" : "") + " 0", error)) {
    const std::string prefix = "line 1: ";
    if (error.rfind(prefix, 0) == 0) error = error.substr(prefix.size());
  }
  return true;
}

/// `bend` alone names the current bend of the innermost loop, which must go
/// over bends; `hole` the current hole of one over holes.
bool LoopWordFits(const Description& d, const std::vector<bool>& openHoles, std::string& error) {
  if (d.Bend == -1 && (openHoles.empty() || openHoles.back()))
    error = "\"bend\" without a number outside for-each-bend";
  else if (d.Hole && (openHoles.empty() || !openHoles.back()))
    error = "\"hole\" outside for-each-hole";
  else
    return true;
  return false;
}

}  // namespace

double ProcessorSeconds() {
  double s = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    if (getrusage(who, &u) != 0) continue;
    s += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  return s;
}

bool ParseRoad(const std::string& text, Road& road, std::string& error) {
  road = Road();
  std::vector<std::vector<RoadStep>*> open;  // the loops being read, innermost last
  std::vector<int> openLines;
  std::vector<bool> openHoles;  // whether each loop being read goes over holes
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  zrapi::SketchBlock* sketch = nullptr;  // the sketch block being read
  auto fail = [&](const std::string& why) {
    error = LineText(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> w;
    std::string why;
    if (!Words(line, w, why)) return fail(why);
    if (w.empty()) continue;
    if (sketch) {
      // A step of the sketch editor, or the end of the block.
      if (w.size() == 1 && w[0] == "}") {
        sketch->EndLine = lineNo;
        sketch = nullptr;
        continue;
      }
      if (w[0] == "run") return fail("run inside a sketch block: the block is not closed");
      std::string step;
      for (const std::string& word : w) step += (step.empty() ? "" : " ") + word;
      if (!zrapi::AddSketchStep(*sketch, lineNo, step, why)) return fail("sketch: " + why);
      continue;
    }
    if (w[0] == "sketch") {
      if (w.size() != 2 || w[1] != "{") return fail("sketch takes its steps in { }: \"sketch {\"");
      if (!open.empty())
        return fail(std::string("sketch inside ") + (openHoles.back() ? "for-each-hole" : "for-each-bend") +
                    ": the editor's steps are queued once, when the command starts");
      if (road.Commands.empty()) return fail("sketch before the first run");
      road.Commands.back().Sketches.push_back({lineNo, 0, {}});
      sketch = &road.Commands.back().Sketches.back();
      continue;
    }
    auto target = [&]() -> std::vector<RoadStep>* {
      if (!open.empty()) return open.back();
      return road.Commands.empty() ? nullptr : &road.Commands.back().Steps;
    };
    const std::string& verb = w[0];
    if (verb == "run") {
      if (!open.empty())
        return fail(std::string("run inside ") + (openHoles.back() ? "for-each-hole" : "for-each-bend") +
                    ": the loop is not closed");
      unsigned id = 0;
      if (w.size() != 2 || std::from_chars(w[1].data(), w[1].data() + w[1].size(), id).ec != std::errc() ||
          std::to_string(id) != w[1])
        return fail("run takes a command id");
      road.Commands.push_back({lineNo, id, {}, {}});
    } else if (verb == "answer") {
      if (w.size() != 2 || !IsAnswer(w[1])) return fail("answer takes yes, no, ok, cancel or a code");
      RoadStep s{RoadStep::Answer, lineNo, w[1], {}, {}};
      if (std::vector<RoadStep>* t = target()) t->push_back(s);
      else road.Answers.push_back(s);
    } else if (verb == "fail-on-box") {
      std::string t;
      for (std::size_t i = 1; i < w.size(); ++i) t += (i > 1 ? " " : "") + w[i];
      if (t.empty()) return fail("fail-on-box takes the beginning of a message text");
      road.FailOnBox.push_back(t);
    } else if (verb == "for-each-bend") {
      std::vector<RoadStep>* t = target();
      if (!t) return fail("for-each-bend before the first run");
      if (w.back() != "{") return fail("for-each-bend takes its lines in { }: \"for-each-bend {\"");
      RoadStep s{RoadStep::ForEachBend, lineNo, line, {}, {}};
      if (w.size() > 2) {
        if (w.size() != 5 || w[1] != "of" || w[2] != "body") return fail("for-each-bend takes of body NAME or nothing");
        s.Picked.OfBody = w[3];
      }
      t->push_back(s);
      open.push_back(&t->back().Body);
      openLines.push_back(lineNo);
      openHoles.push_back(false);
    } else if (verb == "for-each-hole") {
      std::vector<RoadStep>* t = target();
      if (!t) return fail("for-each-hole before the first run");
      if (w.back() != "{") return fail("for-each-hole takes its lines in { }: \"for-each-hole of face DESCRIPTION {\"");
      RoadStep s{RoadStep::ForEachHole, lineNo, line, {}, {}};
      // "at-most N" before "of": the loop makes no more than N passes.
      std::size_t at = 1;
      if (w.size() > 2 && w[1] == "at-most") {
        char* end = nullptr;
        const unsigned long n = std::strtoul(w[2].c_str(), &end, 10);
        if (w[2].empty() || *end != '\0' || w[2][0] == '-' || n == 0 || n > 1000000)
          return fail("for-each-hole: at-most takes a whole number from 1, not \"" + w[2] + "\"");
        s.Most = n;
        at = 3;
      }
      // "largest-apart" before "of": the holes largest first, far apart.
      if (w.size() > at && w[at] == "largest-apart") {
        s.LargestApart = true;
        ++at;
      }
      if (w.size() < at + 4 || w[at] != "of" || w[at + 1] != "face") return fail("for-each-hole takes of face DESCRIPTION");
      if (!ParseDescription(std::vector<std::string>(w.begin() + static_cast<std::ptrdiff_t>(at) + 1, w.end() - 1), s.Picked, why))
        return fail("for-each-hole: " + why);
      if (s.Picked.Bend == -1 || s.Picked.Hole)
        return fail("for-each-hole: its faces are found anew at each pass, without the loop's bend or hole");
      s.Picked.What = Description::Faces;
      t->push_back(s);
      open.push_back(&t->back().Body);
      openLines.push_back(lineNo);
      openHoles.push_back(true);
    } else if (verb == "}") {
      if (open.empty() || w.size() != 1) return fail("} closes no for-each-bend or for-each-hole");
      open.pop_back();
      openLines.pop_back();
      openHoles.pop_back();
    } else if (RoadStep h; ParseHeight(line, w, h, why)) {
      std::vector<RoadStep>* t = target();
      if (!t) return fail("\"set\" before the first run");
      if (!why.empty()) return fail(why);
      if (!LoopWordFits(h.Picked, openHoles, why)) return fail(why);
      if (h.Of == RoadStep::LargerSide && (open.empty() || openHoles.back()))
        return fail("larger-side outside for-each-bend");
      if (h.Of == RoadStep::Station && (open.empty() || !openHoles.back()))
        return fail("station outside for-each-hole");
      h.Line = lineNo;
      t->push_back(h);
    } else if (verb == "pick" && !IsIndexedPick(w)) {
      std::vector<RoadStep>* t = target();
      if (!t) return fail("pick before the first run");
      RoadStep s{RoadStep::Pick, lineNo, line, {}, {}};
      if (!ParseDescription(std::vector<std::string>(w.begin() + 1, w.end()), s.Picked, why)) return fail(why);
      if (!LoopWordFits(s.Picked, openHoles, why)) return fail(why);
      t->push_back(s);
    } else {
      std::vector<RoadStep>* t = target();
      if (!t) return fail("\"" + verb + "\" before the first run");
      zrapi::ScriptedUser probe;
      if (!probe.ParseScript(line, why)) {
        // The scripted user names its own line 1: this line's.
        const std::string prefix = "line 1: ";
        return fail(why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why);
      }
      t->push_back({RoadStep::Script, lineNo, line, {}, {}});
    }
  }
  if (sketch) {
    lineNo = sketch->Line;
    return fail("the sketch block is not closed");
  }
  if (!open.empty()) {
    lineNo = openLines.back();
    return fail(openHoles.back() ? "for-each-hole is not closed" : "for-each-bend is not closed");
  }
  if (road.Commands.empty()) {
    error = "the road runs no command";
    return false;
  }
  return true;
}

std::string CommandRefusal(zrapi::Host& host, unsigned id) {
  bool enabled = false;
  int checked = 0;
  std::wstring reason;
  if (!host.CommandState(static_cast<int>(id), enabled, checked, reason) || enabled) return {};
  return "the library offers no command " + std::to_string(id) + (reason.empty() ? "" : " (" + zrapi::ToUtf8(reason) + ")");
}

void ViewFailures(zrapi::Host& host, std::size_t from, std::vector<std::string>& failed,
                  std::vector<std::string>& refused) {
  const std::vector<zrapi::ViewUpdateFailure> all = host.ViewUpdateFailures();
  const std::filesystem::path project = host.Options().ProjectsDir;
  std::set<std::pair<std::filesystem::path, int>> seen;
  for (std::size_t i = from; i < all.size(); ++i) {
    const zrapi::ViewUpdateFailure& f = all[i];
    if (f.Mended || !seen.insert({f.Drawing, f.View}).second) continue;
    std::string drawing = "a drawing never saved";
    if (!f.Drawing.empty()) {
      const std::filesystem::path inside = f.Drawing.lexically_relative(project);
      drawing = "drawing " + (!project.empty() && !inside.empty() && *inside.begin() != ".." ? inside : f.Drawing).string();
    }
    std::string line = drawing + ", view " + std::to_string(f.View);
    if (!f.Name.empty()) line += " \"" + zrapi::ToUtf8(f.Name) + "\"";
    line += ": " + f.Reason;
    (f.Refused ? refused : failed).push_back(std::move(line));
  }
}

bool RunRoad(zrapi::Host& host, const Road& road, std::ostream& out, std::vector<CommandRun>& runs, std::string& error,
             std::size_t* printed) {
  zrapi::IApplication& app = host.App();
  zrapi::ScriptedUser& user = host.User();
  for (const RoadStep& a : road.Answers) user.QueueAnswer(AnswerCode(a.Text));
  if (!host.HasCommandRunner()) {
    error = "the library handed no command runner over";
    return false;
  }
  for (const RoadCommand& c : road.Commands)
    if (const std::string why = CommandRefusal(host, c.Id); !why.empty()) {
      error = LineText(c.Line) + ": run " + std::to_string(c.Id) + ": " + why;
      return false;
    }
  for (const RoadCommand& c : road.Commands) {
    auto state = std::make_shared<RunState>();
    state->Host = &host;
    state->FailOnBox = &road.FailOnBox;
    user.ClearSteps();
    // Answers before the first step are there for boxes the command shows
    // as it starts; later ones are queued when the user comes to them.
    std::size_t first = 0;
    for (; first < c.Steps.size() && c.Steps[first].What == RoadStep::Answer; ++first)
      user.QueueAnswer(AnswerCode(c.Steps[first].Text));
    std::vector<zrapi::ScriptStep> steps;
    Queue(std::vector<RoadStep>(c.Steps.begin() + static_cast<std::ptrdiff_t>(first), c.Steps.end()), state, LoopAt(),
          steps);
    for (zrapi::ScriptStep& s : steps) user.AddStep(std::move(s));
    // The sketch editor's steps go to the nested loops the command runs.
    const std::shared_ptr<zrapi::SketchBlocksRun> sketches = zrapi::QueueSketchBlocks(host, c.Sketches);

    const FeatureStates before = Snapshot(app);
    const std::size_t viewFailures = host.ViewUpdateFailures().size();
    const std::size_t boxes = user.Boxes().size(), scriptErrors = user.ScriptErrors().size(),
                      dropped = user.DroppedFeatures().size();
    const int forced = user.ForcedEnds();
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = ProcessorSeconds();
    std::string thrown;
    try {
      host.RunCommand(c.Id, zrapi::zrRunCommandScript);
    } catch (const std::exception& e) {
      thrown = e.what();
    } catch (...) {
      thrown = "an unknown exception";
    }
    CommandRun run{c.Id, c.Line, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), {}, {}};
    const double processor = ProcessorSeconds() - processorStart;
    const std::size_t unused = user.StepsLeft();
    user.ClearSteps();
    sketches->Finish();

    // The command's own messages, named in any failure.
    std::vector<zrapi::MessageBoxRecord> shown = user.Boxes();
    std::string messages;
    std::string boxFailure;
    for (std::size_t i = boxes; i < shown.size(); ++i) {
      messages += "\n  message: " + shown[i].Text;
      run.Messages.push_back(shown[i].Text);
      for (const std::string& t : road.FailOnBox)
        if (boxFailure.empty() && shown[i].Text.rfind(t, 0) == 0) boxFailure = "the message \"" + shown[i].Text + "\"";
    }
    // The road's own word after them (a note the road fails on has failed
    // the command where it was made).
    for (const std::string& n : state->Notes) {
      messages += "\n  message: " + n;
      run.Messages.push_back(n);
    }
    std::string failure = state->Failure;
    int failureLine = state->FailureLine;  // 0: the run line
    // A message the road fails on is the command's own refusal: a step
    // after it that found nothing to pick failed because of it.
    if (!boxFailure.empty() && thrown.empty()) failure = boxFailure, failureLine = 0;
    if (failure.empty() && !thrown.empty()) failure = "the command threw: " + thrown;
    // An OK that gave up the feature its page made: the page's errors say why.
    if (const std::vector<zrapi::DroppedFeature> gone = user.DroppedFeatures(); failure.empty() && gone.size() > dropped)
      failure = gone[dropped].ToString();
    if (failure.empty() && sketches->FailedLine()) {
      failure = "sketch: " + sketches->Failure();
      failureLine = sketches->FailedLine();
    }
    const std::vector<std::string> errors = user.ScriptErrors();
    for (std::size_t i = scriptErrors; failure.empty() && i < errors.size(); ++i) failure = "script: " + errors[i];
    if (failure.empty() && user.ForcedEnds() > forced)
      failure = "its lines ran out and cancel did not end its process; the host ended it";
    if (failure.empty() && unused > 0)
      failure = "its run ended with " + std::to_string(unused) + " step" + (unused > 1 ? "s" : "") + " of its lines unused";
    if (failure.empty() && sketches->FirstUnusedLine()) {
      failure = "its run left this sketch block unused (the command opened the sketch editor fewer times than it "
                "has blocks)";
      failureLine = sketches->FirstUnusedLine();
    }
    // Every feature the command made or changed must be free of errors.
    for (const zrapi::IZelmarDocumentPtr& d : OpenDocuments(app)) {
      for (const zrapi::DocumentFeature& f : zrapi::DocumentFeatures(d.Get())) {
        auto it = before.find({DocumentKey(d.Get()), f.Id});
        if (it != before.end() && it->second == f.State) continue;
        run.Features.push_back(f.Name);
        if (failure.empty() && !f.Errors.empty()) {
          failure = "the feature \"" + f.Name + "\" has errors:";
          for (const std::string& e : f.Errors) failure += " \"" + e + "\"";
        }
      }
    }
    // A drawing whose view failed to read or project its model would be
    // written without that view's curves.
    std::vector<std::string> failedViews, refusedViews;
    ViewFailures(host, viewFailures, failedViews, refusedViews);
    if (failure.empty() && !failedViews.empty()) {
      failure = "views of its drawings were left without their curves:";
      for (const std::string& v : failedViews) failure += "\n  " + v;
    }
    if (!failure.empty()) {
      error = LineText(failureLine ? failureLine : c.Line) + ": command " + std::to_string(c.Id) + ": " + failure +
              messages;
      return false;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", run.Seconds);
    out << "command " << c.Id << " (line " << c.Line << "): " << seconds << " s";
    std::snprintf(seconds, sizeof seconds, "%.2f", processor);
    out << ", processor " << seconds << " s";
    if (!run.Features.empty()) {
      out << ", features:";
      for (const std::string& f : run.Features) out << " \"" << f << "\"";
    }
    out << "\n";
    for (std::string m : run.Messages) {
      std::replace(m.begin(), m.end(), '\n', ' ');  // one line each
      out << "  message: " << m << "\n";
    }
    for (const std::string& v : refusedViews) out << "  warning: " << v << " (the view is left without its curves)\n";
    if (printed && *printed == boxes) *printed = shown.size();
    runs.push_back(std::move(run));
  }
  return true;
}

}  // namespace zrhost
