// The program's main(): finds the folder of the media, then calls WinMain with
// the command line as the text after the program's name.
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/platform.h"

namespace {

// A media folder is the programs' own when it holds the map that both read
// first; any other folder named media (Debian's empty /media, say) is not.
// Names match ignoring case, as the programs' paths do.
bool HasMediaFolder(const std::string& folder) {
  return !plat::ResolvePath((folder + "/media/firstmap.txt").c_str()).empty();
}

// The programs read "media\..." relative to the working directory. When the
// working directory holds no media folder of the programs, the executable's
// folder or the nearest of its parents that holds one becomes the working
// directory, so the programs start from anywhere.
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
