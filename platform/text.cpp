// Text: the default font state, Shift-JIS conversion, measuring and drawing
// strings through SDL_ttf, and the caches of open fonts and rendered strings.
//
// The font is a Japanese-capable TrueType font found through fontconfig
// (IPAGothic first), found and read when a text is first drawn or measured. A
// font size is its pixel size (the em at 72 dpi); a thickness of 7 or more
// draws bold. Without a usable font, that is said once and no text is drawn.
//
// The edge type (DX_FONTTYPE_EDGE) draws an outline of kEdge (2) pixels in the
// edge colour around the letters. The text's line box then grows by kEdge on
// every side: DrawString puts the top-left corner of that larger box at (x, y),
// and GetDrawStringWidth counts the edge on both sides (width + 2 * kEdge), so
// a text centred by its width is centred edge included.
#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "platform/internal.h"

namespace plat {

FontState g_font;

namespace {

constexpr int kEdge = 2;
constexpr int kBoldThickness = 7;
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 512;

// The largest font file that is read (Japanese fonts run to some 20 MB).
constexpr uint64_t kMaxFontFileBytes = 256u << 20;

// The font file, read on the first text that is drawn or measured and kept in
// memory: the one fontconfig finds (searched once per process), or the headless
// mode's own. No bytes after loading: there is no usable font, said once.
struct FontFile {
  bool loaded = false;
  std::string source;  // the headless mode's font file; "" for fontconfig's
  std::vector<uint8_t> bytes;
};
FontFile g_fontFile;
bool g_systemFontSearched = false;
std::string g_systemFontPath;

// A fixed table of at most Size entries that keeps the most recently used
// ones. An Entry tells whether it holds anything (Held) and lets go of what it
// holds (Release, after which it is empty and owns nothing).
template <typename Entry, size_t Size>
class RecentTable {
 public:
  // The held entry for which matches(entry) is true, now the most recently
  // used one; nullptr when there is none.
  template <typename Matches>
  Entry* Find(const Matches& matches) {
    for (Place& place : places_) {
      if (place.entry.Held() && matches(place.entry)) {
        place.lastUse = ++uses_;
        return &place.entry;
      }
    }
    return nullptr;
  }

  // Stores the entry in an empty place, else in that of the entry used longest
  // ago, which is released first. Allocates nothing.
  Entry& Put(Entry&& entry) {
    Place* target = &places_[0];
    for (Place& place : places_) {
      if (!place.entry.Held()) {
        target = &place;
        break;
      }
      if (place.lastUse < target->lastUse) target = &place;
    }
    target->entry.Release();
    target->entry = std::move(entry);
    target->lastUse = ++uses_;
    return target->entry;
  }

  // Releases every entry.
  void Clear() {
    for (Place& place : places_) {
      place.entry.Release();
      place.lastUse = 0;
    }
  }

 private:
  struct Place {
    Entry entry;
    uint64_t lastUse = 0;
  };
  std::array<Place, Size> places_{};
  uint64_t uses_ = 0;
};

// An open font of the font file, by size, weight and outline width.
struct OpenFont {
  TTF_Font* font = nullptr;
  int size = 0;
  bool bold = false;
  int outline = 0;

  bool Held() const { return font != nullptr; }
  void Release() {
    if (font != nullptr) TTF_CloseFont(font);
    *this = OpenFont{};
  }
};
RecentTable<OpenFont, 16> g_fonts;

// A rendered text, by its bytes, font state and colours.
struct TextEntry {
  SDL_Texture* texture = nullptr;
  std::string sjis;
  int size = 0;
  bool bold = false;
  int type = 0;
  unsigned int color = 0;
  unsigned int edgeColor = 0;
  int width = 0;
  int height = 0;

  bool Held() const { return texture != nullptr; }
  void Release() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    *this = TextEntry{};
  }
};
RecentTable<TextEntry, 64> g_textCache;

// A measured width, by the text's bytes and font state.
struct WidthEntry {
  bool used = false;
  std::string sjis;
  int size = 0;
  bool bold = false;
  int type = 0;
  int width = 0;

  bool Held() const { return used; }
  void Release() { *this = WidthEntry{}; }
};
RecentTable<WidthEntry, 64> g_widthCache;

// The platform's own reference to SDL_ttf, taken when text is first needed and
// given back by DxLib_End. SDL_ttf counts its users: a program that uses it
// too keeps its own reference, before, during and after the platform's.
bool g_ttfHeld = false;

bool HasJapanese(FcPattern* pattern) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
  // ザ and 読, a katakana and a common kanji: a font with both covers Japanese text.
  return FcCharSetHasChar(charset, 0x30B6) && FcCharSetHasChar(charset, 0x8AAD);
}

std::string FindFontPath() {
  if (FcInit() == FcFalse) return "";
  const char* const candidates[] = {"IPAGothic", "IPAPGothic", ":lang=ja", "sans-serif"};
  std::string fallback;
  for (const char* name : candidates) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (pattern == nullptr) continue;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) continue;
    FcChar8* file = nullptr;
    std::string path;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
    const bool japanese = HasJapanese(match);
    FcPatternDestroy(match);
    if (path.empty()) continue;
    if (japanese) return path;
    if (fallback.empty()) fallback = path;
  }
  if (!fallback.empty()) Complain("no Japanese font; texts may lack letters", fallback);
  return fallback;
}

// Forgets every rendered string and measured width: they belong to the font
// they were made with.
void ClearTextCaches() {
  g_textCache.Clear();
  g_widthCache.Clear();
}

// There is no usable font: says so once, with why, and drops the font's bytes,
// so that every later text fails quietly (nothing drawn, width -1).
void GiveUpText(const std::string& why) {
  Complain("no usable font, so no text is drawn (install a TrueType font; on Debian, fonts-ipafont-gothic)", why);
  g_fonts.Clear();
  std::vector<uint8_t>().swap(g_fontFile.bytes);
}

void LoadFontFile(std::string source) {
  g_fonts.Clear();  // they read the bytes that go now
  ClearTextCaches();
  g_fontFile = FontFile{};
  g_fontFile.loaded = true;
  g_fontFile.source = std::move(source);
  std::string path = g_fontFile.source;
  if (path.empty()) {
    if (!g_systemFontSearched) {
      g_systemFontSearched = true;
      g_systemFontPath = FindFontPath();
      // The search is done once per process; fontconfig's own caches go now.
      FcFini();
    }
    path = g_systemFontPath;
  }
  if (path.empty()) {
    GiveUpText("fontconfig knows no font");
    return;
  }
  std::string why;
  if (!ReadWholeFile(path, kMaxFontFileBytes, &g_fontFile.bytes, &why)) {
    GiveUpText(path + ": " + why);
  } else if (g_fontFile.bytes.empty()) {
    GiveUpText(path + ": empty file");
  }
}

// True when text can be drawn: the platform is up and a font file is loaded.
bool FontReady() {
  if (!g_rt.initialised) return false;
  static const std::string kFontconfigFont;
  const std::string& wanted = g_hl.active ? g_hl.fontFile : kFontconfigFont;
  if (!g_fontFile.loaded || g_fontFile.source != wanted) LoadFontFile(wanted);
  if (g_fontFile.bytes.empty()) return false;
  if (!g_ttfHeld) {
    if (TTF_Init() != 0) {
      GiveUpText(std::string("SDL_ttf cannot start: ") + TTF_GetError());
      return false;
    }
    g_ttfHeld = true;
  }
  return true;
}

int ClampedSize(int size) { return size < kMinFontSize ? kMinFontSize : (size > kMaxFontSize ? kMaxFontSize : size); }

// An open font of the size, weight and outline width; nullptr without a font.
// A font file that FreeType cannot open is given up at the first try.
TTF_Font* GetFont(int size, bool bold, int outline) {
  if (!FontReady()) return nullptr;
  size = ClampedSize(size);
  const auto same = [&](const OpenFont& f) { return f.size == size && f.bold == bold && f.outline == outline; };
  if (const OpenFont* open = g_fonts.Find(same)) return open->font;
  SDL_RWops* rw = SDL_RWFromConstMem(g_fontFile.bytes.data(), static_cast<int>(g_fontFile.bytes.size()));
  TTF_Font* font = rw != nullptr ? TTF_OpenFontRW(rw, 1, size) : nullptr;
  if (font == nullptr) {
    GiveUpText(TTF_GetError());
    return nullptr;
  }
  TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  TTF_SetFontOutline(font, outline);
  TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
  return g_fonts.Put({.font = font, .size = size, .bold = bold, .outline = outline}).font;
}

bool Bold() { return g_font.thickness >= kBoldThickness; }
bool Edged() { return g_font.type == DX_FONTTYPE_EDGE; }

// The number of leading bytes of the text within byteCount that hold whole
// characters: a lead byte whose follower lies beyond them is left out.
size_t WholeCharacterBytes(const char* text, size_t byteCount) {
  size_t i = 0;
  while (i < byteCount && text[i] != '\0') {
    if (IsSjisLead(static_cast<uint8_t>(text[i]))) {
      if (i + 1 >= byteCount || text[i + 1] == '\0') break;
      i += 2;
    } else {
      ++i;
    }
  }
  return i;
}

// The width of the text body (no edge) in the current font; -1 on failure.
int BodyWidth(const std::string& utf8) {
  if (utf8.empty()) return 0;
  TTF_Font* font = GetFont(g_font.size, Bold(), 0);
  int w = 0, h = 0;
  if (font == nullptr || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return -1;
  return w;
}

SDL_Surface* Rasterise(const std::string& utf8, unsigned int color, unsigned int edgeColor) {
  auto toColour = [](unsigned int c) {
    return SDL_Color{static_cast<Uint8>((c >> 16) & 0xFF), static_cast<Uint8>((c >> 8) & 0xFF),
                     static_cast<Uint8>(c & 0xFF), 255};
  };
  TTF_Font* font = GetFont(g_font.size, Bold(), 0);
  if (font == nullptr) return nullptr;
  SDL_Surface* body = TTF_RenderUTF8_Blended(font, utf8.c_str(), toColour(color));
  if (body == nullptr || !Edged()) return body;
  TTF_Font* outlineFont = GetFont(g_font.size, Bold(), kEdge);
  SDL_Surface* edge = outlineFont != nullptr ? TTF_RenderUTF8_Blended(outlineFont, utf8.c_str(), toColour(edgeColor)) : nullptr;
  SDL_Surface* both = SDL_CreateRGBSurfaceWithFormat(0, body->w + 2 * kEdge, body->h + 2 * kEdge, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (both == nullptr) {
    if (edge != nullptr) SDL_FreeSurface(edge);
    return body;
  }
  SDL_FillRect(both, nullptr, 0);
  if (edge != nullptr) {
    SDL_SetSurfaceBlendMode(edge, SDL_BLENDMODE_NONE);
    SDL_Rect at{0, 0, edge->w, edge->h};
    SDL_BlitSurface(edge, nullptr, both, &at);
    SDL_FreeSurface(edge);
  }
  SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
  SDL_Rect at{kEdge, kEdge, body->w, body->h};
  SDL_BlitSurface(body, nullptr, both, &at);
  SDL_FreeSurface(body);
  return both;
}

// The cached rendering of the text in the current font state and colours.
TextEntry* FindOrRender(const char* sjis, unsigned int color, unsigned int edgeColor) {
  const int size = ClampedSize(g_font.size);
  const bool bold = Bold();
  const int type = g_font.type;
  // The edge colour matters only for the edge type.
  const unsigned int edge = Edged() ? edgeColor : 0;
  const auto same = [&](const TextEntry& e) {
    return e.size == size && e.bold == bold && e.type == type && e.color == color && e.edgeColor == edge &&
           e.sjis == sjis;
  };
  if (TextEntry* cached = g_textCache.Find(same)) {
    if (HeadlessCounters* n = Counters()) n->textCacheHits += 1;
    return cached;
  }
  // The strings first: once the new texture is made, nothing may fail.
  std::string key = sjis;
  SDL_Surface* surface = Rasterise(SjisToUtf8(sjis, std::strlen(sjis)), color, edge);
  if (surface == nullptr) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(g_rt.backRenderer, surface);
  const int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  TextEntry& entry = g_textCache.Put({.texture = texture, .sjis = std::move(key), .size = size, .bold = bold,
                                      .type = type, .color = color, .edgeColor = edge, .width = w, .height = h});
  if (HeadlessCounters* n = Counters()) n->textRasterised += 1;
  return &entry;
}

// Converts Shift-JIS to UTF-8 and hands the result to put(bytes, count) in
// pieces of whole characters; a put that returns false ends the conversion.
// Undecodable bytes (and a lead byte cut off at the end) become '?'.
template <typename Put>
void ConvertSjis(const char* sjis, size_t length, Put put) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "SHIFT_JIS");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (size_t i = 0; i < length; ++i) {
      const char c = static_cast<uint8_t>(sjis[i]) < 0x80 ? sjis[i] : '?';
      if (!put(&c, 1)) return;
    }
    return;
  }
  // Closed also when put throws.
  struct Closer {
    iconv_t cd;
    ~Closer() { iconv_close(cd); }
  } closer{cd};
  char* in = const_cast<char*>(sjis);
  size_t inLeft = length;
  char buffer[256];
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    if (!put(buffer, static_cast<size_t>(o - buffer))) return;
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      if (!put("?", 1)) return;
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

}  // namespace

std::string SjisToUtf8(const char* sjis, size_t length) {
  std::string out;
  ConvertSjis(sjis, length, [&out](const char* bytes, size_t count) {
    out.append(bytes, count);
    return true;
  });
  return out;
}

size_t SjisToUtf8Into(const char* sjis, size_t length, char* out, size_t capacity) {
  size_t used = 0;
  ConvertSjis(sjis, length, [&](const char* bytes, size_t count) {
    const size_t room = capacity - 1 - used;
    const bool fits = count <= room;
    if (!fits) {
      // Cut before the character that would not fit whole.
      count = room;
      while (count > 0 && (static_cast<uint8_t>(bytes[count]) & 0xC0) == 0x80) --count;
    }
    std::memcpy(out + used, bytes, count);
    used += count;
    return fits;
  });
  out[used] = '\0';
  return used;
}

void ReleaseText() {
  ClearTextCaches();
  g_fonts.Clear();
  if (g_ttfHeld) TTF_Quit();
  g_ttfHeld = false;
}

}  // namespace plat

using namespace plat;

int SetFontSize(int size) {
  g_font.size = size;
  return 0;
}

int SetFontThickness(int thickness) {
  g_font.thickness = thickness;
  return 0;
}

int ChangeFontType(int fontType) {
  g_font.type = fontType;
  return 0;
}

int GetDrawStringWidth(const char* sjisText, int byteCount, int /*vertFlag*/) try {
  if (sjisText == nullptr || byteCount < 0 || !FontReady()) return -1;
  const size_t bytes = WholeCharacterBytes(sjisText, static_cast<size_t>(byteCount));
  if (bytes == 0) return 0;
  const int size = ClampedSize(g_font.size);
  const bool bold = Bold();
  const int type = g_font.type;
  const auto same = [&](const WidthEntry& e) {
    return e.size == size && e.bold == bold && e.type == type && e.sjis.size() == bytes &&
           std::memcmp(e.sjis.data(), sjisText, bytes) == 0;
  };
  if (const WidthEntry* measured = g_widthCache.Find(same)) return measured->width;
  const int body = BodyWidth(SjisToUtf8(sjisText, bytes));
  if (body < 0) return -1;
  const int width = Edged() ? body + 2 * kEdge : body;
  g_widthCache.Put(
      {.used = true, .sjis = std::string(sjisText, bytes), .size = size, .bold = bold, .type = type, .width = width});
  return width;
} catch (const std::bad_alloc&) {
  // No memory for the strings of the text (its conversion, its key in the
  // cache, which is only changed once they exist) or of the font's path.
  Complain("text cannot be measured", "out of memory");
  return -1;
}

int DrawString(int x, int y, const char* sjisText, unsigned int color, unsigned int edgeColor) try {
  if (std::vector<DrawCall>* log = DrawLog()) {
    log->push_back({.op = DrawOp::String, .x = x, .y = y, .a = static_cast<int>(edgeColor), .color = color,
                    .text = sjisText != nullptr ? sjisText : "", .fontSize = g_font.size,
                    .fontThickness = g_font.thickness, .fontType = g_font.type});
  }
  if (sjisText == nullptr || g_rt.backRenderer == nullptr || !FontReady()) return -1;
  if (sjisText[0] == '\0') return 0;
  TextEntry* entry = FindOrRender(sjisText, color, edgeColor);
  if (entry == nullptr) return -1;
  if (static_cast<int64_t>(x) + entry->width <= 0 || static_cast<int64_t>(y) + entry->height <= 0 ||
      x >= kScreenWidth || y >= kScreenHeight) {
    return 0;
  }
  const SDL_Rect dst{x, y, entry->width, entry->height};
  SDL_RenderCopy(g_rt.backRenderer, entry->texture, nullptr, &dst);
  return 0;
} catch (const std::bad_alloc&) {
  // No memory for the strings of the text (its conversion, its key in the
  // cache, which is only changed once they exist) or of the font's path.
  Complain("text cannot be drawn", "out of memory");
  return -1;
}
