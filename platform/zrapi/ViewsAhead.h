// The associative views of drawings projected ahead in worker processes.
#pragma once

#include <functional>
#include <memory>

class PkProjectionsAhead;

namespace zrapi {

/// For its lifetime, the projections the associative views ask for are
/// made ahead in `workers` worker processes: a scout process forked at the
/// start runs `drawings` as a rehearsal (its views project nothing, it
/// writes no file and prints nothing; what it makes goes with it) and hands
/// each projection of bodies of the documents open now that its views ask
/// for to the workers, which make them side by side. The caller then runs
/// the same drawings for real: each view takes its lines from the worker
/// that made them, the same lines as when it projects them itself, which
/// it does for a projection the rehearsal did not ask for, that no worker
/// took yet or whose worker stopped. Nothing is started with fewer than 2
/// workers, without fork, or without a host session.
class ViewsAhead {
 public:
  ViewsAhead(int workers, const std::function<void()>& drawings);
  ~ViewsAhead();
  ViewsAhead(const ViewsAhead&) = delete;
  ViewsAhead& operator=(const ViewsAhead&) = delete;

  /// The worker processes started.
  int Workers() const;
  /// The projections taken from them so far.
  int Taken() const;

 private:
  std::unique_ptr<PkProjectionsAhead> ahead_;
};

/// Whether this process is a rehearsal: it writes no file (WriteWholeFile
/// writes nothing and answers as a write that went well would).
bool Rehearsal();

}  // namespace zrapi
