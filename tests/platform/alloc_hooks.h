// The global operator new of the allocation tests' own program: it counts the
// allocations of the C++ code (SDL's own C allocations are not counted), keeps
// the largest, and can refuse large ones as a machine out of memory would.
#pragma once

#include <cstddef>

extern bool g_counting;          // count allocations while set
extern long g_allocations;       // allocations counted
extern std::size_t g_largestAllocation;  // largest size asked for since the last reset
// Allocations larger than this fail (std::bad_alloc, or nullptr for nothrow).
extern std::size_t g_failAllocationsAbove;
