#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little, "numbers are stored as they lie in memory");

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

inline ByteSpan AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsText(ByteSpan bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

template <class T>
concept StoredNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

/// Reads little-endian numbers without ever leaving its bytes. A read past the end gives zero and marks the reader
/// failed for good, so a run of reads needs one check at its end.
class ByteReader {
 public:
  explicit ByteReader(ByteSpan bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return ok_ ? bytes_.size() - position_ : 0; }
  ByteSpan Rest() const { return bytes_.subspan(position_, Remaining()); }
  /// Whether `count` items of that size are left; safe for any count that a file may claim.
  bool Has(std::int64_t count, std::size_t itemSize = 1) const {
    return ok_ && count >= 0 && static_cast<std::uint64_t>(count) <= Remaining() / itemSize;
  }

  ByteSpan ReadBytes(std::int64_t count) {
    ok_ = Has(count);
    if (!ok_) return {};
    position_ += count;
    return bytes_.subspan(position_ - count, count);
  }
  std::string_view ReadText(std::int64_t length) { return AsText(ReadBytes(length)); }
  void Skip(std::int64_t count) { ReadBytes(count); }
  void Seek(std::size_t position) {
    ok_ = ok_ && position <= bytes_.size();
    if (ok_) position_ = position;
  }
  /// Steps over `tag` when it comes next; otherwise changes nothing.
  bool Accept(std::string_view tag) {
    if (!AsText(Rest()).starts_with(tag)) return false;
    position_ += tag.size();
    return true;
  }

  template <StoredNumber T>
  T Read() {
    T value{};
    ReadArray(std::span(&value, 1));
    return value;
  }
  template <StoredNumber T>
  T ReadBigEndian() {
    T value = Read<T>();
    auto* first = reinterpret_cast<std::uint8_t*>(&value);
    std::reverse(first, first + sizeof value);
    return value;
  }
  template <StoredNumber T, std::size_t kExtent>
  void ReadArray(std::span<T, kExtent> values) {
    const ByteSpan source = ReadBytes(values.size_bytes());
    if (!source.empty()) std::memcpy(values.data(), source.data(), source.size());
  }
  /// Allocates only after it has seen that the bytes are there.
  template <StoredNumber T>
  std::vector<T> ReadVector(std::int64_t count) {
    ok_ = Has(count, sizeof(T));
    std::vector<T> values(ok_ ? count : 0);
    ReadArray(std::span(values));
    return values;
  }

 private:
  ByteSpan bytes_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

/// Appends little-endian numbers. The stored type is always spelt out: `Write<std::int32_t>(count)`.
class ByteWriter {
 public:
  template <StoredNumber T>
  void Write(std::type_identity_t<T> value) {
    Append(&value, sizeof value);
  }
  template <StoredNumber T>
  void WriteBigEndian(std::type_identity_t<T> value) {
    Write<T>(value);
    std::reverse(bytes_.end() - sizeof value, bytes_.end());
  }
  template <StoredNumber T>
  void WriteArray(std::span<const std::type_identity_t<T>> values) {
    Append(values.data(), values.size_bytes());
  }
  void WriteBytes(ByteSpan bytes) { Append(bytes.data(), bytes.size()); }
  /// The characters alone, without a length or a terminator.
  void WriteText(std::string_view text) { Append(text.data(), text.size()); }
  /// Overwrites a number written earlier, such as a length that was not known then.
  template <StoredNumber T>
  void Patch(std::size_t position, std::type_identity_t<T> value) {
    std::memcpy(bytes_.data() + position, &value, sizeof value);
  }

  std::size_t Size() const { return bytes_.size(); }
  ByteSpan View() const { return bytes_; }
  Bytes Take() { return std::move(bytes_); }

 private:
  void Append(const void* data, std::size_t size);

  Bytes bytes_;
};
