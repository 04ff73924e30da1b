// Pictures: decoding BMP and PNG files within the size caps, the table of
// decoded pictures (one for each file, shared by its handles) and the image
// handles that LoadGraph and LoadDivGraph issue.
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/internal.h"

namespace plat {
namespace {

// The transparent colour of pictures without an alpha channel.
constexpr uint32_t kKeyColour = 0xFF00FFu;
// The largest picture that is decoded, by side and by area: a larger one is
// taken as corrupt rather than allocated (at 4 bytes a pixel, 64 MB at most).
constexpr uint32_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = 4096 * 4096;

// The largest picture file that is read: the largest picture at 4 bytes a pixel,
// with room for headers and a palette. A larger file is refused by its size
// before it is read, so a huge file in a picture's place costs neither time nor memory.
constexpr uint64_t kMaxPictureFileBytes = static_cast<uint64_t>(kMaxPicturePixels) * 4 + (1u << 16);

// Room for `more` further elements, had before anything is made so that the
// pushes after it cannot fail. The room grows geometrically, as push_back's
// would, so that loading after loading does not copy the whole table each time.
template <typename T>
void ReserveFor(std::vector<T>* table, size_t more) {
  const size_t needed = table->size() + more;
  if (needed > table->capacity()) table->reserve(std::max(needed, 2 * table->capacity()));
}

bool SizeAllowed(int64_t width, int64_t height) {
  if (height < 0) height = -height;  // a top-down BMP
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

// Decodes a PNG held in memory into a new ARGB8888 surface. hasAlpha tells
// whether the file carries transparency of its own (an alpha channel or tRNS).
SDL_Surface* DecodePng(const std::vector<uint8_t>& bytes, bool* hasAlpha, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    *error = image.message;
    return nullptr;
  }
  if (!SizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    *error = "picture too large";
    return nullptr;
  }
  *hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // ARGB8888 is B, G, R, A in memory on this little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                        static_cast<int>(image.height), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    png_image_free(&image);
    *error = SDL_GetError();
    return nullptr;
  }
  if (png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr) == 0) {
    *error = image.message;
    png_image_free(&image);
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

int32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  if (width == 2) return static_cast<int16_t>(v);
  return static_cast<int32_t>(v);
}

// A BMP header that SDL's reader would act on unchecked: a side beyond the
// largest picture, or a palette of more than 256 colours (which the reader would
// allocate and read colour by colour, gigabytes for a file of a few bytes).
bool BmpHeaderSane(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 18) return false;
  const int32_t infoSize = LittleEndian(bytes, 14, 4);
  const bool core = infoSize == 12;
  if (bytes.size() < (core ? 26u : 50u)) return false;
  const int64_t width = LittleEndian(bytes, 18, core ? 2 : 4);
  const int64_t height = LittleEndian(bytes, core ? 20 : 22, core ? 2 : 4);
  if (!SizeAllowed(width, height)) return false;
  if (!core) {
    const int32_t bitsPerPixel = LittleEndian(bytes, 28, 2);
    const uint32_t coloursUsed = static_cast<uint32_t>(LittleEndian(bytes, 46, 4));
    if (bitsPerPixel <= 8 && coloursUsed > 256) return false;
  }
  return true;
}

// Decodes a BMP held in memory into a new ARGB8888 surface.
SDL_Surface* DecodeBmp(const std::vector<uint8_t>& bytes, bool* hasAlpha, std::string* error) {
  if (!BmpHeaderSane(bytes)) {
    *error = "BMP header out of range";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw != nullptr ? SDL_LoadBMP_RW(rw, 1) : nullptr;
  if (loaded == nullptr) {
    *error = SDL_GetError();
    return nullptr;
  }
  *hasAlpha = loaded->format->Amask != 0;
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (surface == nullptr) *error = SDL_GetError();
  return surface;
}

// Pictures without transparency of their own: the key colour becomes
// transparent (its colour stays, for drawing without transparency), every
// other pixel opaque.
void ApplyColourKey(SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const uint32_t rgb = row[x] & 0xFFFFFFu;
      row[x] = rgb == kKeyColour ? rgb : (rgb | 0xFF000000u);
    }
  }
}

bool FileStamp(const std::string& path, int64_t* size, int64_t* time) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = static_cast<int64_t>(st.st_size);
  *time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// The index of the picture of a file: a picture already decoded from the same
// unchanged file is shared; else the file is read and decoded. -1 on failure.
int AcquirePicture(const char* path) {
  std::string resolved = ResolvePath(path);
  int64_t size = 0, time = 0;
  if (resolved.empty() || !FileStamp(resolved, &size, &time)) {
    Complain("picture not found", NotFoundDetail(path));
    return -1;
  }
  for (size_t i = 0; i < g_rt.pictures.size(); ++i) {
    const Picture& p = g_rt.pictures[i];
    if (p.resolvedPath == resolved && p.fileSize == size && p.fileTime == time) return static_cast<int>(i);
  }
  if (static_cast<uint64_t>(size) > kMaxPictureFileBytes) {
    Complain("picture too large", resolved + ": " + std::to_string(size) + " bytes");
    return -1;
  }
  // The slot of the new picture is had first, so that storing it cannot fail
  // once its surface and texture exist.
  ReserveFor(&g_rt.pictures, 1);
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadWholeFile(resolved, kMaxPictureFileBytes, &bytes, &why)) {
    Complain("picture cannot be read", resolved + ": " + why);
    return -1;
  }
  static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  bool hasAlpha = false;
  std::string error = "not a BMP or PNG picture";
  SDL_Surface* surface = nullptr;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
    surface = DecodePng(bytes, &hasAlpha, &error);
  } else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    surface = DecodeBmp(bytes, &hasAlpha, &error);
  }
  if (surface == nullptr) {
    Complain("picture cannot be decoded", resolved + ": " + error);
    return -1;
  }
  if (!hasAlpha) ApplyColourKey(surface);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(g_rt.backRenderer, surface);
  if (texture == nullptr) {
    Complain("picture cannot be made a texture", SDL_GetError());
    SDL_FreeSurface(surface);
    return -1;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  Picture picture;
  picture.surface = surface;
  picture.texture = texture;
  picture.resolvedPath = std::move(resolved);
  picture.fileSize = size;
  picture.fileTime = time;
  g_rt.pictures.push_back(std::move(picture));
  return static_cast<int>(g_rt.pictures.size() - 1);
}

int NewGraph(int picture, SDL_Rect src) {
  g_rt.graphs.push_back(Graph{picture, src});
  if (HeadlessCounters* n = Counters()) n->liveGraphs = static_cast<int>(g_rt.graphs.size());
  return static_cast<int>(g_rt.graphs.size());
}

// The headless mode's record of a picture load, by the path as passed.
void RecordLoad(const char* path) {
  if (HeadlessCounters* n = Counters()) {
    n->loadGraphCalls += 1;
    g_hl.loadLog.emplace_back(path != nullptr ? path : "");
  }
}

}  // namespace

const Graph* FindGraph(int handle) {
  if (handle < 1 || static_cast<size_t>(handle) > g_rt.graphs.size()) return nullptr;
  return &g_rt.graphs[static_cast<size_t>(handle) - 1];
}

void ReleaseGraphs() {
  for (Picture& p : g_rt.pictures) {
    if (p.texture != nullptr) SDL_DestroyTexture(p.texture);
    if (p.surface != nullptr) SDL_FreeSurface(p.surface);
  }
  g_rt.pictures.clear();
  g_rt.graphs.clear();
  if (HeadlessCounters* n = Counters()) n->liveGraphs = 0;
}

}  // namespace plat

using namespace plat;

bool HeadlessGraphSize(int handle, int* width, int* height) {
  const Graph* graph = FindGraph(handle);
  if (graph == nullptr) return false;
  if (width != nullptr) *width = graph->src.w;
  if (height != nullptr) *height = graph->src.h;
  return true;
}

std::string HeadlessGraphPath(int handle) {
  const Graph* graph = FindGraph(handle);
  if (graph == nullptr) return "";
  return g_rt.pictures[static_cast<size_t>(graph->picture)].resolvedPath;
}

int LoadGraph(const char* path, int /*notUse3D*/) try {
  RecordLoad(path);
  if (!g_rt.initialised || path == nullptr) return -1;
  const int picture = AcquirePicture(path);
  if (picture < 0) return -1;
  const SDL_Surface* surface = g_rt.pictures[static_cast<size_t>(picture)].surface;
  ReserveFor(&g_rt.graphs, 1);
  return NewGraph(picture, SDL_Rect{0, 0, surface->w, surface->h});
} catch (const std::bad_alloc&) {
  // A load that could not have the memory it needs fails like any other.
  Complain("picture cannot be loaded: out of memory", path);
  return -1;
}

int LoadDivGraph(const char* path, int allNum, int xNum, int yNum, int xSize, int ySize,
                 int* handles, int /*notUse3D*/) try {
  RecordLoad(path);
  if (!g_rt.initialised || path == nullptr || handles == nullptr) return -1;
  if (allNum < 1 || xNum < 1 || yNum < 1 || xSize < 1 || ySize < 1 ||
      static_cast<int64_t>(xNum) * yNum < allNum) {
    Complain("division does not fit", path);
    return -1;
  }
  const int picture = AcquirePicture(path);
  if (picture < 0) return -1;
  const SDL_Surface* surface = g_rt.pictures[static_cast<size_t>(picture)].surface;
  if (static_cast<int64_t>(xNum) * xSize > surface->w || static_cast<int64_t>(yNum) * ySize > surface->h) {
    Complain("division does not fit the picture", path);
    return -1;
  }
  // Room for every frame first: either all handles are written or none.
  ReserveFor(&g_rt.graphs, static_cast<size_t>(allNum));
  for (int i = 0; i < allNum; ++i) {
    const SDL_Rect src{(i % xNum) * xSize, (i / xNum) * ySize, xSize, ySize};
    handles[i] = NewGraph(picture, src);
  }
  return 0;
} catch (const std::bad_alloc&) {
  // A load that could not have the memory it needs fails like any other.
  Complain("picture cannot be loaded: out of memory", path);
  return -1;
}
