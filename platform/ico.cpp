// Decoding the pictures of a Windows .ico container: entries in BMP form
// (a BITMAPINFOHEADER, the palette, the colour rows and a 1-bit AND mask, rows
// bottom to top) of 1, 4, 8, 24 or 32 bits per pixel.
#include <cstring>
#include <new>

#include "platform/internal.h"

namespace plat {
namespace {

uint32_t Read16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
// Built byte by byte in little-endian order, so the fields may lie at unaligned addresses.
uint32_t Read32(const uint8_t* p) { return Read16(p) | (Read16(p + 2) << 16); }

struct Entry {
  uint32_t offset = 0;
  uint32_t size = 0;
};

// Width, height and depth of a BMP-form entry; false when it is not one.
bool ReadHeader(const uint8_t* d, size_t n, int* width, int* height, int* bits) {
  // 40 bytes is a full BITMAPINFOHEADER. An entry in PNG form passes this test, as its signature
  // reads as a large number, but is refused below: its bytes 4 to 7 give a width of 169478669.
  if (n < 40 || Read32(d) < 40) return false;
  const int32_t w = static_cast<int32_t>(Read32(d + 4));
  // Read as signed: a negative height, which marks rows stored top to bottom, then fails the lower
  // limit of 2.
  const int32_t h2 = static_cast<int32_t>(Read32(d + 8));
  const uint32_t planes = Read16(d + 12);
  const uint32_t bpp = Read16(d + 14);
  const uint32_t compression = Read32(d + 16);
  // The height counts the colour rows and the mask rows.
  if (w < 1 || w > 256 || h2 < 2 || h2 > 512 || (h2 & 1) != 0 || planes > 1 || compression != 0) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  *width = w;
  *height = h2 / 2;
  *bits = static_cast<int>(bpp);
  return true;
}

// Lays out header, palette, colour rows and mask one after the other, checks that they fit in n
// bytes, then converts to 0xAARRGGBB from the top row down. On false, out may already hold the
// size and some pixels, so its content counts on true alone.
bool DecodeEntry(const uint8_t* d, size_t n, IconPicture* out) {
  int w = 0, h = 0, bpp = 0;
  if (!ReadHeader(d, n, &w, &h, &bpp)) return false;
  const size_t headerSize = Read32(d);
  uint32_t colours = 0;
  if (bpp <= 8) {
    colours = Read32(d + 32);
    // A count of 0 means the full palette, 16 colours at 4 bits; a count too large for the depth
    // is cut to the same number.
    if (colours == 0 || colours > (1u << bpp)) colours = 1u << bpp;
  }
  const size_t paletteAt = headerSize;
  const size_t rowsAt = paletteAt + static_cast<size_t>(colours) * 4;
  // Rows are padded to whole 4-byte units. A width of 17 at 4 bits is 68 bits, so 12 bytes; its
  // mask row is 17 bits, so 4 bytes.
  const size_t rowBytes = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  const size_t maskRowBytes = ((static_cast<size_t>(w) + 31) / 32) * 4;
  const size_t maskAt = rowsAt + rowBytes * h;
  // Palette and colour rows end at maskAt, so this one test covers the reads of the first pixel
  // loop.
  if (headerSize > n || maskAt > n) return false;
  const bool haveMask = maskAt + maskRowBytes * h <= n;
  // A 32-bit picture can do without the mask because it may carry alpha; the other depths have no
  // other source of transparency.
  if (!haveMask && bpp != 32) return false;

  out->width = w;
  out->height = h;
  try {
    out->argb.assign(static_cast<size_t>(w) * h, 0);
  } catch (const std::bad_alloc&) {
    return false;  // no memory for the picture: it cannot be decoded
  }
  bool anyAlpha = false;
  for (int y = 0; y < h; ++y) {
    // The file's last row is the top of the picture, so y = 0 reads row h - 1.
    const uint8_t* row = d + rowsAt + rowBytes * static_cast<size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      uint32_t pixel = 0;
      if (bpp <= 8) {
        const size_t bit = static_cast<size_t>(x) * bpp;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12: byte 1,
        // shifted by 8 - 4 - 4 = 0, which is the low half.
        const uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // An index past a shortened palette would take its colour from the row data, so the whole
        // picture is refused.
        if (index >= colours) return false;
        const uint8_t* c = d + paletteAt + index * 4;
        pixel = 0xFF000000u | (static_cast<uint32_t>(c[2]) << 16) | (static_cast<uint32_t>(c[1]) << 8) | c[0];
      } else if (bpp == 24) {
        const uint8_t* c = row + x * 3;
        pixel = 0xFF000000u | (static_cast<uint32_t>(c[2]) << 16) | (static_cast<uint32_t>(c[1]) << 8) | c[0];
      } else {
        const uint8_t* c = row + x * 4;
        pixel = (static_cast<uint32_t>(c[3]) << 24) | (static_cast<uint32_t>(c[2]) << 16) |
                (static_cast<uint32_t>(c[1]) << 8) | c[0];
        if (c[3] != 0) anyAlpha = true;
      }
      out->argb[static_cast<size_t>(y) * w + x] = pixel;
    }
  }
  // 32-bit pictures carry their own alpha; others (and 32-bit ones whose alpha
  // is all zero) are transparent where the AND mask has a 1.
  if (bpp == 32 && anyAlpha) return true;
  // Reached without a mask just for 32-bit pictures whose alpha is all zero; they stay fully
  // transparent.
  if (!haveMask) return true;
  for (int y = 0; y < h; ++y) {
    const uint8_t* mask = d + maskAt + maskRowBytes * static_cast<size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      uint32_t& pixel = out->argb[static_cast<size_t>(y) * w + x];
      const bool transparent = ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
      pixel = transparent ? (pixel & 0x00FFFFFFu) : (pixel | 0xFF000000u);
    }
  }
  return true;
}

}  // namespace

// Walks the directory and decodes the entry with the largest area, at equal area the one with more
// bits per pixel, at a full tie the earlier one. Sizes come from the picture headers, not from the
// directory.
bool DecodeLargestIconPicture(const uint8_t* bytes, size_t size, IconPicture* out) {
  if (bytes == nullptr || size < 6) return false;
  if (Read16(bytes) != 0 || Read16(bytes + 2) != 1) return false;
  const size_t count = Read16(bytes + 4);
  // The directory is 6 bytes of header and 16 bytes per entry; 3 entries need 54 bytes.
  if (count == 0 || 6 + count * 16 > size) return false;
  int bestArea = 0, bestBits = 0;
  Entry best;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = bytes + 6 + i * 16;
    Entry entry{Read32(e + 12), Read32(e + 8)};
    // Comparing with the space left after the offset avoids a sum of two file values that could
    // overflow. A bad entry is skipped, and the others still count.
    if (entry.offset > size || entry.size > size - entry.offset) continue;
    int w = 0, h = 0, bpp = 0;
    if (!ReadHeader(bytes + entry.offset, entry.size, &w, &h, &bpp)) continue;
    const int area = w * h;
    if (area > bestArea || (area == bestArea && bpp > bestBits)) {
      bestArea = area;
      bestBits = bpp;
      best = entry;
    }
  }
  if (bestArea == 0) return false;
  // If the chosen entry fails to decode, no smaller one is tried.
  return DecodeEntry(bytes + best.offset, best.size, out);
}

}  // namespace plat

using namespace plat;

// The output pointers may be null, and they are written on success alone.
bool HeadlessWindowIcon(int* width, int* height, std::vector<uint32_t>* argb) {
  size_t size = 0;
  const unsigned char* bytes = FindIconResource(g_settings.iconId, &size);
  IconPicture picture;
  if (bytes == nullptr || !DecodeLargestIconPicture(bytes, size, &picture)) return false;
  if (width != nullptr) *width = picture.width;
  if (height != nullptr) *height = picture.height;
  if (argb != nullptr) *argb = std::move(picture.argb);
  return true;
}
