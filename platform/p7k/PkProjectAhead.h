// Projections made ahead of their asking, in worker processes: a scout
// process rehearses the work that will ask for them and hands each request
// to the workers as soon as it is made; this process, doing the work for
// real, takes each projection from the worker that made it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class PkSolid;

class PkProjectionsAhead {
 public:
  /// Forks a scout, which runs `rehearse` with a projection recorder set
  /// (PkSetProjectionRecorder) and hands every projection asked for whose
  /// bodies are all `known` (bodies of this process that the rehearsal does
  /// not change) to `workers` worker processes forked beside it, which make
  /// them side by side, each once; a worker cuts and loads the bodies of a
  /// projection of many faces once and shares their hiding among processes
  /// of its own, each hiding the edges of its share of the bodies, and joins their
  /// lines. While this object lives, ProjectBodies on
  /// the thread that made it takes a projection that is not kept from the
  /// worker that made it or is making it (waiting for it), and makes one
  /// itself that no worker took or whose worker stopped; the lines are the
  /// same either way. Nothing is started with fewer than 2 workers, without
  /// fork, or while other projections are made ahead.
  PkProjectionsAhead(int workers, const std::vector<const PkSolid*>& known, std::function<void()> rehearse);
  /// Stops the scout and the workers still running and waits for them.
  ~PkProjectionsAhead();
  PkProjectionsAhead(const PkProjectionsAhead&) = delete;
  PkProjectionsAhead& operator=(const PkProjectionsAhead&) = delete;

  /// The worker processes started (the scout not counted).
  int Workers() const;
  /// The projections taken from the workers so far.
  int Taken() const;

  struct State;

 private:
  static bool Start(State& state, int workers, const std::vector<const PkSolid*>& known,
                    const std::function<void()>& rehearse);
  std::unique_ptr<State> state_;
};
