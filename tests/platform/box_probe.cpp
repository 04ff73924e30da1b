// A program that shows a message box in a real window with a fault made to
// happen on the box's way, run by the message box tests with DISPLAY set:
//
//   box_probe no-thread        once the window is open, no thread can be started
//   box_probe signal-in-check  SIGTERM lands while MessageBoxA tests for a quit
//
// The faults come from this program's own pthread_create and SDL_HasEvent,
// which stand in front of the real ones. A helper thread, started before the
// fault, watches for the box's process (a child of the main thread). Exit
// status 0 when the box behaved, another value saying what went wrong.
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

std::atomic<bool> g_noThreads{false};
std::atomic<bool> g_signalInCheck{false};
std::atomic<bool> g_returned{false};
std::atomic<bool> g_boxSeen{false};

// A child of the main thread: the box's process. 0 when there is none.
pid_t BoxProcess() {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/children", static_cast<int>(getpid()));
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  int pid = 0;
  if (std::fscanf(file, "%d", &pid) != 1) pid = 0;
  std::fclose(file);
  return static_cast<pid_t>(pid);
}

void Pause() { usleep(20 * 1000); }

// no-thread: closes the box (by killing its process) once it has been seen.
void* CloseTheBox(void*) {
  for (int i = 0; i < 1500 && !g_returned.load(); ++i) {
    const pid_t box = BoxProcess();
    if (box != 0) {
      g_boxSeen.store(true);
      usleep(300 * 1000);
      kill(box, SIGKILL);
      return nullptr;
    }
    Pause();
  }
  if (!g_returned.load()) _exit(30);  // no box in 30 s
  return nullptr;
}

// signal-in-check: a box that shows up after the signal is a failure.
void* RefuseTheBox(void*) {
  while (!g_returned.load()) {
    const pid_t box = BoxProcess();
    if (box != 0) {
      kill(box, SIGKILL);
      _exit(31);
    }
    Pause();
  }
  return nullptr;
}

[[noreturn]] void Leave(int status) {
  std::fflush(stderr);
  _exit(status);  // no leak check of the display libraries
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  if (g_noThreads.load()) return EAGAIN;
  using Real = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pthread_create"));
  return real(thread, attr, start, arg);
}

extern "C" SDL_bool SDL_HasEvent(Uint32 type) {
  using Real = SDL_bool (*)(Uint32);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_HasEvent"));
  const SDL_bool has = real(type);
  // Just after the test has looked: the signal is too late for it.
  if (g_signalInCheck.exchange(false)) raise(SIGTERM);
  return has;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const bool noThread = std::strcmp(argv[1], "no-thread") == 0;
  const bool signalInCheck = std::strcmp(argv[1], "signal-in-check") == 0;
  if (!noThread && !signalInCheck) return 2;
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ChangeWindowMode(TRUE);
  if (DxLib_Init() != 0) Leave(10);
  if (ProcessMessage() != 0) Leave(11);
  pthread_t helper;
  if (pthread_create(&helper, nullptr, noThread ? CloseTheBox : RefuseTheBox, nullptr) != 0) Leave(12);
  g_noThreads.store(noThread);
  g_signalInCheck.store(signalInCheck);
  // "ゲーム", caption "キ"
  const int result = MessageBoxA(nullptr, "\x83\x51\x81\x5b\x83\x80", "\x83\x4c", MB_OK);
  g_returned.store(true);
  g_noThreads.store(false);
  pthread_join(helper, nullptr);
  if (result != IDOK) Leave(13);
  if (noThread && !g_boxSeen.load()) Leave(14);
  // After the signal the loop ends, as after a signal in play.
  if (signalInCheck && ProcessMessage() != -1) Leave(15);
  DxLib_End();
  Leave(0);
}
