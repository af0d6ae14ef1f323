// Projections made ahead in worker processes: the scout's requests, the
// workers' loop, and the lines handed back to the process that asks.
#include "platform/p7k/PkProjectAhead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>

#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include "platform/p7k/PkProjectAheadImpl.h"
#include "platform/p7k/PkThreadLoops.h"
#include "platform/p7k/PkTopoImpl.h"
#include "platform/p7k/PkWorkers.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#define PK_AHEAD 1
#else
#define PK_AHEAD 0
#endif

namespace {

/// A request as bytes: each body's solid and the shape it stands for now
/// (its shape's identity, orientation and location), its placement, then
/// the directions, the deflection and the planes. Two requests with the
/// same bytes ask for the same lines.
std::string Pack(const PkProjectionRequest& r) {
  std::string s;
  PkPutValue(s, static_cast<std::uint32_t>(r.bodies.size()));
  for (const PkProjectionBody& b : r.bodies) {
    const TopoDS_Shape shape = b.solid ? PkTopoAccess::Shape(*b.solid) : TopoDS_Shape();
    PkPutValue(s, reinterpret_cast<std::uintptr_t>(b.solid));
    PkPutValue(s, reinterpret_cast<std::uintptr_t>(shape.TShape().get()));
    PkPutValue(s, static_cast<std::int32_t>(shape.Orientation()));
    const gp_Trsf t = shape.Location().Transformation();
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 4; ++j) PkPutValue(s, t.Value(i, j));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) PkPutValue(s, b.place.el[i][j]);
  }
  for (const PkVector3D& v : {r.xDir, r.yDir}) PkPutValue(s, v);
  PkPutValue(s, r.deflection);
  PkPutValue(s, static_cast<std::uint32_t>(r.planes.size()));
  for (const PkSectionPlane& p : r.planes) PkPutValue(s, p);
  return s;
}

/// The request of Pack's bytes, when every body is `known` and still the
/// shape it was.
bool Unpack(const std::string& bytes, const std::unordered_set<const PkSolid*>& known, PkProjectionRequest& r) {
  PkBytesReader in{bytes};
  std::uint32_t n = 0;
  if (!in.Get(n) || n > bytes.size()) return false;
  r.bodies.clear();
  for (std::uint32_t k = 0; k < n; ++k) {
    std::uintptr_t solid = 0, tshape = 0;
    std::int32_t orientation = 0;
    double t[12];
    PkProjectionBody b;
    if (!in.Get(solid) || !in.Get(tshape) || !in.Get(orientation) || !in.Get(t)) return false;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (!in.Get(b.place.el[i][j])) return false;
    b.solid = reinterpret_cast<const PkSolid*>(solid);
    if (b.solid && !known.count(b.solid)) return false;
    r.bodies.push_back(b);
  }
  std::uint32_t planes = 0;
  if (!in.Get(r.xDir) || !in.Get(r.yDir) || !in.Get(r.deflection) || !in.Get(planes) || planes > bytes.size())
    return false;
  r.planes.resize(planes);
  for (PkSectionPlane& p : r.planes)
    if (!in.Get(p)) return false;
  return in.at == bytes.size() && Pack(r) == bytes;  // the bodies' shapes unchanged
}

/// What goes through the pipes: a task from the scout to the workers (a
/// request at `offset` of the requests' file, whose hiding the worker
/// shares among `shares` processes of its own), and to this process the
/// same task announced by the scout, taken by worker `slot`, and done, its
/// lines at `offset` of the worker's file (or failed).
struct Packet {
  std::int32_t kind = 0;
  std::int32_t slot = 0;
  std::int64_t index = 0;
  std::int64_t offset = 0;
  std::int64_t size = 0;
  std::int32_t shares = 1;
};
enum : std::int32_t { kTask = 1, kAnnounced = 2, kTaken = 3, kDone = 4, kFailed = 5 };

#if PK_AHEAD
/// Reads or writes (`io`: pread or pwrite) the whole of `bytes` at `offset`
/// of the file `fd`, again after an interrupted call.
template <class Io, class Data>
bool WholeAt(Io io, int fd, Data* data, std::size_t size, std::int64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = io(fd, data + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool PreadAll(int fd, std::string& bytes, std::int64_t offset) {
  return WholeAt(::pread, fd, bytes.data(), bytes.size(), offset);
}

bool PwriteAll(int fd, const std::string& bytes, std::int64_t offset) {
  return WholeAt(::pwrite, fd, bytes.data(), bytes.size(), offset);
}
#endif

std::mutex gAheadLock;
PkProjectionsAhead::State* gAhead = nullptr;  // under gAheadLock
bool gClaimed = false;                        // under gAheadLock: one is being started or runs
std::atomic<bool> gRunning{false};
/// A request whose bodies have this many faces at least has its hiding
/// shared among processes: one view of a whole die would otherwise keep
/// one worker busy long after the others are done.
std::atomic<int> gShareFaces{300};
constexpr int kMostShares = 4;

/// How many processes the hiding of `r` is shared among, with `workers`.
int SharesOf(const PkProjectionRequest& r, int workers) {
  int bodies = 0;
  long faces = 0;
  for (const PkProjectionBody& b : r.bodies) {
    if (!b.solid) continue;
    ++bodies;
    for (TopExp_Explorer ex(PkTopoAccess::Shape(*b.solid), TopAbs_FACE); ex.More(); ex.Next()) ++faces;
  }
  // The bodies are cut and loaded once, before the shares part; more than
  // four shares gained nothing on a whole die's views.
  if (bodies < 2 || workers < 2 || faces < gShareFaces.load(std::memory_order_relaxed)) return 1;
  return std::min({kMostShares, workers, bodies});
}

}  // namespace

struct PkProjectionsAhead::State {
  std::unordered_set<const PkSolid*> known;
  std::thread::id thread;
  int requests = -1;            ///< the scout's requests, one after another
  int tasks[2] = {-1, -1};      ///< scout -> workers
  int done[2] = {-1, -1};       ///< workers -> this process
  std::vector<int> results;     ///< each worker's lines
  int scout = -1;
  std::vector<int> pids;        ///< the workers'; -1 once ended
  std::string pending;          ///< the part of a packet read so far
  int taken = 0;
  int started = 0;

  struct Part {
    int slot = -1;  ///< the worker that took it; -1 while none has
    bool done = false, ok = false;
    std::int64_t offset = 0, size = 0;
  };
  std::map<std::string, Part> byRequest;
  std::map<std::int64_t, std::string> requestOf;  ///< a task's request

#if PK_AHEAD
  int Scout(const std::function<void()>& rehearse) {
    ::close(tasks[0]);
    ::close(done[0]);
    PkBeginSerialLoops();
    PkSetProjectionWorkers(0);
    std::set<std::string> sent;
    std::int64_t end = 0, index = 0;
    bool broken = false;
    PkSetProjectionRecorder([&](const PkProjectionRequest& r) {
      for (const PkProjectionBody& b : r.bodies)
        if (b.solid && !known.count(b.solid)) return;  // made by the rehearsal: no worker has it
      std::string bytes = Pack(r);
      if (broken || !sent.insert(bytes).second) return;
      broken = !PwriteAll(requests, bytes, end);
      const Packet task{kTask, 0, index++, end, static_cast<std::int64_t>(bytes.size()),
                        SharesOf(r, static_cast<int>(results.size()))};
      Packet announced = task;
      announced.kind = kAnnounced;
      broken = broken || !PkWriteAll(done[1], &announced, sizeof announced) || !PkWriteAll(tasks[1], &task, sizeof task);
      end += static_cast<std::int64_t>(bytes.size());
    });
    rehearse();
    return 0;
  }

  int Work(int slot) {
    ::close(tasks[1]);
    ::close(done[0]);
    // The other workers have the other processors; a section's cuts still
    // go to processes of their own, for a view that takes long while the
    // others are done.
    PkBeginSerialLoops();
    PkHoldReleases(true);
    std::int64_t end = 0;
    Packet task;
    while (PkReadAll(tasks[0], &task, sizeof task)) {
      if (task.kind != kTask || task.size < 0 || task.size > (std::int64_t{1} << 32) || task.shares < 1 ||
          task.shares > kMostShares)
        return 3;
      std::string bytes(static_cast<std::size_t>(task.size), '\0');
      if (!PreadAll(requests, bytes, task.offset)) return 3;
      const Packet took{kTaken, slot, task.index, task.offset, task.size, task.shares};
      if (!PkWriteAll(done[1], &took, sizeof took)) return 3;
      PkProjectionRequest r;
      std::vector<PkProjectedLine> lines;
      PkResultType res = rt_NotSupported;
      if (Unpack(bytes, known, r)) res = PkProjectUnkept(r, lines, task.shares);
      Packet made{kFailed, slot, task.index, end, 0, task.shares};
      if (res == rt_Success || res == rt_Empty) {
        const std::string out = PkPackLines(res, lines, {});
        if (!PwriteAll(results[static_cast<std::size_t>(slot)], out, end)) return 3;
        made.kind = kDone;
        made.size = static_cast<std::int64_t>(out.size());
        end += made.size;
      }
      if (!PkWriteAll(done[1], &made, sizeof made)) return 3;
      PkReleaseHeld();  // while this process reads the lines
    }
    return 0;
  }

  /// Reads the packets the workers have sent; with `wait`, waits a little
  /// for one first. False when no worker can send any more.
  bool Drain(bool wait) {
    if (done[0] < 0) return false;
    if (wait) {
      pollfd p{done[0], POLLIN, 0};
      ::poll(&p, 1, 20);
    }
    char buffer[64 * sizeof(Packet)];
    for (;;) {
      const ssize_t n = ::read(done[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return true;  // nothing more now
      if (n == 0) {
        ::close(done[0]);
        done[0] = -1;
        return false;
      }
      pending.append(buffer, static_cast<std::size_t>(n));
      while (pending.size() >= sizeof(Packet)) {
        Packet p;
        std::memcpy(&p, pending.data(), sizeof p);
        pending.erase(0, sizeof p);
        Take(p);
      }
    }
  }

  void Take(const Packet& p) {
    if (p.kind == kAnnounced) {
      std::string bytes(static_cast<std::size_t>(std::clamp<std::int64_t>(p.size, 0, std::int64_t{1} << 32)), '\0');
      if (!PreadAll(requests, bytes, p.offset)) return;
      byRequest[bytes];
      requestOf[p.index] = std::move(bytes);
      return;
    }
    const auto found = requestOf.find(p.index);
    if (found == requestOf.end() || p.slot < 0 || p.slot >= static_cast<int>(results.size())) return;
    Part& e = byRequest[found->second];
    e.slot = p.slot;
    if (p.kind == kDone || p.kind == kFailed) {
      e.done = true;
      e.ok = p.kind == kDone;
      e.offset = p.offset;
      e.size = p.size;
    }
  }

  /// Whether worker `slot` (any worker, for -1) still runs.
  bool Alive(int slot) {
    if (slot < 0) {
      bool any = false;
      for (int w = 0; w < static_cast<int>(pids.size()); ++w) any = Alive(w) || any;
      return any;
    }
    int& pid = pids[static_cast<std::size_t>(slot)];
    int status = 0;
    if (pid > 0 && PkWorkerProcessEnded(pid, status)) pid = -1;
    return pid > 0;
  }

  bool Lines(const PkProjectionRequest& r, std::vector<PkProjectedLine>& out, PkResultType& res) {
    const std::string bytes = Pack(r);
    Drain(false);
    const auto found = byRequest.find(bytes);
    if (found == byRequest.end()) return false;  // the scout has not met it
    Part& e = found->second;
    while (!e.done) {
      if (!Alive(e.slot)) {
        Drain(false);  // what it sent before it ended
        if (!e.done) return false;
        break;
      }
      if (!Drain(true) && !e.done) return false;
    }
    if (!e.ok) return false;
    std::string lines(static_cast<std::size_t>(e.size), '\0');
    std::vector<std::uint32_t> counts;
    if (!PreadAll(results[static_cast<std::size_t>(e.slot)], lines, e.offset) ||
        !PkUnpackLines(lines, res, out, counts) || !counts.empty()) {
      out.clear();
      return false;
    }
    ++taken;
    return true;
  }
#endif
};

PkProjectionsAhead::PkProjectionsAhead(int workers, const std::vector<const PkSolid*>& known,
                                       std::function<void()> rehearse) {
#if PK_AHEAD
  if (workers < 2 || !PkCanForkWorkers()) return;
  {
    // Not held while the processes are forked: they would inherit it held.
    std::lock_guard<std::mutex> lock(gAheadLock);
    if (gClaimed) return;
    gClaimed = true;
  }
  state_ = std::make_unique<State>();
  State* const st = state_.get();
  if (!Start(*st, workers, known, rehearse)) return;
  std::lock_guard<std::mutex> lock(gAheadLock);
  gAhead = st;
  gRunning = true;
#else
  (void)workers;
  (void)known;
  (void)rehearse;
#endif
}

bool PkProjectionsAhead::Start(State& st, int workers, const std::vector<const PkSolid*>& known,
                               const std::function<void()>& rehearse) {
#if PK_AHEAD
  State* const s = &st;
  s->known.insert(known.begin(), known.end());
  s->thread = std::this_thread::get_id();
  s->requests = PkMemoryFile();
  if (s->requests < 0 || ::pipe2(s->tasks, O_CLOEXEC) != 0) return false;
  if (::pipe2(s->done, O_CLOEXEC) != 0) {
    ::close(s->tasks[0]);
    ::close(s->tasks[1]);
    s->tasks[0] = s->tasks[1] = -1;
    return false;
  }
  for (int w = 0; w < workers; ++w) {
    const int fd = PkMemoryFile();
    if (fd < 0) break;
    s->results.push_back(fd);
  }
  std::string error;
  if (s->results.size() >= 2) s->scout = PkStartWorkerProcess(-1, [&] { return s->Scout(rehearse); }, error);
  if (s->scout > 0)
    for (int w = 0; w < static_cast<int>(s->results.size()); ++w) {
      s->pids.push_back(PkStartWorkerProcess(w, [&] { return s->Work(w); }, error));
      s->started += s->pids.back() > 0;
    }
  ::close(s->tasks[0]);
  ::close(s->tasks[1]);
  ::close(s->done[1]);
  s->tasks[0] = s->tasks[1] = s->done[1] = -1;
  ::fcntl(s->done[0], F_SETFL, ::fcntl(s->done[0], F_GETFL) | O_NONBLOCK);
  return s->scout > 0;
#else
  (void)st;
  (void)workers;
  (void)known;
  (void)rehearse;
  return false;
#endif
}

PkProjectionsAhead::~PkProjectionsAhead() {
#if PK_AHEAD
  if (!state_) return;
  {
    std::lock_guard<std::mutex> lock(gAheadLock);
    if (gAhead == state_.get()) gAhead = nullptr;
    gRunning = false;
    gClaimed = false;
  }
  State& s = *state_;
  if (s.scout > 0) PkEndWorkerProcess(s.scout, true);
  for (const int pid : s.pids)
    if (pid > 0) PkEndWorkerProcess(pid, true);
  for (const int fd : s.results) ::close(fd);
  if (s.done[0] >= 0) ::close(s.done[0]);
  if (s.requests >= 0) ::close(s.requests);
#endif
}

int PkProjectionsAhead::Workers() const { return state_ && state_->scout > 0 ? state_->started : 0; }

int PkProjectionsAhead::Taken() const { return state_ ? state_->taken : 0; }

std::string PkPackLines(PkResultType res, const std::vector<PkProjectedLine>& lines,
                      const std::vector<std::uint32_t>& counts) {
  std::string s;
  PkPutValue(s, static_cast<std::int32_t>(res));
  PkPutValue(s, static_cast<std::uint64_t>(lines.size()));
  for (const PkProjectedLine& l : lines) {
    PkPutValue(s, static_cast<std::uint8_t>((l.hidden ? 1 : 0) | (l.section ? 2 : 0) | (l.smooth ? 4 : 0)));
    PkPutValue(s, static_cast<std::uint64_t>(l.points.size()));
    s.append(reinterpret_cast<const char*>(l.points.data()), l.points.size() * sizeof(PkCartPoint));
  }
  PkPutValue(s, static_cast<std::uint64_t>(counts.size()));
  s.append(reinterpret_cast<const char*>(counts.data()), counts.size() * sizeof(std::uint32_t));
  return s;
}

bool PkUnpackLines(const std::string& bytes, PkResultType& res, std::vector<PkProjectedLine>& lines,
                 std::vector<std::uint32_t>& counts) {
  PkBytesReader in{bytes};
  std::int32_t r = 0;
  std::uint64_t n = 0;
  if (!in.Get(r) || !in.Get(n) || n > bytes.size()) return false;
  res = static_cast<PkResultType>(r);
  lines.assign(static_cast<std::size_t>(n), PkProjectedLine());
  for (PkProjectedLine& l : lines) {
    std::uint8_t flags = 0;
    std::uint64_t points = 0;
    if (!in.Get(flags) || !in.Get(points) || points > (bytes.size() - in.at) / sizeof(PkCartPoint)) return false;
    l.hidden = flags & 1;
    l.section = flags & 2;
    l.smooth = flags & 4;
    l.points.resize(static_cast<std::size_t>(points));
    if (!l.points.empty()) std::memcpy(l.points.data(), bytes.data() + in.at, l.points.size() * sizeof(PkCartPoint));
    in.at += l.points.size() * sizeof(PkCartPoint);
  }
  std::uint64_t shares = 0;
  if (!in.Get(shares) || shares != (bytes.size() - in.at) / sizeof(std::uint32_t)) return false;
  counts.resize(static_cast<std::size_t>(shares));
  if (!counts.empty()) std::memcpy(counts.data(), bytes.data() + in.at, counts.size() * sizeof(std::uint32_t));
  in.at += counts.size() * sizeof(std::uint32_t);
  return in.at == bytes.size();
}

int PkSetProjectionShareFaces(int faces) { return gShareFaces.exchange(faces); }

bool PkProjectionsAheadRunning() { return gRunning.load(std::memory_order_relaxed); }

bool PkTakeProjectionAhead(const PkProjectionRequest& r, std::vector<PkProjectedLine>& out, PkResultType& res) {
#if PK_AHEAD
  std::lock_guard<std::mutex> lock(gAheadLock);
  if (!gAhead || gAhead->thread != std::this_thread::get_id()) return false;
  return gAhead->Lines(r, out, res);
#else
  (void)r;
  (void)out;
  (void)res;
  return false;
#endif
}
