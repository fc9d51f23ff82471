#pragma once
// The layout manager keeps the controls of a resizable window in place. It
// holds numbered anchor sets; each anchor ties a control window to a
// reference window (null: the managed window) by codes for its four edges,
// options and four offsets. ApplyLayout moves every control of the current set
// against the current rectangle of its reference and redraws them.
//
// While mirror recording is on, every anchor is stored together with its
// mirror (the same relation seen from the reference) as one pair: an anchor
// already in the set skips both records, removing or replacing an anchor
// works on its pair, and ApplyLayout applies only the first record of each
// pair. Two percentage anchors of one pair of windows have equal mirrors, so
// keeping the pair whole is what keeps references from being moved.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gui/windows/window_anchoring.h"
#include "platform/afx/wnd.h"

struct QZLayoutAnchor {
    CWnd* control = nullptr;
    CWnd* reference = nullptr;  // null: the managed window
    // Left code in bits 24-31, top in 16-23, right in 8-15, bottom in 0-7.
    uint32_t codes = 0;
    uint32_t options = 0;
    RECT offsets{0, 0, 0, 0};

    int32_t LeftCode() const { return static_cast<int32_t>((codes >> 24) & 0xFF); }
    int32_t TopCode() const { return static_cast<int32_t>((codes >> 16) & 0xFF); }
    int32_t RightCode() const { return static_cast<int32_t>((codes >> 8) & 0xFF); }
    int32_t BottomCode() const { return static_cast<int32_t>(codes & 0xFF); }
    friend bool operator==(const QZLayoutAnchor& a, const QZLayoutAnchor& b) {
        return a.control == b.control && a.reference == b.reference && a.codes == b.codes &&
               a.options == b.options && a.offsets.left == b.offsets.left && a.offsets.top == b.offsets.top &&
               a.offsets.right == b.offsets.right && a.offsets.bottom == b.offsets.bottom;
    }
};

// The mirror of an anchor: control and reference swapped, each anchored
// edge turned around; options and unset offsets cleared except the bottom
// offset, which stays unless a rule sets it.
QZLayoutAnchor MirrorAnchor(const QZLayoutAnchor& anchor);

// Bit of the manager's options: an anchor without reference is placed
// against its control's own parent window.
inline constexpr uint32_t kLayoutOptionParentAsReference = 0x2;

class CQZLayoutManager {
public:
    explicit CQZLayoutManager(CWnd* managedWindow = nullptr);
    virtual ~CQZLayoutManager() = default;
    CQZLayoutManager(const CQZLayoutManager&) = delete;
    CQZLayoutManager& operator=(const CQZLayoutManager&) = delete;

    // False for a null window; set 0 becomes current.
    bool SetParentWindow(CWnd* window);
    CWnd* GetParentWindow() const { return managed_; }
    bool SelectLayoutSet(uint32_t set);
    uint32_t GetCurrentSet() const { return current_; }
    size_t GetSetCount() const { return sets_.size(); }
    size_t GetRecordCount(uint32_t set) const { return set < sets_.size() ? sets_[set].size() : 0; }
    // options = add | (options & ~remove); true when the value changed.
    bool ModifyOptions(uint32_t add, uint32_t remove);
    uint32_t GetOptions() const { return options_; }
    void SetRecordPlacement(bool record) { recordMirrors_ = record; }
    void SetRedraw(bool redraw) { redraw_ = redraw; }

    // Rejects left/right codes with a vertical bit, top/bottom codes with a
    // horizontal bit, and a set beyond the next new one. True when set n
    // holds a record afterwards.
    bool AddAnchor(uint32_t set, CWnd* reference, CWnd* control, int32_t left, int32_t top, int32_t right,
                   int32_t bottom, uint32_t options, int32_t leftOffset, int32_t topOffset, int32_t rightOffset,
                   int32_t bottomOffset);
    // Moves the controls of the current set; the two sizes are not used (the
    // references' current rectangles are).
    virtual bool ApplyLayout(int width, int height);

    bool GetAnchor(uint32_t set, size_t index, QZLayoutAnchor* out) const;
    // From *index on, the first record of the current set tying these two
    // windows (compared by window handle); *index becomes its index.
    const QZLayoutAnchor* FindAnchor(const CWnd* control, const CWnd* reference, size_t* index) const;
    bool ReplaceAnchor(size_t index, const QZLayoutAnchor& anchor);
    bool RemoveAnchor(size_t index);
    bool ClearCurrentSet();
    // Side 1 or 2 looks at left and right codes, 4 or 8 at top and bottom.
    CWnd* FindAnchoredControl(const CWnd* reference, int32_t side) const;
    // The control of the current set lying furthest to the side (by normal
    // window rectangle); ties keep the earlier record, null for an empty set.
    CWnd* FindOutermostControl(int32_t side) const;
    bool SwapControls(CWnd* a, CWnd* b);

    // Anchor `index` of the current set as an ALIGNMENT line: control and
    // reference by their layout names ("0" for none), the four codes, the
    // options (size and centring names joined by " | ", "0" for none) and the
    // four offsets. Empty for a bad index or when the managed window is not
    // a skinned dialog, whose designer knows the names.
    std::string GetAnchorText(size_t index) const;
    // The name of a code or option value ("0" for 0, empty when unnamed).
    std::string CodeName(uint32_t value) const;

private:
    void Position(const QZLayoutAnchor& anchor) const;
    size_t Step() const { return recordMirrors_ ? 2 : 1; }
    std::vector<QZLayoutAnchor>& Current() { return sets_[current_]; }

    CWnd* managed_ = nullptr;
    std::map<uint32_t, std::string> codeNames_;
    uint32_t current_ = 0;
    std::vector<std::vector<QZLayoutAnchor>> sets_;
    bool redraw_ = true;
    bool recordMirrors_ = true;
    uint32_t options_ = 1;
};
