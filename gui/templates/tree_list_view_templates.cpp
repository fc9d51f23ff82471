/*
 * Fills a tree-list view's design record from one section of a template file. ReadView copies the
 * base template's record first, then fetches the bitmaps and scroll bar references, and last hands
 * over to ReadQZTLCViewKeys, so the section's own values land on top of inherited ones. Bits in
 * whatIsSet tell which groups of fields hold given values; while a section is read they are ORed
 * in and not cleared, so groups set by the base stay set. The order of steps matters, because
 * layout rectangles are derived from the placement and the dynamic scroll bar step reworks both
 * rectangles and flags.
 */
#include "gui/templates/tree_list_view_templates.h"

#include <string>

#include "core/config/ini_file_reader.h"
#include "gui/library/skin_values.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/control_templates.h"
#include "gui/templates/template_families.h"

namespace {

// Tests a key by asking for its text with an empty default: a nonzero result counts as present.
// Two bytes are enough, since the text itself is thrown away and the real parsing is left to the
// caller's second read.
bool Present(CQZIniFileReader* reader, const char* section, const char* key) {
    char buffer[2] = {};
    return reader->GetString(section, key, "", buffer, sizeof buffer) != 0;
}

// A present colour key sets its field and tells so.
bool Colour(CQZIniFileReader* reader, const char* section, const char* key, COLORREF& field) {
    // The field is left untouched without the key, so an inherited colour survives. With the key,
    // the old value also serves as the fallback of the parse.
    if (!Present(reader, section, key)) return false;
    field = ReadIniColor(reader, section, key, field);
    return true;
}

// Four integers red, green, blue, alpha: red in the low byte, alpha in the high.
bool AlphaColour(CQZIniFileReader* reader, const char* section, const char* key, QZAlphaColor& field) {
    // The rectangle reader is borrowed to parse four numbers. Each is cut to its low 8 bits, so
    // 256 becomes 0 and -1 becomes 255. For example 255, 128, 0, 64 gives 0xFF | 0x8000 | 0 |
    // 0x40000000 = 0x400080FF.
    RECT v{};
    if (!ReadIniRect(reader, section, key, &v, v)) return false;
    auto byte = [](LONG c) { return static_cast<uint32_t>(c) & 0xFFu; };
    field = byte(v.left) | byte(v.top) << 8 | byte(v.right) << 16 | byte(v.bottom) << 24;
    return true;
}

// Replaces the field's whole mask when the key is present; nothing is ORed onto the inherited bits
// here, unlike the view's main flag masks.
bool Flags(CQZIniFileReader* reader, const char* section, const char* key, uint32_t& field) {
    if (!Present(reader, section, key)) return false;
    field = ReadIniFlags(reader, section, key, field);
    return true;
}

// Reads into a local point first, so that a missing key leaves the field as it was; x becomes the
// width and y the height.
bool Size(CQZIniFileReader* reader, const char* section, const char* key, SIZE& field) {
    POINT p{};
    if (!ReadIniPoint(reader, section, key, &p, p)) return false;
    field = SIZE{p.x, p.y};
    return true;
}

// True for four zeros, not for every empty rectangle: 5, 5, 5, 5 has no area but still counts as
// given.
bool IsZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// Moves a rectangle into coordinates that start at the given point, keeping its size: with the
// point 10, 20 the rectangle 10, 20, 110, 40 becomes 0, 0, 100, 20.
void Offset(RECT& r, const POINT& by) {
    r.left -= by.x;
    r.right -= by.x;
    r.top -= by.y;
    r.bottom -= by.y;
}

// The "offset" key switches the whole group on: without it no rectangle is read and neither flags
// nor whatIsSet change. Must run after "placement" has been read, because the item rectangle is
// computed from it.
void ReadLayoutRects(CQZIniFileReader* reader, const char* section, QZTreeListViewDesign& d) {
    POINT offset{};
    if (!ReadIniPoint(reader, section, "offset", &offset, offset)) return;
    // The placement's size moved to the origin: 10, 20, 210, 50 gives 0, 0, 200, 30.
    d.itemRect = RECT{0, 0, d.itemPlacementRect.right - d.itemPlacementRect.left,
                      d.itemPlacementRect.bottom - d.itemPlacementRect.top};
    struct Key {
        const char* name;
        RECT* field;
    };
    // Pairs each key with the field it fills, so that the zero test and the shift below are
    // written once for all of them. A new rectangle needs just one more row here.
    const Key keys[] = {{"headctrl", &d.headerControlRect},   {"vscroll", &d.vScrollRect},
                        {"faderup", &d.faderUpRect},          {"faderdown", &d.faderDownRect},
                        {"hscroll", &d.hScrollRect},          {"faderleft", &d.faderLeftRect},
                        {"faderright", &d.faderRightRect},    {"foregroundclip", &d.foregroundClipRect},
                        {"treelist", &d.treeListRect}};
    for (const Key& k : keys) {
        RECT r{};
        if (!ReadIniRect(reader, section, k.name, &r, r)) continue;
        if (IsZero(r)) {
            if (k.field != &d.headerControlRect) continue;
            r = RECT{0, 0, 100, 0};  // a header of no height, 100 wide
        }
        Offset(r, offset);
        *k.field = r;
    }
    // Rectangles given by the template ask for this flag to be removed. ReadQZTLCViewKeys takes
    // the request back later when the view has dynamic scroll bars.
    d.flagsToRemove |= QZTV_DYNAMIC_WINCONTROLS;
    d.whatIsSet |= QZTLCV_SET_LAYOUT_RECTS;
}

}  // namespace

// Works on a record that may already hold a base's values, so a missing key mostly means that the
// inherited value stays. The symbolic name table is demanded up front, before any field is
// changed.
bool ReadQZTLCViewKeys(CQZIniFileReader* reader, const char* section, QZTreeListViewDesign* record) {
    if (reader == nullptr || section == nullptr || record == nullptr || GetStringAndIntTable() == nullptr) {
        return false;
    }
    QZTreeListViewDesign& d = *record;

    // These defaults go in before the section's own flags. Both masks are ORed onto what the base
    // left, so a section can extend them but cannot withdraw a bit through these keys.
    d.flagsToRemove |= QZTV_VARIABLEITEMHEIGHT;
    d.flagsToAdd |= QZTV_ENABLEKEYBOARD | QZTV_MULTISELECT_MOUSE;
    d.flagsToRemove |= ReadIniFlags(reader, section, "flagsToRemove", 0);
    d.flagsToAdd |= ReadIniFlags(reader, section, "flagsToAdd", 0);
    d.whatIsSet |= QZTLCV_SET_FLAGS;
    d.extendedFlagsToRemove |= ReadIniFlags(reader, section, "extendedFlagsToRemove", 0);
    d.extendedFlagsToAdd |= ReadIniFlags(reader, section, "extendedFlagsToAdd", 0);
    d.whatIsSet |= QZTLCV_SET_EXTENDED_FLAGS;

    // "hFaderFlagsToAdd" opens the group for both faders: without it the other seven keys are not
    // looked at, even when the section has them.
    if (Present(reader, section, "hFaderFlagsToAdd")) {
        Flags(reader, section, "hFaderExFlagsToAdd", d.hFaderExFlagsToAdd);
        Flags(reader, section, "hFaderExFlagsToRemove", d.hFaderExFlagsToRemove);
        Flags(reader, section, "hFaderFlagsToAdd", d.hFaderFlagsToAdd);
        Flags(reader, section, "hFaderFlagsToRemove", d.hFaderFlagsToRemove);
        Flags(reader, section, "vFaderExFlagsToAdd", d.vFaderExFlagsToAdd);
        Flags(reader, section, "vFaderExFlagsToRemove", d.vFaderExFlagsToRemove);
        Flags(reader, section, "vFaderFlagsToAdd", d.vFaderFlagsToAdd);
        Flags(reader, section, "vFaderFlagsToRemove", d.vFaderFlagsToRemove);
        d.whatIsSet |= QZTLCV_SET_FADER_FLAGS;
    }

    // One bit covers the whole palette, so a single present key is enough to set it. The results
    // are gathered with |= because it evaluates every call; a chain of || would stop reading at
    // the first colour found.
    bool colour = false;
    colour |= Colour(reader, section, "textColor", d.textColor);
    colour |= Colour(reader, section, "backgroundColor", d.backgroundColor);
    colour |= Colour(reader, section, "cmtColor", d.commentColor);
    colour |= Colour(reader, section, "selectedTextColor", d.selectedTextColor);
    colour |= AlphaColour(reader, section, "selectedBkgColor", d.selectedBackgroundColor);
    colour |= AlphaColour(reader, section, "selectedPassiveColor", d.selectedPassiveColor);
    colour |= Colour(reader, section, "alternativeTextColor", d.alternativeTextColor);
    colour |= AlphaColour(reader, section, "alternativeBkgColor", d.alternativeBackgroundColor);
    colour |= Colour(reader, section, "lineColor", d.lineColor);
    colour |= Colour(reader, section, "frameColor", d.frameColor);
    colour |= Colour(reader, section, "frameShadowColor", d.frameShadowColor);
    colour |= AlphaColour(reader, section, "selectedTextBkgColor", d.selectedTextBackgroundColor);
    colour |= Colour(reader, section, "dotFrameColor", d.dottedFrameColor);
    colour |= Colour(reader, section, "inactiveTextColor", d.inactiveTextColor);
    if (colour) d.whatIsSet |= QZTLCV_SET_COLORS;

    // Both key names are handed over in one call, and the group's bit is set only when that call
    // reports a font.
    if (ReadFontWithAlternative(&d.font, reader, section, "font", "font.alternative")) {
        d.whatIsSet |= QZTLCV_SET_FONT;
    }

    if (ReadIniRect(reader, section, "placement", &d.itemPlacementRect, d.itemPlacementRect)) {
        // The placement record belongs to the caller and may be null; then the rectangle alone is
        // taken and the section's "generic" keys are not read.
        if (QZBitmapPlacement* p = d.itemPlacement) {
            // The fallback is an empty rectangle, so borders are not inherited from what the
            // placement record held before.
            ReadIniRect(reader, section, "borders", &p->borders, RECT{});
            // The modes are set before ReadPlacementKeys, so they are the starting values the
            // "generic" keys work on. Set afterwards, they would overwrite what the section asked
            // for.
            p->leftMode = 4;
            p->topMode = 2;
            p->rightMode = 4;
            p->bottomMode = 2;
            p->centerMode = 1;
            ReadPlacementKeys(p, reader, section, "generic");
        }
        d.whatIsSet |= QZTLCV_SET_PLACEMENT;
    }

    // The closed placement decides for the pair: an opened placement on its own is not read, and
    // one missing beside a closed placement falls back to an empty rectangle.
    if (ReadIniRect(reader, section, "placementParentClosed", &d.parentClosedPlacement, d.parentClosedPlacement)) {
        ReadIniRect(reader, section, "placementParentOpened", &d.parentOpenedPlacement, RECT{});
        d.whatIsSet |= QZTLCV_SET_PARENT_PLACEMENTS;
    }

    ReadLayoutRects(reader, section, d);

    if (Size(reader, section, "minimumMainSize", d.minimumMainSize)) d.whatIsSet |= QZTLCV_SET_MINIMUM_SIZE;

    // The rest of the header group depends on this rectangle. Text flags and borders fall back to
    // fixed defaults, whereas the three state numbers keep their inherited values when their keys
    // are missing.
    if (ReadIniRect(reader, section, "headerPlacement", &d.headerPlacement, d.headerPlacement)) {
        ReadIniRect(reader, section, "headerBorders", &d.headerBorders, RECT{});
        d.headerTextFlags = ReadIniFlags(reader, section, "headerTextFlags", kTreeListHeaderTextFlagsDefault);
        d.headerStates = static_cast<uint32_t>(
            ReadIniInt(reader, section, "headerStates", static_cast<int32_t>(d.headerStates)));
        d.headerMouseOverState = static_cast<uint32_t>(
            ReadIniInt(reader, section, "headerMouseOverState", static_cast<int32_t>(d.headerMouseOverState)));
        d.headerPressedState = static_cast<uint32_t>(
            ReadIniInt(reader, section, "headerPressedState", static_cast<int32_t>(d.headerPressedState)));
        d.whatIsSet |= QZTLCV_SET_HEADER_PLACEMENT;
    }

    // Each call has its own variable so that both colours are read; joined directly by ||, a
    // present text colour would keep the divider from being read.
    const bool headerText = Colour(reader, section, "headerTextColor", d.headerTextColor);
    const bool headerDivider = Colour(reader, section, "headerDividerColor", d.headerDividerColor);
    if (headerText || headerDivider) d.whatIsSet |= QZTLCV_SET_HEADER_COLORS;
    if (ReadFontWithAlternative(&d.headerFont, reader, section, "headerFont", "headerFont.alternative")) {
        d.whatIsSet |= QZTLCV_SET_HEADER_FONT;
    }

    // The bit comes from ReadView, when the section names a scroll bar template, or from the base.
    // This step has to follow ReadLayoutRects, since it reverses the flag removal made there and
    // needs the final rectangles. Clearing the remove masks keeps each of these two flags from
    // being both added and removed.
    if (d.whatIsSet & QZTLCV_SET_DYNAMIC_SCROLLBARS) {
        d.flagsToAdd |= QZTV_DYNAMIC_WINCONTROLS;
        d.flagsToRemove &= ~QZTV_DYNAMIC_WINCONTROLS;
        d.extendedFlagsToAdd |= QZTVX_CUSTOM_WINCONTROLS;
        d.extendedFlagsToRemove &= ~QZTVX_CUSTOM_WINCONTROLS;
        // The scroll bars grow over the room of the buttons at their ends. With the up button at 0
        // to 16, the bar at 16 to 84 and the down button at 84 to 100, the bar becomes 0 to 100.
        d.vScrollRect.top = d.faderUpRect.top;
        d.vScrollRect.bottom = d.faderDownRect.bottom;
        d.hScrollRect.left = d.faderLeftRect.left;
        d.hScrollRect.right = d.faderRightRect.right;
        // The buttons' room now belongs to the bars. This must come last, as the lines above still
        // take their edges from these rectangles.
        d.faderUpRect = d.faderDownRect = d.faderLeftRect = d.faderRightRect = RECT{};
    }

    if (Size(reader, section, "foregroundCorners", d.foregroundCorners)) {
        d.whatIsSet |= QZTLCV_SET_FOREGROUND_CORNERS;
    }
    if (Size(reader, section, "bigIconSize", d.bigIconSize)) d.whatIsSet |= QZTLCV_SET_BIG_ICON_SIZE;

    // Zero means no fixed height: it does not set the bit, but does not clear an inherited one
    // either. The same holds for the child indent below.
    d.itemHeight = ReadIniInt(reader, section, "itemHeight", d.itemHeight);
    if (d.itemHeight != 0) d.whatIsSet |= QZTLCV_SET_ITEM_HEIGHT;
    d.childIndent = ReadIniInt(reader, section, "childIndent", d.childIndent);
    if (d.childIndent != 0) d.whatIsSet |= QZTLCV_SET_CHILD_INDENT;
    return true;
}

namespace {

// Reads the section; `resolved` tells whether every template it names was found.
bool ReadView(CQZControlTemplateCacheEntry* entry, const char* section, QZTreeListViewDesign* record,
              bool* resolved) {
    // The checks come before *resolved is written, so on this failure the caller's flag keeps its
    // initial value.
    if (entry == nullptr || section == nullptr || record == nullptr || entry->Reader() == nullptr) return false;
    CQZIniFileReader* reader = entry->Reader();
    QZTreeListViewDesign& d = *record;

    // The base's record is copied whole, except that the placement record stays the caller's.
    QZBitmapPlacement* const placement = d.itemPlacement;
    *resolved = entry->CopyBaseTemplate(section, kTreeListViewClassName, record);
    // Without this the later writes through itemPlacement would change the placement record that
    // the base points to.
    d.itemPlacement = placement;

    // GetDIB's answers replace the bitmap pointers that came with the base's record, which is why
    // they are fetched after the copy.
    d.standard = entry->GetDIB(section, "standardQZTLCViewDib", "dibStandard");
    d.pressed = entry->GetDIB(section, "pressedQZTLCViewDib", "dibPressed");
    d.highlighted = entry->GetDIB(section, "hiliteQZTLCViewDib", "dibHilite");
    d.parentButtons = entry->GetDIB(section, "parentButtonsQZTLCViewDib", "dibStandard");
    d.headerBitmap = entry->GetDIB(section, "headerQZTLCViewDib", "dibStandard");

    struct Reference {
        const char* key;
        const QZScrollBarDesign** field;
    };
    // Runs before the keys are read, because ReadQZTLCViewKeys tests the bit set here.
    for (const Reference& r : {Reference{"DynamicHScroll.template", &d.hDynamicScrollBar},
                               Reference{"DynamicVScroll.template", &d.vDynamicScrollBar}}) {
        bool present = false;
        void* found = entry->FindReference(section, r.key, "CQZ_ScrollBar", &present);
        // A section that does not name a scroll bar keeps the base's.
        if (!present) continue;
        *r.field = static_cast<const QZScrollBarDesign*>(found);
        // Set even when the named template was not found: the view still counts as having dynamic
        // scroll bars, with a null design, and the miss is reported through *resolved.
        d.whatIsSet |= QZTLCV_SET_DYNAMIC_SCROLLBARS;
        if (found == nullptr) *resolved = false;
    }
    return ReadQZTLCViewKeys(reader, section, record);
}

}  // namespace

// The resolved flag is dropped here, so a view whose base is missing is still filled from its own
// keys.
bool ReadQZTLCViewTemplate(CQZControlTemplateCacheEntry* entry, const char* section, QZTreeListViewDesign* record) {
    bool resolved = true;
    return ReadView(entry, section, record, &resolved);
}

// These three handle the record through void pointers, so the pointer passed in must really be a
// QZTreeListViewDesign. The copy is a plain assignment: the itemPlacement pointer is shared
// afterwards, not duplicated.
void* NewTreeListViewDesign() { return new QZTreeListViewDesign(); }
void CopyTreeListViewDesign(void* target, const void* source) {
    *static_cast<QZTreeListViewDesign*>(target) = *static_cast<const QZTreeListViewDesign*>(source);
}
void DeleteTreeListViewDesign(void* record) { delete static_cast<QZTreeListViewDesign*>(record); }

bool ReadTreeListViewTemplate(CQZIniFileReader* reader, const char* section, void* record,
                              CQZControlTemplateCacheEntry* entry) {
    // ReadView takes its reader from the entry, so a different reader passed here would be
    // silently ignored; the call is refused instead.
    if (reader == nullptr || entry == nullptr || entry->Reader() != reader) return false;
    auto* d = static_cast<QZTreeListViewDesign*>(record);
    *d = QZTreeListViewDesign{};  // each pass reads the section afresh
    // The section may have been read in full and the answer still be false, when a template it
    // names was not found.
    bool resolved = true;
    return ReadView(entry, section, d, &resolved) && resolved;
}
