#pragma once

#include <cstddef>

namespace platform {

/// Gives the system back the whole pages of memory inside [`data`, `data` + `bytes`), a little at a time, which then
/// read as zero until written again; for memory that is about to be freed. The system takes a page back under a lock
/// of the process's memory map, which a whole block freed at once holds for as long as its pages take, while every
/// other thread that maps memory waits (the window's renderer does, every frame); this one takes it a little at a
/// time and only to read, which other threads share. Nothing happens where the system cannot.
void GiveBackPages(void* data, std::size_t bytes);

}  // namespace platform
