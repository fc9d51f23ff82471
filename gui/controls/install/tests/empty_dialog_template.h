#pragma once
// An in-memory dialog template of one size, with no items, no menu, the
// standard class and no title: the dialog a layout file then fills.
#include <cstdint>
#include <vector>

#include "platform/ui/window.h"

inline std::vector<uint16_t> EmptyDialogTemplate(short width, short height) {
    std::vector<uint16_t> words;
    const auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(WS_POPUP | WS_VISIBLE);
    dword(0);
    words.push_back(0);  // no items
    for (short v : {short(0), short(0), width, height}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(0);  // no menu
    words.push_back(0);  // standard class
    words.push_back(0);  // no title
    return words;
}
