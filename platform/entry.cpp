// The program's main(): finds the folder of the media, then calls WinMain with
// the command line as the text after the program's name.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

bool HasMediaFolder(const std::string& folder) {
  struct stat st {};
  return stat((folder + "/media").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The programs read "media\..." relative to the working directory. When the
// working directory has no media folder, the executable's folder or the
// nearest of its parents that has one becomes the working directory, so the
// programs start from anywhere.
void MoveToMediaFolder() {
  if (HasMediaFolder(".")) return;
  std::vector<char> path(4096);
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return;
  std::string folder(path.data(), static_cast<size_t>(n));
  for (;;) {
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) return;
    folder.resize(slash);
    const std::string candidate = folder.empty() ? "/" : folder;
    if (HasMediaFolder(candidate)) {
      if (chdir(candidate.c_str()) != 0) return;
      return;
    }
    if (folder.empty()) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  MoveToMediaFolder();
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  std::vector<char> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back('\0');
  return WinMain(nullptr, nullptr, buffer.data(), 1);
}
