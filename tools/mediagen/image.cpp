/*
 * Builds pictures in memory and writes them as BMP, PNG or ICO files. Drawing goes through GetPx
 * and SetPx, whose bounds checks let shapes and copies hang over an edge. The BMP and icon writers
 * assemble the complete file in a byte vector before opening it, while the PNG writer passes rows
 * to libpng.
 */
#include "image.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>

Image MakeImage(int w, int h, Rgb fill) {
  Image img;
  img.w = w;
  img.h = h;
  // Pixels lie row by row, so in a picture 10 wide (3, 2) is at index 23. The cast makes the
  // multiplication run in size_t rather than int.
  img.px.assign(static_cast<size_t>(w) * h, fill);
  return img;
}

Rgb GetPx(const Image& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.w || y >= img.h) return kClear;
  return img.px[static_cast<size_t>(y) * img.w + x];
}

void SetPx(Image& img, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= img.w || y >= img.h) return;
  img.px[static_cast<size_t>(y) * img.w + x] = c;
}

static int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Clamping comes before the shifts; a value such as 300 or -5 would otherwise spill into the
// neighbouring channels.
Rgb MakeRgb(int r, int g, int b) {
  return (static_cast<Rgb>(Clamp255(r)) << 16) | (static_cast<Rgb>(Clamp255(g)) << 8) | static_cast<Rgb>(Clamp255(b));
}

// Works per channel in integers, and the division truncates toward zero: from 100 to 50 at 1/3 is
// 100 + (-50 / 3) = 84. den must not be 0. A num outside 0..den goes past the end colours, up to
// the clamp in MakeRgb.
Rgb MixRgb(Rgb a, Rgb b, int num, int den) {
  int ar = (a >> 16) & 255, ag = (a >> 8) & 255, ab = a & 255;
  int br = (b >> 16) & 255, bg = (b >> 8) & 255, bb = b & 255;
  return MakeRgb(ar + (br - ar) * num / den, ag + (bg - ag) * num / den, ab + (bb - ab) * num / den);
}

void FillRect(Image& img, int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) SetPx(img, x, y, c);
}

void FillDisc(Image& img, double cx, double cy, double r, Rgb c) { FillEllipse(img, cx, cy, r, r, c); }

void FillEllipse(Image& img, double cx, double cy, double rx, double ry, Rgb c) {
  // The radii are divisors below, so zero must stop here.
  if (rx <= 0 || ry <= 0) return;
  int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
  int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // The pixel centre is scaled so that the ellipse becomes a unit circle. For a disc of radius
      // 2 at (2, 2), pixel (0, 0) gives dx = dy = -0.75 and a sum of 1.125, so the corner stays
      // out.
      double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) SetPx(img, x, y, c);
    }
  }
}

void FillThickLine(Image& img, double x0, double y0, double x1, double y1, double halfWidth, Rgb c) {
  int bx0 = static_cast<int>(std::floor(std::fmin(x0, x1) - halfWidth)) - 1;
  int bx1 = static_cast<int>(std::ceil(std::fmax(x0, x1) + halfWidth)) + 1;
  int by0 = static_cast<int>(std::floor(std::fmin(y0, y1) - halfWidth)) - 1;
  int by1 = static_cast<int>(std::ceil(std::fmax(y0, y1) + halfWidth)) + 1;
  double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = by0; y <= by1; ++y) {
    for (int x = bx0; x <= bx1; ++x) {
      double px = x + 0.5 - x0, py = y + 0.5 - y0;
      // t is the place on the line nearest to the pixel centre, 0 at the start and 1 at the end.
      // Clamping it gives round ends: on a line from (0, 0) to (10, 0), a centre at x = 12.5 has t
      // = 1.25, becomes 1 and is measured from the end point. A line of zero length takes t = 0
      // and draws a disc.
      double t = len2 > 0 ? (px * dx + py * dy) / len2 : 0.0;
      t = t < 0 ? 0 : (t > 1 ? 1 : t);
      double ex = px - t * dx, ey = py - t * dy;
      if (ex * ex + ey * ey <= halfWidth * halfWidth) SetPx(img, x, y, c);
    }
  }
}

void Blit(Image& dst, const Image& src, int x, int y) {
  for (int sy = 0; sy < src.h; ++sy)
    for (int sx = 0; sx < src.w; ++sx) {
      Rgb c = GetPx(src, sx, sy);
      if (c != kClear) SetPx(dst, x + sx, y + sy, c);
    }
}

// Parts of the rectangle outside src come out as kClear, and the result is still w by h.
Image Crop(const Image& src, int sx, int sy, int w, int h) {
  Image out = MakeImage(w, h, kClear);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPx(out, x, y, GetPx(src, sx + x, sy + y));
  return out;
}

void AddOutline(Image& img, Rgb outline) {
  // Neighbours are read from this copy. Reading img itself would count fresh outline pixels as
  // coloured and spread the outline across the clear area.
  Image before = img;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      if (GetPx(before, x, y) != kClear) continue;
      // Reads beyond the border return kClear, so the border itself causes no outline. Art that
      // touches the border gets none on that side, as there is no pixel to hold it.
      bool edge = GetPx(before, x - 1, y) != kClear || GetPx(before, x + 1, y) != kClear ||
                  GetPx(before, x, y - 1) != kClear || GetPx(before, x, y + 1) != kClear;
      if (edge) SetPx(img, x, y, outline);
    }
}

Image Enlarge(const Image& src, int factor) {
  Image out = MakeImage(src.w * factor, src.h * factor, kClear);
  // Integer division repeats each source pixel: with factor 3, output columns 0 to 2 all read
  // source column 0.
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) SetPx(out, x, y, GetPx(src, x / factor, y / factor));
  return out;
}

// ---- little-endian byte output ---------------------------------------------

static void Put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(v & 255);
  b.push_back((v >> 8) & 255);
}
static void Put32(std::vector<unsigned char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 255);
}

static bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs first so that the file is closed even after a short write. Its result counts
  // because buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// BITMAPINFOHEADER: 40 bytes.
static void PutInfoHeader(std::vector<unsigned char>& b, int w, int h, int bits, uint32_t imageSize) {
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(w));
  Put32(b, static_cast<uint32_t>(h));
  Put16(b, 1);       // planes
  Put16(b, bits);    // bits per pixel
  Put32(b, 0);       // BI_RGB, no compression
  Put32(b, imageSize);
  Put32(b, 2835);    // 72 dots per inch
  Put32(b, 2835);
  Put32(b, 0);       // colours used: all
  Put32(b, 0);       // important colours: all
}

bool WriteBmp(const std::string& path, const Image& img) {
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
  // 16.
  uint32_t stride = (static_cast<uint32_t>(img.w) * 3 + 3) & ~3u;
  uint32_t imageSize = stride * static_cast<uint32_t>(img.h);
  std::vector<unsigned char> b;
  b.push_back('B');
  b.push_back('M');
  // The file header takes 14 bytes and the info header 40, so the pixels start at byte 54.
  Put32(b, 14 + 40 + imageSize);
  Put32(b, 0);
  Put32(b, 14 + 40);
  PutInfoHeader(b, img.w, img.h, 24, imageSize);
  for (int y = img.h - 1; y >= 0; --y) {   // bottom-up
    size_t rowStart = b.size();
    for (int x = 0; x < img.w; ++x) {
      // BMP stores blue first, then green and red; WritePng uses the opposite order.
      Rgb c = GetPx(img, x, y);
      b.push_back(c & 255);
      b.push_back((c >> 8) & 255);
      b.push_back((c >> 16) & 255);
    }
    while (b.size() - rowStart < stride) b.push_back(0);
  }
  return WriteBytes(path, b);
}

bool WritePng(const std::string& path, const Image& img) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  // Constructed before setjmp, so that a jump back to it does not skip the vector's construction
  // or destruction.
  std::vector<unsigned char> row(static_cast<size_t>(img.w) * 3);
  // libpng reports an error in the calls below by jumping back here with a non-zero value. This
  // branch then frees its structures and closes the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  // Fixed settings, no time stamp or text chunk: the same picture always gives
  // the same bytes.
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.w), static_cast<png_uint_32>(img.h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      Rgb c = GetPx(img, x, y);
      row[x * 3 + 0] = (c >> 16) & 255;
      row[x * 3 + 1] = (c >> 8) & 255;
      row[x * 3 + 2] = c & 255;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// Each entry is an info header, the palette, the 4-bit colour rows and the 1-bit mask rows. The
// directory is written last but stands first in the file, because it needs the finished entry
// sizes.
bool WriteIco(const std::string& path, const std::vector<Image>& pictures, const std::vector<Rgb>& palette16) {
  if (palette16.size() != 16) return false;
  std::vector<std::vector<unsigned char>> entries;
  for (const Image& img : pictures) {
    // Both kinds of row are padded to 32 bits. A picture 16 wide needs 8 bytes per colour row and
    // 4 per mask row, so 16 rows take 192 bytes.
    uint32_t xorStride = ((static_cast<uint32_t>(img.w) * 4 + 31) / 32) * 4;
    uint32_t andStride = ((static_cast<uint32_t>(img.w) + 31) / 32) * 4;
    uint32_t imageSize = (xorStride + andStride) * static_cast<uint32_t>(img.h);
    std::vector<unsigned char> e;
    PutInfoHeader(e, img.w, img.h * 2, 4, imageSize);   // height counts the XOR and the AND picture
    for (Rgb c : palette16) {
      e.push_back(c & 255);
      e.push_back((c >> 8) & 255);
      e.push_back((c >> 16) & 255);
      e.push_back(0);
    }
    for (int y = img.h - 1; y >= 0; --y) {
      std::vector<unsigned char> row(xorStride, 0);
      for (int x = 0; x < img.w; ++x) {
        Rgb c = GetPx(img, x, y);
        // A clear pixel takes index 0 here and is marked in the mask rows below. A colour missing
        // from the palette returns false before the file is opened.
        int index = 0;
        if (c != kClear) {
          index = -1;
          for (int i = 0; i < 16; ++i)
            if (palette16[i] == c) index = i;
          if (index < 0) return false;
        }
        // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3A.
        row[x / 2] |= static_cast<unsigned char>(x % 2 == 0 ? index << 4 : index);
      }
      e.insert(e.end(), row.begin(), row.end());
    }
    for (int y = img.h - 1; y >= 0; --y) {
      std::vector<unsigned char> row(andStride, 0);
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Unused bits at the end
      // of the row stay 0.
      for (int x = 0; x < img.w; ++x)
        if (GetPx(img, x, y) == kClear) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      e.insert(e.end(), row.begin(), row.end());
    }
    entries.push_back(e);
  }
  std::vector<unsigned char> b;
  Put16(b, 0);   // reserved
  Put16(b, 1);   // icon
  Put16(b, static_cast<unsigned>(entries.size()));
  // Offsets count from the start of the file, after the 6-byte header and 16 bytes per directory
  // entry; with two pictures the first begins at 38. The data must be appended in directory order
  // for them to hold.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    // The size field is one byte, and the icon format uses 0 for 256.
    b.push_back(static_cast<unsigned char>(pictures[i].w >= 256 ? 0 : pictures[i].w));
    b.push_back(static_cast<unsigned char>(pictures[i].h >= 256 ? 0 : pictures[i].h));
    b.push_back(16);   // colours
    b.push_back(0);
    Put16(b, 1);       // planes
    Put16(b, 4);       // bits per pixel
    Put32(b, static_cast<uint32_t>(entries[i].size()));
    Put32(b, offset);
    offset += static_cast<uint32_t>(entries[i].size());
  }
  for (const auto& e : entries) b.insert(b.end(), e.begin(), e.end());
  return WriteBytes(path, b);
}
