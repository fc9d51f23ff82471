// 128-bit identifiers (interface, class and record ids) with their text form
// "{6B29FC40-CA47-1067-B31D-00DD010662DA}".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID is stored in files as 16 bytes");

using IID = GUID;
using CLSID = GUID;
using REFIID = const GUID&;
using REFGUID = const GUID&;
using REFCLSID = const GUID&;

bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
// Orders by the fields in declaration order (Data1, Data2, Data3, Data4 bytes).
bool operator<(const GUID& a, const GUID& b);

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }

namespace plat {

// A fresh random identifier.
GUID NewGuid();

// Upper case with braces: "{6B29FC40-CA47-1067-B31D-00DD010662DA}".
std::string GuidToString(const GUID& g);

// Accepts the 36-character form with or without braces, any case; anything
// else (wrong length, a missing dash, a non-hex digit, one brace) is rejected
// and `out` is left untouched.
bool GuidFromString(std::string_view text, GUID& out);

}  // namespace plat
