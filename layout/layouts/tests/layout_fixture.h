// A preset layout file of all 16 windows with four anchors each: window n is
// anchored to window n-1 (the first to the screen) and to the screen, lies
// behind window n-1, and carries every kind of key.
#pragma once

#include <string>

#include "layout/records/layout_symbols.h"

namespace layout_test {

// The window names come from the symbol table, so the order of that table decides which window is
// number 0 and which one each window leans on. Lines end in CR LF.
inline std::string SixteenWindowPreset() {
    const layout::SymbolTable& ids = layout::WindowIdSymbols();
    std::string all;
    for (size_t i = 0; i < ids.count; ++i) all += std::string(i ? "|" : "") + ids.symbols[i].name;
    std::string text = "[LAYOUT]\r\nnumber=LAYOUT_NUM_EDIT\r\nflags=" + all +
                       "\r\noptions=LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_CHECK_WINDOW_SIZES\r\nallowedWindows=" + all +
                       "\r\ndefaultFocus=LAYOUT_WINDOW_VISIBLE_PROJECT\r\nversion=2\r\n";
    for (size_t i = 0; i < ids.count; ++i) {
        const std::string n = std::to_string(i);
        // Window 0 has no predecessor, so "0" stands in: its first anchor then refers to the
        // screen and its insertAfter names no window.
        const std::string previous = i == 0 ? "0" : ids.symbols[i - 1].name;
        text += std::string("\r\n[LAYOUT:") + ids.symbols[i].name + "]\r\n";
        text += "flags=" + std::string(i % 2 ? "LAYOUT_WND_FLAG_TRY_MAX_SIZE" : "LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE") + "\r\n";
        text += "minSize=" + std::to_string(100 + i) + ", " + std::to_string(50 + i) + "\r\n";
        text += "maxSize=1920, 1200\r\n";
        // The left and top edges are made by putting a "0" after the index: window 3 gives "30,
        // 30, 430, 330". Every default position is thus 400 x 300, shifted by 10 per window.
        text += "defaultPosition=" + n + "0, " + n + "0, " + std::to_string(400 + 10 * i) + ", " + std::to_string(300 + 10 * i) + "\r\n";
        text += "defaultPosForRes000=0, 0, 1280, 800, 1280, 800\r\n";
        text += "minSizeForRes000=200, 100, 1920, 1080\r\n";
        // Windows 0, 3, 6, 9, 12 and 15 get a ratio, so records with and without one occur side by
        // side.
        if (i % 3 == 0) text += "aspectRatio=16:9\r\n";
        text += "align000=" + previous + ", QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, LAYOUT_OBSERVE_WORKAREA, 4, 4, 0, 0, 0, 0\r\n";
        text += "align001=0, QZGUI_RIGHT, QZGUI_TOP, QZGUI_RIGHT, QZGUI_BOTTOM, 0, -4, 0, -4, -4, 0, 0\r\n";
        text += "align002=0, QZGUI_LEFT, QZGUI_BOTTOM, QZGUI_SIZEX, QZGUI_BOTTOM, LAYOUT_CENTERX, 0, -" + n + ", 0, 0, 0, 0\r\n";
        text += "align003=0, QZGUI_LEFT|LAYOUT_CENTERX, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, LAYOUT_MAX_SCREEN, 1, 1, 1, 1, 0, 0\r\n";
        // This entry and alignScreenRes000 do not add to the ordinary anchors: a loaded record is
        // expected to have an alignCount of 4.
        text += "alignAlternate001=0, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 8, 8, 8, 8, 0, 0\r\n";
        text += "alignScreenRes000=" + previous + ", QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 2, 2, 0, 0, 1920, 1080\r\n";
        text += "positionFlags=POS_VALUE_MIN_SIZE_IS_WINDOW\r\n";
        text += "insertAfter=" + previous + "\r\n";
    }
    return text;
}

}  // namespace layout_test
