// The message box: MessageBoxA, the guard that lets SIGINT and SIGTERM close a
// box that is up, and the tracking of the processes that show it.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/internal.h"

namespace plat {
namespace {

//
// SDL shows a box from a process it forks (X11; with zenity installed also
// through zenity) and waits for that process. Three things keep such a box in
// step with the game:
//
// - While a box is being shown, every process forked by this one is tied to
//   it (TieBoxProcess, a pthread_atfork child handler): it is killed when the
//   thread that showed the box ends, so a game killed outright takes its box
//   with it, and it takes the default action of SIGINT and SIGTERM itself
//   instead of the game's handlers.
// - SDL turns SIGINT and SIGTERM into a quit event that the next
//   ProcessMessage reports, so in play a signal ends the frame loop. While a
//   box is up nothing pumps events and the box's process is waited for, so a
//   signal would wait until someone answers the box. BoxSignalGuard catches
//   the two signals for the time of the box; a watcher thread then closes the
//   box by killing the processes that showing it started, and once the box
//   call returns the window counts as closed: the next ProcessMessage returns
//   -1 and the program ends as it does on a signal in play. Where no thread
//   can be had, the box is shown without the watcher.
// - The box's processes are the children of the showing thread that were not
//   there before the box, each held by a pidfd and checked to be a live child
//   of this process before it is signalled, so a process id that was reaped
//   and reused meanwhile is never signalled.
//
// Nothing here throws: the box is the report of last resort, shown also when
// memory or threads have run out.

std::atomic<int> g_boxSignal{0};        // the signal that came while a box was up
std::atomic<bool> g_boxShowing{false};  // a box is being shown: forks are its processes
pid_t g_boxParent = 0;                  // this process, as the box's processes see it

extern "C" void NoteBoxSignal(int signal) { g_boxSignal.store(signal); }

// Runs in the child of every fork of this process; only async-signal-safe calls.
extern "C" void TieBoxProcess() {
  if (!g_boxShowing.load()) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The game may have ended before the tie held.
  if (getppid() != g_boxParent) _exit(1);
  // The box's process ends on SIGINT and SIGTERM; one that the game ignores stays ignored.
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
  }
}

pthread_once_t g_tieRegistered = PTHREAD_ONCE_INIT;
extern "C" void RegisterTie() { pthread_atfork(nullptr, nullptr, TieBoxProcess); }

bool ReadSmallFile(const char* path, char* buffer, size_t capacity) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t used = 0;
  while (used + 1 < capacity) {
    const ssize_t n = read(fd, buffer + used, capacity - 1 - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<size_t>(n);
  }
  close(fd);
  buffer[used] = '\0';
  return true;
}

// True when the process is a child of this process that has not ended.
bool LiveChildOfThisProcess(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  char line[512];
  if (!ReadSmallFile(path, line, sizeof line)) return false;
  // "pid (name) state ppid ...": the name may hold blanks and parentheses.
  const char* close = std::strrchr(line, ')');
  char state = 0;
  int parent = 0;
  if (close == nullptr || std::sscanf(close + 1, " %c %d", &state, &parent) != 2) return false;
  return parent == getpid() && state != 'Z' && state != 'X';
}

// The box is shown by the thread that calls MessageBoxA; its children are the
// box's processes.
pid_t CurrentThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

class BoxSignalGuard {
 public:
  BoxSignalGuard() {
    g_boxSignal.store(0);
    struct sigaction action {};
    action.sa_handler = NoteBoxSignal;
    sigemptyset(&action.sa_mask);
    // A signal that the process ignores (SIGINT of a job started in the
    // background, say) stays ignored.
    sigaction(SIGINT, nullptr, &oldInt_);
    sigaction(SIGTERM, nullptr, &oldTerm_);
    if (oldInt_.sa_handler != SIG_IGN) sigaction(SIGINT, &action, nullptr);
    if (oldTerm_.sa_handler != SIG_IGN) sigaction(SIGTERM, &action, nullptr);
    thread_ = CurrentThread();
    before_ = LiveChildren(thread_);
    pthread_once(&g_tieRegistered, RegisterTie);
    g_boxParent = getpid();
    g_boxShowing.store(true);
    watching_ = pthread_create(&watcher_, nullptr, Watch, this) == 0;
    // Without a watcher nothing could close the box on a signal: the signals
    // then do what they do without a box.
    if (!watching_) RestoreHandlers();
  }
  ~BoxSignalGuard() {
    if (watching_) {
      done_.store(true);
      pthread_join(watcher_, nullptr);
      RestoreHandlers();
    }
    g_boxShowing.store(false);
  }
  BoxSignalGuard(const BoxSignalGuard&) = delete;
  BoxSignalGuard& operator=(const BoxSignalGuard&) = delete;

 private:
  void RestoreHandlers() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }

  static void* Watch(void* self) {
    auto* guard = static_cast<BoxSignalGuard*>(self);
    using Clock = std::chrono::steady_clock;
    Clock::time_point signalledAt{};
    while (!guard->done_.load()) {
      if (g_boxSignal.load() != 0) {
        if (signalledAt == Clock::time_point{}) signalledAt = Clock::now();
        SignalChildrenSince(guard->thread_, guard->before_, SIGKILL);
        // A box shown inside this process cannot be closed from here: the
        // program then ends at once, as it would have after the box.
        if (Clock::now() - signalledAt > std::chrono::milliseconds(500)) std::_Exit(0);
      }
      const timespec pause{0, 20 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    return nullptr;
  }

  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
  pid_t thread_ = 0;
  ChildProcessSet before_;
  std::atomic<bool> done_{false};
  bool watching_ = false;
  pthread_t watcher_{};
};

// A box's caption or text in UTF-8, converted without an exception: into
// memory had from malloc, or, when none can be had, cut to a fixed buffer.
class BoxText {
 public:
  explicit BoxText(const char* sjis) {
    const size_t length = std::strlen(sjis);
    // A Shift-JIS byte becomes at most three bytes of UTF-8.
    if (length < SIZE_MAX / 4) heap_ = static_cast<char*>(std::malloc(length * 3 + 1));
    if (heap_ != nullptr) {
      SjisToUtf8Into(sjis, length, heap_, length * 3 + 1);
    } else {
      SjisToUtf8Into(sjis, length, fixed_, sizeof fixed_);
    }
  }
  ~BoxText() { std::free(heap_); }
  BoxText(const BoxText&) = delete;
  BoxText& operator=(const BoxText&) = delete;
  const char* get() const { return heap_ != nullptr ? heap_ : fixed_; }

 private:
  char* heap_ = nullptr;
  char fixed_[1024];
};

// Opens a connection with the library's open function and closes it again;
// false when the library or the connection cannot be had.
template <typename Close>
bool Connects(const char* library, const char* openName, const char* closeName) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  using Open = void* (*)(const char*);
  const auto open = reinterpret_cast<Open>(dlsym(handle, openName));
  const auto close = reinterpret_cast<Close>(dlsym(handle, closeName));
  bool connected = false;
  if (open != nullptr && close != nullptr) {
    if (void* connection = open(nullptr)) {
      connected = true;
      close(connection);
    }
  }
  dlclose(handle);
  return connected;
}

// True when a box could be seen: an X server or a Wayland compositor accepts a
// connection now, as the box's own would. Without one SDL may still report a
// box shown (zenity, which it starts, fails on its own), and the text would
// reach nobody.
bool DisplayReachable() {
  if (Named("DISPLAY") && Connects<int (*)(void*)>("libX11.so.6", "XOpenDisplay", "XCloseDisplay")) {
    return true;
  }
  // A compositor's socket handed over by WAYLAND_SOCKET would be used up by a
  // trial connection: it counts as reachable.
  if (SDL_getenv("WAYLAND_SOCKET") != nullptr) return true;
  // Only a compositor that WAYLAND_DISPLAY names counts, as without a window.
  return Named("WAYLAND_DISPLAY") &&
         Connects<void (*)(void*)>("libwayland-client.so.0", "wl_display_connect", "wl_display_disconnect");
}

void WriteBox(const BoxText& caption, const BoxText& text) {
  std::fprintf(stderr, "%s: %s\n", caption.get(), text.get());
}

}  // namespace

bool ChildProcessSet::Holds(pid_t pid) const {
  for (int i = 0; i < count; ++i) {
    if (pids[static_cast<size_t>(i)] == pid) return true;
  }
  return false;
}

ChildProcessSet LiveChildren(pid_t thread) {
  ChildProcessSet set;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/children", static_cast<int>(thread));
  char list[4096];
  if (!ReadSmallFile(path, list, sizeof list)) return set;
  const char* at = list;
  while (set.count < ChildProcessSet::kMax) {
    char* end = nullptr;
    const long pid = std::strtol(at, &end, 10);
    if (end == at) break;
    at = end;
    if (pid > 0 && LiveChildOfThisProcess(static_cast<pid_t>(pid))) {
      set.pids[static_cast<size_t>(set.count++)] = static_cast<pid_t>(pid);
    }
  }
  return set;
}

int SignalChildrenSince(pid_t thread, const ChildProcessSet& before, int signal) {
  const ChildProcessSet now = LiveChildren(thread);
  int signalled = 0;
  for (int i = 0; i < now.count; ++i) {
    const pid_t pid = now.pids[static_cast<size_t>(i)];
    if (before.Holds(pid)) continue;
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) continue;
    // Checked once held: if the id was reaped and reused before the pidfd was
    // opened, it now names a process that is no live child of this one.
    if (LiveChildOfThisProcess(pid) && syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0) == 0) {
      ++signalled;
    }
    close(fd);
  }
  return signalled;
}

}  // namespace plat

using namespace plat;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const char* safeText = text != nullptr ? text : "";
  const char* safeCaption = caption != nullptr ? caption : "";
  if (g_hl.active) {
    MessageBoxRecord record;
    record.caption = safeCaption;
    record.text = safeText;
    record.type = type;
    record.hadOwner = owner != nullptr;
    g_hl.messageBoxes.push_back(record);
    return IDOK;
  }
  const BoxText utf8Caption(safeCaption);
  const BoxText utf8Text(safeText);
  // With no window and no display to reach, no box can be seen.
  if (g_rt.window == nullptr && !DisplayReachable()) {
    WriteBox(utf8Caption, utf8Text);
    return IDOK;
  }
  bool asked = false;
  int shown = 0;
  {
    BoxSignalGuard guard;
    // A program that was already asked to end shows no box: the quit waits for
    // its next ProcessMessage. The guard is up first, so that a signal that
    // comes during this test is noted too.
    if (g_rt.initialised) {
      SDL_PumpEvents();
      asked = g_rt.closed || SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
    }
    asked = asked || g_boxSignal.load() != 0;
    if (!asked) {
      shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, utf8Caption.get(), utf8Text.get(),
                                       g_rt.window);
    }
  }
  // Read once the old handlers are back, so that no signal falls in between.
  const int signal = g_boxSignal.load();
  if (signal != 0) {
    // As a signal in play: the next ProcessMessage reports the window closed.
    // Before DxLib_Init there is no loop to end; the signal takes its course.
    if (g_rt.initialised) {
      g_rt.closed = true;
    } else {
      raise(signal);
    }
  } else if (!asked && shown != 0) {
    WriteBox(utf8Caption, utf8Text);
  }
  return IDOK;
}
