/*
 * Holds the settings of one skinned button as a value that can be copied freely. The options mask
 * goes with the data fields, and the bitmaps are raw pointers that copies share. The multiple text
 * format is the exception: a unique_ptr holds it, which is why the copy operations are written
 * out. Two free helpers release owned objects early and leave a null pointer behind, so they can
 * be called again.
 */
#pragma once
// The design record of the universal skinned button. It owns its multiple
// text format: copies clone it.

#include <cstdint>
#include <memory>

#include "gui/designs/color_frame_design.h"
#include "gui/designs/icon_animation.h"
#include "gui/text/text_formats.h"

// These bits are numbered independently of the other controls' masks, even where the names match:
// QZB_OPT_SETFONT is 0x40, while QZS_OPT_SETFONT is 0x100.
inline constexpr uint32_t QZB_OPT_STYLEEX = 0x4;
inline constexpr uint32_t QZB_OPT_PREGENERIC = 0x10;
inline constexpr uint32_t QZB_OPT_PREGENERICSTRUCT = 0x20;
inline constexpr uint32_t QZB_OPT_SETFONT = 0x40;
inline constexpr uint32_t QZB_OPT_TEXTOFFSET = 0x80;
inline constexpr uint32_t QZB_OPT_MINTEXTEXT = 0x100;
inline constexpr uint32_t QZB_OPT_MAXTEXTEXT = 0x200;
inline constexpr uint32_t QZB_OPT_TEXTCOLOR = 0x800;
inline constexpr uint32_t QZB_OPT_SECONDDIB = 0x4000;
inline constexpr uint32_t QZB_OPT_THIRDDIB = 0x8000;
inline constexpr uint32_t QZB_OPT_MARKERDIB = 0x10000;
inline constexpr uint32_t QZB_OPT_BORDERSTYLESTRUCT = 0x40000;
inline constexpr uint32_t QZB_OPT_SETMARKER = 0x80000;
inline constexpr uint32_t QZB_OPT_DISABLEDDIBS = 0x100000;
inline constexpr uint32_t QZB_OPT_ANIMATIONDIBS = 0x200000;
inline constexpr uint32_t QZB_OPT_HANDLEKEYS = 0x400000;
inline constexpr uint32_t QZB_OPT_TEXTFORMAT = 0x800000;
inline constexpr uint32_t QZB_OPT_SETANIMATION = 0x1000000;
inline constexpr uint32_t QZB_OPT_MARKUPTEXTFORMAT = 0x2000000;
inline constexpr uint32_t QZB_OPT_SETICONDIB = 0x4000000;
inline constexpr uint32_t QZB_OPT_SETICONOFFSET = 0x8000000;
inline constexpr uint32_t QZB_OPT_SETICONINDEX = 0x10000000;
inline constexpr uint32_t QZB_OPT_SETICONANIMATION = 0x20000000;
// This is the top bit of a 32-bit word, so the mask has to stay unsigned; in an int32_t it would
// make the value negative.
inline constexpr uint32_t QZB_OPT_MOUSEOVERDIBS = 0x80000000;

struct QZUniButtonDesign {
    QZUniButtonDesign() = default;
    // The member defaults apply first, so the assignment starts from a null format. Because the
    // copy operations and the destructor are declared, the compiler generates no moves: std::move
    // on a record still copies it and clones the format.
    QZUniButtonDesign(const QZUniButtonDesign& other) { *this = other; }
    // A whole copy; the multiple text format is cloned, the previous one freed.
    QZUniButtonDesign& operator=(const QZUniButtonDesign& other);
    ~QZUniButtonDesign() = default;

    uint32_t options = 0;
    uint32_t id = 0;         // set by the dialog designer
    RECT position{0, 0, 0, 0};  // set by the dialog designer
    uint32_t styleEx = 0;
    uint32_t flags = 0;
    uint32_t extendedFlags = 0;
    // Holds 511 bytes plus the terminator. Assignment copies the whole array, including whatever
    // follows the terminator.
    char text[512] = {};  // set by the dialog designer
    COLORREF backgroundColor = 0;
    CQZ_DIB* standard = nullptr;
    CQZ_DIB* pressed = nullptr;
    CQZ_DIB* disabled = nullptr;
    RECT placement{0, 0, 0, 0};
    RECT genericOffset{0, 0, 0, 0};
    uint32_t genericType = 0;
    QZBitmapPlacement genericDrawing = InitialDesignPlacement();
    LOGFONT font{};
    COLORREF textColor = 0, pressedColor = 0, mouseOverColor = 0, hiliteColor = 0, disabledColor = 0;
    RECT textOffset{0, 0, 0, 0};
    uint32_t textFormat = 0;
    POINT minTextExtent{0, 0};
    POINT maxTextExtent{0, 0};
    CQZ_DIB* hilite = nullptr;
    RECT hilitePlacement{0, 0, 0, 0};
    CQZ_DIB* further = nullptr;  // not set by templates
    RECT furtherPlacement{0, 0, 0, 0};
    CQZ_DIB* second = nullptr;
    RECT secondPlacement{0, 0, 0, 0};
    CQZ_DIB* third = nullptr;
    RECT thirdPlacement{0, 0, 0, 0};
    CQZ_DIB* marker = nullptr;
    RECT markerPlacement{0, 0, 0, 0};
    COLORREF markerColor = 0;
    RECT markerRect{0, 0, 0, 0};
    uint32_t markerStyle = 0;
    int32_t unset1 = 0;
    RECT unsetRect{0, 0, 0, 0};
    uint16_t borderCount = 0;
    int32_t unset2[4] = {0, 0, 0, 0};
    uint16_t borderStyle = 0;
    uint16_t unset3 = 0;
    RECT borderRect{0, 0, 0, 0};
    int32_t unset4[2] = {0, 0};
    COLORREF borderColor = 0;
    int32_t unset5 = 0;
    // The indexes are 16 bits wide and signed, so a larger int assigned here is narrowed.
    int16_t hoverIndex = 0, hoverCheckedIndex = 0, disabledIndex = 0, disabledCheckedIndex = 0, animationIndex = 0,
            animationHighlightIndex = 0;
    int32_t animationType[4] = {0, 0, 0, 0};
    uint32_t handledKeys = 0;
    // The one owning member. It makes the struct unsuitable for memset or memcpy, which would lose
    // or duplicate the ownership.
    std::unique_ptr<IQZMultipleTextFormat> multiFormat;
    CQZ_DIB* icon = nullptr;
    RECT iconPlacement{0, 0, 0, 0};
    int32_t iconCount = 0;
    int32_t iconIndex = 0;
    uint32_t iconFlags = 1;
    RECT iconOffset{0, 0, 0, 0};
    QZIconAnimation iconAnimation;
};

// Frees the record's multiple text format and clears the pointer.
void ReleaseOwnedMember(QZUniButtonDesign* design);
// Frees the object a holder points to (through its virtual destructor) and clears the holder.
template <typename T>
void DeleteOwnedControlObject(T** holder) {
    // Both a null holder and a holder of null are ignored, so calling this twice on the same
    // pointer is harmless.
    if (holder == nullptr || *holder == nullptr) return;
    // T must be a complete type here, and needs a virtual destructor if the object may be of a
    // derived class.
    delete *holder;
    *holder = nullptr;
}
