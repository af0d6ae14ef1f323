// A small die for the die-set builders' tests: the die model at start-up
// with the plates, the bases and their fasteners sized by hand, a few
// details present and an empty punch set. Also a dispatcher that runs build
// jobs on worker threads the way the control model's parallel build does.
#pragma once

#include <exception>
#include <vector>

#include "Service/Core/TRegistrator.h"
#include "Service/Core/TThreadTask.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7KThreads.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

namespace testdie {

/// Details present in the test die.
inline const std::vector<Integer> PresentDetails = {1, 2, 3, 5, 6, 7, 9, 10, 11, 17, 19, 49, 50, 51, 52};

/// Marks exactly the given details present (every other one absent).
inline void SetPresent(const std::vector<Integer>& Details)
{
  for (Integer d = 0; d < DieControlModel.CountDetail; ++d)
    DieControlModel.SetExistDet(d, 0);
  Integer n = 1;
  for (Integer d : Details)
    DieControlModel.SetExistDet(d, n++);
}

/// A default punch appended to the die's punch set. The array's Add() hands
/// back a slot a cleared punch may have left filled, faces included (faces
/// of bodies since freed), so the slot is reset first.
inline TPuanson& AddPunch()
{
  TPuanson& p = DieCfg.Puansons.Add();
  p = TPuanson();
  return p;
}

/// A punch whose outline is the rectangle (x1, y1)-(x2, y2): both of its
/// primitives, one split line.
inline TPuanson& AddRectanglePunch(Real x1, Real y1, Real x2, Real y2)
{
  TPuanson& p = AddPunch();
  p.AEdge.SplitLine.Add(0);
  for (Integer i = 0; i < 2; ++i) {
    TContour& c = p.AEdge.Primitivs.Add();
    c.Clear();
    P7K::TModelerP7K m;
    m.SetOutput(&c);
    m.drRectAngle(x1, y1, x2, y2, 1);
    m.SetOutput(nullptr);
  }
  return p;
}

inline void SetPresent(Integer Detail, Boolean Present) { DieControlModel.SetExistDet(Detail, Present ? 90 : 0); }

/// The die model at start-up, then the test die's sizes (mm).
inline void SetTestDie()
{
  ResetDieModel();
  InstallDieControlModel();
  Slab.LD = {-100, -80};
  Slab.RU = {100, 80};
  Slab.UpThickness = Slab.DnThickness = 30;
  Base.LD = {-125, -100};
  Base.RU = {125, 100};
  Base.DnThickness = Base.UpThickness = 40;
  Base.Type = 0;
  SlabPress.LD = {-100, -80};
  SlabPress.RU = {100, 80};
  SlabPress.Thickness = 16;
  Bufer.DnThickness = Bufer.UpThickness = 0;
  PlateDnThickness = PlateUpThickness = 10;
  StampPuansonDnThickness = StampPuansonUpThickness = 25;
  StampAirStratumThickness = 0;
  DetailThickness = 2;
  StampThickness = 192;
  DieLenMove = 50;
  TypePlaceColumn = 1;
  DirectionPress = 0;
  TypeDirect = 0;
  StepFix.Type = 0;
  StepKnife.Type = 0;
  StepKnife.X29 = StepKnife.Y29 = 0;  // no opening under a knife unless a test sizes it
  DieCfg.PlaceDetails.DieStep = 0;
  vUpPress = vDnPress = vStepKnife = vTwoStepKnife = vVyrubka = false;
  ColumnDirect.LD = {-105, -80};
  ColumnDirect.RU = {105, 80};
  ColumnDirect.Radius = 8;
  ColumnPlug.Radius = 12;
  PlaneDirect.Xl = -85;
  PlaneDirect.Xr = 85;
  PlaneDirect.Thickness = 6;
  for (TScrew* s : {&SocketScrewDn, &SocketScrewUp}) {
    s->LD = {-85, -50};
    s->RU = {85, 50};
    s->Radius = 4;
    s->HeadRadius = 6.5;
    s->HeadLen = 8.5;
  }
  for (TPin* p : {&SocketPinDn, &SocketPinUp}) {
    p->LD = {-85, -65};
    p->RU = {85, 65};
    p->Radius = 3;
  }
  Tail.Type = 2;
  Tail.CountBolt = 0;
  Tail.X = Tail.Y = 0;
  using namespace ArraysParameter;
  Y[18] = -70;
  Y[19] = 70;
  Y[57] = 0;
  Z[16] = 5;
  Z[56] = 10;
  Z[57] = 5;
  Z[66] = 10;
  R[11] = 21;
  R[20] = 8;
  R[35] = 5;
  SetPresent(PresentDetails);
}

/// One build job: a part, its sub-job and the modeler the part builds with.
struct TBuildJob {
  const TDetail* Part = nullptr;
  Integer SubJob = 0;
};

/// The jobs one worker runs, one after another; Failed counts the jobs that threw.
struct TWorker {
  std::vector<TBuildJob> Jobs;
  Integer Failed = 0;
};

}  // namespace testdie

template <>
inline void F2ThreadParam<testdie::TWorker>(testdie::TWorker& W)
{
  const P7K::TWorkerKernelLoops loops;  // as the build's workers hold it
  for (const testdie::TBuildJob& J : W.Jobs) {
    try {
      J.Part->dr3D(J.SubJob);
    } catch (...) {
      ++W.Failed;  // one job's failure stays with its worker
    }
  }
}

namespace testdie {

/// Deals the jobs round-robin to Threads workers, runs them and joins them
/// all. The parts' modeler references are set by the caller beforehand, on
/// this thread; no worker writes them. Returns the number of jobs that threw.
inline Integer Dispatch(const std::vector<TBuildJob>& Jobs, Integer Threads)
{
  const TAVariableHold variables(AVariable);  // the builders append their expressions
  TThreadTask2<TWorker> Task(Threads);
  for (size_t i = 0; i < Jobs.size(); ++i)
    Task.AUserParam[static_cast<Integer>(i % static_cast<size_t>(Threads))].Jobs.push_back(Jobs[i]);
  Task.Run();
  Task.Join();
  Integer failed = 0;
  for (Integer i = 0; i < Task.AUserParam.Count; ++i)
    failed += Task.AUserParam[i].Failed;
  return failed;
}

/// The jobs of the control model's build pass: the part object of every
/// entry the pass visits, from 62 down to 1, as one job each.
inline std::vector<TBuildJob> PassJobs()
{
  std::vector<TBuildJob> r;
  for (Integer d = DieControlModel.CountDetail - 1; d >= 1; --d)
    if (DieControlModel.VisitsEntry(d))
      r.push_back({DieControlModel.DataDetail[d].PD, 0});
  return r;
}

/// A lower cutting punch in the die's punch set with a standard round
/// cross-arm at (x, y) whose ejector holes have radius r (offsets 0); the
/// punch set is emptied again when the object goes.
class TRoundCrossArm
{
public:
  TRoundCrossArm(Real x, Real y, Real r) : Punch(AddPunch())
  {
    Punch.pP = ppDn;
    Punch.tP = tpCut;
    Punch.AllocateMemory();
    TCrossArm& ca = *Punch.CrossArm();
    ca.Type = caTypicalCircle;
    ca.x = x;
    ca.y = y;
    ca.OustRadius = r;
    ca.OustDX = ca.OustDY = 0;
  }
  ~TRoundCrossArm()
  {
    Punch.tP = tpUndefined;
    Punch.AllocateMemory();
    DieCfg.Puansons.Clear();
  }
  TRoundCrossArm(const TRoundCrossArm&) = delete;
  TRoundCrossArm& operator=(const TRoundCrossArm&) = delete;

  TCrossArm& CA() const { return *Punch.CrossArm(); }

private:
  TPuanson& Punch;
};

/// Sub-jobs 1 to n of Part.
inline std::vector<TBuildJob> SubJobs(const TDetail& Part)
{
  std::vector<TBuildJob> r;
  for (Integer n = 1; n <= Part.CountTread3D(); ++n)
    r.push_back({&Part, n});
  return r;
}

}  // namespace testdie
