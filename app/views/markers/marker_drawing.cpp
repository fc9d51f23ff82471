/*
 * Draws a project's markers into the ruler band above each view's tracks. DrawMarkers checks the
 * project and the context, runs the installed renewal on early passes and then calls the per-view
 * drawing, which fills an off-screen buffer with the scale and the markers and copies it to the
 * window in one step. Each list entry is turned into a MarkerDrawInfo by Init, given its place and
 * label room by the view loop, and painted by Draw. Buffers, label fonts and prepared pictures are
 * shared between calls in file-level caches that fill on demand, until FreeMarkerDrawingBuffers
 * empties them.
 */
#include "app/views/markers/marker_drawing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/arranger_not_joined.h"
#include "app/arranger/views/arranger_view_services.h"
#include "app/arranger/views/ruler_scale_services.h"
#include "app/skin/marker_skin.h"
#include "app/skin/skin_colours.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/view_layout.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "gui/Spindo/skin_readers.h"
#include "engine/video/bitmaps/cdib.h"
#include "engine/video/scenes/scene_markers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/placement/target_track.h"
#include "model/records/marker_list_entry.h"
#include "model/records/program_settings.h"

namespace {

// Slots of the held array in DrawMarkersInView, for the kinds that are painted after the other
// markers instead of in list order.
constexpr int kHeldStart = 0;
constexpr int kHeldEnd = 1;
constexpr int kHeldPlay = 2;
// The label room an END marker gets beyond the next marker.
constexpr int kEndLabelRoom = 30;

// Reads three bytes in blue, green, red order, so it fits 24-bit pixels only. Both users check the
// bit count before they come here.
bool IsMagenta(const uint8_t* bgr) { return bgr[0] == 0xFF && bgr[1] == 0x00 && bgr[2] == 0xFF; }

// The result points into the view's record and is not a copy, so it is good only as long as that
// record is. Null means the view has no record.
const ViewRect* ViewRectOf(ProjektInfo* pi, int view) {
    SampleViewRecord* record = GetViewTrackRecord(pi, view);
    return record != nullptr ? &record->svr_Rect : nullptr;
}

// One off-screen buffer per view, grown when a ruler is larger than before.
// A 32-bit top-down section, so that pictures are put straight into its rows.
struct RulerBuffer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
};
std::array<RulerBuffer, kProjektViewCount> g_buffers;

// A bitmap cannot be deleted while it is selected into a context, so the previous object goes back
// in first. The final reset makes a second call harmless and marks the slot as empty for
// BufferFor.
void FreeBuffer(RulerBuffer& b) {
    if (b.dc != nullptr) {
        SelectObject(b.dc, b.previous);
        DeleteDC(b.dc);
    }
    if (b.bitmap != nullptr) DeleteObject(b.bitmap);
    b = RulerBuffer{};
}

// Returns the view's kept context when it is large enough in both directions, otherwise replaces
// it with one of exactly the asked size. The buffer may therefore be larger than the ruler being
// drawn, and users must take its own width as the row length. Null on failure, with the slot left
// empty so that the next drawing tries again. The cache keeps ownership of the context.
HDC BufferFor(int view, HDC target, int width, int height) {
    // The view is not checked here; DrawMarkersInView has already limited it to the array.
    RulerBuffer& b = g_buffers[static_cast<size_t>(view)];
    if (b.dc != nullptr && b.width >= width && b.height >= height) return b.dc;
    FreeBuffer(b);
    HDC dc = CreateCompatibleDC(target);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 the first row in memory, which is what DrawSprite's address
    // calculation expects. With 32 bits per pixel the rows have no padding, so the width in pixels
    // is also the row step.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = dc != nullptr ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (bitmap == nullptr || bits == nullptr) {
        // Nothing has been stored in the slot yet, so whatever part was created must be released
        // here.
        if (bitmap != nullptr) DeleteObject(bitmap);
        if (dc != nullptr) DeleteDC(dc);
        return nullptr;
    }
    b.dc = dc;
    b.bitmap = bitmap;
    b.previous = SelectObject(dc, bitmap);
    b.bits = static_cast<uint32_t*>(bits);
    b.width = width;
    b.height = height;
    return dc;
}

// Label fonts by character height, kept for the run.
struct LabelFont {
    int height = 0;
    HFONT font = nullptr;
};
std::array<LabelFont, 8> g_fonts;

// Looks a font up by height alone and reads the program's font record only on a miss. The cache
// owns the handle, so callers must not delete it and must deselect it before asking for another
// height, because that call may delete it.
HFONT LabelFontOf(int height) {
    for (LabelFont& f : g_fonts)
        if (f.font != nullptr && f.height == height) return f.font;
    LOGFONT record = GetProgramFontRecord();
    // A negative height asks GDI for the character height; a positive one would mean the cell
    // height with its internal leading.
    record.lfHeight = -height;
    HFONT font = CreateFontIndirect(&record);
    if (font == nullptr) return nullptr;
    // With all eight slots taken the last one is reused and its font deleted, while the first
    // seven stay until everything is freed.
    LabelFont* slot = &g_fonts.back();
    for (LabelFont& f : g_fonts)
        if (f.font == nullptr) {
            slot = &f;
            break;
        }
    if (slot->font != nullptr) DeleteObject(slot->font);
    *slot = LabelFont{height, font};
    return font;
}

// A marker picture prepared once per kind and picture load for drawing
// into a ruler buffer: its pixels as the buffer holds them and which of them
// are not magenta (the pictures' transparency).
struct Sprite {
    unsigned generation = 0;
    const CLayerDIB* source = nullptr;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> opaque;
};
std::array<Sprite, kMarkerKinds + 1> g_sprites;  // the last slot: kinds outside the table

// Converts the picture once and returns the kept copy while both the picture's address and the
// skin generation match. The address alone would not do, since a reloaded picture can land where a
// freed one was. The bitmap must be 24-bit and not null.
const Sprite& SpriteOf(int kind, const CLayerDIB* bitmap) {
    // All kinds outside the table share the extra slot; the source check below keeps one from
    // being drawn with another's pixels.
    Sprite& s = g_sprites[static_cast<size_t>(kind >= 0 && kind < kMarkerKinds ? kind : kMarkerKinds)];
    if (s.source == bitmap && s.generation == MarkerSkinGeneration()) return s;
    s.source = bitmap;
    s.generation = MarkerSkinGeneration();
    s.width = bitmap->GetWidth();
    s.height = std::abs(bitmap->GetHeight());
    s.pixels.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
    s.opaque.assign(s.pixels.size(), 0);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint8_t* p = bitmap->GetPixelAddress(x, y);
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x);
            // Skipped pixels keep opaque at 0, so magenta and pixels without an address are both
            // left out when drawing.
            if (p == nullptr || IsMagenta(p)) continue;
            // A 32-bit BI_RGB pixel holds blue in its lowest byte, so the three bytes go in
            // unchanged order and can later be copied as one value.
            s.pixels[i] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
            s.opaque[i] = 1;
        }
    return s;
}

// The buffer whose context this is, or null.
const RulerBuffer* BufferOfDC(HDC dc) {
    for (const RulerBuffer& b : g_buffers)
        if (b.dc == dc && b.bits != nullptr) return &b;
    return nullptr;
}

// The picture at (x, y), `width` columns of it, magenta left out: straight
// into a ruler buffer's rows, else through the picture's own transparent draw.
void DrawSprite(HDC dc, int kind, const CLayerDIB* bitmap, int x, int y, int width, int height) {
    const RulerBuffer* buffer = BufferOfDC(dc);
    // The general route serves a window context, used when no buffer could be made, and pictures
    // that are not 24-bit, which SpriteOf cannot read.
    if (buffer == nullptr || bitmap->GetBitCount() != 24) {
        const_cast<CLayerDIB*>(bitmap)->DrawTransparent(dc, x, y, 0, 0, width, height, 0x00FF00FFu);
        return;
    }
    const Sprite& s = SpriteOf(kind, bitmap);
    // Columns are clipped by hand because writing to the rows bypasses GDI's clipping. At x = -5
    // the copy starts with picture column 5; at x = 995 in a buffer 1000 wide, a 12-pixel picture
    // gives min(12, 12, 5), so only 5 columns are written. Rows are handled the same way.
    const int x0 = std::max(0, -x), x1 = std::min({width, s.width, buffer->width - x});
    const int y0 = std::max(0, -y), y1 = std::min({height, s.height, buffer->height - y});
    for (int row = y0; row < y1; ++row) {
        uint32_t* out = buffer->bits + static_cast<size_t>(y + row) * static_cast<size_t>(buffer->width) + x;
        const size_t from = static_cast<size_t>(row) * static_cast<size_t>(s.width);
        for (int col = x0; col < x1; ++col)
            if (s.opaque[from + static_cast<size_t>(col)]) out[col] = s.pixels[from + static_cast<size_t>(col)];
    }
}

int RowOfKind(int kind) { return GetMarkerAppearance(kind).row; }

// The name, at most kMarkerLabelChars bytes, cut before a character that
// would not fit whole.
void CopyLabel(char (&out)[256], const char* name) {
    // The bounded length keeps the read inside the name field even if no terminator is found
    // there.
    size_t n = strnlen(name, kMarkerNameSize);
    if (n > static_cast<size_t>(kMarkerLabelChars)) {
        // Steps back while the first byte to be dropped is a UTF-8 continuation byte. For a
        // two-byte character at bytes 28 and 29 the cut at 29 moves to 28, so 28 bytes are copied
        // and the character is dropped whole.
        n = kMarkerLabelChars;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, name, n);
    out[n] = '\0';
}

// The form handed to the model: every view through its own context, with pass 0 so that the
// renewal runs first.
void Redraw(ProjektInfo* pi) { DrawMarkers(pi, nullptr, -1, 0, 0); }

}  // namespace

// Scans rows from the bottom and each row from the right, so the first painted pixel found is the
// answer. In a 12 by 14 picture painted at (0,13), (1,13) and (9,0), row 13 is met first and gives
// 1; the pixel in row 0 is never reached.
int ComputeMarkerHotSpot(const CLayerDIB& bitmap) {
    const int width = bitmap.GetWidth();
    const int height = std::abs(bitmap.GetHeight());
    if (bitmap.GetBitCount() != 24) return width / 2;
    // The lowest picture row with a pixel that is not magenta decides.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = width - 1; x >= 0; --x) {
            const uint8_t* pixel = bitmap.GetPixelAddress(x, y);
            if (pixel != nullptr && !IsMagenta(pixel)) return x;
        }
    }
    return 0;
}

void MarkerDrawInfo::Reset() {
    *this = MarkerDrawInfo{};
    LoadMarkerSkin();
}

// Starts from a full reset, so a record can be reused for one entry after another without keeping
// old values, and a null entry leaves the defaults. The caller still has to set the context,
// project, pass, position and label before Draw.
HRESULT MarkerDrawInfo::Init(const MarkerListEntry* entry) {
    Reset();
    if (entry == nullptr) return E_POINTER;
    marker = entry;
    const MarkerAppearance& look = GetMarkerAppearance(entry->mle_Kind);
    // The flag swaps only the picture. Peak, colour, text offset, row and text height still come
    // from the entry's own kind.
    pictureKind = (entry->mle_DisplayFlags & MLE_DISPLAY_UNKNOWN_PICTURE) != 0 ? MARKER_UNKNOWN : entry->mle_Kind;
    bitmap = GetMarkerAppearance(pictureKind).bitmap.get();
    if (bitmap != nullptr) {
        bitmapWidth = bitmap->GetWidth();
        bitmapHeight = std::abs(bitmap->GetHeight());
        // The marker value for a computed peak must be tested before the sign. Other negative
        // peaks count from the right edge: -3 with a picture 12 wide gives 9, while 4 simply gives
        // 4.
        if (look.peak != kMarkerPeakFromBitmap)
            hotSpot = look.peak < 0 ? bitmapWidth + look.peak : look.peak;
        else
            hotSpot = ComputeMarkerHotSpot(*bitmap);
    }
    colour = GetColour();
    textOffsetX = look.textOffset.x;
    textOffsetY = look.textOffset.y;
    row = look.row;
    textHeight = look.textHeight;
    return 0;
}

int MarkerDrawInfo::GetRow() const { return marker != nullptr ? GetMarkerAppearance(marker->mle_Kind).row : 1; }
int MarkerDrawInfo::GetTextHeight() const {
    return marker != nullptr ? GetMarkerAppearance(marker->mle_Kind).textHeight : 12;
}
COLORREF MarkerDrawInfo::GetColour() const {
    if (marker == nullptr) return 0;
    const MarkerAppearance& look = GetMarkerAppearance(marker->mle_Kind);
    // The hidden bit is looked at only for chapters; in other kinds it has no influence on the
    // colour.
    const bool hidden = marker->mle_Kind == MARKER_CHAPTER && (marker->mle_ChapterVisibility & MLE_CHAPTER_HIDDEN) != 0;
    return hidden ? look.hiddenColour : look.colour;
}
POINT MarkerDrawInfo::GetTextOffset() const {
    return marker != nullptr ? GetMarkerAppearance(marker->mle_Kind).textOffset : POINT{0, 0};
}
int32_t MarkerDrawInfo::GetPeak() const {
    return marker != nullptr ? GetMarkerAppearance(marker->mle_Kind).peak : kMarkerPeakFromBitmap;
}

// Filters by draw mode, pass and project type come first and suppress picture and label together.
// Then the picture or range bar is painted, then the label. Kinds without a label leave after
// their picture, so labelDrawn stays 0 for them.
void MarkerDrawInfo::Draw() {
    if (marker == nullptr || dc == nullptr || project == nullptr) return;
    const int kind = marker->mle_Kind;
    if (IsStoryboardDrawMode(0, project) && kind >= 1 && kind <= 11 && kind != MARKER_BPM_QUARTER) return;
    if (pass > 1) {
        switch (kind) {
            case 3: case 4: case 7: case 9: case 10: case 11: case 17: case 18: return;
            default: break;
        }
    }
    if (project->pi_Type != PI_TYPE_VIRTUAL) {
        switch (kind) {
            case 3: case 4: case 5: case 6: case 9: case 10: case 11: case 18: case 20: return;
            default: break;
        }
    }
    if (bitmap != nullptr) {
        // Fill mode 0 draws the picture, and a negative clipWidth means its full width. Otherwise
        // a range bar as high as the picture is filled; Init leaves fillColour at 0, so the bar is
        // black unless a caller sets it.
        if (fillMode == 0) {
            const int width = clipWidth >= 0 ? std::min(clipWidth, bitmapWidth) : bitmapWidth;
            DrawSprite(dc, pictureKind, bitmap, x, y, width, bitmapHeight);
        } else if (clipWidth > 0) {
            HBRUSH brush = CreateSolidBrush(fillColour);
            const RECT r{x, y, x + clipWidth, y + bitmapHeight};
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
    }

    // The label.
    char text[sizeof label + kMarkerPositionNameSize + 2] = {};
    // DT_NOPREFIX keeps an ampersand in a marker's name visible instead of turning it into an
    // underline.
    UINT format = DT_SINGLELINE | DT_LEFT | DT_NOPREFIX;
    int width = labelWidth;
    switch (kind) {
        // Position markers print their names straight from the entry, so the shortening done by
        // CopyLabel does not apply to them.
        case MARKER_POSITION:
            if (marker->mle_Name[0] != '\0')
                std::snprintf(text, sizeof text, "%s:%s", marker->mle_PositionName, marker->mle_Name);
            else
                std::snprintf(text, sizeof text, "%s", marker->mle_PositionName);
            break;
        case MARKER_SCRIPT: case MARKER_COMM_START: case MARKER_COMM_END: case MARKER_COMM_MID:
            std::snprintf(text, sizeof text, "%s", label);
            break;
        case MARKER_CHAPTER:
            std::snprintf(text, sizeof text, "%s", label);
            // In later passes the chapter label is centred within the picture's width instead of
            // using the room up to the next marker. Without a picture that width is 0 and the
            // label is dropped by the check below.
            if (pass > 1) {
                width = bitmapWidth;
                format = DT_SINGLELINE | DT_CENTER | DT_NOPREFIX;
            }
            break;
        case MARKER_HARMONY:
            std::snprintf(text, sizeof text, "%s", label);
            width = bitmapWidth;
            format = DT_SINGLELINE | DT_CENTER | DT_NOPREFIX;
            break;
        default:
            return;
    }
    if (text[0] == '\0' || width <= 0) return;
    labelX = x + textOffsetX;
    labelY = y + textOffsetY;
    // The minimum of 12 gives a label some height when its kind has no picture. DrawText clips to
    // this box, which is how labelWidth keeps a text off the next marker.
    RECT box{labelX, labelY, labelX + width, labelY + std::max(bitmapHeight, 12)};
    HFONT font = LabelFontOf(textHeight);
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    DrawText(dc, text, -1, &box, format);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    // The old font must be selected back before returning, because LabelFontOf may delete this one
    // on a later call.
    if (font != nullptr) SelectObject(dc, oldFont);
    labelDrawn = 1;
}

// Runs a temporary record through Init, so the size and hot spot agree with what the drawing uses.
// Either out pointer may be null.
bool GetMarkerSize(const MarkerListEntry* marker, SIZE* size, int* hotSpot) {
    MarkerDrawInfo info;
    const bool ok = info.Init(marker) == 0 && info.bitmap != nullptr;
    if (size != nullptr) *size = SIZE{ok ? info.bitmapWidth : 0, ok ? info.bitmapHeight : 0};
    if (hotSpot != nullptr) *hotSpot = ok ? info.hotSpot : 0;
    return ok;
}

namespace {

// The skin's widening of an arrangement's ruler band beyond its track area
// (left, top, right, bottom), read once per run. Only the left and the right
// are used: the band's height is the rows the layout keeps free.
struct GridOffset {
    int32_t v[4] = {-15, -30, 15, 0};
};
const GridOffset& ArrangementGridOffset() {
    static const GridOffset offset = [] {
        GridOffset o;
        // The array starts with the defaults, so a number that the read leaves untouched keeps its
        // default.
        int32_t n[4] = {o.v[0], o.v[1], o.v[2], o.v[3]};
        if (ReadIniNumbers(GetSkinIniPath().c_str(), "TIMELINE", "GridOffsetRect", n) != 0)
            for (int i = 0; i < 4; ++i) o.v[i] = n[i];
        return o;
    }();
    return offset;
}

}  // namespace

// The rectangle is emptied before the view is looked up, so a failed call never leaves old values
// in it.
bool GetRulerRect(ProjektInfo* pi, int view, uint32_t flags, RECT* out) {
    if (out == nullptr) return false;
    *out = RECT{};
    const ViewRect* r = pi != nullptr ? ViewRectOf(pi, view) : nullptr;
    if (r == nullptr) return false;
    ViewRect area;
    TrackAreaOfView(&area, r);
    if ((flags & kMarkerDrawInViewRect) != 0) {
        *out = RECT{area.Left, area.Top, area.Left + area.Width, area.Top + area.Height};
        return true;
    }
    // The band of rows the layout keeps free above the view's first track.
    *out = RECT{area.Left, area.Top - kRulerRows, area.Left + area.Width, area.Top};
    // Only arrangements are widened. With the default offsets a track area from 100 to 1100 gets a
    // ruler from 85 to 1115, which leaves space for pictures that reach past the first or last
    // sample.
    if (pi->pi_Type == PI_TYPE_VIRTUAL) {
        out->left += ArrangementGridOffset().v[0];
        out->right += ArrangementGridOffset().v[2];
    }
    return true;
}

bool RectVisibleInDC(HDC dc, const RECT& rect) {
    RECT clip{};
    if (dc == nullptr || GetClipBox(dc, &clip) == ERROR) return false;
    // The comparisons are strict, so a shared edge is not enough: a clip box ending at 100 does
    // not meet a rectangle starting at 100.
    return clip.left < rect.right && rect.left < clip.right && clip.top < rect.bottom && rect.top < clip.bottom;
}

// Paints scale and markers into the view's buffer, or straight into the given context when there
// is no buffer. Positions are worked out in window coordinates and moved by shiftX and shiftY just
// before they are stored, so both routes share the same arithmetic.
void DrawMarkersInView(HDC dc, ProjektInfo* pi, int view, int pass, uint32_t flags) {
    if (dc == nullptr || pi == nullptr || view < 0 || view >= kProjektViewCount) return;
    const ViewRect* viewRect = ViewRectOf(pi, view);
    if (viewRect == nullptr) return;
    ViewRect area;
    TrackAreaOfView(&area, viewRect);
    if (area.Width < 1) return;
    if (view == 1 && (pi->pi_DisplayFlags & 0x1) != 0) return;
    if (pi->pi_Type != PI_TYPE_WAVE && pi->pi_Type != PI_TYPE_VIRTUAL) return;

    RECT ruler{};
    if (!GetRulerRect(pi, view, flags, &ruler) || !RectVisibleInDC(dc, ruler)) return;
    const int rulerWidth = ruler.right - ruler.left;
    const int rulerHeight = ruler.bottom - ruler.top;
    HDC buffer = BufferFor(view, dc, rulerWidth, rulerHeight);
    HDC target = buffer != nullptr ? buffer : dc;
    // In the buffer the ruler's top-left corner is (0, 0).
    const int shiftX = buffer != nullptr ? -ruler.left : 0;
    const int shiftY = buffer != nullptr ? -ruler.top : 0;

    // The ruler's background and scale, then the markers over them.
    RulerScaleServices().DrawScale(target, pi, view, ruler, POINT{shiftX, shiftY}, flags);

    // START, END and PLAY are copied here and drawn after the loop in the order PLAY, END, START,
    // so START covers anything at the same place. Reset leaves visible at 0, which marks a slot as
    // unused.
    MarkerDrawInfo held[3];
    for (MarkerDrawInfo& h : held) h.Reset();

    const int32_t viewStart = area.StartSample;
    const int32_t viewEnd = area.EndSample;
    const int viewRight = area.Left + area.Width;
    const bool separatePlay = UsesSeparatePlayCursor();
    // The marker display switch hides the scene markers.
    const bool scenesHidden = (ProgramSettingsSnapshot().Flags & kFlagsHideSceneMarkers) != 0;
    MarkerDrawInfo info;
    bool playDone = false;
    for (auto* mle = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); mle != nullptr && !playDone;
         mle = ListNextAs(mle)) {
        // A range reaches to the next entry of its kind (to the view's end without one).
        const bool range = (mle->mle_RangeFlags & MLE_RANGE_MARKER) != 0;
        // The end is capped at the view's end, so a bar never runs past the visible samples.
        int32_t rangeEnd = viewEnd;
        if (range)
            for (auto* next = ListNextAs(mle); next != nullptr; next = ListNextAs(next))
                if (next->mle_Kind == mle->mle_Kind) {
                    rangeEnd = std::min(next->mle_StartSample, viewEnd);
                    break;
                }
        const bool before = mle->mle_StartSample < viewStart;
        // A marker that starts before the view is kept only when its range reaches into the view.
        if (before && !(range && rangeEnd > viewStart)) continue;
        if (mle->mle_StartSample > viewEnd) continue;
        // Init resets the reused record, so everything set below has to be set again for each
        // entry.
        info.Init(mle);
        info.pass = pass;
        info.dc = target;
        info.project = pi;
        info.visible = 1;
        const MarkerAppearance& look = GetMarkerAppearance(mle->mle_Kind);
        int y = ruler.top + look.offset.y;
        if (y < 0) y = ruler.bottom + look.offset.y;
        const int p = SampleToPixelInView(mle->mle_StartSample, &area, pi);
        info.x = p - info.hotSpot + shiftX;
        if (range) {
            const int from = before ? area.Left : p;
            info.fillMode = 1;
            // With the view scrolled to pixel 300, a range from 200 to 500 starts at the area's
            // left edge and is 200 wide. The lower bound of 0 covers a range whose end lies at or
            // before its start.
            info.clipWidth = std::max(0, SampleToPixelInView(rangeEnd, &area, pi) - from);
            if (before) info.x = area.Left + shiftX;
        }
        info.y = y + shiftY;

        // Label room up to the next marker of the same row.
        int limit = viewRight;
        int foundHotSpot = 0;
        for (auto* next = ListNextAs(mle); next != nullptr; next = ListNextAs(next)) {
            if (RowOfKind(next->mle_Kind) != info.row) continue;
            if (next->mle_StartSample < viewEnd) {
                limit = SampleToPixelInView(next->mle_StartSample, &area, pi);
                MarkerDrawInfo found;
                found.Init(next);
                foundHotSpot = found.hotSpot;
            }
            break;
        }
        if (mle->mle_Kind == MARKER_END) limit += kEndLabelRoom;
        // Takes the limit back from the next marker's hot spot to the left edge of its picture.
        limit -= foundHotSpot;
        const int w = info.bitmapWidth + 2 - info.hotSpot;
        // With this marker at 200, a picture 12 wide and hot spot 1, w is 13. A next marker at 300
        // with hot spot 1 sets the limit to 299, so the room is 299 - 13 - 200 = 86. A text offset
        // of 14 starts the label at 213, and it ends exactly at 299.
        info.labelWidth = limit - w - p;
        CopyLabel(info.label, mle->mle_Name);

        const int kind = mle->mle_Kind;
        // Kinds outside the table still receive an appearance, possibly with a picture, so they
        // must be hidden explicitly.
        if (kind <= 0 || kind > 20) info.visible = 0;
        switch (kind) {
            case 8: case 12: case 13: case 14: case 15: case 19:
                info.visible = 0;
                break;
            case MARKER_SCENE:
                // Only the cuts the detection's sensitivity accepts.
                if (scenesHidden || !IsSceneChange(mle)) info.visible = 0;
                break;
            default:
                break;
        }
        if (info.visible == 0) continue;
        // Only one entry of each held kind survives: a later START, END or PLAY replaces the
        // earlier copy. PLAY is dropped when there is no separate play cursor.
        if (kind == MARKER_START) {
            held[kHeldStart] = info;
        } else if (kind == MARKER_END) {
            held[kHeldEnd] = info;
        } else if (kind == MARKER_PLAY) {
            if (separatePlay) held[kHeldPlay] = info;
        } else {
            info.Draw();
        }
        // In pass 2 the loop stops once all three are held, so entries further down the list are
        // not drawn. PLAY is painted at once and its slot cleared to keep it from being drawn
        // again; END and START follow after the loop.
        if (pass == 2 && held[kHeldStart].visible && held[kHeldEnd].visible && held[kHeldPlay].visible) {
            held[kHeldPlay].Draw();
            held[kHeldPlay].visible = 0;
            playDone = true;
        }
    }
    // START last, on top.
    for (int index : {kHeldPlay, kHeldEnd, kHeldStart})
        if (held[index].visible) held[index].Draw();

    // Copies just the ruler's size from the buffer's corner, since a kept buffer can be larger
    // than this ruler.
    if (buffer != nullptr) BitBlt(dc, ruler.left, ruler.top, rulerWidth, rulerHeight, buffer, 0, 0, SRCCOPY);
}

// The context fetched here is released after the drawing; the early return has none to give back.
void DrawMarkerInOneView(ProjektInfo* pi, int view, int pass, uint32_t flags) {
    HDC dc = GetViewDC(pi, view);
    if (dc == nullptr) {
        TraceLine("Kein pDc in DrawMarkerInOneView\n");
        return;
    }
    DrawMarkersInView(dc, pi, view, pass, flags);
    ReleaseViewDC(pi, view, dc);
}

namespace {
std::atomic<MarkerRenewal> g_markerRenewal{nullptr};
}  // namespace

void SetMarkerRenewal(MarkerRenewal renewal) { g_markerRenewal.store(renewal); }

// The return value tells why nothing was drawn, not how many markers were. The type and clip
// checks come before the renewal, so a refused call does not touch the marker list.
int DrawMarkers(ProjektInfo* pi, HDC dc, int view, int pass, uint32_t flags) {
    if (pi == nullptr) return 0;
    if (pi->pi_Type != PI_TYPE_WAVE && pi->pi_Type != PI_TYPE_VIRTUAL) return pi->pi_Type;
    if (dc != nullptr) {
        RECT clip{};
        if (GetClipBox(dc, &clip) == NULLREGION || clip.right <= clip.left || clip.bottom <= clip.top) return 1;
    }
    // The markers derived from the objects: the ad breaks' copies through the
    // installed renewal; scenes, bars and beats are rebuilt by their detection
    // parts, which are not joined yet.
    if (pass <= 1) {
        // The pointer is loaded once, so the one tested is also the one called. It runs before the
        // views are drawn so that they show the renewed entries.
        if (MarkerRenewal renewal = g_markerRenewal.load(); renewal != nullptr) renewal(pi);
        NoteArrangerNotJoined("Timeline markers", "rebuilding scene and beat markers");
    }
    // A view count of 0 still draws view 0, and a larger count is cut to the size of the per-view
    // buffer array. A view number outside this range matches nothing and the call returns 0.
    const int count = std::min<int>(std::max<int>(pi->pi_ViewCount, 1), kProjektViewCount);
    for (int v = 0; v < count; ++v) {
        if (view != -1 && v != view) continue;
        if (dc != nullptr)
            DrawMarkersInView(dc, pi, v, pass, flags);
        else
            DrawMarkerInOneView(pi, v, pass, flags);
    }
    return 0;
}

void InstallMarkerDrawing() { SetArrangerMarkerRedraw(&Redraw); }
// At exit, after the main frame: the kept buffers and the skin's pictures go.
void UninstallMarkerDrawing() {
    // The redraw hook goes first, so a later request from the model cannot fill the caches again.
    // The prepared copies are then dropped before the pictures they were made from.
    SetArrangerMarkerRedraw(nullptr);
    FreeMarkerDrawingBuffers();
    FreeMarkerBitmaps();
}

// Also drops the prepared pictures. Drawing may go on afterwards, because each cache is refilled
// when it is next needed.
void FreeMarkerDrawingBuffers() {
    for (RulerBuffer& b : g_buffers) FreeBuffer(b);
    for (Sprite& s : g_sprites) s = Sprite{};
    for (LabelFont& f : g_fonts) {
        if (f.font != nullptr) DeleteObject(f.font);
        f = LabelFont{};
    }
}
