// The PNG picture of an SVG drawing, rendered by librsvg's converter
// (rsvg-convert) run as a child process: the SVG goes to its input, the
// PNG comes back from its output. No shell is involved.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/zrapi/Drawing2D.h"

// The child gets this process's environment unchanged.
extern char** environ;

namespace zrapi {

namespace {

/// Closes a descriptor once.
struct Fd {
  // A negative value means nothing is held, so an early Close() keeps the destructor from closing
  // a number the system may have reused since.
  int Value = -1;
  ~Fd() { Close(); }
  void Close() {
    if (Value >= 0) ::close(Value);
    Value = -1;
  }
};

}  // namespace

// Returns the PNG bytes, or an empty string with the reason in error, which is cleared first.
std::string SvgToPng(const std::string& svg, double dpi, std::string& error) {
  error.clear();
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(dpi >= 10 && dpi <= 2400)) {
    error = "a resolution of " + std::to_string(dpi) + " dpi where 10 to 2400 were expected";
    return {};
  }
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return {};
  }
  Fd inRead{in[0]}, inWrite{in[1]};
  if (::pipe2(out, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return {};
  }
  Fd outRead{out[0]}, outWrite{out[1]};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe ends are close-on-exec, but the copies dup2 makes are not, so the child keeps just
  // descriptors 0 and 1 of them.
  posix_spawn_file_actions_adddup2(&actions, inRead.Value, 0);
  posix_spawn_file_actions_adddup2(&actions, outWrite.Value, 1);
  // Rounded to a whole number: 95.5 becomes 96.
  const std::string d = std::to_string(static_cast<int>(std::lround(dpi)));
  std::vector<std::string> args = {"rsvg-convert", "--format=png", "--dpi-x=" + d, "--dpi-y=" + d};
  // These pointers refer into args, which must stay unchanged until the spawn; the list ends with
  // a null.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, "rsvg-convert", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    error = std::string("cannot run rsvg-convert (package librsvg2-bin): ") + std::strerror(spawned);
    return {};
  }
  // While this process held its own write end of the output pipe, read would never report the end.
  inRead.Close();
  outWrite.Close();
  // A closed reader must not end this process.
  struct sigaction ignore {}, old{};
  // A write to a closed pipe then returns -1, and the loop goes on reading output.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  std::string png;
  std::size_t sent = 0;
  char buf[65536];
  bool failed = false;
  while (outRead.Value >= 0) {
    pollfd fds[2] = {{outRead.Value, POLLIN, 0}, {inWrite.Value, POLLOUT, 0}};
    // Once the input is closed, only the output is polled.
    const int n = inWrite.Value >= 0 ? 2 : 1;
    if (::poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      failed = true;
      break;
    }
    if (n == 2 && fds[1].revents) {
      const ssize_t w = fds[1].revents & POLLOUT ? ::write(inWrite.Value, svg.data() + sent, svg.size() - sent) : -1;
      if (w > 0) sent += static_cast<std::size_t>(w);
      // Closing tells the converter the SVG is complete; an empty SVG gets here after a write of 0
      // bytes.
      if (w < 0 || sent == svg.size()) inWrite.Close();
    }
    // A hang-up also sets revents, so read returns 0 and the loop ends.
    if (fds[0].revents) {
      const ssize_t r = ::read(outRead.Value, buf, sizeof buf);
      if (r > 0) png.append(buf, static_cast<std::size_t>(r));
      else if (r == 0 || errno != EINTR) outRead.Close();
    }
  }
  inWrite.Close();
  ::sigaction(SIGPIPE, &old, nullptr);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const bool done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // A zero exit status is not enough: the whole SVG must have been taken and the output must start
  // with the PNG signature.
  if (failed || !done || sent != svg.size() || png.size() < 8 || png.compare(0, 4, "\x89PNG") != 0) {
    error = done ? "rsvg-convert gave no picture" : "rsvg-convert could not render the drawing";
    return {};
  }
  return png;
}

}  // namespace zrapi
