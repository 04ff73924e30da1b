// mediagen: writes every picture that the game and the prototype read, and the
// game's window icon, from the art sources and the stage maps.
//
//   mediagen <outdir> [<source root>]
//
// writes <outdir>/media/... and <outdir>/resources/icon102.ico. The art is read
// from <source root>/tools/mediagen/art and the maps from <source root>/media;
// the source root defaults to the repository this program was built from.
// The same sources always give the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "art.h"
#include "image.h"
#include "pictures.h"
#include "walls.h"

#ifndef MEDIAGEN_SOURCE_ROOT
#define MEDIAGEN_SOURCE_ROOT "."
#endif

static bool g_failed = false;

static void Check(bool ok, const std::string& path) {
  if (!ok) {
    std::fprintf(stderr, "mediagen: cannot write %s\n", path.c_str());
    g_failed = true;
  }
}

static void SaveBmp(const std::string& dir, const char* name, const Image& img) {
  Check(WriteBmp(dir + "/" + name, img), dir + "/" + name);
}

static void SavePng(const std::string& dir, const char* name, const Image& img) {
  Check(WritePng(dir + "/" + name, img), dir + "/" + name);
}

// The look of each stage's walls.
static const WallStyle kFirstStage = {0x8A5A3C, 0x74462E, 0x3A2418, 0x7CC050, 0x9C8C78, 0x5C5044, 0x4A3C30, 0x140C08};
static const WallStyle kFourthStage = {0x5A6A8A, 0x485672, 0x22283A, 0xB8D0E8, 0x7A8498, 0x4A5264, 0x363C4C, 0x0A0C14};
static const WallStyle kFifthStage = {0xB08A50, 0x967240, 0x4A3820, 0xE8D090, 0xC0A070, 0x806440, 0x6A5034, 0x1A1208};
static const WallStyle kSixthStage = {0x6A3A70, 0x56305C, 0x241428, 0xD070C0, 0x8A6A90, 0x5A4460, 0x44344A, 0x0C060E};
static const WallStyle kPrototype = {0x707880, 0x5C646C, 0x2A2E34, 0xE0E4E8, 0xA0A8B0, 0x60686E, 0x50565C, 0x0C1014};

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: mediagen <outdir> [<source root>]\n");
    return 2;
  }
  std::string out = argv[1];
  std::string src = argc == 3 ? argv[2] : MEDIAGEN_SOURCE_ROOT;
  std::string media = out + "/media", resources = out + "/resources";
  std::error_code ec;
  std::filesystem::create_directories(media, ec);
  std::filesystem::create_directories(resources, ec);

  std::string artDir = src + "/tools/mediagen/art/";
  ArtFile player = LoadArt(artDir + "player.txt");
  ArtFile font = LoadArt(artDir + "font.txt");
  ArtFile icon = LoadArt(artDir + "icon.txt");

  SaveBmp(media, "title09.bmp", MakeTitle(font, player));
  SaveBmp(media, "player01.bmp", MakePlayerFrames(player));
  SaveBmp(media, "weapon02.bmp", MakePlayerShot());
  SaveBmp(media, "enemy0702-22.bmp", MakeEnemyShot());
  SaveBmp(media, "clash01.bmp", MakeClash());
  SaveBmp(media, "hit01.bmp", MakeHitSpark());
  SaveBmp(media, "hit03.bmp", MakePlayerHit());
  SaveBmp(media, "life2.bmp", MakeLifeIcon(player));
  SaveBmp(media, "enemy10.bmp", MakeTurret());
  SaveBmp(media, "enemy0705.bmp", MakeSniper());
  SavePng(media, "back100.png", MakeNightSky());
  SavePng(media, "back01.png", MakeTestRoom());

  std::string maps = src + "/media/";
  std::vector<MapSegment> first = ReadMapFile(maps + "firstmap.txt");
  SaveBmp(media, "wall06.bmp", RenderWalls(first, kFirstStage));
  SaveBmp(media, "wall01.bmp", RenderWalls(first, kPrototype));
  SavePng(media, "wall10.PNG", RenderWalls(ReadMapFile(maps + "fourthmap.txt"), kFourthStage));
  SavePng(media, "wall11.PNG", RenderWalls(ReadMapFile(maps + "fifthmap.txt"), kFifthStage));
  SavePng(media, "wall500.PNG", RenderWalls(ReadMapFile(maps + "sixthmap.txt"), kSixthStage));

  std::string ico = resources + "/icon102.ico";
  Check(WriteIco(ico, MakeIcons(icon), IconPalette(icon)), ico);
  return g_failed ? 1 : 0;
}
