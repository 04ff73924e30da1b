// Every picture of the programs, drawn from the art sources and from the
// shape lists below. Each function gives one finished picture.
#pragma once

#include <vector>

#include "art.h"
#include "image.h"

Image MakePlayerFrames(const ArtFile& player);      // 704 x 64: 11 frames of 64 x 64
Image MakePlayerShot();                             // weapon02.bmp
Image MakeEnemyShot();                              // enemy0702-22.bmp
Image MakeTurret();                                 // enemy10.bmp
Image MakeSniper();                                 // enemy0705.bmp
Image MakeClash();                                  // clash01.bmp: 3 frames of 64 x 106
Image MakeHitSpark();                               // hit01.bmp
Image MakePlayerHit();                              // hit03.bmp
Image MakeLifeIcon(const ArtFile& player);          // life2.bmp
Image MakeTitle(const ArtFile& font, const ArtFile& player);   // title09.bmp
Image MakeNightSky();                               // back100.png
Image MakeTestRoom();                               // back01.png
std::vector<Image> MakeIcons(const ArtFile& icon);  // 16 x 16 and 32 x 32
std::vector<Rgb> IconPalette(const ArtFile& icon);
