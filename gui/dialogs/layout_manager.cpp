/*
 * Stores edge anchors in numbered sets and turns the current set into window moves. AddAnchor
 * packs the edge codes and appends a record, followed by its MirrorAnchor result while mirrors are
 * recorded; ApplyLayout later walks the set by Step and hands each visited record to Position,
 * which picks the window to anchor against. Lookups and edits by index or window work on the set
 * chosen with SelectLayoutSet, while AddAnchor and GetAnchor take a set number. Pairs are found by
 * even and odd index, so mirror recording has to be settled before a set is filled.
 */
#include "gui/dialogs/layout_manager.h"

#include <algorithm>

#include "gui/controls/control_base.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/windows/safe_windows.h"

namespace {

// Each code keeps just its low byte: codes 1, 4, 2, 8 pack to 0x01040208. The cast comes before
// the shift so that a left code above 127 cannot run into the sign bit.
uint32_t PackCodes(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return (static_cast<uint32_t>(left & 0xFF) << 24) | (static_cast<uint32_t>(top & 0xFF) << 16) |
           (static_cast<uint32_t>(right & 0xFF) << 8) | static_cast<uint32_t>(bottom & 0xFF);
}

// A null object and an object without a window both give a null handle, so FindAnchor treats them
// as equal.
HWND HandleOf(const CWnd* w) { return w != nullptr ? w->m_hWnd : nullptr; }

}  // namespace

// Each edge is handled on its own: the edge of the reference that a code names becomes the
// mirror's anchored edge, and the offset changes sign. A left code QZGUI_RIGHT with left offset 5
// gives the mirror a right code QZGUI_LEFT with right offset -5.
QZLayoutAnchor MirrorAnchor(const QZLayoutAnchor& a) {
    QZLayoutAnchor m;
    m.control = a.reference;
    m.reference = a.control;
    m.options = 0;
    m.offsets = RECT{0, 0, 0, a.offsets.bottom};
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    switch (a.LeftCode()) {
        case QZGUI_LEFT: left = QZGUI_LEFT; m.offsets.left = -a.offsets.left; break;
        case QZGUI_RIGHT: right = QZGUI_LEFT; m.offsets.right = -a.offsets.left; break;
        // Other codes, 0 included, have no turned-around form and add nothing to the mirror.
        default: break;
    }
    switch (a.TopCode()) {
        case QZGUI_TOP: top = QZGUI_TOP; m.offsets.top = -a.offsets.top; break;
        case QZGUI_BOTTOM: bottom = QZGUI_TOP; m.offsets.bottom = -a.offsets.top; break;
        default: break;
    }
    // This switch runs after the left one and may overwrite its result. Left and right codes both
    // QZGUI_LEFT, with offsets 3 and 8, leave the mirror with left code QZGUI_RIGHT and left
    // offset -8. The bottom switch overrides the top one in the same way.
    switch (a.RightCode()) {
        case QZGUI_RIGHT: right = QZGUI_RIGHT; m.offsets.right = -a.offsets.right; break;
        case QZGUI_LEFT: left = QZGUI_RIGHT; m.offsets.left = -a.offsets.right; break;
        default: break;
    }
    switch (a.BottomCode()) {
        case QZGUI_BOTTOM: bottom = QZGUI_BOTTOM; m.offsets.bottom = -a.offsets.bottom; break;
        case QZGUI_TOP: top = QZGUI_BOTTOM; m.offsets.top = -a.offsets.bottom; break;
        default: break;
    }
    m.codes = PackCodes(left, top, right, bottom);
    return m;
}

CQZLayoutManager::CQZLayoutManager(CWnd* managedWindow) : managed_(managedWindow) {
    codeNames_ = {{0, "0"},
                  {QZGUI_LEFT, "QZGUI_LEFT"},
                  {QZGUI_RIGHT, "QZGUI_RIGHT"},
                  {QZGUI_TOP, "QZGUI_TOP"},
                  {QZGUI_BOTTOM, "QZGUI_BOTTOM"},
                  {QZGUI_PERCENT_WIDTH, "QZGUI_PERCENT_WIDTH"},
                  {QZGUI_PERCENT_HEIGHT, "QZGUI_PERCENT_HEIGHT"},
                  {QZGUI_SIZEX, "QZGUI_SIZEX"},
                  {QZGUI_SIZEY, "QZGUI_SIZEY"},
                  {QZGUI_CENTERX, "QZGUI_CENTERX"},
                  {QZGUI_CENTERY, "QZGUI_CENTERY"}};
    // Set 0 exists from the start and sets are never taken away, so current_ is a valid index for
    // the methods that use it unchecked.
    sets_.emplace_back();
    sets_.back().reserve(10);
}

// Sets and records are kept; anchors without a reference simply follow the new window at the next
// ApplyLayout.
bool CQZLayoutManager::SetParentWindow(CWnd* window) {
    if (window == nullptr) return false;
    managed_ = window;
    current_ = 0;
    return true;
}

bool CQZLayoutManager::SelectLayoutSet(uint32_t set) {
    if (set >= sets_.size()) return false;
    current_ = set;
    return true;
}

bool CQZLayoutManager::ModifyOptions(uint32_t add, uint32_t remove) {
    // Removal comes first, so a bit given in both arguments ends up set. Options 1 with add 2 and
    // remove 1 become 2.
    const uint32_t value = add | (options_ & ~remove);
    const bool changed = value != options_;
    options_ = value;
    return changed;
}

bool CQZLayoutManager::AddAnchor(uint32_t set, CWnd* reference, CWnd* control, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom, uint32_t options, int32_t leftOffset,
                                 int32_t topOffset, int32_t rightOffset, int32_t bottomOffset) {
    constexpr int32_t vertical = QZGUI_TOP | QZGUI_BOTTOM;
    constexpr int32_t horizontal = QZGUI_LEFT | QZGUI_RIGHT;
    if ((left & vertical) || (right & vertical) || (top & horizontal) || (bottom & horizontal)) return false;
    // Set numbers have no gaps: with one set present, set 1 creates the second and set 2 is
    // refused. Creating a set does not select it.
    if (set > sets_.size()) return false;
    if (set == sets_.size()) {
        sets_.emplace_back();
        sets_.back().reserve(10);
    }
    QZLayoutAnchor anchor;
    anchor.control = control;
    anchor.reference = reference;
    anchor.codes = PackCodes(left, top, right, bottom);
    anchor.options = options;
    anchor.offsets = RECT{leftOffset, topOffset, rightOffset, bottomOffset};
    // Taken only after the possible emplace_back, which may move the sets and would leave an
    // earlier reference dangling.
    std::vector<QZLayoutAnchor>& records = sets_[set];
    const size_t step = Step();
    bool present = false;
    // With mirrors on, only the even records are compared, so an anchor that equals the mirror of
    // another one is still added. A duplicate adds nothing, yet the method returns true.
    for (size_t i = 0; i < records.size() && !present; i += step) present = records[i] == anchor;
    if (!present) {
        records.push_back(anchor);
        if (recordMirrors_) records.push_back(MirrorAnchor(anchor));
    }
    return !records.empty();
}

// An explicit reference wins over the parent option; the managed window's client area is the last
// choice. Moves are made with SWP_NOREDRAW, which leaves the painting to ApplyLayout.
void CQZLayoutManager::Position(const QZLayoutAnchor& a) const {
    if (!IsWindowSafe(a.control)) return;
    const QZGuiAnchors codes{a.LeftCode(), a.TopCode(), a.RightCode(), a.BottomCode()};
    const QZGuiOffsets offsets{a.offsets.left, a.offsets.top, a.offsets.right, a.offsets.bottom};
    const auto options = static_cast<int32_t>(a.options);
    if (a.reference != nullptr) {
        AnchorWindowToWindow(a.control, a.reference, codes, options, offsets, SWP_NOREDRAW, nullptr);
    } else if ((options_ & kLayoutOptionParentAsReference) != 0) {
        CWnd* parent = a.control->GetParent();
        AnchorWindowToWindow(a.control, parent, codes, options, offsets, SWP_NOREDRAW, nullptr);
    } else {
        AnchorWindowToClientArea(a.control, managed_, codes, options, offsets, SWP_NOREDRAW, nullptr);
    }
}

bool CQZLayoutManager::ApplyLayout(int /*width*/, int /*height*/) {
    const std::vector<QZLayoutAnchor>& records = sets_[current_];
    // Records are applied in the order they were added, so a control that serves as reference for
    // others should have its own anchor added before theirs.
    for (size_t i = 0; i < records.size(); i += Step()) Position(records[i]);
    if (redraw_) {
        // Every record is visited here, mirrors too, so references are repainted although they
        // were not moved. With redraw switched off, the caller has to repaint.
        for (const QZLayoutAnchor& record : records) {
            if (!IsWindowSafe(record.control)) continue;
            if (auto* control = dynamic_cast<CQZ_ControlBase*>(record.control)) {
                control->Redraw(0);
            } else {
                ::InvalidateRect(record.control->m_hWnd, nullptr, FALSE);
            }
        }
    }
    return true;
}

// The index counts stored records, mirrors included: with mirrors on, the second anchor added to a
// set has index 2.
bool CQZLayoutManager::GetAnchor(uint32_t set, size_t index, QZLayoutAnchor* out) const {
    if (out == nullptr || set >= sets_.size() || index >= sets_[set].size()) return false;
    *out = sets_[set][index];
    return true;
}

const QZLayoutAnchor* CQZLayoutManager::FindAnchor(const CWnd* control, const CWnd* reference,
                                                   size_t* index) const {
    const std::vector<QZLayoutAnchor>& records = sets_[current_];
    // The step is one, so a mirror can match as well. To go on after a hit, pass its index plus
    // one; on failure the caller's index is unchanged. The returned pointer is good only until the
    // set is altered.
    for (size_t i = index != nullptr ? *index : 0; i < records.size(); ++i) {
        if (HandleOf(records[i].control) == HandleOf(control) &&
            HandleOf(records[i].reference) == HandleOf(reference)) {
            if (index != nullptr) *index = i;
            return &records[i];
        }
    }
    return nullptr;
}

// With mirrors on, either index of a pair will do: 4 and 5 both lead to 4. The new anchor is taken
// as the forward one even when the index names the mirror.
bool CQZLayoutManager::ReplaceAnchor(size_t index, const QZLayoutAnchor& anchor) {
    std::vector<QZLayoutAnchor>& records = Current();
    if (index >= records.size()) return false;
    if (!recordMirrors_) {
        records[index] = anchor;
        return true;
    }
    // The pair holding the record: its anchor first, its mirror after it.
    const size_t first = index - index % 2;
    if (first + 1 >= records.size()) return false;
    records[first] = anchor;
    records[first + 1] = MirrorAnchor(anchor);
    return true;
}

// The result tells whether a mirror went along, so a single record removed without mirror
// recording also gives false.
bool CQZLayoutManager::RemoveAnchor(size_t index) {
    std::vector<QZLayoutAnchor>& records = Current();
    if (index >= records.size()) return false;
    if (!recordMirrors_) {
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(index));
        return false;
    }
    const size_t first = index - index % 2;
    const bool hadMirror = first + 1 < records.size();
    // The end is clamped for a last record without partner: index 4 of 5 records erases from 4 to
    // 5, that record alone.
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(first),
                  records.begin() + static_cast<std::ptrdiff_t>(std::min(first + 2, records.size())));
    return hadMirror;
}

bool CQZLayoutManager::ClearCurrentSet() {
    Current().clear();
    return true;
}

// Returns the first match, comparing the window objects themselves rather than their handles as
// FindAnchor does. Mirrors are searched too, so the result may be a window that was given as a
// reference.
CWnd* CQZLayoutManager::FindAnchoredControl(const CWnd* reference, int32_t side) const {
    for (const QZLayoutAnchor& a : sets_[current_]) {
        if (a.reference != reference) continue;
        if ((side == QZGUI_LEFT || side == QZGUI_RIGHT) && (a.LeftCode() == side || a.RightCode() == side))
            return a.control;
        if ((side == QZGUI_TOP || side == QZGUI_BOTTOM) && (a.TopCode() == side || a.BottomCode() == side))
            return a.control;
    }
    return nullptr;
}

CWnd* CQZLayoutManager::FindOutermostControl(int32_t side) const {
    const std::vector<QZLayoutAnchor>& records = sets_[current_];
    if (records.empty()) return nullptr;
    const bool smallest = side == QZGUI_LEFT || side == QZGUI_TOP;
    // The start value loses to any ordinary coordinate. When no window beats it, or none can be
    // measured, the first record's control is returned.
    LONG best = smallest ? 32767 : -32767;
    CWnd* found = nullptr;
    for (const QZLayoutAnchor& a : records) {
        if (!IsWindowSafe(a.control)) continue;
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        if (!::GetWindowPlacement(a.control->m_hWnd, &placement)) continue;
        // The normal rectangle is the restored one, so a minimised or maximised window is judged
        // by where it would return to.
        const RECT& r = placement.rcNormalPosition;
        LONG value = 0;
        switch (side) {
            case QZGUI_LEFT: value = r.left; break;
            case QZGUI_RIGHT: value = r.right; break;
            case QZGUI_TOP: value = r.top; break;
            case QZGUI_BOTTOM: value = r.bottom; break;
            default: return records.front().control;
        }
        if (smallest ? value < best : value > best) {
            best = value;
            found = a.control;
        }
    }
    return found != nullptr ? found : records.front().control;
}

bool CQZLayoutManager::SwapControls(CWnd* a, CWnd* b) {
    std::vector<QZLayoutAnchor>& records = Current();
    // With mirrors on, a window used only as a reference passes too, because it is the control of
    // a mirror.
    auto isControl = [&records](const CWnd* w) {
        return std::any_of(records.begin(), records.end(),
                           [w](const QZLayoutAnchor& r) { return r.control != nullptr && r.control == w; });
    };
    if (!isControl(a) || !isControl(b)) return false;
    for (QZLayoutAnchor& r : records) {
        // The else keeps a record just changed from a to b from being changed back. Both sides of
        // every record are exchanged, so mirrors still fit their anchors.
        if (r.control == a) r.control = b;
        else if (r.control == b) r.control = a;
        if (r.reference == a) r.reference = b;
        else if (r.reference == b) r.reference = a;
    }
    return true;
}

std::string CQZLayoutManager::CodeName(uint32_t value) const {
    const auto it = codeNames_.find(value);
    return it != codeNames_.end() ? it->second : std::string();
}

std::string CQZLayoutManager::GetAnchorText(size_t index) const {
    const std::vector<QZLayoutAnchor>& records = sets_[current_];
    auto* dialog = dynamic_cast<CQZ_BeautyDialog*>(managed_);
    if (index >= records.size() || dialog == nullptr) return std::string();
    const QZLayoutAnchor& a = records[index];
    auto nameOf = [dialog](const CWnd* w) {
        std::string name = w != nullptr ? dialog->GetControlLayoutName(w) : std::string();
        return name.empty() ? std::string("0") : name;
    };
    auto codeText = [this](int32_t code) {
        std::string name = CodeName(static_cast<uint32_t>(code));
        return name.empty() ? std::string("0") : name;
    };
    std::string options;
    // Only these four bits are written; other option bits are left out of the text. Size in x with
    // centring in y gives "QZGUI_SIZEX | QZGUI_CENTERY".
    for (uint32_t bit : {uint32_t{QZGUI_SIZEX}, uint32_t{QZGUI_SIZEY}, uint32_t{QZGUI_CENTERX},
                         uint32_t{QZGUI_CENTERY}}) {
        if ((a.options & bit) == 0) continue;
        if (!options.empty()) options += " | ";
        options += CodeName(bit);
    }
    if (options.empty()) options = "0";
    return nameOf(a.control) + "," + nameOf(a.reference) + "," + codeText(a.LeftCode()) + "," +
           codeText(a.TopCode()) + "," + codeText(a.RightCode()) + "," + codeText(a.BottomCode()) + "," + options +
           "," + std::to_string(a.offsets.left) + "," + std::to_string(a.offsets.top) + "," +
           std::to_string(a.offsets.right) + "," + std::to_string(a.offsets.bottom);
}
