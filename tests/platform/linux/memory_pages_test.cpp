#include "platform/memory_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

namespace {

// The pages wholly inside the range read as zero; the bytes of pages it shares with what lies around it are kept,
// since those may belong to another block of the heap.
TEST(GiveBackPages, EmptiesTheWholePagesInsideTheRangeAlone) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t size = 600 * page;  // more than one step of the release
  const auto memory = std::make_unique<std::uint8_t[]>(size);
  std::fill_n(memory.get(), size, std::uint8_t{7});
  auto* const aligned =
      reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(memory.get()) + page - 1) / page * page);
  std::uint8_t* const first = aligned + page / 2;  // starts inside a page
  const std::size_t bytes = 520 * page;            // and ends inside one
  platform::GiveBackPages(first, bytes);

  const auto at = [&](std::uint8_t* from, std::size_t count) { return std::span(from, count); };
  EXPECT_TRUE(std::ranges::all_of(at(memory.get(), aligned + page - memory.get()), [](auto b) { return b == 7; }));
  EXPECT_TRUE(std::ranges::all_of(at(aligned + page, 519 * page), [](auto b) { return b == 0; }));
  EXPECT_TRUE(std::ranges::all_of(at(aligned + 520 * page, page), [](auto b) { return b == 7; }));
}

}  // namespace
