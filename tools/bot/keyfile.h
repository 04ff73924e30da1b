// Recorded playthroughs: the keys held in every pass of the frame loop, as a
// readable text file.
//
//   # a comment line (any number, anywhere)
//   stage D            the title key that starts the stage (Z, Q, D, S; P: the prototype)
//   clock 0 16         the virtual clock at start-up and its step per pass, ms
//   clear-pass 1234    the pass in which the clear screen first runs
//   lives-at-clear 37  the lives left when the last enemy fell
//   120 R Z            a run: 120 passes with RIGHT and Z held ("-" for no key)
//
// Key letters: L (left arrow), R (right arrow), Z, X, A, Q, D, S.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bot {

enum KeyBit : uint8_t {
  kKeyLeft = 1,
  kKeyRight = 2,
  kKeyZ = 4,
  kKeyX = 8,
  kKeyA = 16,
  kKeyQ = 32,
  kKeyD = 64,
  kKeyS = 128,
};

// The letter of each bit, lowest first.
extern const char kKeyLetters[8];
// The KEY_INPUT_* code of each bit, lowest first.
extern const int kKeyCodes[8];

struct Playthrough {
  std::vector<std::string> comments;  // without the leading "# "
  char stage = '?';
  int32_t startClock = 0;
  int32_t stepMs = 16;
  int clearPass = -1;
  int livesAtClear = -1;
  std::vector<uint8_t> passes;  // keys of each pass
};

// "R Z X" for the keys, "-" for none.
std::string KeyLetters(uint8_t keys);
// The text of a key file, runs of equal passes on one line.
std::string FormatPlaythrough(const Playthrough& p);
// Reads a key file; false, with the reason in *error, on a line it does not know.
bool ParsePlaythrough(const std::string& text, Playthrough* p, std::string* error);
bool ReadPlaythroughFile(const std::string& path, Playthrough* p, std::string* error);
bool WritePlaythroughFile(const std::string& path, const Playthrough& p);

}  // namespace bot
