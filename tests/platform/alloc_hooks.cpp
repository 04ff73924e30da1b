/*
 * Replaces the program's global operator new and delete so that tests can count, measure and
 * refuse allocations. Each form of new here ends in Allocate, which updates the shared globals and
 * then takes memory from malloc, so each delete can simply free it.
 */
#include "alloc_hooks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

// This program's own operator new and delete go to malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

bool g_counting = false;
long g_allocations = 0;
std::size_t g_largestAllocation = 0;
std::size_t g_failAllocationsAbove = SIZE_MAX;

namespace {
void* Allocate(std::size_t size) noexcept {
  if (g_counting) ++g_allocations;
  // Recorded before the refusal below, so a test still sees the size of a request that was turned
  // down.
  if (size > g_largestAllocation) g_largestAllocation = size;
  if (size > g_failAllocationsAbove) return nullptr;
  // malloc(0) may return null, which operator new would take for a failure.
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
