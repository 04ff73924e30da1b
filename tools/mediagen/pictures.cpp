#include "pictures.h"

#include <cstdio>
#include <cstdlib>

// ---- the player ---------------------------------------------------------------

// One leg: where its foot stands relative to its hip (dx) and how high the foot
// is lifted off the ground line (lift).
struct LegPose {
  int dx;
  int lift;
};

// The pose of both legs in one frame: the near leg (light) and the far leg
// (shaded, drawn behind it).
struct FramePose {
  LegPose nearLeg;
  LegPose farLeg;
};

// Frames 0 to 9. Frames 2 to 7 are the walk cycle: the legs swap from front to
// back over three frames, the swinging foot lifted; frame 7 leads back into 2.
static const FramePose kPoses[10] = {
    {{2, 0}, {-2, 0}},    // 0 standing
    {{2, 0}, {-2, 0}},    // 1 (never shown; the standing picture)
    {{8, 0}, {-8, 0}},    // 2 walk: near leg in front
    {{3, 0}, {-4, 4}},    // 3
    {{-2, 0}, {2, 6}},    // 4 far leg passing
    {{-8, 0}, {8, 0}},    // 5 far leg in front
    {{-4, 4}, {3, 0}},    // 6
    {{2, 6}, {-2, 0}},    // 7 near leg passing
    {{4, 5}, {-3, 2}},    // 8 in the air, legs drawn up
    {{8, 6}, {-8, 1}},    // 9 in the air moving: a stride
};

static const int kHipY = 39;       // top of the legs, just under the belt
static const int kGroundRow = 61;  // lowest row of the boots: the floor line

static void DrawLeg(Image& f, int hipX, LegPose pose, Rgb leg, Rgb boot, Rgb bootTop) {
  double ankleX = hipX + pose.dx, ankleY = kGroundRow - 3 - pose.lift;
  double kneeX = hipX + pose.dx / 2.0 + 2.0, kneeY = (kHipY + ankleY) / 2.0 - pose.lift / 2.0;
  FillThickLine(f, hipX, kHipY, kneeX, kneeY, 2.3, leg);
  FillThickLine(f, kneeX, kneeY, ankleX, ankleY, 2.1, leg);
  int fx = hipX + pose.dx, bottom = kGroundRow - pose.lift;
  FillRect(f, fx - 3, bottom - 3, fx + 4, bottom, boot);      // boot, toe to the right
  FillRect(f, fx - 3, bottom - 3, fx + 3, bottom - 3, bootTop);
}

static Image DrawPlayerFrame(const ArtFile& art, FramePose pose) {
  Image f = MakeImage(64, 64, kClear);
  DrawLeg(f, 28, pose.farLeg, ArtColour(art, 'm'), ArtColour(art, 'B'), ArtColour(art, 'b'));
  DrawLeg(f, 33, pose.nearLeg, ArtColour(art, 'l'), ArtColour(art, 'B'), ArtColour(art, 'b'));
  Blit(f, ArtGrid(art, "upper"), 18, 12);
  AddOutline(f, ArtColour(art, 'K'));
  return f;
}

// The ghost of the game over: the upper body in pale tones, trailing off in a
// tail instead of legs.
static Image DrawGhost(const ArtFile& art) {
  Image f = MakeImage(64, 64, kClear);
  Image upper = ArtGrid(art, "upper");
  for (Rgb& c : upper.px) {
    if (c == kClear) continue;
    int level = ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
    c = level > 480 ? ArtColour(art, '1') : (level > 300 ? ArtColour(art, '2') : ArtColour(art, '3'));
  }
  static const double kTail[6][3] = {{31, 41, 7}, {29, 46, 6}, {27, 50, 5}, {25, 54, 4}, {23, 57, 3}, {20, 59, 2}};
  for (const auto& d : kTail) FillDisc(f, d[0], d[1], d[2], ArtColour(art, '2'));
  Blit(f, upper, 18, 12);
  AddOutline(f, ArtColour(art, '4'));
  return f;
}

Image MakePlayerFrames(const ArtFile& player) {
  Image strip = MakeImage(704, 64, kClear);
  for (int i = 0; i < 10; ++i) Blit(strip, DrawPlayerFrame(player, kPoses[i]), i * 64, 0);
  Blit(strip, DrawGhost(player), 10 * 64, 0);
  return strip;
}

// ---- shots --------------------------------------------------------------------

Image MakePlayerShot() {
  // A bolt of light flying to the right, centred on (16, 6).
  Image s = MakeImage(32, 12, kClear);
  FillThickLine(s, 1.5, 6, 14, 6, 1.5, 0x2050C0);      // fading tail
  FillThickLine(s, 8, 6, 26.5, 6, 3.9, 0x40B8FF);      // glow
  FillThickLine(s, 12, 6, 27, 6, 1.9, 0xE8FFFF);       // hot core
  return s;
}

Image MakeEnemyShot() {
  // A round shot 28 px across; the bright bar and the white notch show its spin.
  Image s = MakeImage(28, 28, kClear);
  FillDisc(s, 14, 14, 13.9, 0x801818);
  FillDisc(s, 14, 14, 12.2, 0xE86020);
  FillDisc(s, 14, 14, 8.5, 0xF8C040);
  FillThickLine(s, 5, 14, 23, 14, 2.2, 0xFFF0C0);
  FillDisc(s, 14, 5.5, 2.6, 0xFFFFFF);
  return s;
}

// ---- enemies --------------------------------------------------------------------
// Both are 48 by 56 and face right. The body centre (the hit circle) is pixel
// (24, 13); the picture is drawn 15 px lower, so the base stands on a ledge 40 px
// below the body centre.

Image MakeTurret() {
  Image e = MakeImage(48, 56, kClear);
  const Rgb dark = 0x3A3550, metal = 0x6C6488, light = 0xA89EC8;
  FillRect(e, 8, 48, 39, 53, dark);               // base plate
  FillRect(e, 8, 48, 39, 48, light);
  FillRect(e, 10, 51, 11, 52, light);             // bolts
  FillRect(e, 36, 51, 37, 52, light);
  FillRect(e, 18, 26, 29, 47, metal);             // pedestal with warning stripes
  for (int y = 33; y <= 42; ++y)
    for (int x = 18; x <= 29; ++x)
      if (((x + y) / 3) % 2 == 0) SetPx(e, x, y, 0xE8C040);
  FillRect(e, 18, 26, 19, 47, light);
  FillEllipse(e, 24, 27, 10, 3, dark);            // neck ring
  FillRect(e, 33, 10, 46, 16, 0x2E2A40);          // barrel
  FillRect(e, 33, 10, 46, 10, 0x8A82A8);
  FillRect(e, 44, 9, 47, 17, dark);               // muzzle
  FillDisc(e, 24, 13, 12.5, dark);                // armoured head
  FillDisc(e, 23.5, 12.5, 11.3, metal);
  FillDisc(e, 20, 9, 5, light);
  FillDisc(e, 28.5, 13, 4.6, 0xE83030);           // eye
  FillDisc(e, 29.5, 12, 1.7, 0xFFB0A0);
  AddOutline(e, 0x141020);
  return e;
}

Image MakeSniper() {
  Image e = MakeImage(48, 56, kClear);
  const Rgb shell = 0x1E5A50, body = 0x2E9A7C, shine = 0x8FE0C0;
  static const double kLegs[3][6] = {{14, 22, 9, 38, 12, 52}, {21, 24, 22, 39, 19, 52}, {28, 22, 34, 37, 33, 52}};
  for (const auto& l : kLegs) {                    // three jointed legs
    FillThickLine(e, l[0], l[1], l[2], l[3], 2.0, shell);
    FillThickLine(e, l[2], l[3], l[4], l[5], 1.8, shell);
    FillRect(e, static_cast<int>(l[4]) - 2, 51, static_cast<int>(l[4]) + 3, 53, 0x10302A);
  }
  static const double kSpikes[3][4] = {{9, 8, 4, 0}, {16, 4, 14, 0}, {23, 4, 25, 0}};
  for (const auto& s : kSpikes) FillThickLine(e, s[0], s[1], s[2], s[3], 1.7, 0xD8E8A0);
  FillRect(e, 31, 12, 46, 16, 0x4A3A2A);          // long barrel
  FillRect(e, 31, 12, 46, 12, 0xA08060);
  FillRect(e, 45, 11, 47, 17, 0xFF8040);          // hot muzzle
  FillEllipse(e, 21, 15, 15.5, 11.5, shell);      // shell
  FillEllipse(e, 21, 14, 13.5, 9.5, body);
  FillEllipse(e, 16, 10, 6, 3, shine);
  FillDisc(e, 28, 13, 4.2, 0xF8E040);             // eye
  FillDisc(e, 29.5, 13, 1.9, 0x201010);
  AddOutline(e, 0x0C1E1A);
  return e;
}

// ---- effects ----------------------------------------------------------------------

struct Disc {
  double x, y, r;
  Rgb c;
};

static void FillDiscs(Image& img, int dx, const Disc* discs, int count) {
  for (int i = 0; i < count; ++i) FillDisc(img, dx + discs[i].x, discs[i].y, discs[i].r, discs[i].c);
}

// Eight directions, the diagonals at 1/sqrt(2).
static const double kDirs[8][2] = {{0, -1}, {0.7071, -0.7071}, {1, 0}, {0.7071, 0.7071},
                                   {0, 1}, {-0.7071, 0.7071}, {-1, 0}, {-0.7071, -0.7071}};

Image MakeClash() {
  // The kill effect: a flash, a tall fireball, then smoke with embers.
  Image c = MakeImage(192, 106, kClear);
  Image flash = MakeImage(64, 106, kClear);
  for (const auto& d : kDirs) FillThickLine(flash, 32, 53, 32 + d[0] * 26, 53 + d[1] * 26, 1.6, 0xF8D040);
  static const Disc kFlash[] = {{32, 53, 14, 0xF89030}, {32, 53, 10, 0xF8E060}, {32, 53, 6, 0xFFFFFF}};
  FillDiscs(flash, 0, kFlash, 3);
  AddOutline(flash, 0x301010);
  Blit(c, flash, 0, 0);

  Image fire = MakeImage(64, 106, kClear);
  static const Disc kPuffs[] = {{18, 22, 8, 0xF06020}, {45, 28, 7, 0xF06020}, {20, 86, 7, 0xB02818}, {44, 84, 8, 0xB02818}};
  FillDiscs(fire, 0, kPuffs, 4);
  FillEllipse(fire, 32, 53, 26, 44, 0xB02818);
  FillEllipse(fire, 32, 55, 22, 36, 0xF06020);
  FillEllipse(fire, 32, 57, 15, 24, 0xF8B030);
  FillEllipse(fire, 32, 59, 8, 12, 0xFFF0B0);
  AddOutline(fire, 0x301010);
  Blit(c, fire, 64, 0);

  Image smoke = MakeImage(64, 106, kClear);
  static const Disc kSmoke[] = {{32, 20, 11, 0x5A5060}, {20, 38, 10, 0x5A5060}, {44, 40, 10, 0x5A5060},
                                {30, 56, 12, 0x5A5060}, {18, 72, 9, 0x5A5060},  {46, 70, 10, 0x5A5060},
                                {32, 88, 11, 0x5A5060}, {31, 18, 7, 0x7A7080},  {19, 36, 6, 0x7A7080},
                                {43, 38, 6, 0x7A7080},  {29, 54, 8, 0x7A7080},  {45, 68, 6, 0x7A7080},
                                {31, 86, 7, 0x7A7080},  {26, 46, 2, 0xE04020},  {40, 62, 2, 0xF08030},
                                {22, 80, 2, 0xE04020},  {36, 28, 2, 0xF08030}};
  FillDiscs(smoke, 0, kSmoke, 17);
  AddOutline(smoke, 0x201820);
  Blit(c, smoke, 128, 0);
  return c;
}

Image MakeHitSpark() {
  Image s = MakeImage(32, 32, kClear);
  FillThickLine(s, 16, 3, 16, 29, 1.2, 0xF8D040);
  FillThickLine(s, 3, 16, 29, 16, 1.2, 0xF8D040);
  FillThickLine(s, 8, 8, 24, 24, 1.0, 0xF89030);
  FillThickLine(s, 24, 8, 8, 24, 1.0, 0xF89030);
  FillDisc(s, 16, 16, 4.5, 0xFFF8D0);
  FillDisc(s, 16, 16, 2.5, 0xFFFFFF);
  return s;
}

Image MakePlayerHit() {
  // A red burst with eight rays, long on the axes and short on the diagonals.
  Image s = MakeImage(64, 64, kClear);
  for (int i = 0; i < 8; ++i) {
    double len = i % 2 == 0 ? 29 : 21;
    FillThickLine(s, 32, 32, 32 + kDirs[i][0] * len, 32 + kDirs[i][1] * len, 3.6, 0xE02830);
  }
  for (int i = 0; i < 8; ++i) {
    double len = i % 2 == 0 ? 22 : 15;
    FillThickLine(s, 32, 32, 32 + kDirs[i][0] * len, 32 + kDirs[i][1] * len, 1.8, 0xF88030);
  }
  FillDisc(s, 32, 32, 13, 0xF88030);
  FillDisc(s, 32, 32, 9, 0xF8E060);
  FillDisc(s, 32, 32, 5, 0xFFFFFF);
  AddOutline(s, 0x400810);
  return s;
}

// ---- the life icon and the window icon ------------------------------------------

Image MakeLifeIcon(const ArtFile& player) {
  // Drawn opaque: a framed badge with the player's helmet.
  Image icon = MakeImage(28, 28, 0x1A1838);
  FillRect(icon, 0, 0, 27, 1, 0xC8A040);
  FillRect(icon, 0, 26, 27, 27, 0x806020);
  FillRect(icon, 0, 0, 1, 27, 0xC8A040);
  FillRect(icon, 26, 0, 27, 27, 0x806020);
  Image head = Crop(ArtGrid(player, "upper"), 5, 0, 18, 14);
  Image withLine = MakeImage(20, 16, kClear);
  Blit(withLine, head, 1, 1);
  AddOutline(withLine, ArtColour(player, 'K'));
  Blit(icon, withLine, 4, 6);
  return icon;
}

std::vector<Rgb> IconPalette(const ArtFile& icon) {
  static const char kKeys[] = "0123456789abcdef";
  std::vector<Rgb> palette;
  for (int i = 0; i < 16; ++i) palette.push_back(ArtColour(icon, kKeys[i]));
  return palette;
}

std::vector<Image> MakeIcons(const ArtFile& icon) {
  const Image& small = ArtGrid(icon, "icon16");
  if (small.w != 16 || small.h != 16) {
    std::fprintf(stderr, "mediagen: icon16 must be 16 by 16\n");
    std::exit(1);
  }
  return {small, Enlarge(small, 2)};
}

// ---- the title ------------------------------------------------------------------

Image MakeTitle(const ArtFile& font, const ArtFile& player) {
  const int w = 560, h = 260, corner = 14;
  Image t = MakeImage(w, h, kClear);
  // A dark panel with rounded corners and a gold frame.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int cx = x < corner ? corner - x : (x >= w - corner ? x - (w - 1 - corner) : 0);
      int cy = y < corner ? corner - y : (y >= h - corner ? y - (h - 1 - corner) : 0);
      if (cx * cx + cy * cy > corner * corner) continue;
      bool frame = x < 4 || y < 4 || x >= w - 4 || y >= h - 4 || cx * cx + cy * cy > (corner - 4) * (corner - 4);
      bool inner = x == 6 || y == 6 || x == w - 7 || y == h - 7;
      Rgb c = frame ? 0xC8A040 : (inner ? 0x705020 : MixRgb(0x181038, 0x301858, y, h));
      SetPx(t, x, y, c);
    }
  for (int i = 0; i < 40; ++i) {   // stars spread over the panel
    int x = 20 + (i * 137) % 520, y = 16 + (i * 71) % 228;
    SetPx(t, x, y, i % 3 == 0 ? 0xFFFFFF : 0x9090C8);
  }
  // VORLITH in bevelled blocks of 11 px.
  const char* name = "VORLITH";
  const int cell = 11, gap = 12, letterW = 5 * cell, letterH = 7 * cell;
  const int x0 = (w - (7 * letterW + 6 * gap)) / 2, y0 = 34;
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < 7; ++k) {
      const Image& g = ArtGrid(font, std::string(1, name[k]));
      for (int gy = 0; gy < g.h; ++gy)
        for (int gx = 0; gx < g.w; ++gx) {
          if (GetPx(g, gx, gy) == kClear) continue;
          int bx = x0 + k * (letterW + gap) + gx * cell, by = y0 + gy * cell;
          if (pass == 0) {   // drop shadow first
            FillRect(t, bx + 4, by + 4, bx + cell + 3, by + cell + 3, 0x0A0818);
            continue;
          }
          for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
              int row = gy * cell + y;
              Rgb c = row < letterH / 2 ? MixRgb(0xF8E070, 0xF0A030, row, letterH / 2)
                                        : MixRgb(0xF0A030, 0xC04020, row - letterH / 2, letterH / 2);
              if (x < 2 || y < 2) c = MixRgb(c, 0xFFFFFF, 1, 3);
              if (x >= cell - 2 || y >= cell - 2) c = MixRgb(c, 0x000000, 1, 3);
              SetPx(t, bx + x, by + y, c);
            }
        }
    }
  }
  // An ornament under the name, then the runner facing a turret.
  FillRect(t, 110, 130, 450, 131, 0xC8A040);
  for (int d = 0; d <= 5; ++d) {
    FillRect(t, 280 - d, 125 + d, 280 + d, 125 + d, 0xF8E070);
    FillRect(t, 280 - d, 136 - d, 280 + d, 136 - d, 0xF8E070);
  }
  Image runner = Enlarge(Crop(MakePlayerFrames(player), 2 * 64, 0, 64, 64), 2);
  Blit(t, runner, 50, 126);
  Image turret = Enlarge(MakeTurret(), 2);
  Image mirrored = turret;
  for (int y = 0; y < turret.h; ++y)
    for (int x = 0; x < turret.w; ++x) SetPx(mirrored, x, y, GetPx(turret, turret.w - 1 - x, y));
  Blit(t, mirrored, 400, 142);
  Blit(t, Enlarge(MakePlayerShot(), 2), 200, 174);
  Blit(t, MakePlayerShot(), 290, 180);
  FillRect(t, 30, 245, 529, 249, 0x3A2A60);   // the ground they stand on
  FillRect(t, 30, 245, 529, 245, 0x6A5AA0);
  return t;
}

// ---- backgrounds ----------------------------------------------------------------

// The height of a ridge line at x, from a list of (x, y) corners.
static int RidgeY(const int (*pts)[2], int count, int x) {
  for (int i = 0; i + 1 < count; ++i)
    if (x >= pts[i][0] && x <= pts[i + 1][0])
      return pts[i][1] + (pts[i + 1][1] - pts[i][1]) * (x - pts[i][0]) / (pts[i + 1][0] - pts[i][0]);
  return pts[count - 1][1];
}

Image MakeNightSky() {
  Image b = MakeImage(640, 480, 0);
  for (int y = 0; y < 480; ++y) {
    Rgb c = y < 300 ? MixRgb(0x0A0C24, 0x3A2050, y, 300) : MixRgb(0x3A2050, 0x5A3060, y - 300, 180);
    FillRect(b, 0, y, 639, y, c);
  }
  for (int i = 0; i < 120; ++i) {
    int x = (i * 193 + 41) % 640, y = (i * 89 + 13) % 320;
    Rgb c = i % 3 == 0 ? 0xFFFFFF : (i % 3 == 1 ? 0xC0C0E0 : 0x8080B0);
    SetPx(b, x, y, c);
    if (i % 17 == 0) {   // a few brighter stars with a cross
      SetPx(b, x - 1, y, 0x8080B0);
      SetPx(b, x + 1, y, 0x8080B0);
      SetPx(b, x, y - 1, 0x8080B0);
      SetPx(b, x, y + 1, 0x8080B0);
    }
  }
  FillDisc(b, 510, 100, 28, 0xF0E8C8);   // the moon
  FillDisc(b, 500, 92, 5, 0xD8D0B0);
  FillDisc(b, 521, 111, 4, 0xD8D0B0);
  FillDisc(b, 516, 86, 3, 0xD8D0B0);
  static const int kFar[][2] = {{0, 330}, {60, 290}, {130, 320}, {200, 270}, {280, 310},
                                {350, 260}, {420, 300}, {500, 250}, {570, 295}, {640, 275}};
  static const int kNear[][2] = {{0, 400}, {90, 370}, {170, 395}, {260, 360}, {340, 390},
                                 {430, 365}, {520, 395}, {600, 370}, {640, 385}};
  for (int x = 0; x < 640; ++x) {
    FillRect(b, x, RidgeY(kFar, 10, x), x, 479, 0x2A1C48);
    FillRect(b, x, RidgeY(kNear, 9, x), x, 479, 0x1C1434);
  }
  return b;
}

Image MakeTestRoom() {
  // The prototype's backdrop: a measuring grid, fine lines every 16 px and
  // strong ones every 64 px.
  Image b = MakeImage(640, 480, 0x0E2A3A);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (x % 64 == 0 || y % 64 == 0)
        SetPx(b, x, y, 0x1C5468);
      else if (x % 16 == 0 || y % 16 == 0)
        SetPx(b, x, y, 0x123848);
    }
  return b;
}
