// The program vorlith: the platform's main() (platform_entry) calls WinMain, which
// lives in game_core with every other module of the game. This file is the
// program's own translation unit and holds nothing else.
