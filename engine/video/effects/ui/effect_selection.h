#pragma once
// Choosing which effects of an object take part when its effects are saved
// to an effect file or copied to other objects: the selection dialog's rows
// (one check box per effect) and the narrowing of a working copy of the
// object's effect set to the effects left ticked.
//
// The dialog is its logic and state here; the skinned window around it (the
// layout "EffectSelectionDialog.ini", the controls, the modal loop) is
// reached through IEffectSelectionUi, and the object's effect sets through
// IEffectSetServices.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

struct PlayListEntry;

namespace vidcraft::video::effects {

struct DialogRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const DialogRect&) const = default;
};

inline constexpr int kEffectSelectionTemplate = 9256;
inline constexpr int kSelectAllCommand = 9257;
inline constexpr int kClearSelectionCommand = 9258;
inline constexpr int kRowPlaceholder = 9259;
inline constexpr int kContinueCommand = 1;
inline constexpr int kCancelCommand = 2;
inline constexpr int kFirstFreeControlId = 101;

class EffectSelectionDialog {
public:
    struct Entry {
        std::string text;
        int labelId = -1;
        DialogRect labelRect;
        int checkId = -1;
        DialogRect checkRect;
        bool checked = false;  // the check box's state
        bool ticked = true;    // the state as last seen
    };

    void AddEntry(const std::string& text);
    // Every entry with a check box is set, and its tick flag follows.
    void SetAllTicked(bool on);
    // Appends the texts of the entries not ticked, in entry order.
    void GetUntickedNames(std::list<std::string>& names) const;
    // A command: 9257 / 9258 tick or clear all; a check box's id takes its
    // state into the entry's tick flag.
    void OnCommand(int id);
    // Start-up once the layout is loaded: the rows are built from the
    // placeholder's rectangle (its height is the row height), the dialog's
    // height becomes n × h + 2n + 150, and every entry is ticked. Without a
    // layout the dialog has no rows.
    void OnInitDialog(bool layoutLoaded, const DialogRect& placeholder, const DialogRect& dialog);
    // The window is destroyed: every row's controls go.
    void OnDestroy();

    // The user clicks a check box (the control toggles, then sends its command).
    void ClickCheckBox(size_t entry);

    const std::vector<Entry>& Entries() const { return entries_; }
    const DialogRect& DialogRectangle() const { return dialog_; }

private:
    std::vector<Entry> entries_;
    DialogRect dialog_;
    int nextId_ = kFirstFreeControlId;
};

// The skinned dialog around the logic: loads the layout, gives the
// placeholder's and the dialog's rectangles and runs the modal loop, in which
// the user works on the dialog. The default has no window: the layout cannot
// be loaded and the dialog answers Cancel.
class IEffectSelectionUi {
public:
    virtual ~IEffectSelectionUi() = default;
    virtual bool LoadLayout(DialogRect& placeholder, DialogRect& dialog) {
        (void)placeholder;
        (void)dialog;
        return false;
    }
    virtual int RunModal(EffectSelectionDialog& /*dialog*/) { return kCancelCommand; }
};
void SetEffectSelectionUi(IEffectSelectionUi* ui);
IEffectSelectionUi& EffectSelectionUi();

// An object's effect set (read, described, narrowed, applied). The default
// has no effect sets: nothing can be read, so nothing is chosen.
using EffectSetHandle = void*;
class IEffectSetServices {
public:
    virtual ~IEffectSetServices() = default;
    // A new set read from the object, null when it cannot be read.
    virtual EffectSetHandle ReadFromObject(PlayListEntry* /*object*/) { return nullptr; }
    // The display names of the set's effects separated by "#".
    virtual std::string DescribeEffects(EffectSetHandle /*set*/) { return {}; }
    // Each name switches off the effect or setting that carries it.
    virtual void RemoveNamedEffects(EffectSetHandle /*set*/, const std::list<std::string>& /*names*/) {}
    // The set replaces the object's effects.
    virtual void SetPLEVideoEffects(PlayListEntry* /*object*/, EffectSetHandle /*set*/) {}
    virtual void Free(EffectSetHandle /*set*/) {}
};
void SetEffectSetServices(IEffectSetServices* services);
IEffectSetServices& EffectSetServices();

// Splits a "#"-separated description into its non-empty names.
std::vector<std::string> SplitEffectDescription(const std::string& text);

class AdvancedEffectSelection {
public:
    explicit AdvancedEffectSelection(PlayListEntry* object);
    ~AdvancedEffectSelection();
    AdvancedEffectSelection(const AdvancedEffectSelection&) = delete;
    AdvancedEffectSelection& operator=(const AdvancedEffectSelection&) = delete;

    // Shows the dialog and narrows the working set; true when the user continued.
    bool Run();
    // The working set replaces the object's effects.
    void Apply();
    // The saved set replaces the object's effects; the working set is freed.
    void Restore();
    // The working set, handed to the caller (who frees it).
    EffectSetHandle TakeWorkingSet();

private:
    PlayListEntry* object_;
    EffectSetHandle saved_ = nullptr;
    EffectSetHandle working_ = nullptr;
};

// The object's effects narrowed by the user; null when cancelled (the caller
// owns and frees the answer through IEffectSetServices::Free).
EffectSetHandle ChooseEffectsOfObject(PlayListEntry* object);

}  // namespace vidcraft::video::effects
