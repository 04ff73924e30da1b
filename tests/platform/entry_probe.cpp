// A program on the platform's entry adapter: prints the command line that
// WinMain receives and the working directory it starts in, and exits with 7.
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd) {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return 1;
  std::printf("[%s]\n%s\n%d %d %d\n", cmdLine, cwd, instance == nullptr, prevInstance == nullptr, showCmd);
  return 7;
}
