// The game's own texts, as the Shift-JIS bytes that the platform draws and shows.
// Each byte string is written out in escapes; the comment beside it gives the text
// and its length in bytes (the clear screen centres its text by the first bytes).
#pragma once

// "ザンティカ" (10 bytes): the main window's caption.
inline constexpr char kWindowCaption[] = "\x83\x55\x83\x93\x83\x65\x83\x42\x83\x4a";

// "ゲームを終了してください" (24 bytes): the load-error box asks the player to end the game.
inline constexpr char kLoadErrorText[] =
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";

// "読み込みエラー" (14 bytes): the load-error box's caption.
inline constexpr char kLoadErrorCaption[] = "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x83\x47\x83\x89\x81\x5b";

// The title's prompt (10 bytes).
inline constexpr char kTitlePrompt[] = "PUSH Z KEY";

// The game-over text (8 bytes).
inline constexpr char kGameOverText[] = "GAMEOVER";

// The clear texts by stage index.
// 0: "GAMECLEAR パスワード q" (22 bytes): the password of the second stage.
inline constexpr char kClearTextFirst[] =
    "GAMECLEAR \x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68 q";
// 1: "GAMECLEAR パスワード s" (22 bytes): the password of the fourth stage.
inline constexpr char kClearTextSecond[] =
    "GAMECLEAR \x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68 s";
// 2: "titleでA KEYを押してからプレイ" (30 bytes): press A on the title before playing.
inline constexpr char kClearTextThird[] =
    "title\x82\xc5" "A KEY\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xa9\x82\xe7\x83\x76\x83\x8c\x83\x43";
// 3: "ALL CLEAR" (9 bytes).
inline constexpr char kClearTextFourth[] = "ALL CLEAR";

static_assert(sizeof(kWindowCaption) - 1 == 10);
static_assert(sizeof(kLoadErrorText) - 1 == 24);
static_assert(sizeof(kLoadErrorCaption) - 1 == 14);
static_assert(sizeof(kClearTextFirst) - 1 == 22);
static_assert(sizeof(kClearTextSecond) - 1 == 22);
static_assert(sizeof(kClearTextThird) - 1 == 30);
static_assert(sizeof(kClearTextFourth) - 1 == 9);
