# Writes OUT: a C++ source that registers the bytes of the .ico file ICO as
# icon resource ID before main() runs.
file(READ "${ICO}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n  " bytes "${bytes}")
file(WRITE "${OUT}" "// Generated from ${ICO}; do not edit.
#include \"platform/platform.h\"

namespace {
const unsigned char kIcon[${size}] = {
  ${bytes}
};
[[maybe_unused]] const int kRegistered = RegisterIconResource(${ID}, kIcon, sizeof kIcon);
}  // namespace
")
