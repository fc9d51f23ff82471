/*
 * Groups the settings of five value controls into plain records that can be copied member by
 * member. Each record has an options mask with its own family of constants, followed or preceded
 * by the values, rectangles and bitmaps that belong to it. The bitmaps are raw pointers, so copies
 * share them and they must outlive the records that are in use. Most fields start at zero; the
 * exceptions are given as member defaults, so a record should be value-initialised and not cleared
 * with memset.
 */
#pragma once
// The design records of the value controls: fader, peak meter, knob,
// colour wheel and colour table. None owns anything.

#include <cstdint>

#include "gui/designs/color_frame_design.h"

// Zero is the empty mask, not a bit: testing options & QZF_OPT_NONE is false for every value, so
// compare with == instead.
inline constexpr uint32_t QZF_OPT_NONE = 0;
inline constexpr uint32_t QZF_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZF_OPT_CREATE = 0x2;
inline constexpr uint32_t QZF_OPT_STYLEEX = 0x4;
inline constexpr uint32_t QZF_OPT_MOVEWINDOW = 0x8;
inline constexpr uint32_t QZF_OPT_PREGENERIC = 0x10;
inline constexpr uint32_t QZF_OPT_PREGENERICSTRUCT = 0x20;
// The same bit means different things in different families: 0x40 is INIT for the fader, MAXCOLOR
// for the peak meter and LINE_COLOR for the colour wheel. A mask must never be tested with another
// control's constants.
inline constexpr uint32_t QZF_OPT_INIT = 0x40;
inline constexpr uint32_t QZF_OPT_SETRANGE = 0x80;
inline constexpr uint32_t QZF_OPT_BKGDIB = 0x100;
inline constexpr uint32_t QZF_OPT_BKGDEF = 0x200;
inline constexpr uint32_t QZF_OPT_THUMBDIB = 0x400;
inline constexpr uint32_t QZF_OPT_THUMBDEF = 0x800;
inline constexpr uint32_t QZF_OPT_THUMBDIS = 0x1000;
inline constexpr uint32_t QZF_OPT_THUMBMARGINS = 0x2000;
inline constexpr uint32_t QZF_OPT_PREGENERICSTRUCT_THUMB = 0x4000;
inline constexpr uint32_t QZF_OPT_POSITIONINDICATORDIB = 0x8000;
inline constexpr uint32_t QZF_OPT_PREGENERICSTRUCT_INDICATOR = 0x10000;
inline constexpr uint32_t QZF_OPT_THUMBAREAS = 0x20000;
inline constexpr uint32_t QZF_OPT_MINTHUMBSIZE = 0x40000;

inline constexpr uint32_t QZPM_OPT_NONE = 0;
inline constexpr uint32_t QZPM_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZPM_OPT_CREATE = 0x2;
inline constexpr uint32_t QZPM_OPT_MOVEWINDOW = 0x4;
// From here on the bits are shifted against the fader's: PREGENERIC is 0x8 here and 0x10 there,
// because this family has no STYLEEX bit.
inline constexpr uint32_t QZPM_OPT_PREGENERIC = 0x8;
inline constexpr uint32_t QZPM_OPT_PREGENERICSTRUCT = 0x10;
inline constexpr uint32_t QZPM_OPT_INIT = 0x20;
inline constexpr uint32_t QZPM_OPT_MAXCOLOR = 0x40;
inline constexpr uint32_t QZPM_OPT_MAXCOLORS = 0x80;
inline constexpr uint32_t QZPM_OPT_MAXGAPS = 0x100;
inline constexpr uint32_t QZPM_OPT_SETBARS = 0x200;
inline constexpr uint32_t QZPM_OPT_HIGHLOWPOS = 0x400;
inline constexpr uint32_t QZPM_OPT_RECOILPARAMETERS = 0x800;

inline constexpr uint32_t QZK_OPT_NONE = 0;
inline constexpr uint32_t QZK_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZK_OPT_CREATE = 0x2;
inline constexpr uint32_t QZK_OPT_MOVEWINDOW = 0x4;
inline constexpr uint32_t QZK_OPT_INIT = 0x8;
inline constexpr uint32_t QZK_OPT_KNOBCOLOR = 0x10;
inline constexpr uint32_t QZK_OPT_NEEDLEREDUCTION = 0x20;
inline constexpr uint32_t QZK_OPT_POSITIONINDICATORDIB = 0x40;
inline constexpr uint32_t QZK_OPT_KNOBDIB = 0x80;
inline constexpr uint32_t QZK_OPT_PIVOTPOINT = 0x100;

// This family starts at 0x4 and has no bits for subclassing, creating or moving the window.
inline constexpr uint32_t QZCW_OPT_INIT = 0x4;
inline constexpr uint32_t QZCW_OPT_RETICLE_GRAPHICS = 0x10;
inline constexpr uint32_t QZCW_OPT_BACKGROUND_COLOR = 0x20;
inline constexpr uint32_t QZCW_OPT_LINE_COLOR = 0x40;
inline constexpr uint32_t QZCW_OPT_RETICLE_OFFSET = 0x80;
inline constexpr uint32_t QZCW_OPT_SET_L_VALUE = 0x100;

inline constexpr uint32_t QZFTC_OPTION_INIT = 0x8;

// Background, thumb and position indicator each have a bitmap with its own rectangle, plus a
// separate generic placement that starts from InitialDesignPlacement().
struct QZFaderDesign {
    uint32_t options = 0;
    uint32_t designer[6] = {0, 0, 0, 0, 0, 0};
    uint32_t flags = 0;
    int32_t range = 0;     // set by the dialog designer (100)
    int32_t position = 0;  // set by the dialog designer (50)
    uint32_t unset1[2] = {0, 0};
    RECT genericOffset{0, 0, 0, 0};
    uint32_t genericType = 0;
    QZBitmapPlacement genericBackground = InitialDesignPlacement();
    uint32_t unset2[2] = {0, 0};
    CQZ_DIB* background = nullptr;
    RECT backgroundPlacement{0, 0, 0, 0};
    CQZ_DIB* backgroundDefault = nullptr;
    RECT backgroundDefaultPlacement{0, 0, 0, 0};
    CQZ_DIB* thumb = nullptr;
    RECT thumbPlacement{0, 0, 0, 0};
    CQZ_DIB* thumbDefault = nullptr;
    RECT thumbDefaultPlacement{0, 0, 0, 0};
    CQZ_DIB* thumbDisabled = nullptr;
    RECT thumbDisabledPlacement{0, 0, 0, 0};
    // A RECT used as four separate widths, one per side, and not as an area with a position.
    RECT thumbMargins{0, 0, 0, 0};
    RECT thumbAreas{0, 0, 0, 0};
    int32_t minThumbSize = 0;
    QZBitmapPlacement genericThumb = InitialDesignPlacement();
    CQZ_DIB* positionIndicator = nullptr;
    RECT positionIndicatorPlacement{0, 0, 0, 0};
    QZBitmapPlacement genericIndicator = InitialDesignPlacement();
};

struct QZPeakMeterDesign {
    uint32_t options = 0;
    uint32_t designer[5] = {0, 0, 0, 0, 0};
    uint32_t flags = 0;
    // A float, unlike the fader's integer range, so the two cannot be exchanged without a
    // conversion.
    float range = 0;  // the level range, set by the dialog designer (100.0)
    CQZ_DIB* background = nullptr;
    CQZ_DIB* led = nullptr;
    RECT placement{0, 0, 0, 0};
    RECT genericOffset{0, 0, 0, 0};
    uint32_t genericType = 0;
    QZBitmapPlacement generic = InitialDesignPlacement();
    COLORREF maxColor = 0;
    // Thickness and gap are 16 bits wide; values above 65535 wrap when they are assigned.
    uint16_t maxThickness = 0;
    uint16_t maxGap = 0;
    uint32_t unset[2] = {0, 0};
    RECT maxDeflate{0, 0, 0, 0};
    int32_t barCount = 0, barThickness = 0, barDistance = 0, barOffset = 0;
    COLORREF barSeparationColor = 0;
    int32_t headBuffer = 0, highPos = 0, lowPos = 0, highLevel = 0, lowLevel = 0;
    int32_t recoilDelayLevel = 0, recoilAccelerationLevel = 0, recoilDelayPeak = 0, recoilAccelerationPeak = 0;
};

struct QZKnobDesign {
    uint32_t options = 0;
    uint32_t designer[5] = {0, 0, 0, 0, 0};
    uint32_t flags = 0;
    uint32_t unset1 = 0;
    POINT pivot{0, 0};
    // The zeros are only the state before a template is read; code that uses an unread record sees
    // 0 in all three.
    int32_t presets[3] = {0, 0, 0};  // 100, 0 and 50 once read
    CQZ_DIB* background = nullptr;
    CQZ_DIB* positionIndicator = nullptr;
    uint32_t unset2 = 0;
    RECT placement{0, 0, 0, 0};
    RECT positionIndicatorPlacement{0, 0, 0, 0};
    RECT knobPlacement{0, 0, 0, 0};
    COLORREF penColor = 0;
    COLORREF defaultColor = 0;
    int32_t needleReduction = 0;
};

struct QZColorWheelDesign {
    // The bitmap comes first here and options only third, so this record cannot be handled through
    // a pointer to a leading mask, and a braced initialiser has to start with the bitmap.
    CQZ_DIB* background = nullptr;
    COLORREF backgroundColor = 0;
    uint32_t options = 0;
    uint32_t flags = 0;
    uint32_t unset1[4] = {0, 0, 0, 0};
    RECT reticlePlacement{0, 0, 0, 0};
    uint32_t unset2 = 0;
    COLORREF lineColor = 0;
    int32_t reticleOffset = 0;
    // Starts at 1.0 and not at zero, so a cleared record would differ from a default one.
    float lightness = 1.0f;
};

struct QZColorTableDesign {
    uint32_t options = 0;
    // The only designer array here with non-zero defaults; clearing the record to zero would lose
    // the 10, 10 and 101.
    uint32_t designer[6] = {0, 0, 10, 10, 0, 101};
    uint32_t unset[2] = {0, 0};
    CQZ_DIB* background = nullptr;
    RECT placement{0, 0, 0, 0};
    uint32_t flags = 0;
};
