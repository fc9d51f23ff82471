#pragma once
// Fixed-width fields of picture files, read from a byte span without ever
// reading past it: the names the picture readers use, over the program's one
// byte-order helper.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/byte_order.h"

namespace vidcraft::image {

inline bool Fits(std::span<const uint8_t> b, uint64_t at, uint64_t n) {
  return plat::FitsIn(b.size(), at, n);
}
inline uint16_t Le16(const uint8_t* p) { return plat::LoadLe16(p); }
inline uint32_t Le32(const uint8_t* p) { return plat::LoadLe32(p); }
inline uint16_t Be16(const uint8_t* p) { return plat::LoadBe16(p); }
inline uint32_t Be32(const uint8_t* p) { return plat::LoadBe32(p); }
inline void PutLe16(uint8_t* p, uint16_t v) { plat::StoreLe16(p, v); }
inline void PutLe32(uint8_t* p, uint32_t v) { plat::StoreLe32(p, v); }

}  // namespace vidcraft::image
