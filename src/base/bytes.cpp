/*
 * Copies raw memory onto the end of the writer's buffer.
 */
#include "base/bytes.h"

void ByteWriter::Append(const void* data, std::size_t size) {
  const auto* first = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), first, first + size);
}
