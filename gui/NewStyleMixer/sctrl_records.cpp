/*
 * Allocates control records, gives them their type's defaults, links them into the tree under a
 * panel, and later searches, moves and frees that tree. SctrlCreate chains the first steps:
 * SctrlAlloc picks the record class, SctrlInit fills in the defaults, and parent, panel and list
 * link follow because SctrlInit clears the first two. Searching, moving and destroying recurse
 * through the child lists; strip areas also reach the track groups, which the mixer services
 * supply. Bitmaps come from the pool in the control's panel, so a control without a panel gets
 * none.
 */
#include "gui/NewStyleMixer/sctrl_records.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "gui/NewStyleMixer/mixer_kit_services.h"
#include "gui/NewStyleMixer/nsm_bitmap_pool.h"
#include "gui/NewStyleMixer/sctrl_values.h"
#include "platform/afx/wnd.h"

// Starts at 0, so missing bitmaps stay unreported until the report bit is set.
uint32_t SctrlGlobalFlags = 0;

namespace {

// Types without children. SCTRL_PLAIN is not in the list, so FindIn gives null for a plain control
// even when its id matches, and SctrlDestroy has to name it separately.
bool IsLeafType(int32_t type) {
    switch (type) {
        case SCTRL_PICTURE: case SCTRL_SWITCH: case SCTRL_VFADER: case SCTRL_HFADER: case SCTRL_KNOB:
        case SCTRL_SCROLLBAR: case SCTRL_METER: case SCTRL_XY: case SCTRL_COLOUR_LABEL: case SCTRL_OWNER_DRAWN:
        case SCTRL_HOSTED_WINDOW: case SCTRL_WINDOW_MOVER:
            return true;
        default:
            return false;
    }
}

// The types SctrlCreate accepts: 10, 12 and 103 pass, 60 does not.
bool InTable(int32_t type) {
    return IsLeafType(type) || type == SCTRL_PLAIN || SctrlIsContainerType(type);
}

// A non-null childHead also marks the list as initialised: SctrlFirstChild returns null without
// it, and SctrlInit calls this only when it is still null. It points into the record itself, so a
// copied container would still refer to the original's list.
void InitChildList(SctrlContainer* c) {
    c->childHead = &c->children;
    ListInitLocked(&c->children, &c->childCount, kListLockGlobal);
}

// The limit does not count the terminator, so out needs limit + 1 bytes. With limit 49, a text of
// 60 characters gives 49 characters and a zero in out[49].
void CopyLabel(char* out, const char* text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n] != '\0') ++n;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// A bitmap of the panel's pool for the file; reports a missing file once.
NsmBitmap* FindBitmap(SctrlControl* control, const char* file) {
    SctrlPanel* panel = control->panel;
    // A panel with bitmaps switched off gives null here, before the lookup, so it never raises the
    // error box.
    if (panel == nullptr || file == nullptr || (panel->panelFlags2 & SCTRL_PANEL2_NO_BITMAPS) != 0) return nullptr;
    NsmBitmap* b = NsmPoolFind(&panel->pool, file, 0);
    // The flag is cleared after the first box, so a skin with many missing files shows one message
    // and not one per control. The flag is global: the report is used up for all panels until it
    // is set again.
    if (b == nullptr && (SctrlGlobalFlags & SCTRL_GLOBAL_REPORT_MISSING) != 0) {
        std::string text = std::string("Could not open ") + file + "!";
        MixerKitServices().ShowError(text);
        SctrlGlobalFlags &= ~SCTRL_GLOBAL_REPORT_MISSING;
    }
    return b;
}

// Takes the pointer by reference and nulls it, so a second call on the same field does nothing.
void FreeFromPool(SctrlPanel* panel, NsmBitmap*& bitmap) {
    if (bitmap == nullptr) return;
    NsmBitmapDelete(panel != nullptr ? &panel->pool : nullptr, bitmap);
    bitmap = nullptr;
}

// The wildcards differ: -1 for id, any negative number for sub1, but exactly -1 for sub2. Thus (5,
// -1, 0) matches id 5 with sub2 0 whatever its sub1, while a sub2 of -2 must be equal.
bool IdMatches(const SctrlControl* c, int32_t id, int32_t sub1, int32_t sub2) {
    return (id == -1 || id == c->id) && (sub1 < 0 || sub1 == c->sub1) && (sub2 == -1 || sub2 == c->sub2);
}

// Searches depth first and returns the first match, a container before its children and children
// in list order. With duplicate triples the earlier one in the tree wins.
SctrlControl* FindIn(SctrlControl* c, int32_t id, int32_t sub1, int32_t sub2) {
    if (IsLeafType(c->type)) return IdMatches(c, id, sub1, sub2) ? c : nullptr;
    auto* container = SctrlAsContainer(c);
    // An unsearched strip area hides its whole subtree, not just itself.
    if (container == nullptr || c->type == SCTRL_STRIP_AREA_UNSEARCHED) return nullptr;
    // Unlike a leaf, a container has to match id literally: -1 is no wildcard here, so such a
    // search normally passes through the containers to the first fitting leaf.
    if (id == c->id && (sub1 < 0 || sub1 == c->sub1) && (sub2 == -1 || sub2 == c->sub2)) return c;
    for (SctrlControl* child = SctrlFirstChild(container); child != nullptr; child = SctrlNextSibling(child)) {
        if (SctrlControl* found = FindIn(child, id, sub1, sub2)) return found;
    }
    // Track groups are not taken from the child list, so they are searched separately. A sub1 of 3
    // enters only groups whose own sub1 is 3, and -1 enters each of them. The value 0xFFFF, the
    // default sub1, and numbers below -1 skip the groups altogether.
    if (c->type == SCTRL_STRIP_AREA && sub1 >= -1 && sub1 <= 0xFFFE) {
        for (SctrlContainer* g : MixerKitServices().TrackGroups(c->panel)) {
            if (g == nullptr || (sub1 >= 0 && g->sub1 != sub1)) continue;
            if (SctrlControl* found = FindIn(g, id, sub1, sub2)) return found;
        }
    }
    return nullptr;
}

// Carries a control's shift and visibility over to the real window it hosts. The control's state
// must already be updated, because visibility is read from it.
void MoveHostedWindow(SctrlHostedWindow* h, int32_t dx, int32_t dy, bool moved) {
    if (h->window == nullptr || h->window->GetSafeHwnd() == nullptr) return;
    const bool visible = (h->state & SCTRL_STATE_VISIBLE) != 0;
    if (moved) {
        WINDOWPLACEMENT placement{};
        // GetWindowPlacement requires the length field to be set before the call.
        placement.length = sizeof placement;
        if (GetWindowPlacement(h->window->GetSafeHwnd(), &placement)) {
            placement.rcNormalPosition.left += dx, placement.rcNormalPosition.right += dx;
            placement.rcNormalPosition.top += dy, placement.rcNormalPosition.bottom += dy;
            // SW_SHOWNA shows the window without activating it, so a layout change does not take
            // the keyboard away from the active window.
            placement.showCmd = visible ? SW_SHOWNA : SW_HIDE;
            SetWindowPlacement(h->window->GetSafeHwnd(), &placement);
        }
    }
    // Runs even without a shift, so that a change of visibility alone still reaches the window.
    h->window->ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
}

// Shifts one control if its section fits, then goes on to its children either way, since a child
// may belong to the wanted section when its parent does not.
void MoveIn(SctrlControl* c, int32_t dx, int32_t dy, int32_t show, int32_t section, bool noNestedGroups) {
    // Sections are compared without their sign: a control in section -3 moves when section 3 is
    // asked for. Section 0 moves everything, and a negative argument finds nothing.
    const int32_t own = c->section < 0 ? -c->section : c->section;
    if (section == 0 || section == own) {
        // The absolute rectangle moves by the same amount on both sides, so width and height stay
        // true. offsetX and offsetY are left as they were.
        c->left += dx, c->right += dx, c->top += dy, c->bottom += dy;
        if (show != -1) {
            if (show != 0) c->state |= SCTRL_STATE_VISIBLE;
            else c->state &= ~SCTRL_STATE_VISIBLE;
        }
        c->state |= SCTRL_STATE_MOVED;
        // Comes after the visibility bit was changed, because MoveHostedWindow reads that bit.
        if (c->type == SCTRL_HOSTED_WINDOW) MoveHostedWindow(static_cast<SctrlHostedWindow*>(c), dx, dy, dx != 0 || dy != 0);
    }
    auto* container = SctrlAsContainer(c);
    if (container == nullptr) return;
    for (SctrlControl* child = SctrlFirstChild(container); child != nullptr; child = SctrlNextSibling(child)) {
        // Skips a track group inside a track group together with its whole subtree; other children
        // of the outer group still move.
        if (noNestedGroups && c->type == SCTRL_TRACK_GROUP && child->type == SCTRL_TRACK_GROUP) continue;
        MoveIn(child, dx, dy, show, section, noNestedGroups);
    }
    // Both kinds of strip area move their track groups, although FindIn does not enter the
    // unsearched kind.
    if (c->type == SCTRL_STRIP_AREA || c->type == SCTRL_STRIP_AREA_UNSEARCHED) {
        for (SctrlContainer* g : MixerKitServices().TrackGroups(c->panel))
            if (g != nullptr) MoveIn(g, dx, dy, show, section, noNestedGroups);
    }
}

}  // namespace

// Relies on the numbering: 100 to 105 count as containers, 106 does not. A new type placed inside
// the range becomes a container here and in SctrlAlloc.
bool SctrlIsContainerType(int32_t type) {
    return (type >= SCTRL_CONTAINER && type <= SCTRL_CONTAINER_2) || type == SCTRL_PANEL_EMBEDDED || type == SCTRL_PANEL;
}

bool SctrlIsFaderType(int32_t type) { return type >= SCTRL_VFADER && type <= SCTRL_KNOB; }

// Picks the record class for the type, which has to agree because the SctrlAs helpers test both.
// Returns null for an unknown type or when memory runs out. The record is not ready for use until
// SctrlInit has run.
SctrlControl* SctrlAlloc(int32_t type) {
    SctrlControl* c = nullptr;
    switch (type) {
        case SCTRL_SWITCH: c = new (std::nothrow) SctrlSwitch(); break;
        case SCTRL_VFADER: case SCTRL_HFADER: case SCTRL_KNOB: c = new (std::nothrow) SctrlFader(); break;
        case SCTRL_SCROLLBAR: c = new (std::nothrow) SctrlScrollBar(); break;
        case SCTRL_METER: c = new (std::nothrow) SctrlMeter(); break;
        case SCTRL_XY: c = new (std::nothrow) SctrlXy(); break;
        case SCTRL_COLOUR_LABEL: c = new (std::nothrow) SctrlColourLabel(); break;
        case SCTRL_OWNER_DRAWN: c = new (std::nothrow) SctrlOwnerDrawn(); break;
        case SCTRL_HOSTED_WINDOW: c = new (std::nothrow) SctrlHostedWindow(); break;
        case SCTRL_PANEL_EMBEDDED: case SCTRL_PANEL: c = new (std::nothrow) SctrlPanel(); break;
        default:
            if (SctrlIsContainerType(type)) c = new (std::nothrow) SctrlContainer();
            else if (InTable(type)) c = new (std::nothrow) SctrlControl();
            break;
    }
    if (c == nullptr) return nullptr;
    c->type = type;
    // The type has to be stored first, since SctrlAsContainer looks at it.
    if (auto* container = SctrlAsContainer(c)) InitChildList(container);
    return c;
}

// Resets a record to its type's defaults without freeing or unlinking anything: bitmap pointers
// are simply dropped, while the list node and an existing child list stay. Callers must set parent
// and panel again afterwards, as SctrlCreate does.
void SctrlInit(SctrlControl* c, int32_t type, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (c == nullptr) return;
    NsmAssertUiThread();
    c->type = type;
    c->left = x, c->top = y, c->right = x + width, c->bottom = y + height;
    c->width = width, c->height = height;
    c->parent = nullptr;
    c->offsetX = c->offsetY = 0;
    c->panel = nullptr;
    c->style = 0;
    c->state = SCTRL_STATE_ACTIVE | SCTRL_STATE_VISIBLE;
    c->label[0] = '\0';
    std::strcpy(c->numberFormat, "%.2f");
    c->ownerWords1[0] = c->ownerWords1[1] = -1;
    // All bits set is a number no plain RGB colour can have, because their top byte is 0.
    c->textColour = static_cast<COLORREF>(-1);
    c->labelX = c->labelY = 0;
    c->ownerWords2[0] = c->ownerWords2[1] = 0;
    c->ownerWord3 = -1;
    c->parentPicture = 0;
    c->drawMode = 0;
    for (int i = 0; i < kSctrlSlots; ++i) c->bitmaps[i] = nullptr, c->sources[i] = RECT{};
    for (int32_t& w : c->ownerArea) w = 0;
    for (COLORREF& colour : c->colours) colour = static_cast<COLORREF>(-1);
    c->value = 0;
    c->id = 0, c->sub1 = 0xFFFF, c->sub2 = 0;
    c->group = c->groupFlags = c->section = 0;
    c->valueCallback = c->pressCallback = c->releaseCallback = c->rightClickCallback = c->spare = c->repeatCallback = nullptr;
    for (SctrlCallback& cb : c->ownerCallbacks) cb = nullptr;
    c->editorTextCallback = nullptr;
    c->words[0] = c->words[1] = 0;
    c->selectionCallback = nullptr;
    c->word = 0;

    // Each branch checks the record's class as well as the type, so a type that does not fit the
    // record gets the common defaults and never writes to fields the record lacks.
    if (auto* s = dynamic_cast<SctrlSwitch*>(c); s != nullptr && type == SCTRL_SWITCH) {
        c->style = SCTRL_STYLE_BACKGROUND;
        s->beforePress = 0;
        s->switchStyle = SCTRL_SWITCH_TOGGLE;
    } else if (auto* f = dynamic_cast<SctrlFader*>(c); f != nullptr && SctrlIsFaderType(type)) {
        c->style = SCTRL_STYLE_FONT2;
        c->drawMode = 4;
        // The start value depends on the type: 1.0 for a vertical fader, 0.5 for a horizontal one
        // and 0.0 for a knob. The current and reset values are then taken from it.
        f->defaultValue = type == SCTRL_VFADER ? 1.0 : type == SCTRL_HFADER ? 0.5 : 0.0;
        f->faderValue = f->defaultValue;
        f->defaultTolerance = 0.01;
        f->linkOrigin = 0;
        f->resetValue = f->defaultValue;
        f->words1[0] = f->words1[1] = 0;
        f->valueAtPress = 0;
        f->step = 0.01;
        f->valueAtLastEvent = 0;
        f->layoutWords[0] = f->layoutWords[1] = type == SCTRL_VFADER ? 0 : 4;
        f->faderStyle = type == SCTRL_KNOB ? SCTRL_FADER_ANGLE_DRAG : 0;
        f->valueText[0] = '\0';
        // The RECT is used as x, y, width and height, so this is 30 wide and 14 high.
        f->valueDisplay = RECT{0, 0, 30, 14};
        f->activeTextColour = f->inactiveTextColour = static_cast<COLORREF>(-1);
        f->valueBackground = nullptr;
        f->word2 = 0;
        f->wheelStep = 0;
        for (int32_t& w : f->words3) w = 0;
        f->userAtPress = f->userAccumulated = 0;
        f->lastDragX = f->lastDragY = 0;
        for (int32_t& w : f->words4) w = 0;
        f->secondValue = -1.0;
        f->toUser = f->fromUser = nullptr;
        f->formatter = nullptr;
        f->linkMapping = nullptr;
        f->userValueCallback = nullptr;
        f->word5 = 0;
        f->geometry = SctrlFaderGeometry{};
        f->geometry.knobCentreX = 15, f->geometry.knobCentreY = 16, f->geometry.knobRadius = 8;
        f->geometry.knobInnerRadius = 0;
        f->geometry.thumbX = 2, f->geometry.thumbHalfHeight = 10, f->geometry.thumbLength = 39;
        f->geometry.hThumbOffset1 = 3, f->geometry.hThumbOffset2 = 1;
    } else if (auto* sb = dynamic_cast<SctrlScrollBar*>(c); sb != nullptr && type == SCTRL_SCROLLBAR) {
        sb->thumbStart = sb->thumbEnd = 0;
        sb->dragOriginX = sb->word1 = 0;
        sb->thumbColour = 0xAAAAAA;
        sb->trackColour = 0x646464;
        for (int32_t& w : sb->words) w = -1;
        sb->hitPart = 0;
        sb->word2 = 0;
        sb->dragPosition = 0;
        sb->startPosition = 0;
        sb->words2[0] = sb->words2[1] = 4;
    } else if (auto* m = dynamic_cast<SctrlMeter*>(c); m != nullptr && type == SCTRL_METER) {
        m->level = m->peak = 0;
        // No drawn length can be -1, so a new meter is not mistaken for one last drawn at 0.
        m->lastLevelLength = m->lastPeakPosition = -1;
        m->meterStyle = 0;
    } else if (auto* xy = dynamic_cast<SctrlXy*>(c); xy != nullptr && type == SCTRL_XY) {
        xy->x = xy->y = 0.5;
        xy->secondX = xy->secondY = -1.0;
        for (int i = 0; i < 32; ++i) xy->extraX[i] = -1.0, xy->extraY[i] = 0.0;
        // A COLORREF holds blue, green and red from high to low: 0x3232FF is red 255 with green
        // and blue 50, and 0xFF0000 is pure blue.
        xy->mainColour = 0x3232FF;
        xy->pointColour = 0xFF0000;
        xy->inset = RECT{};
    } else if (auto* cl = dynamic_cast<SctrlColourLabel*>(c); cl != nullptr && type == SCTRL_COLOUR_LABEL) {
        cl->colourWord = 0x64FFFF;
    } else if (auto* od = dynamic_cast<SctrlOwnerDrawn*>(c); od != nullptr && type == SCTRL_OWNER_DRAWN) {
        od->draw = nullptr;
    } else if (auto* hw = dynamic_cast<SctrlHostedWindow*>(c); hw != nullptr && type == SCTRL_HOSTED_WINDOW) {
        hw->window = nullptr;
        // This is neither 1 nor 4, so SctrlDestroy leaves the window alone unless the owner sets
        // another number.
        hw->ownership = 0x64FFFF;
    }
    if (auto* container = dynamic_cast<SctrlContainer*>(c); container != nullptr && SctrlIsContainerType(type)) {
        // A second initialisation must not reset the list, or the children already in it would be
        // lost.
        if (container->childHead == nullptr) InitChildList(container);
        container->containerWords[0] = -2;
        container->containerWords[1] = 0;
    }
    if (auto* panel = dynamic_cast<SctrlPanel*>(c); panel != nullptr && (type == SCTRL_PANEL || type == SCTRL_PANEL_EMBEDDED)) {
        // A root panel refers to itself, which is where its children's panel pointers come from:
        // SctrlCreate copies parent->panel downwards.
        c->panel = panel;
        panel->zoomX = panel->zoomY = panel->thirdFactor = 1.0;
        panel->defaultTextColour = 0;
        panel->greyTextColour = 0x969696;
        if (panel->pool.head == nullptr) NsmPoolInit(&panel->pool, nullptr);
    }
}

// Positions are relative to the parent: with the parent's left at 100, dx 10 and width 30 give
// left 110 and right 140. The tree then holds the new control until SctrlDestroy. Returns null for
// a null parent, an unknown type or failed allocation.
SctrlControl* SctrlCreate(SctrlContainer* parent, int32_t type, int32_t dx, int32_t dy, int32_t width, int32_t height) {
    if (parent == nullptr || !InTable(type)) return nullptr;
    SctrlControl* c = SctrlAlloc(type);
    if (c == nullptr) return nullptr;
    SctrlInit(c, type, parent->left + dx, parent->top + dy, width, height);
    c->parent = parent;
    c->panel = parent->panel;
    c->offsetX = dx, c->offsetY = dy;
    if (c->panel != nullptr) {
        // The panel's wishes have to follow SctrlInit, which overwrites style and drawMode.
        if (type == SCTRL_SWITCH && (c->panel->panelFlags2 & SCTRL_PANEL2_SWITCH_BACKGROUND) != 0) c->style |= SCTRL_STYLE_BACKGROUND;
        if (SctrlIsFaderType(type) && (c->panel->panelFlags2 & SCTRL_PANEL2_DRAW_MODE4) != 0) c->drawMode = 4;
    }
    // Appending at the tail makes creation order the order in which children are searched and
    // moved.
    ListAddTail(&parent->children, &c->node.links, &parent->childCount, kListLockGlobal);
    return c;
}

SctrlControl* SctrlFirstChild(SctrlContainer* container) {
    if (container == nullptr || container->childHead == nullptr) return nullptr;
    ListNode* n = ListFirst(&container->children);
    // The cast works because links is the first member of SctrlListNode, so both have the same
    // address.
    return n != nullptr ? reinterpret_cast<SctrlListNode*>(n)->owner : nullptr;
}

SctrlControl* SctrlNextSibling(SctrlControl* control) {
    if (control == nullptr) return nullptr;
    ListNode* n = ListNext(&control->node.links);
    return n != nullptr ? reinterpret_cast<SctrlListNode*>(n)->owner : nullptr;
}

// Removes a control and everything below it. The panel's pointers to it go first, then its own
// bitmaps, its children, its list link and finally the record. A control without a panel is left
// untouched.
void SctrlDestroy(SctrlControl* c) {
    if (c == nullptr || c->panel == nullptr) return;
    NsmAssertUiThread();
    SctrlPanel* panel = c->panel;
    // The editor is closed while the control is still whole, because the service receives the
    // control itself.
    if (panel->editorOwner == c) {
        MixerKitServices().CloseValueEditor(c, false);
        panel->editorOwner = nullptr;
        panel->editorWindow = nullptr;
    }
    // Without these resets the panel would keep pointing at a freed record.
    if (panel->captured == c) panel->captured = nullptr;
    if (panel->focus == c) panel->focus = nullptr;
    if (panel->hot == c) panel->hot = nullptr;
    if (auto* f = SctrlAsFader(c)) FreeFromPool(panel, f->valueBackground);
    if (c->type == SCTRL_HOSTED_WINDOW) {
        auto* h = static_cast<SctrlHostedWindow*>(c);
        if (h->ownership == 1 || h->ownership == 4) delete h->window;
        h->window = nullptr;
    }
    // A node outside a list has no successor, and unlinking it would follow null pointers and
    // upset the parent's count.
    const bool linked = c->node.links.ln_Succ != nullptr;
    if (IsLeafType(c->type) || c->type == SCTRL_PLAIN) {
        // Slot 9 and a fader's valueBackground are released with their control; the other slots
        // just point into the pool and stay there.
        FreeFromPool(panel, c->bitmaps[9]);
        if ((c->style & SCTRL_STYLE_SELECTED) != 0 && panel->selectedCount > 0) --panel->selectedCount;
        if (linked && c->parent != nullptr) ListRemove(&c->node.links, &c->parent->childCount, kListLockGlobal);
        if (c != panel) delete c;
        return;
    }
    auto* container = SctrlAsContainer(c);
    if (container == nullptr) return;
    // Takes the first child again each time, since the previous one may be gone and cannot lead to
    // its sibling.
    while (SctrlControl* child = SctrlFirstChild(container)) {
        SctrlDestroy(child);
        // A child that stays (a track group) is unlinked here so the walk ends.
        if (SctrlFirstChild(container) == child) ListRemove(&child->node.links, &container->childCount, kListLockGlobal);
    }
    if (c->type == SCTRL_STRIP_AREA || c->type == SCTRL_STRIP_AREA_UNSEARCHED) {
        for (SctrlContainer* g : MixerKitServices().TrackGroups(panel))
            if (g != nullptr) SctrlDestroy(g);
    }
    // By now the children are gone. They had to go before the pool, because they hand bitmaps back
    // to it.
    switch (c->type) {
        case SCTRL_PANEL_EMBEDDED: NsmPoolFreeAll(&panel->pool); break;  // the creator's storage
        // The pool lives inside the panel record, so it is emptied before the record is deleted.
        case SCTRL_PANEL: NsmPoolFreeAll(&panel->pool); delete c; break;
        case SCTRL_TRACK_GROUP: break;  // kept in its track record
        default:
            if (linked && c->parent != nullptr) ListRemove(&c->node.links, &c->parent->childCount, kListLockGlobal);
            if (c->type == SCTRL_CONTAINER) delete c;
            break;
    }
}

// Turns a fader into another fader type in place, so pointers to it and its position in the list
// stay valid. SctrlInit serves as the source of the new type's geometry and drag bits; everything
// else, the value and callbacks included, comes back from the saved copy.
void SctrlChangeFaderType(SctrlControl* control, int32_t type) {
    SctrlFader* f = SctrlAsFader(control);
    if (f == nullptr || !SctrlIsFaderType(type) || type == f->type) return;
    SctrlFader saved = *f;
    // The zero rectangle and cleared links last only until the saved copy is restored.
    SctrlInit(f, type, 0, 0, 0, 0);
    const SctrlFaderGeometry geometry = f->geometry;
    const uint32_t newStyle = f->faderStyle;
    *f = saved;
    // The fresh geometry has no marker and no small-zoom face, so after a change these must be set
    // again.
    f->geometry = geometry;
    f->type = type;
    // Takes two bits from the new type and keeps the rest: 0x43 changed to a knob loses 0x40,
    // keeps 0x03 and gains 0x08, giving 0x0B.
    f->faderStyle = (f->faderStyle & ~(SCTRL_FADER_ANGLE_DRAG | SCTRL_FADER_FINE_VERTICAL)) |
                    (newStyle & (SCTRL_FADER_ANGLE_DRAG | SCTRL_FADER_FINE_VERTICAL));
    f->state |= SCTRL_STATE_TYPE_CHANGED;
}

SctrlSwitch* SctrlAsSwitch(SctrlControl* c) {
    return c != nullptr && c->type == SCTRL_SWITCH ? dynamic_cast<SctrlSwitch*>(c) : nullptr;
}
SctrlFader* SctrlAsFader(SctrlControl* c) {
    return c != nullptr && SctrlIsFaderType(c->type) ? dynamic_cast<SctrlFader*>(c) : nullptr;
}
SctrlScrollBar* SctrlAsScrollBar(SctrlControl* c) {
    return c != nullptr && c->type == SCTRL_SCROLLBAR ? dynamic_cast<SctrlScrollBar*>(c) : nullptr;
}
SctrlContainer* SctrlAsContainer(SctrlControl* c) {
    return c != nullptr && SctrlIsContainerType(c->type) ? dynamic_cast<SctrlContainer*>(c) : nullptr;
}

// A null file leaves the slot alone, but a file that is not found empties it. The earlier bitmap
// is not freed here.
void SctrlSetBitmap(SctrlControl* control, int slot, const char* file) {
    if (control == nullptr || slot < 0 || slot >= kSctrlSlots || file == nullptr) return;
    if (control->panel == nullptr || (control->panel->panelFlags2 & SCTRL_PANEL2_NO_BITMAPS) != 0) return;
    control->bitmaps[slot] = FindBitmap(control, file);
}

void SctrlSetBitmaps(SctrlControl* control, const char* file0, const char* file1, const char* file2) {
    if (file0 != nullptr) SctrlSetBitmap(control, 0, file0);
    if (file1 != nullptr) SctrlSetBitmap(control, 1, file1);
    if (file2 != nullptr) SctrlSetBitmap(control, 2, file2);
}

// Works on vertical faders only. A file that is not found clears the earlier marker, and null is
// returned.
NsmBitmap* SctrlSetMarkerBitmap(SctrlControl* control, const char* file) {
    if (control == nullptr || control->type != SCTRL_VFADER) return nullptr;
    auto* f = SctrlAsFader(control);
    f->geometry.marker = FindBitmap(control, file);
    if (f->geometry.marker != nullptr) f->geometry.marker->kind = NSM_DIB_AND;
    return f->geometry.marker;
}

void SctrlSetSmallZoomBitmap(SctrlControl* control, const char* file) {
    if (control == nullptr || control->type != SCTRL_VFADER) return;
    SctrlAsFader(control)->geometry.smallZoomFace = FindBitmap(control, file);
}

// Covers slots 0 to 2 and passes over empty ones, so the bitmaps must be set first. A zero leaves
// a slot as it is and does not undo an earlier key.
void SctrlSetKeyed(SctrlControl* control, int on0, int on1, int on2) {
    if (control == nullptr) return;
    const int on[3] = {on0, on1, on2};
    for (int i = 0; i < 3; ++i)
        if (on[i] != 0 && control->bitmaps[i] != nullptr) NsmSetKeyColour(control->bitmaps[i], static_cast<COLORREF>(-1));
}

// Null text and a position of -1 mean "keep", so a label cannot be placed at -1 this way. Unlike
// SctrlSetText, this does not ask for a repaint.
void SctrlSetLabel(SctrlControl* control, const char* text, int32_t x, int32_t y) {
    if (control == nullptr) return;
    if (text != nullptr) CopyLabel(control->label, text, kSctrlLabelBytes - 1);
    if (x != -1) control->labelX = x;
    if (y != -1) control->labelY = y;
}

int SctrlSetText(SctrlControl* control, const char* text, int length) {
    if (control == nullptr || text == nullptr) return 0;
    // A negative or too large length means as much as fits: 49 bytes. Length 3 turns "Volume" into
    // "Vol".
    const size_t limit = (length < 0 || length > kSctrlLabelBytes - 1) ? kSctrlLabelBytes - 1 : static_cast<size_t>(length);
    char copy[kSctrlLabelBytes];
    CopyLabel(copy, text, limit);
    // Compares after shortening, so setting the same overlong text again counts as no change and
    // causes no repaint.
    if (std::strcmp(copy, control->label) == 0) return 0;
    std::memcpy(control->label, copy, sizeof copy);
    SctrlInvalidate(control);
    return 1;
}

// The width goes into the RECT's right field. The height in bottom is not a parameter and keeps
// its value, 14 by default.
void SctrlSetValueDisplay(SctrlControl* control, int32_t x, int32_t y, int32_t width, COLORREF colour) {
    SctrlFader* f = SctrlAsFader(control);
    if (f == nullptr) return;
    f->faderStyle |= SCTRL_FADER_VALUE_DISPLAY | SCTRL_FADER_VALUE_EDITOR;
    f->valueDisplay.left = x;
    f->valueDisplay.top = y;
    f->valueDisplay.right = width;
    f->activeTextColour = colour;
}

void SctrlSetId(SctrlControl* control, int32_t id, int32_t sub1, int32_t sub2) {
    if (control == nullptr) return;
    control->id = id, control->sub1 = sub1, control->sub2 = sub2;
}

void SctrlSetSection(SctrlControl* control, int32_t section) {
    if (control != nullptr) control->section = section;
}

// Null can also mean that the panel is locked, so callers cannot take it as proof that the control
// does not exist.
SctrlControl* SctrlFindById(SctrlControl* root, int32_t id, int32_t sub1, int32_t sub2) {
    if (root == nullptr || root->panel == nullptr || (root->panel->panelFlags2 & SCTRL_PANEL2_LOCKED) != 0) return nullptr;
    NsmAssertUiThread();
    return FindIn(root, id, sub1, sub2);
}

SctrlControl* SctrlFindInTrack(void* track, int32_t id, int32_t sub1, int32_t sub2, int which) {
    if (track == nullptr || (which != -1 && which != 1)) return nullptr;
    SctrlContainer* group = MixerKitServices().TrackControlGroup(track, -1);
    return group != nullptr ? SctrlFindById(group, id, sub1, sub2) : nullptr;
}

// Right and bottom edges are outside: with left 10 and right 40, x = 10 hits and x = 40 does not,
// so neighbours sharing an edge never both answer. Visibility is not considered.
int SctrlHitTest(const SctrlControl* c, int32_t x, int32_t y) {
    return c != nullptr && c->left <= x && x < c->right && c->top <= y && y < c->bottom ? 1 : 0;
}

// A show of -1 keeps visibility, 0 hides and a positive number shows. Bit 0x10 is taken out first
// as the "no nested groups" switch: 0x11 shows without nested groups, while 0x10 alone becomes 0
// and hides.
void SctrlMove(SctrlControl* control, int32_t dx, int32_t dy, int32_t show, int32_t section) {
    if (control == nullptr) return;
    bool noNestedGroups = false;
    // The test for a positive number matters because -1 has all bits set and would otherwise be
    // read as carrying 0x10.
    if (show > 0 && (show & 0x10) != 0) {
        show &= ~0x10;
        noNestedGroups = true;
    }
    MoveIn(control, dx, dy, show, section, noNestedGroups);
}

void SctrlShowError(const char* text) { MixerKitServices().ShowError(text != nullptr ? text : ""); }
