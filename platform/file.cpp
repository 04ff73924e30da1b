// Reading files: whole files for the loaders of pictures and fonts, and the
// buffered reader of text files (FileRead_*).
#include <sys/stat.h>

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
  Complain("file cannot be opened", "out of memory");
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
