// Paths as the programs write them: backslashes, the headless file root, names
// matched ignoring case, and what a message says of a path that was not found.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/internal.h"

namespace plat {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name ignoring ASCII case; of several,
// the first in byte order, so the choice does not depend on the folder's order.
bool FindIgnoringCase(const std::string& folder, const std::string& name, std::string* found) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  bool any = false;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    if (!any || std::strcmp(entry->d_name, found->c_str()) < 0) *found = entry->d_name;
    any = true;
  }
  closedir(dir);
  return any;
}

// The lookup of ResolvePath. When nothing matches and searched is given, it
// receives the folder in which a name was not found (as the lookup joined it),
// and missingFolder that name when it is a folder on the way ("" when it is the
// file itself).
std::string Resolve(const char* path, std::string* searched, std::string* missingFolder) {
  if (path == nullptr || path[0] == '\0') return "";
  std::string mapped(path);
  std::replace(mapped.begin(), mapped.end(), '\\', '/');
  std::string base;
  size_t at = 0;
  if (mapped[0] == '/') {
    base = "/";
    at = 1;
  } else if (g_hl.active && !g_hl.fileRoot.empty()) {
    base = g_hl.fileRoot;
    if (base.back() != '/') base += '/';
  }
  if (Exists(base + mapped.substr(at))) return base + mapped.substr(at);

  // Component by component: the exact name when it exists, else one that
  // matches ignoring case.
  std::string resolved = base;
  while (at <= mapped.size()) {
    size_t end = mapped.find('/', at);
    if (end == std::string::npos) end = mapped.size();
    const std::string component = mapped.substr(at, end - at);
    at = end + 1;
    if (component.empty()) continue;
    std::string name = component;
    if (component != "." && component != ".." && !Exists(resolved + component)) {
      std::string folder = resolved;
      if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      if (!FindIgnoringCase(folder, component, &name)) {
        if (searched != nullptr) {
          *searched = folder;
          *missingFolder = at <= mapped.size() ? component : "";
        }
        return "";
      }
    }
    resolved += name;
    if (at <= mapped.size()) resolved += '/';
  }
  return Exists(resolved) ? resolved : "";
}

// The folder as an absolute path: a relative one is taken from the working directory.
std::string Absolute(const std::string& folder) {
  if (!folder.empty() && folder[0] == '/') return folder;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return folder.empty() ? "." : folder;
  std::string absolute = cwd;
  if (folder.empty() || folder == ".") return absolute;
  if (absolute.back() != '/') absolute += '/';
  return absolute + folder;
}

}  // namespace

std::string ResolvePath(const char* path) { return Resolve(path, nullptr, nullptr); }

std::string NotFoundDetail(const char* path) {
  if (path == nullptr) return "(null)";
  std::string searched, missingFolder;
  const std::string found = Resolve(path, &searched, &missingFolder);
  if (!found.empty()) {
    // There, but no file: the folder that holds it.
    const size_t slash = found.find_last_of('/');
    searched = slash == std::string::npos ? "" : found.substr(0, slash == 0 ? 1 : slash);
  }
  std::string detail = std::string(path) + " (looked in " + Absolute(searched);
  if (!missingFolder.empty()) detail += ", which has no " + missingFolder;
  return detail + ")";
}

}  // namespace plat
