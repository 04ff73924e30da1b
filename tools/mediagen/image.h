// Pictures in memory and the three file forms the programs read: Windows BMP
// (24 bits, bottom-up, uncompressed), PNG (libpng, fixed settings) and the
// icon container with 16-colour entries.
//
// Everything here is integer or basic IEEE arithmetic, so the same inputs give
// the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 0x00RRGGBB. Pictures without an alpha channel use magenta as "nothing here":
// the platform leaves those pixels out when it draws with transparency.
typedef uint32_t Rgb;
const Rgb kClear = 0xFF00FF;

struct Image {
  int w = 0;
  int h = 0;
  std::vector<Rgb> px;
};

Image MakeImage(int w, int h, Rgb fill);
Rgb GetPx(const Image& img, int x, int y);           // kClear outside
void SetPx(Image& img, int x, int y, Rgb c);         // ignored outside
Rgb MakeRgb(int r, int g, int b);
Rgb MixRgb(Rgb a, Rgb b, int num, int den);          // a + (b - a) * num / den

// Filled shapes. Pixel (x, y) covers the square from x to x+1; a shape takes
// the pixels whose centres lie inside it.
void FillRect(Image& img, int x0, int y0, int x1, int y1, Rgb c);   // inclusive corners
void FillDisc(Image& img, double cx, double cy, double r, Rgb c);
void FillEllipse(Image& img, double cx, double cy, double rx, double ry, Rgb c);
void FillThickLine(Image& img, double x0, double y0, double x1, double y1, double halfWidth, Rgb c);

// Copies every non-clear pixel of src to dst with its top-left corner at (x, y).
void Blit(Image& dst, const Image& src, int x, int y);
// Copies a w by h part of src from (sx, sy) into a new picture.
Image Crop(const Image& src, int sx, int sy, int w, int h);
// Turns every clear pixel next to (left, right, above, below) a coloured one
// into the outline colour.
void AddOutline(Image& img, Rgb outline);
// Nearest-neighbour enlargement by a whole factor.
Image Enlarge(const Image& src, int factor);

// Writers; each returns false when the file cannot be written.
bool WriteBmp(const std::string& path, const Image& img);
bool WritePng(const std::string& path, const Image& img);
// A Windows icon file with one 4-bit entry per picture. Every colour of a
// picture must be one of the 16 palette colours or kClear (left out through the
// AND mask).
bool WriteIco(const std::string& path, const std::vector<Image>& pictures, const std::vector<Rgb>& palette16);
