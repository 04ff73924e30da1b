/*
 * Turns a Playthrough into key-file text and back. Writing collapses equal neighbouring passes
 * into one counted run, and reading expands each run again, so passes holds one key byte per pass.
 * The file functions open their file in binary mode and leave the format to the text functions.
 */
#include "tools/bot/keyfile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/platform.h"

namespace bot {

// The index is the bit number in a key byte: 'Z' at index 2 belongs to 1 << 2, which is kKeyZ.
// Both tables must keep the order of KeyBit, or a recorded letter would press another key.
const char kKeyLetters[8] = {'L', 'R', 'Z', 'X', 'A', 'Q', 'D', 'S'};
const int kKeyCodes[8] = {KEY_INPUT_LEFT, KEY_INPUT_RIGHT, KEY_INPUT_Z, KEY_INPUT_X,
                          KEY_INPUT_A,    KEY_INPUT_Q,     KEY_INPUT_D, KEY_INPUT_S};

std::string KeyLetters(uint8_t keys) {
  std::string out;
  for (int b = 0; b < 8; ++b) {
    if ((keys & (1u << b)) == 0) continue;
    if (!out.empty()) out += ' ';
    out += kKeyLetters[b];
  }
  return out.empty() ? "-" : out;
}

std::string FormatPlaythrough(const Playthrough& p) {
  std::ostringstream out;
  for (const std::string& c : p.comments) out << "# " << c << "\n";
  out << "stage " << p.stage << "\n";
  out << "clock " << p.startClock << " " << p.stepMs << "\n";
  // A negative value means "not known" and its line is left out. ParsePlaythrough starts from the
  // same -1, so the absence survives a round trip.
  if (p.clearPass >= 0) out << "clear-pass " << p.clearPass << "\n";
  if (p.livesAtClear >= 0) out << "lives-at-clear " << p.livesAtClear << "\n";
  size_t i = 0;
  while (i < p.passes.size()) {
    // The first comparison is of pass i with itself, so a run has at least one pass and i moves
    // on. Passes {6, 6, 0} give "2 R Z" and "1 -".
    size_t j = i;
    while (j < p.passes.size() && p.passes[j] == p.passes[i]) ++j;
    out << (j - i) << " " << KeyLetters(p.passes[i]) << "\n";
    i = j;
  }
  return out.str();
}

namespace {

// Needs at least one word, so a bare count is refused; a run without keys must say "-". The order
// of the letters does not matter.
bool ParseKeyWords(std::istringstream& words, uint8_t* keys) {
  *keys = 0;
  std::string w;
  bool any = false;
  while (words >> w) {
    any = true;
    if (w == "-") continue;
    int bit = -1;
    for (int b = 0; b < 8; ++b)
      if (w.size() == 1 && w[0] == kKeyLetters[b]) bit = b;
    if (bit < 0) return false;
    *keys |= static_cast<uint8_t>(1u << bit);
  }
  return any;
}

}  // namespace

bool ParsePlaythrough(const std::string& text, Playthrough* p, std::string* error) {
  *p = Playthrough();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // The file is read in binary mode, so a CRLF line end leaves its '\r' here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '#') {
      p->comments.push_back(line.size() > 2 ? line.substr(2) : "");
      continue;
    }
    std::istringstream words(line);
    std::string first;
    words >> first;
    bool ok = true;
    if (first == "stage") {
      std::string s;
      ok = static_cast<bool>(words >> s) && s.size() == 1;
      if (ok) p->stage = s[0];
    } else if (first == "clock") {
      ok = static_cast<bool>(words >> p->startClock >> p->stepMs);
    } else if (first == "clear-pass") {
      ok = static_cast<bool>(words >> p->clearPass);
    } else if (first == "lives-at-clear") {
      ok = static_cast<bool>(words >> p->livesAtClear);
    } else {
      char* end = nullptr;
      long count = std::strtol(first.c_str(), &end, 10);
      uint8_t keys = 0;
      // The whole word must be a number, so "12x" fails. A value too large for long comes back
      // from strtol as LONG_MAX and fails the upper limit. The keys are parsed only after the
      // count has passed.
      ok = end != first.c_str() && *end == '\0' && count > 0 && count <= 1000000 &&
           ParseKeyWords(words, &keys);
      if (ok) p->passes.insert(p->passes.end(), static_cast<size_t>(count), keys);
    }
    if (!ok) {
      // On failure *p keeps what was read from the lines before this one.
      if (error != nullptr) *error = "line " + std::to_string(lineNo) + ": " + line;
      return false;
    }
  }
  return true;
}

bool ReadPlaythroughFile(const std::string& path, Playthrough* p, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error != nullptr) *error = "cannot open " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParsePlaythrough(text.str(), p, error);
}

bool WritePlaythroughFile(const std::string& path, const Playthrough& p) {
  std::ofstream out(path, std::ios::binary);
  out << FormatPlaythrough(p);
  return static_cast<bool>(out);
}

}  // namespace bot
