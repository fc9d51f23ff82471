/*
 * Converts an object's volume and pitch to pixel rows, turns a row back into a volume, and paints
 * the volume line and its handles. ObjectVolumeRange supplies the top, zero and bottom rows for
 * the conversions. VolumeToPixel and VolumeFromPixel undo each other, within rounding and the
 * visible range, only if both get the same rows and the same scale choice. SetVolumeFromPixel
 * follows the way back and stores the result in the object. The drawing functions take a finished
 * row and the handle zones, so the caller must have computed both.
 */
#include "app/arranger/drawing/object_volume_display.h"

#include <algorithm>
#include <cmath>

#include "app/arranger/drawing/arranger_colours.h"
#include "app/arranger/drawing/arranger_skin_values.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/skin/skin_colours.h"
#include "core/log/logger.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_volume.h"

namespace {

// The stored volume that counts as factor 1.0, the same value as the 0xFFFF in IsObjectNeutral.
constexpr double kUnity = 65535.0;

struct HandleColours {
    COLORREF fill, selectedFill, line, selectedLine, border, selectedBorder;
};
const HandleColours& VolumeHandleColours() {
    // The order matters, because earlier colours are the fallbacks of later ones: border serves
    // line, and line serves fill. The set is read once and then kept.
    static const HandleColours c = [] {
        const char* s = "ARRANGEMENT_OBJECT";
        HandleColours h{};
        h.border = ArrangerSkinColorOr(s, "OBJECT_BORDER", RGB(255, 255, 255));
        h.selectedBorder = ArrangerSkinColorOr(s, "SEL_OBJECT_BORDER", RGB(255, 255, 255));
        h.line = ArrangerSkinColorOr(s, "OBJECT_VOLUME_LINE", h.border);
        h.selectedLine = ArrangerSkinColorOr(s, "SEL_OBJECT_VOLUME_LINE", h.selectedBorder);
        h.fill = ArrangerSkinColorOr(s, "OBJECT_VOL_HANDLES", h.line);
        h.selectedFill = ArrangerSkinColorOr(s, "SEL_OBJECT_VOL_HANDLES", h.selectedLine);
        return h;
    }();
    return c;
}

// One row of a handle picture: filled between its ends, which take the outline.
void VolumeHandleRow(HDC dc, int left, int right, int y, HBRUSH fill, HBRUSH outline) {
    if (right < left) return;
    // Both ends of the row are inclusive, while FillRect leaves out the right and bottom edges,
    // hence the added ones. A row of one pixel shows just the outline colour.
    RECT r{left, y, right + 1, y + 1};
    ::FillRect(dc, &r, fill);
    RECT a{left, y, left + 1, y + 1}, b{right, y, right + 1, y + 1};
    ::FillRect(dc, &a, outline);
    ::FillRect(dc, &b, outline);
}

}  // namespace

ObjectVolumeRows ObjectVolumeRange(const ViewRect& r) {
    ObjectVolumeRows rows;
    rows.top = r.Top;
    // This is the last row above the label bar. For an object too low to have such rows it falls
    // back to the top, and all three rows are then equal.
    rows.bottom = std::max(r.Top, r.Top + r.Height - kObjectLabelBarHeight - 1);
    rows.zero = (rows.top + rows.bottom) / 2;
    return rows;
}

bool UsesLogVolumeDisplay(const PlayListEntry* o) {
    if (o == nullptr || (GetArrangerDisplayOptions() & kArrangerLogVolumeDisplay) == 0) return false;
    const SampleInfo* m = o->ple_SampleInfo;
    return m != nullptr && (m->si_Flags & (SI_FLAG_VIDEO | SI_FLAG_PICTURE | SI_FLAG_TITLE | SI_FLAG_3D_EFFECT |
                                           SI_FLAG_MIDI | SI_FLAG_SYNTH)) == 0;
}

// Unlike UsesLogVolumeDisplay this lets MIDI and synth media through, but it also asks that the
// object's resampling algorithm be 0.
bool ShowsPitchHandle(PlayListEntry* o) {
    if (o == nullptr || (GetArrangerDisplayOptions() & kArrangerLogVolumeDisplay) == 0) return false;
    const SampleInfo* m = o->ple_SampleInfo;
    if (m == nullptr) return false;
    if ((m->si_Flags & (SI_FLAG_VIDEO | SI_FLAG_PICTURE | SI_FLAG_3D_EFFECT | SI_FLAG_TITLE | 0x20000)) != 0) return false;
    return GetPlayListEntryTSPSResAlgorithm(o) == 0;
}

// Each half is scaled by its own height, since the zero row need not lie exactly in the middle.
// With rows 0, 50 and 100, a pitch of 3.5 gives row 25 and -7 gives row 100; anything beyond is
// held at the edge.
int32_t PitchToPixel(const PlayListEntry* o, const ObjectVolumeRows& rows) {
    double tempo = 1.0, pitch = 0.0;
    GetPlayListEntryTSPSResParams(o, &tempo, &pitch);
    // 32768 / 7 per semitone: seven semitones reach the top or the bottom.
    const double value = pitch * 4681.143;
    const long row = value >= 0 ? rows.zero - std::lround(value * (rows.zero - rows.top) / 32768.0)
                                : rows.zero + std::lround(-value * (rows.bottom - rows.zero) / 32768.0);
    return static_cast<int32_t>(std::clamp<long>(row, rows.top, rows.bottom));
}

bool ObjectShowsVolumeHandle(const PlayListEntry* o) {
    return (GetArrangerDisplayOptions() & kArrangerHandlesOfHighlightedOnly) == 0 || IsObjectHighlighted(o);
}

// Start and end offsets of up to 100 still count as none. DrawVolumeLine leaves out the line of
// such an object while it is highlighted.
bool IsObjectNeutral(const PlayListEntry* o) {
    return o != nullptr && o->ple_StartOffset <= 100 && o->ple_EndOffset <= 100 && o->ple_Volume == 0xFFFF;
}

// In the log display, volumes up to unity run linearly from bottom to zero, and those above it by
// decibels, with +10 dB at the top. With rows 0, 50 and 100, half volume gives row 75 and double
// volume (6.02 dB) row 20. The plain display spreads 0 to unity over the full height, so half
// volume gives 50 and louder ones stay at the top.
int32_t VolumeToPixel(const PlayListEntry* o, const ObjectVolumeRows& rows, bool logDisplay) {
    const double v = std::max(0.0, o->ple_Volume / kUnity);
    long row;
    if (logDisplay && v > 1.0)
        row = rows.zero + std::lround(std::log10(v) * 20.0 * 0.1 * (rows.top - rows.zero));
    else if (logDisplay)
        row = rows.bottom + std::lround(v * (rows.zero - rows.bottom));
    else
        row = rows.bottom + std::lround(std::min(v, 1.0) * (rows.top - rows.bottom));
    return static_cast<int32_t>(std::clamp<long>(row, rows.top, rows.bottom));
}

int32_t VolumeFromPixel(const ObjectVolumeRows& rows, bool logDisplay, int32_t y) {
    // A pointer beyond the range counts as its end row, so dragging past the bottom gives volume
    // 0.
    y = std::clamp(y, rows.top, rows.bottom);
    double v;
    // Above the zero row this undoes the decibel scale: row 20 of 0, 50 and 100 is 6 dB, a factor
    // of about 1.995. Volumes therefore come back only as finely as the pixels allow. The branches
    // below give unity when their span has no rows, which avoids a division by zero.
    if (logDisplay && y < rows.zero && rows.top < rows.zero)
        v = std::pow(10.0, ((y - rows.zero) * 10.0 / (rows.top - rows.zero)) * 0.05);
    else if (logDisplay)
        v = rows.zero != rows.bottom ? static_cast<double>(y - rows.bottom) / (rows.zero - rows.bottom) : 1.0;
    else
        v = rows.top != rows.bottom ? static_cast<double>(y - rows.bottom) / (rows.top - rows.bottom) : 1.0;
    return static_cast<int32_t>(std::lround(std::max(0.0, v) * kUnity));
}

int32_t SetVolumeFromPixel(PlayListEntry* o, const ObjectVolumeRows& rows, bool logDisplay, int32_t y) {
    // Real volumes are 0 or more, so -1 clearly tells that nothing was set.
    if (o == nullptr) return -1;
    const int32_t volume = VolumeFromPixel(rows, logDisplay, y);
    TraceLine("lMin = %ld, lMax = %ld, lZero = %ld, lVolumePixels = %ld, lVolume = %ld\n", static_cast<long>(rows.bottom),
              static_cast<long>(rows.top), static_cast<long>(rows.zero), static_cast<long>(y), static_cast<long>(volume));
    SetObjectVolume(o, volume, 0, 0, 0);
    return volume;
}

bool DrawVolumeLine(HDC dc, const ObjectHandles& h, const PlayListEntry* o, int32_t row) {
    if (dc == nullptr || o == nullptr || !UsesLogVolumeDisplay(o) || o->ple_Volume == 0) return false;
    if (IsObjectNeutral(o) && IsObjectHighlighted(o)) return false;
    if (!h.Has(kHandleVolume)) return false;
    const RECT& v = h.r[kHandleVolume];
    // The line runs between the centres of the two fade-curve handles. Where one is missing, the
    // volume handle's centre takes its place; with neither, the line shrinks to a single point.
    const int from = h.Has(kHandleFadeInCurve) ? (h.r[kHandleFadeInCurve].left + h.r[kHandleFadeInCurve].right) / 2
                                               : (v.left + v.right) / 2;
    const int to = h.Has(kHandleFadeOutCurve) ? (h.r[kHandleFadeOutCurve].left + h.r[kHandleFadeOutCurve].right) / 2
                                              : (v.left + v.right) / 2;
    const bool selected = IsObjectHighlighted(o);
    HPEN pen = ::CreatePen(PS_SOLID, 1, selected ? VolumeHandleColours().selectedLine : VolumeHandleColours().line);
    if (pen == nullptr) return false;
    // The old pen has to go back into the context before the new one is deleted, as a selected pen
    // must not be deleted.
    HGDIOBJ old = ::SelectObject(dc, pen);
    DrawLineInclusive(dc, from, row, to, row);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
    return true;
}

// The result counts handles, not the line. Without a volume zone nothing is drawn, even if the
// fade-curve zones exist.
int DrawObjectVolumeHandles(HDC dc, const ObjectHandles& h, const PlayListEntry* o, int32_t row) {
    if (dc == nullptr || o == nullptr || !h.Has(kHandleVolume)) return 0;
    // The line first: the handles sit on it.
    DrawVolumeLine(dc, h, o, row);
    const bool selected = IsObjectHighlighted(o);
    HBRUSH fill = ::CreateSolidBrush(selected ? VolumeHandleColours().selectedFill : VolumeHandleColours().fill);
    HBRUSH outline = ::CreateSolidBrush(selected ? VolumeHandleColours().selectedLine : VolumeHandleColours().line);
    // One brush may exist when the other failed, so each is released by itself.
    if (fill == nullptr || outline == nullptr) {
        if (fill != nullptr) ::DeleteObject(fill);
        if (outline != nullptr) ::DeleteObject(outline);
        TraceLine("%s(%d): no brush for the volume handles\n", "object_volume_display.cpp", __LINE__);
        return 0;
    }
    int drawn = 0;
    // The volume handle: a diamond of six rows around its centre.
    {
        const RECT& v = h.r[kHandleVolume];
        const int cx = (v.left + v.right) / 2, cy = (v.top + v.bottom) / 2;
        for (int i = 0; i < 6; ++i) {
            // The half widths are 1, 3, 5, 5, 3 and 1, which gives rows of 2, 6, 10, 10, 6 and 2
            // pixels from cy - 3 to cy + 2.
            const int half = 2 * (i < 3 ? i : 5 - i) + 1;
            VolumeHandleRow(dc, cx - half, cx + half - 1, cy - 3 + i, fill, outline);
        }
        ++drawn;
    }
    // The fade-curve handles: arrows of five rows pointing down at the line.
    for (int which : {kHandleFadeInCurve, kHandleFadeOutCurve}) {
        if (!h.Has(which)) continue;
        const RECT& c = h.r[which];
        const int cx = (c.left + c.right) / 2;
        // The rows are 9, 7, 5, 3 and 1 pixels wide, starting one row below the zone's top; the
        // tip is a single outline pixel.
        for (int i = 0; i < 5; ++i) VolumeHandleRow(dc, cx - (4 - i), cx + (4 - i), c.top + 1 + i, fill, outline);
        ++drawn;
    }
    ::DeleteObject(fill);
    ::DeleteObject(outline);
    return drawn;
}
