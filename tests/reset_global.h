// The tests' reset of a list of globals (game/globals.h, prototype/globals.h).
#pragma once

#include <cstring>
#include <type_traits>

// Expanded over a list, puts each listed global back to the start value that the
// list gives it: the value is made once as a constant of the global's own type and
// copied in byte by byte, which serves arrays and records alike and is sound only
// for a type that is trivially copyable.
#define VORLITH_RESET_GLOBAL(type, name, extent, initial)                                    \
  {                                                                                          \
    static_assert(std::is_trivially_copyable_v<decltype(name)>, #name " is reset as bytes"); \
    static const type start extent = initial;                                                \
    std::memcpy(static_cast<void*>(&name), &start, sizeof(name));                            \
  }
