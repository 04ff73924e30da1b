// Paths as the programs write them, and the buffered reader of text files.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/internal.h"

namespace plat {
namespace {

// The largest text file that is opened: far beyond any map (a few KB), so that
// a huge file in a map's place is refused by its size before it is read.
constexpr uint64_t kMaxTextFileBytes = 16u << 20;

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

struct OpenFile {
  bool used = false;
  std::vector<uint8_t> bytes;
  size_t position = 0;
};
constexpr int kMaxOpenFiles = 64;
std::array<OpenFile, kMaxOpenFiles> g_files;

OpenFile* FindFile(int handle) {
  if (handle < 1 || handle > kMaxOpenFiles) return nullptr;
  OpenFile& file = g_files[static_cast<size_t>(handle - 1)];
  return file.used ? &file : nullptr;
}

}  // namespace

namespace {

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

bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes,
                   std::string* why) {
  bytes->clear();
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "not a file";
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    *why = "too large (" + std::to_string(st.st_size) + " bytes, at most " + std::to_string(maxBytes) + ")";
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (f == nullptr) {
    *why = std::strerror(errno);
    return false;
  }
  try {
    bytes->reserve(static_cast<size_t>(st.st_size));
    // Read on to the real end: the file may have changed since stat, but never past the cap.
    uint8_t chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
      if (bytes->size() + n > maxBytes) {
        *why = "too large (grew past " + std::to_string(maxBytes) + " bytes)";
        bytes->clear();
        return false;
      }
      bytes->insert(bytes->end(), chunk, chunk + n);
    }
  } catch (const std::bad_alloc&) {
    *why = "out of memory";
    std::vector<uint8_t>().swap(*bytes);
    return false;
  }
  if (std::ferror(f.get()) != 0) {
    *why = "read error";
    return false;
  }
  return true;
}

void ReleaseFiles() {
  for (OpenFile& file : g_files) file = OpenFile{};
  if (HeadlessCounters* n = Counters()) n->openFiles = 0;
}

}  // namespace plat

using namespace plat;

int FileRead_open(const char* path, int /*async*/) try {
  if (HeadlessCounters* n = Counters()) n->fileOpens += 1;
  const std::string resolved = ResolvePath(path);
  if (resolved.empty()) {
    Complain("file not found", NotFoundDetail(path));
    return 0;
  }
  for (int i = 0; i < kMaxOpenFiles; ++i) {
    OpenFile& file = g_files[static_cast<size_t>(i)];
    if (file.used) continue;
    std::string why;
    if (!ReadWholeFile(resolved, kMaxTextFileBytes, &file.bytes, &why)) {
      Complain("file cannot be read", resolved + ": " + why);
      file = OpenFile{};
      return 0;
    }
    file.used = true;
    file.position = 0;
    if (HeadlessCounters* n = Counters()) n->openFiles += 1;
    return i + 1;
  }
  Complain("too many open files", resolved);
  return 0;
} catch (const std::bad_alloc&) {
  // Only the small strings of the path can fail here; the file table is untouched.
  std::fputs("platform: file cannot be opened: out of memory\n", stderr);
  return 0;
}

int FileRead_gets(char* buf, int size, int handle) {
  OpenFile* file = FindFile(handle);
  if (file == nullptr || buf == nullptr || size < 1) return -1;
  const std::vector<uint8_t>& d = file->bytes;
  const size_t pos = file->position;
  if (pos >= d.size()) {
    buf[0] = '\0';
    return -1;
  }
  const size_t taken = std::min(static_cast<size_t>(size - 1), d.size() - pos);
  size_t i = 0;
  size_t next = 0;  // where the next call starts, once the line is found
  bool ended = false;
  while (i < taken) {
    const uint8_t b = d[pos + i];
    if (IsSjisLead(b)) {
      if (i + 1 < taken) {
        i += 2;
        continue;
      }
      // The pair would reach past the bytes taken: the line ends before the
      // lead byte. A lead byte that is the first byte taken, or the file's last
      // byte, has no follower to wait for and is taken alone, so reading
      // always moves on.
      if (i == 0 || pos + i + 1 >= d.size()) ++i;
      break;
    }
    // A CR directly followed by LF ends the line, also when the LF lies just
    // beyond the bytes taken (a line of size - 2 bytes arrives whole).
    if (b == '\r' && pos + i + 1 < d.size() && d[pos + i + 1] == '\n') {
      next = pos + i + 2;
      ended = true;
      break;
    }
    ++i;
  }
  std::memcpy(buf, d.data() + pos, i);
  buf[i] = '\0';
  file->position = ended ? next : pos + i;
  return static_cast<int>(i);
}

int FileRead_eof(int handle) {
  const OpenFile* file = FindFile(handle);
  if (file == nullptr) return -1;
  return file->position == file->bytes.size() ? 1 : 0;
}

int FileRead_close(int handle) {
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return -1;
  *file = OpenFile{};
  if (HeadlessCounters* n = Counters()) n->openFiles -= 1;
  return 0;
}
