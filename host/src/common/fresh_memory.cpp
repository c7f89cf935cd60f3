/*
 * Makes buffers of a megabyte or more their own mappings, and asks the kernel to fault in their
 * pages with one madvise call; smaller buffers are left alone.
 */
#include "common/fresh_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace wendmoor {
namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif

constexpr std::size_t kWorthIt = std::size_t{1} << 20;

}  // namespace

void map_large_buffers_alone() noexcept {
  // Setting the bound also stops the allocator from moving it.
  (void)::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kWorthIt));
}

void populate_for_writing(void* data, std::size_t size) noexcept {
  if (size < kWorthIt) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Only whole pages inside the buffer are advised: begin rounds up and end rounds down, so with
  // 4096-byte pages, 0x1010 plus 0x100000 bytes covers 0x2000 to 0x101000.
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

}  // namespace wendmoor
