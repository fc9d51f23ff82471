#pragma once
// The effect tree of the key-frame dialog as logic: one row per effect of
// the object that can be animated, with an icon telling whether its curve is
// switched on. Mode 0 is the dialog's own tree (only the effects the dialog
// lists, no group rows); mode 1 fills the "Effect selection (automation)"
// dialog with every effect available for the object, grouped. The tree never
// touches the model: it asks and tells the dialog through IKfaEffectAccess
// and hears of changes through INotifyEffectAccess. The tree control itself
// comes with the GUI; this holds its items, images and reactions.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PlayListEntry;

namespace vidcraft::video::keyframes {

// Notify flags as the key-frame dialog sends them.
inline constexpr uint32_t kNotifyObjectChanged = 0x1;   // rebuild
inline constexpr uint32_t kNotifyCurrentEffect = 0x2;
inline constexpr uint32_t kNotifyListChanged = 0x4;
inline constexpr uint32_t kNotifyCurveSwitched = 0x8;

class INotifyEffectAccess {
public:
    virtual ~INotifyEffectAccess() = default;
    virtual void Notify(PlayListEntry* object, int32_t effectId, uint32_t flags, void* sender) = 0;
};

// Implemented by the key-frame dialog.
class IKfaEffectAccess {
public:
    virtual ~IKfaEffectAccess() = default;
    virtual bool IsEffectActive(int32_t id) = 0;
    virtual void SetEffectActive(void* sender, int32_t id, bool on) = 0;
    virtual bool IsEffectInList(int32_t id) = 0;
    virtual void SetEffectInList(void* sender, int32_t id, bool on) = 0;
    virtual bool IsEffectAvailable(int32_t id) = 0;
    virtual int32_t GetCurrentEffect() = 0;
    virtual void SelectEffect(void* sender, int32_t id) = 0;
    virtual void SetListener(INotifyEffectAccess* listener, bool remove) = 0;
};

// Images of the tree's image list (four 18 x 15 pictures).
inline constexpr int kTreeImageGroupClosed = 0;
inline constexpr int kTreeImageGroupOpen = 1;
inline constexpr int kTreeImageCurveOff = 2;
inline constexpr int kTreeImageCurveOn = 3;
// State bits of group rows.
inline constexpr uint32_t kTreeGroupState = 0x90;

class CKfaEffectTreeControl : public INotifyEffectAccess {
public:
    enum class Hit { Icon, Label, StateIcon, Elsewhere };
    struct Item {
        std::string text;
        int parent = 0;  // 0: the root
        std::vector<int> children;  // sorted by text
        int data = 0;               // 0 group row, 1 effect row
        uint32_t state = 0;
        bool expanded = false;
    };

    // mode 0: the dialog's own tree; 1: the selection dialog's.
    CKfaEffectTreeControl(int mode, IKfaEffectAccess* access);
    ~CKfaEffectTreeControl() override;
    CKfaEffectTreeControl(const CKfaEffectTreeControl&) = delete;
    CKfaEffectTreeControl& operator=(const CKfaEffectTreeControl&) = delete;

    // The window is set up: the indent halved, the tree registered with the
    // access and filled from scratch.
    void SetUp(int indent);
    // The window goes: the tree leaves the access.
    void Destroy();

    void Notify(PlayListEntry* object, int32_t effectId, uint32_t flags, void* sender) override;
    void Fill(bool rebuild);
    void ExpandAll(bool collapse);

    // Mouse and keys.
    void OnClick(int item, Hit hit);
    void OnDoubleClick(int item, Hit hit) { OnClick(item, hit); }
    void OnKeyDown(uint32_t key);
    // The user selected another item.
    void OnSelectionChanged(int item);
    void Select(int item) { selected_ = item; }

    // The image (and selected image) the tree shows for an item.
    int ItemImage(int item) const;

    // --- state the control shows ---
    int Mode() const { return mode_; }
    int Indent() const { return indent_; }
    bool ScrollBarsHidden() const { return scrollBarsHidden_; }
    int Selected() const { return selected_; }
    int RepaintCount() const { return repaints_; }
    // Items scrolled into view, in order.
    const std::vector<int>& ScrolledIntoView() const { return scrolled_; }
    // Root items in display order, and an item (null once deleted).
    const std::vector<int>& RootItems() const { return roots_; }
    const Item* FindItem(int item) const;
    int ItemOfId(int32_t id) const;
    int32_t IdOfItem(int item) const;  // -1 when none
    size_t ItemCount() const { return items_.size(); }
    // Texts in display order, children indented by two blanks per level,
    // collapsed groups' children included.
    std::vector<std::string> Outline() const;

private:
    int Insert(const std::string& text, int parent, int data, uint32_t state);
    void DeleteItem(int item);
    void Toggle(int item);

    int mode_;
    IKfaEffectAccess* access_;
    bool registered_ = false;
    int indent_ = 0;
    bool scrollBarsHidden_ = false;
    int selected_ = 0;
    int repaints_ = 0;
    int nextHandle_ = 1;
    std::map<int, Item> items_;
    std::vector<int> roots_;
    std::map<int32_t, int> itemOfId_;
    std::map<int, int32_t> idOfItem_;
    std::vector<int> scrolled_;
};

// The "Effect selection (automation)" dialog: a mode-1 tree on the
// key-frame dialog's access, "Expand all", "Close all" and "Close".
class CKeyFrameAniEffectDlg {
public:
    explicit CKeyFrameAniEffectDlg(IKfaEffectAccess* access);
    CKfaEffectTreeControl& Tree() { return tree_; }
    void OnExpandAll() { tree_.ExpandAll(false); }
    void OnCloseAll() { tree_.ExpandAll(true); }
    int BroughtToTopCount() const { return broughtToTop_; }
    void BringToTop() { ++broughtToTop_; }

private:
    CKfaEffectTreeControl tree_;
    int broughtToTop_ = 0;
};

// At most one selection dialog per key-frame dialog (`parent`): an open one
// is brought to the top, else a new one is made on the access.
CKeyFrameAniEffectDlg* OpenEffectSelection(IKfaEffectAccess* access, const void* parent);
// The selection dialog of `parent` closes (its window is destroyed).
void CloseEffectSelection(const void* parent);
CKeyFrameAniEffectDlg* FindEffectSelection(const void* parent);

}  // namespace vidcraft::video::keyframes
