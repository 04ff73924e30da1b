// The message box in a real window when something on its way fails: no thread
// to watch for signals, a signal during its test for a quit, and the tracking
// of the processes that show it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fixtures.h"
#include "platform/internal.h"

namespace {

using plat::ChildProcessSet;
using plat::LiveChildren;
using plat::SignalChildrenSince;

struct ProbeRun {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string output;
};

// Runs the box probe in a mode on the display, with its stderr captured.
ProbeRun RunBoxProbe(const std::string& display, const char* mode) {
  // The display libraries leak at exit in the sanitizer build; leaks are not
  // what the probe checks.
  const std::string command = "DISPLAY=" + display + " ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" " +
                              std::string(BOX_PROBE) + " " + mode + " 2>&1";
  ProbeRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.status = 128 + WTERMSIG(status);
  return run;
}

TEST(BoxFaults, WithoutAThreadTheBoxIsShownAllTheSame) {
  Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  const ProbeRun run = RunBoxProbe(x.display(), "no-thread");
  // 0: the box's process came up, and once it was gone the call returned IDOK.
  EXPECT_EQ(run.status, 0) << run.output;
  // Closed by its process's end, not answered: the text goes to stderr too.
  EXPECT_NE(run.output.find("キ: ゲーム"), std::string::npos) << run.output;
}

TEST(BoxFaults, SignalDuringTheTestForAQuitShowsNoBoxAndEndsTheLoop) {
  Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  const ProbeRun run = RunBoxProbe(x.display(), "signal-in-check");
  EXPECT_EQ(run.status, 0) << "31: a box came up after the signal\n" << run.output;
}

// Forks a child that runs until it is killed.
pid_t StartSleeper() {
  const pid_t pid = fork();
  if (pid == 0) {
    for (;;) pause();
  }
  return pid;
}

// Forks a child that ends at once and waits until it is a zombie (ended, not reaped).
pid_t StartZombie() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  return pid;
}

TEST(BoxProcesses, OnlyLiveChildrenStartedSinceTheBoxAreSignalled) {
  const pid_t self = static_cast<pid_t>(getpid());  // the tests run on the main thread
  const pid_t older = StartSleeper();
  const ChildProcessSet before = LiveChildren(self);
  EXPECT_TRUE(before.Holds(older));
  const pid_t zombie = StartZombie();
  const pid_t box = StartSleeper();
  const ChildProcessSet now = LiveChildren(self);
  EXPECT_TRUE(now.Holds(older));
  EXPECT_TRUE(now.Holds(box));
  EXPECT_FALSE(now.Holds(zombie));

  EXPECT_EQ(SignalChildrenSince(self, before, SIGKILL), 1);
  int status = 0;
  ASSERT_EQ(waitpid(box, &status, 0), box);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // The child that was there before the box lives on; the zombie was left alone.
  EXPECT_EQ(waitpid(older, &status, WNOHANG), 0);
  ASSERT_EQ(waitpid(zombie, &status, 0), zombie);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Reaped, the box's id is no child any more: nothing is signalled.
  EXPECT_EQ(SignalChildrenSince(self, before, SIGKILL), 0);
  kill(older, SIGKILL);
  waitpid(older, &status, 0);
}

}  // namespace
