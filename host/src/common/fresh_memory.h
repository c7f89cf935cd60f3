#pragma once

#include <cstddef>

// A buffer of several megabytes comes from the kernel as fresh pages, and the
// first write to each page stops for a fault. On a virtual machine, copying a
// ten-year document (8 MB) into a fresh buffer spent more time in faults than
// in copying; asking the kernel for all the pages at once costs a fraction.
namespace wendmoor {

// Best effort: an older kernel refuses, and the pages then come one by one
// as before. Small buffers are left alone.
void populate_for_writing(void* data, std::size_t size) noexcept;

// Buffers of a megabyte and more get their own mapping, returned to the
// kernel when freed. Left to itself, the allocator raises that bound after the
// first large free and keeps later documents in a thread's arena, whose free
// top it never gives back: a window that loaded ten years held 15 MB of dead
// copies of the document. Call once, before any thread starts.
void map_large_buffers_alone() noexcept;

// Reserves room for `capacity` elements and populates the unused part.
template <class Buffer>
void reserve_populated(Buffer& buffer, std::size_t capacity) {
  buffer.reserve(capacity);
  populate_for_writing(buffer.data() + buffer.size(), (buffer.capacity() - buffer.size()) * sizeof(*buffer.data()));
}

}  // namespace wendmoor
