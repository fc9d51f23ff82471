#pragma once
// Fixed-width fields of files and records: loads and stores of 16-, 32- and 64-bit
// little- and big-endian values, and a reader that never reads past its span.
// Every file format of the program goes through these, whatever the host's order.

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace plat {

// On a little-endian host a field is one load or store, not a loop over its bytes:
// record writers fill hundreds of fields per object.
inline constexpr bool kHostLittle = std::endian::native == std::endian::little;

inline uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t LoadLe32(const uint8_t* p) {
  if constexpr (kHostLittle) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t LoadLe64(const uint8_t* p) {
  if constexpr (kHostLittle) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  return LoadLe32(p) | static_cast<uint64_t>(LoadLe32(p + 4)) << 32;
}
inline uint16_t LoadBe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t LoadBe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
inline uint64_t LoadBe64(const uint8_t* p) {
  return static_cast<uint64_t>(LoadBe32(p)) << 32 | LoadBe32(p + 4);
}

inline void StoreLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLe32(uint8_t* p, uint32_t v) {
  if constexpr (kHostLittle) {
    std::memcpy(p, &v, sizeof v);
  } else {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
}
inline void StoreLe64(uint8_t* p, uint64_t v) {
  if constexpr (kHostLittle) {
    std::memcpy(p, &v, sizeof v);
  } else {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
}
inline void StoreBe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void StoreBe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

inline void StoreBe64(uint8_t* p, uint64_t v) {
  StoreBe32(p, static_cast<uint32_t>(v >> 32));
  StoreBe32(p + 4, static_cast<uint32_t>(v));
}

// The same over bytes held as `char` (text buffers, std::string records).
inline uint16_t LoadLe16(const char* p) { return LoadLe16(reinterpret_cast<const uint8_t*>(p)); }
inline uint32_t LoadLe32(const char* p) { return LoadLe32(reinterpret_cast<const uint8_t*>(p)); }
inline uint64_t LoadLe64(const char* p) { return LoadLe64(reinterpret_cast<const uint8_t*>(p)); }
inline uint16_t LoadBe16(const char* p) { return LoadBe16(reinterpret_cast<const uint8_t*>(p)); }
inline uint32_t LoadBe32(const char* p) { return LoadBe32(reinterpret_cast<const uint8_t*>(p)); }
inline void StoreLe16(char* p, uint16_t v) { StoreLe16(reinterpret_cast<uint8_t*>(p), v); }
inline void StoreLe32(char* p, uint32_t v) { StoreLe32(reinterpret_cast<uint8_t*>(p), v); }
inline void StoreLe64(char* p, uint64_t v) { StoreLe64(reinterpret_cast<uint8_t*>(p), v); }

// A field at an offset of a container of bytes (std::string, std::vector,
// std::array, a span), for record builders and tests that lay out a file by
// hand. The caller has made sure the field lies inside.
template <class Bytes>
concept ByteContainer = requires(Bytes& b) {
  { b.data() };
  { b.size() } -> std::convertible_to<size_t>;
} && sizeof(*std::declval<Bytes&>().data()) == 1;

template <ByteContainer Bytes>
inline const uint8_t* BytesAt(const Bytes& b, size_t at) {
  return reinterpret_cast<const uint8_t*>(b.data()) + at;
}
template <ByteContainer Bytes>
inline uint16_t LoadLe16(const Bytes& b, size_t at) { return LoadLe16(BytesAt(b, at)); }
template <ByteContainer Bytes>
inline uint32_t LoadLe32(const Bytes& b, size_t at) { return LoadLe32(BytesAt(b, at)); }
template <ByteContainer Bytes>
inline uint64_t LoadLe64(const Bytes& b, size_t at) { return LoadLe64(BytesAt(b, at)); }
template <ByteContainer Bytes>
inline uint16_t LoadBe16(const Bytes& b, size_t at) { return LoadBe16(BytesAt(b, at)); }
template <ByteContainer Bytes>
inline uint32_t LoadBe32(const Bytes& b, size_t at) { return LoadBe32(BytesAt(b, at)); }
template <ByteContainer Bytes>
inline void StoreLe16(Bytes& b, size_t at, uint16_t v) { StoreLe16(reinterpret_cast<uint8_t*>(b.data()) + at, v); }
template <ByteContainer Bytes>
inline void StoreLe32(Bytes& b, size_t at, uint32_t v) { StoreLe32(reinterpret_cast<uint8_t*>(b.data()) + at, v); }
template <ByteContainer Bytes>
inline void StoreLe64(Bytes& b, size_t at, uint64_t v) { StoreLe64(reinterpret_cast<uint8_t*>(b.data()) + at, v); }

// Appending stores, for writers that build a record in a byte vector or string.
template <class Bytes>
inline void AppendLe16(Bytes& out, uint16_t v) {
  using T = typename Bytes::value_type;
  out.push_back(static_cast<T>(v & 0xFF));
  out.push_back(static_cast<T>(v >> 8));
}
template <class Bytes>
inline void AppendLe32(Bytes& out, uint32_t v) {
  using T = typename Bytes::value_type;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<T>((v >> (8 * i)) & 0xFF));
}
template <class Bytes>
inline void AppendLe64(Bytes& out, uint64_t v) {
  using T = typename Bytes::value_type;
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<T>((v >> (8 * i)) & 0xFF));
}

// Whether `n` bytes from `at` lie inside a span of `size` bytes, without overflow.
inline bool FitsIn(size_t size, uint64_t at, uint64_t n) { return at <= size && n <= size - at; }

// Reads fields in order from a span. A read past the end fails, leaves the value
// untouched and makes every later read fail too, so a parser may read a whole record
// and check `ok()` once.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  ByteReader(const void* data, size_t size)
      : bytes_(static_cast<const uint8_t*>(data), size) {}

  bool ok() const { return ok_; }
  size_t position() const { return at_; }
  size_t remaining() const { return ok_ ? bytes_.size() - at_ : 0; }

  bool Le16(uint16_t& v) { return Take(2, [&](const uint8_t* p) { v = LoadLe16(p); }); }
  bool Le32(uint32_t& v) { return Take(4, [&](const uint8_t* p) { v = LoadLe32(p); }); }
  bool Le64(uint64_t& v) { return Take(8, [&](const uint8_t* p) { v = LoadLe64(p); }); }
  bool Be16(uint16_t& v) { return Take(2, [&](const uint8_t* p) { v = LoadBe16(p); }); }
  bool Be32(uint32_t& v) { return Take(4, [&](const uint8_t* p) { v = LoadBe32(p); }); }
  bool U8(uint8_t& v) { return Take(1, [&](const uint8_t* p) { v = *p; }); }
  bool Bytes(void* out, size_t n) {
    return Take(n, [&](const uint8_t* p) { if (n) std::memcpy(out, p, n); });
  }
  bool Skip(size_t n) { return Take(n, [](const uint8_t*) {}); }
  // The next `n` bytes as a span (empty and failing when they are not all there).
  std::span<const uint8_t> Span(size_t n) {
    std::span<const uint8_t> s;
    Take(n, [&](const uint8_t* p) { s = {p, n}; });
    return s;
  }

 private:
  template <class F>
  bool Take(size_t n, F&& read) {
    if (!ok_ || !FitsIn(bytes_.size(), at_, n)) {
      ok_ = false;
      return false;
    }
    read(bytes_.data() + at_);
    at_ += n;
    return true;
  }

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace plat
