// What the die's details' jobs leave, applied in the build's order: the
// state a build leaves (bodies with their attributes and faces' marks,
// placed parts, dimension records, size points, outlines, expressions, saved
// volumes, progress) the same on one and on many worker threads; a job sees
// the lists as the build found them, then its own; copy indices counted in
// the build's order; side tasks on worker threads that leave nothing in the
// shared lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/P7K/TProgressBar.h"
#include "tests/VizIdav/DieSource/ParallelBuildParts.h"
#include "tests/VizIdav/DieSource/TestDie.h"

#include "platform/p7k/PkAttribute.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

using parbuild::TPlatePart;
using parbuild::TTableGuard;

TControlModelDie& Die = DieControlModel;

/// What one body holds: its face count, the body's attributes (numbers and
/// texts with their values, the others by their type), the marks of its
/// faces' dimension records (as a set: the order of a boolean's faces
/// follows the addresses of its shapes) and its volume.
struct TBodyState {
  std::string Text;
  double Volume = -1;
  bool operator==(const TBodyState& B) const
  {
    return Text == B.Text && std::abs(Volume - B.Volume) <= 1e-9 * std::abs(Volume);
  }
};

TBodyState BodyState(const PkSolid* Body)
{
  TBodyState r;
  if (!Body)
    return r;
  std::ostringstream s;
  s.precision(17);
  s << Body->GetFacesCount() << " faces;";
  for (std::size_t i = 0; i < Body->AttributesCount(); ++i) {
    const PkAttribute* a = Body->GetAttribute(i);
    s << " " << static_cast<int>(a->AttributeType());
    if (const auto* c = dynamic_cast<const PkCommonAttribute*>(a))
      s << " " << std::string(c->GetPrompt().begin(), c->GetPrompt().end());
    if (const auto* n = dynamic_cast<const PkIntAttribute*>(a))
      s << "=" << n->GetValue();
    else if (const auto* d = dynamic_cast<const PkDoubleAttribute*>(a))
      s << "=" << d->GetValue();
    else if (const auto* t = dynamic_cast<const PkStringAttribute*>(a))
      s << "=" << std::string(t->GetValue().begin(), t->GetValue().end());
  }
  std::vector<std::string> marks;
  for (std::size_t f = 0; f < Body->GetFacesCount(); ++f) {
    P7K::TAttrArrayOf<int> list(P7K::aNameAttrDim, 4, 4);
    if (!list.Read(Body->GetFace(f)))
      continue;
    std::string m;
    for (Integer k = 0; k < list.Count; ++k)
      m += std::to_string(list[k]) + ",";
    marks.push_back(m);
  }
  std::sort(marks.begin(), marks.end());
  for (const std::string& m : marks)
    s << " [" << m << "]";
  r.Text = s.str();
  r.Volume = CalculateVolume(*Body);
  return r;
}

std::string Text(const TPoint3D& P)
{
  std::ostringstream s;
  s.precision(17);
  s << P.x << "," << P.y << "," << P.z;
  return s.str();
}

std::string Text(const TDimension3D& D)
{
  std::ostringstream s;
  s.precision(17);
  s << D.Type << " " << D.Detail2.Int() << " " << D.VId << " " << D.V << " " << D.Q.toUtf8() << " " << Text(D.T)
    << " " << Text(D.O) << " " << Text(D.AX) << " " << Text(D.AY) << " " << Text(D.P11) << " " << Text(D.P12)
    << " " << D.ExpressionX.toUtf8() << " " << D.ExpressionY.toUtf8() << " " << D.Exclude;
  return s.str();
}

/// Everything a build leaves in the shared lists, one line per item, and
/// the bodies.
struct TState {
  std::vector<std::string> Lines;
  std::vector<TBodyState> Bodies;
};
TState BuildState()
{
  TState state;
  std::vector<std::string>& r = state.Lines;
  for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i) {
    const P7K::TPart p = P7K::ADP.StorageItem(i);
    r.push_back("stored " + std::to_string(p.Id.Int()) + " parent " + std::to_string(p.Pearent.Int()));
    state.Bodies.push_back(BodyState(p.Body));
  }
  for (Integer i = 0; i < P7K::ADP.AssemblyCount(); ++i) {
    const auto p = P7K::ADP.Assembly[i];
    r.push_back("placed " + std::to_string(p.Id.Int()) + " " + Text(TPoint3D(p.Mt.oP.x, p.Mt.oP.y, p.Mt.oP.z)));
    state.Bodies.push_back(BodyState(p.Body));
  }
  TADimension3D& dims = ADimension3D;
  for (Integer i = 0; i < dims.Count; ++i)
    r.push_back("dim " + Text(dims[i]));
  for (Integer i = 0; i < dims.ASizePoint.Count; ++i)
    r.push_back("size " + Text(dims.ASizePoint[i]));
  for (const auto& [code, rect] : dims.Gabaryt)
    r.push_back("outline " + std::to_string(code) + " " + Text(TPoint3D(rect.LD.x, rect.LD.y, 0)) + " " +
                Text(TPoint3D(rect.RU.x, rect.RU.y, 0)));
  r.push_back("origin " + Text(dims.Origin));
  for (Integer i = 0; i < AVariable.Count(); ++i) {
    const TIdVariable& v = AVariable.Item(i);
    std::ostringstream s;
    s.precision(17);
    s << "variable " << v.Id << " " << v.Comment.toUtf8() << " " << v.Value;
    r.push_back(s.str());
  }
  for (const auto& [code, volume] : TControlModel::SavedVolumeList()) {
    std::ostringstream s;
    s.precision(17);
    s << "volume " << code << " " << volume;
    r.push_back(s.str());
  }
  r.push_back("progress " + std::to_string(P7K::ProgressBar.Count.load()));
  return state;
}

/// Empties what a build fills.
void ClearBuildState()
{
  P7K::ADP.Clear(true);
  ADimension3D.Clear();
  ADimension3D.ASizePoint.Clear();
  ADimension3D.Gabaryt.clear();
  ADimension3D.Origin = TPoint3D();
  AVariable.ClearVariable();
  P7K::ProgressBar.Count = 0;
}

/// Every job of the last build built: each that failed is a failure.
void ExpectEveryJobBuilt()
{
  for (const ControlModelDie::TBuildFailure& f : Die.BuildFailures())
    ADD_FAILURE() << f.Detail << "/" << f.SubTread << ": " << f.Text.toUtf8();
}

/// A part whose sub-jobs each save one plate under the same code (detail,
/// suffix 0): their copy indices follow the build's order. Before saving,
/// a job looks for the body saved under Seen before the build, and after it
/// for its own.
class TSameCodePart : public TPlatePart
{
public:
  TSameCodePart(TDcDetail iId, Integer iJobs, TDetailCode iSeen) : TPlatePart(iId, iJobs, 1), Seen(iSeen) {}
  void dr3D(Integer Sub) const override
  {
    const Integer before = P7K::ADP.StorageCount();
    const bool seen = P7K::ADP.PfA(Seen.DC(), Seen.Suffics(), Seen.Copy()) != nullptr;
    P7K::TModelerP7K own;
    own.R2->Let(dynamic_cast<P7K::TModelerP7K&>(Modeler()).R2());
    parbuild::BuildPlate(own, Id, 0, parbuild::PlateOf(Sub, 1));
    const P7K::TPart mine = P7K::ADP.StorageItem(P7K::ADP.StorageCount() - 1);
    const std::lock_guard<std::mutex> lock(Lock);
    Before.insert(before);
    SawEarlier = SawEarlier && seen;
    SawOwn = SawOwn && mine.Body == own.getLastSolid() && mine.IsDC(Id, 0);
  }
  const TDetailCode Seen;
  mutable std::mutex Lock;
  mutable std::set<Integer> Before;
  mutable bool SawEarlier = true, SawOwn = true;
};

}  // namespace

TEST(DieBuildResults, TheTestDieLeavesTheSameStateOnOneAndOnManyThreads)
{
  testdie::SetTestDie();
  TState one;
  for (const Integer slots : {1, 2, 8}) {
    TTableGuard::SetSlots(slots);
    ClearBuildState();
    P7K::TModelerP7K caller;
    Die.Make3D(caller, 63, false);
    EXPECT_TRUE(Die.BuildFailures().empty());
    TState state = BuildState();
    if (one.Lines.empty()) {
      one = std::move(state);
      EXPECT_GE(P7K::ADP.StorageCount(), 9);
      EXPECT_GT(ADimension3D.Count, 0);
      EXPECT_GT(AVariable.Count(), 0);
      continue;
    }
    EXPECT_EQ(state.Lines, one.Lines) << slots << " threads";
    ASSERT_EQ(state.Bodies.size(), one.Bodies.size()) << slots << " threads";
    for (size_t i = 0; i < state.Bodies.size(); ++i)
      EXPECT_TRUE(state.Bodies[i] == one.Bodies[i])
        << slots << " threads, body " << i << ": " << one.Bodies[i].Text << " " << one.Bodies[i].Volume << " | "
        << state.Bodies[i].Text << " " << state.Bodies[i].Volume;
  }
  Die.ReleaseBuildModelers();
  P7K::SetHardwareThreadsSource(nullptr);
  ClearBuildState();
  ResetDieModel();
}

// A body saved before the build (detail 40) and four sub-jobs of 12 that
// save under one code: each job sees the earlier body and its own, none
// another job's, and the copies are numbered in the build's order.
TEST(DieBuildResults, AJobSeesTheListAsTheBuildFoundItThenItsOwn)
{
  for (const Integer slots : {1, 4}) {
    TSameCodePart p12(12, 4, TDetailCode(40, 0));
    TPlatePart p40(40, 1, 1);
    TTableGuard table(slots);
    table.Put(p12);
    table.Put(p40);  // present while its plate is saved, then not built
    P7K::TModelerP7K caller;
    parbuild::BuildPlate(caller, 40, 0, parbuild::PlateOf(0, 1));
    table.Put(p40, false);
    ASSERT_EQ(P7K::ADP.StorageCount(), 1);
    Die.Make3D(caller, 63, false);
    ExpectEveryJobBuilt();
    EXPECT_EQ(p12.Before, (std::set<Integer>{1})) << slots << " threads";
    EXPECT_TRUE(p12.SawEarlier) << slots << " threads";
    EXPECT_TRUE(p12.SawOwn) << slots << " threads";
    ASSERT_EQ(P7K::ADP.StorageCount(), 5);
    // Sub-job k's plate (k % 3 + 1 holes, 5 + k thick) is copy k - 1.
    for (Integer k = 1; k <= 4; ++k) {
      PkSolid* body = P7K::ADP.PfA(12, 0, k - 1);
      ASSERT_NE(body, nullptr) << slots << " threads, copy " << k - 1;
      EXPECT_NEAR(CalculateVolume(*body), parbuild::PlateOf(k, 1).Volume(), 1e-6) << slots << " threads, copy " << k - 1;
    }
  }
}

// Three side tasks on two threads, after the jobs: each gets a modeler of
// its own continuing from the caller's naming; what they save, record and
// append in the shared lists is dropped, one that throws leaves the others.
TEST(DieBuildResults, SideTasksRunOnWorkerThreadsAndLeaveNothingInTheSharedLists)
{
  TPlatePart p5(5, 2, 2);
  TTableGuard table(2);
  table.Put(p5);
  P7K::TModelerP7K caller;
  caller.R2->MainName = 70;
  std::mutex lock;
  std::vector<Integer> ran;
  std::set<const P7K::TModelerP7K*> modelers;
  bool continued = true;
  std::vector<ControlModelDie::TSideTask> tasks;
  for (Integer k = 0; k < 3; ++k)
    tasks.push_back([&, k](P7K::TModelerP7K& M) {
      const bool from = M.R2->MainName == 70;
      if (k == 1)
        throw std::runtime_error("no");
      parbuild::BuildPlate(M, 50, k, parbuild::PlateOf(k, 1));
      ADimension3D.AddLDim(AVariable.AddExp(5, "side"), TPoint3D(), TVector3D(1, 0, 0), TVector3D(0, 1, 0),
                           TDetailCode(50, k));
      const std::lock_guard<std::mutex> hold(lock);
      ran.push_back(k);
      modelers.insert(&M);
      continued = continued && from;
    });
  const Integer dims = ADimension3D.Count, variables = AVariable.Count();
  Die.SetSideTasks(std::move(tasks));
  Die.Make3D(caller, 63, false);
  ExpectEveryJobBuilt();
  std::sort(ran.begin(), ran.end());
  EXPECT_EQ(ran, (std::vector<Integer>{0, 2}));
  EXPECT_EQ(modelers.size(), 2u);
  EXPECT_FALSE(modelers.count(&caller));
  EXPECT_TRUE(continued);
  // The two plates of 5, not the side tasks' plates of 50.
  std::vector<Integer> built;
  for (const parbuild::TBodySeen& b : parbuild::Bodies())
    built.push_back(b.Code);
  EXPECT_EQ(built, (std::vector<Integer>{TDetailCode(5, 1).Int(), TDetailCode(5, 2).Int()}));
  EXPECT_EQ(ADimension3D.Count, dims);
  EXPECT_EQ(AVariable.Count(), variables);

  // Tasks serve one build.
  ran.clear();
  P7K::ADP.Clear(true);
  Die.Make3D(caller, 63, false);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(parbuild::Bodies().size(), 2u);
}
