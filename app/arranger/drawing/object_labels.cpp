/*
 * Composes an object's one-line caption, draws it in the band at the object's foot, and adds the
 * hot-point mark and the small buttons. A draw-mode word chooses the caption's names, while the
 * notes after them depend on the object and its medium. The zones in ObjectHandles link the steps:
 * the caption takes its left and right limits from them, and ComputeObjectButtons writes the
 * rectangles that DrawObjectButtons paints. The first works in the coordinates of the rectangle it
 * is given, the second with the object's corner at the origin, so zones must be shifted in
 * between. The line count and the picture source are file-wide settings.
 */
#include "app/arranger/drawing/object_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/skin/skin_colours.h"
#include "core/memory/node_list.h"
#include "core/text/numeric_helpers.h"
#include "engine/video/bitmaps/cdib.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace {

// One of these bits is enough to make a medium visual for the button rules and to rule it out as
// audio in IsAudioKind.
constexpr uint32_t kVisualMedia = SI_FLAG_VIDEO | SI_FLAG_PICTURE | SI_FLAG_TITLE | 0x20000;
constexpr uint32_t kAudioKinds = 0x802B;
constexpr int32_t kLabelBandRows = 13;
constexpr int32_t kTransitionButtonInset = 6;

int g_hotPointLines = 1;
TransitionButtonPictureSource g_transitionPicture = nullptr;

// An object without a medium yields no flags, so it gets no PS or TS note, no tempo suffix and no
// button.
uint32_t MediaFlags(const PlayListEntry* o) { return o->ple_SampleInfo != nullptr ? o->ple_SampleInfo->si_Flags : 0; }

bool IsAudioKind(uint32_t flags) {
    return (flags & kAudioKinds) != 0 && (flags & (kVisualMedia | SI_FLAG_3D_EFFECT)) == 0;
}

// The file name of a path without its folder (either separator).
const char* LabelFileName(const char* path) {
    // A path without a separator is returned whole, and one that ends in a separator gives an
    // empty name, which AppendPart skips. The result points into path, which must not be null.
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

// Parts are parted by one space, left out when the text is empty or ends in one already: "MUTE "
// and "Take" give "MUTE Take".
void AppendPart(std::string& text, const char* part) {
    if (part == nullptr || *part == '\0') return;
    if (!text.empty() && text.back() != ' ') text += ' ';
    text += part;
}

// The list's end node is no object: it is known by its own missing ln_Succ, so a neighbour without
// a further link counts as none. The cast needs ple_Node at the very start of PlayListEntry.
const PlayListEntry* NextOnTrack(const PlayListEntry* o) {
    const auto* next = reinterpret_cast<const PlayListEntry*>(o->ple_Node.ln_Succ);
    return next != nullptr && next->ple_Node.ln_Succ != nullptr ? next : nullptr;
}
const PlayListEntry* PreviousOnTrack(const PlayListEntry* o) {
    const auto* prev = reinterpret_cast<const PlayListEntry*>(o->ple_Node.ln_Pred);
    return prev != nullptr && prev->ple_Node.ln_Pred != nullptr ? prev : nullptr;
}

// The label font of the skin (font 5), made once; null leaves the context's font.
HFONT LabelFont() {
    static const HFONT font = [] {
        const LOGFONT* f = GetSkinFont(5);
        return f != nullptr ? ::CreateFontIndirect(f) : static_cast<HFONT>(nullptr);
    }();
    return font;
}

}  // namespace

uint32_t ProjectDrawModeWord(const ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    const DrawModeTableWords table = GetDrawModeTable();
    // The mode is checked before it becomes an index. A word of 0 asks for no names, which leaves
    // the label with just the mute mark and the notes.
    return IsValidDrawMode(table, pi->pi_DrawMode) ? table[static_cast<size_t>(pi->pi_DrawMode)].first : 0;
}

std::string BuildObjectLabelText(const ProjektInfo* pi, const PlayListEntry* o, uint32_t mode) {
    std::string text;
    BuildObjectLabelTextInto(pi, o, mode, text);
    return text;
}

void BuildObjectLabelTextInto(const ProjektInfo* pi, const PlayListEntry* o, uint32_t mode, std::string& text) {
    text.clear();
    if (o == nullptr) return;
    const uint32_t media = MediaFlags(o);
    if (IsObjectMuted(o)) text = "MUTE ";
    if ((mode & kLabelMediaName) != 0) {
        if ((media & SI_FLAG_3D_EFFECT) != 0)
            AppendPart(text, o->ple_Name);
        else if (o->ple_Projekt != nullptr)
            AppendPart(text, LabelFileName(o->ple_Projekt->pi_FileName));
    }
    if ((mode & kLabelObjectName) != 0) AppendPart(text, o->ple_Name);
    char note[64];
    if ((media & SI_FLAG_MIDI) != 0 && o->ple_Transpose != 0) {
        // The sign is printed for upward values too: 3 gives " PS+3" and -2 gives " PS-2".
        std::snprintf(note, sizeof note, " PS%+d", static_cast<int>(o->ple_Transpose));
        text += note;
    }
    if ((media & SI_FLAG_VIDEO) != 0) {
        const float speed = GetPlayListEntryTempoFactor(o, TSPS_RES_FLAG_TOTAL_FACTORS, const_cast<ProjektInfo*>(pi));
        // The tolerance keeps float rounding around 1 from showing as a changed speed, and a
        // factor of 0 or less adds no note.
        if (speed > 0.0f && std::fabs(speed - 1.0f) > 1e-6f) text += " TS";
    }
    const ProjektInfo* mediaProject = o->ple_Projekt;
    if ((mode & kLabelMediaTempo) != 0 && mediaProject != nullptr) {
        // The number is padded to six places, so 98.5 gives "  98.50 BPM ". It goes in front of
        // everything, the mute mark included.
        std::snprintf(note, sizeof note, " %6.2f BPM ", mediaProject->pi_BPM);
        text.insert(0, note);
    }
    // This note does not depend on the mode bits, so audio shows its tempo even when the draw mode
    // asks for no names.
    if (IsAudioKind(media) && mediaProject != nullptr && IsValidBPM(mediaProject->pi_BPM)) {
        std::snprintf(note, sizeof note, "  %.2f BPM", mediaProject->pi_BPM);
        text += note;
    }
    if (o->ple_AVOffset != 0) text += " AVOffset";
}

// With width 200, height 60 and no handles the band spans x 5 to 188 and rows 47 to 60. The right
// edge is never less than the left, so a lack of room shows as equal edges, which DrawObjectLabel
// tests.
RECT ObjectLabelBand(int32_t width, int32_t height, const ObjectHandles& h) {
    const int32_t left = h.Has(kHandleFadeIn) ? h.r[kHandleFadeIn].right + 8 : 5;
    const int32_t right = h.Has(kHandleLabelEnd) ? h.r[kHandleLabelEnd].left : width - 12;
    return RECT{left, std::max(0, height - kLabelBandRows), std::max(left, right), height};
}

bool DrawObjectLabel(HDC dc, const ProjektInfo* pi, const PlayListEntry* o, int32_t width, int32_t height,
                     const ObjectHandles& handles, COLORREF colour) {
    if (dc == nullptr || o == nullptr || height <= kObjectLabelBarHeight) return false;
    // Built on every redraw of every object: the room is kept.
    thread_local std::string text;
    BuildObjectLabelTextInto(pi, o, ProjectDrawModeWord(pi), text);
    RECT band = ObjectLabelBand(width, height, handles);
    if (text.empty() || band.right <= band.left) return false;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    // The context belongs to the caller, so its font is put back after the text. Without a skin
    // font nothing was selected and old stays null.
    HGDIOBJ old = LabelFont() != nullptr ? ::SelectObject(dc, LabelFont()) : nullptr;
    DrawTextFitted(dc, text.c_str(), &band, 0);
    if (old != nullptr) ::SelectObject(dc, old);
    return true;
}

void SetHotPointLineCount(int count) { g_hotPointLines = std::max(1, count); }
int HotPointLineCount() { return g_hotPointLines; }

int DrawHotPointMark(HDC dc, const ViewRect& r, const ViewRect& trackArea, ProjektInfo* pi, const PlayListEntry* o,
                     COLORREF colour) {
    if (dc == nullptr || o == nullptr || o->ple_HotOffset <= 0) return 0;
    const int32_t position = GetObjectHotPointPosition(o);
    // The start sample belongs to the object and the end sample does not, so a hot point exactly
    // at the end is not marked.
    if (position < o->ple_StartZeit || position >= o->ple_TempEndZeit) return 0;
    if (position < trackArea.StartSample || position > trackArea.EndSample) return 0;
    // The track area is moved so that the object's corner becomes the origin. With the track at x
    // 100 and the object at 140, Left becomes -40, and a point 60 pixels into the track lands at x
    // 20.
    ViewRect area = trackArea;
    area.Left -= r.Left;
    area.Top -= r.Top;
    const int32_t centre = SampleToPixelInView(position, &area, pi);
    const int lines = HotPointLineCount();
    int drawn = 0;
    for (int i = 0; i < lines; ++i) {
        // Three lines around 50 stand at 49, 50 and 51; two stand at 49 and 50. Columns outside
        // the object are neither drawn nor counted.
        const int32_t x = centre - lines / 2 + i;
        if (x < 0 || x >= r.Width) continue;
        for (int32_t y = 0; y < r.Height; y += 2) ::SetPixel(dc, x, y, colour);
        ++drawn;
    }
    return drawn;
}

// The source is asked anew at each computing and drawing, so a later change of its picture needs
// no new call here.
void SetTransitionButtonPictureSource(TransitionButtonPictureSource source) { g_transitionPicture = source; }

// Zones whose conditions fail are left as they were, so h must come without old button zones.
void ComputeObjectButtons(ObjectHandles* h, const PlayListEntry* o, const ViewRect& r, const ViewRect& area,
                          ProjektInfo* pi) {
    if (h == nullptr || o == nullptr || (o->ple_Flags2 & PLE2_LINKED_PART) != 0 || IsStoryboardViewMode(pi)) return;
    const uint32_t media = MediaFlags(o);
    const int32_t left = r.Left, right = r.Left + r.Width, bottom = r.Top + r.Height;
    const bool startsInView = o->ple_StartZeit >= area.StartSample;
    const PlayListEntry* next = NextOnTrack(o);
    // A visual object whose linked sound part follows it moves with that part.
    const bool movesWithPart = next != nullptr && (next->ple_Flags2 & PLE2_LINKED_PART) != 0;
    const bool visual = (media & kVisualMedia) != 0;
    // The effect button of 3D objects and of visual objects with their part.
    if (((media & SI_FLAG_3D_EFFECT) != 0 || (visual && movesWithPart)) && startsInView && r.Width > 20 &&
        r.Height > 32) {
        // Centres a button of 10 by 10 pixels in the space above the label bar: 50 rows there put
        // it 20 below the object's top.
        const int32_t above = r.Height - kObjectLabelBarHeight;
        const int32_t top = r.Top + (above - 10) / 2;
        h->r[kHandleEffectButton] = RECT{left + 10, top, left + 20, top + 10};
    }
    // The transition buttons, sized by their picture.
    if ((media & SI_FLAG_3D_EFFECT) != 0 || !visual || movesWithPart || !IsObjectHighlighted(o)) return;
    const CDIB* picture = g_transitionPicture != nullptr ? g_transitionPicture() : nullptr;
    if (picture == nullptr || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) return;
    const int32_t w = picture->GetWidth(), ht = picture->GetHeight();
    // Room for both buttons is asked even if one will be placed: a picture 24 wide needs 2 * (24 +
    // 6) = 60 pixels.
    if (r.Width < 2 * (w + kTransitionButtonInset) || r.Height < ht + kObjectLabelBarHeight) return;
    const int32_t top = bottom - kObjectLabelBarHeight - ht;
    const PlayListEntry* prev = PreviousOnTrack(o);
    // Only a visual predecessor takes the start button away; at the end, a follower of any kind
    // does.
    if (prev == nullptr || (MediaFlags(prev) & kVisualMedia) == 0)
        h->r[kHandleStartTransition] = RECT{left + kTransitionButtonInset, top, left + kTransitionButtonInset + w,
                                            top + ht};
    if (next == nullptr)
        h->r[kHandleEndTransition] = RECT{right - kTransitionButtonInset - w, top, right - kTransitionButtonInset,
                                          top + ht};
}

int DrawObjectButtons(HDC dc, const ObjectHandles& h) {
    if (dc == nullptr || g_transitionPicture == nullptr) return 0;
    auto* picture = const_cast<CDIB*>(g_transitionPicture());
    // The source is asked again here and may now give null although zones were computed earlier.
    if (picture == nullptr) return 0;
    int drawn = 0;
    for (int i : {kHandleStartTransition, kHandleEndTransition}) {
        if (!h.Has(i)) continue;
        // The picture's magenta stays the object's own background.
        picture->DrawTransparent(dc, h.r[i].left, h.r[i].top, 0, 0, picture->GetWidth(), picture->GetHeight(),
                                 RGB(255, 0, 255));
        ++drawn;
    }
    return drawn;
}
