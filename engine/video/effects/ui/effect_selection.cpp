// The effect selection dialog's logic and the narrowing of effect sets.

#include "engine/video/effects/ui/effect_selection.h"

namespace vidcraft::video::effects {

namespace {
IEffectSelectionUi g_defaultUi;
IEffectSelectionUi* g_ui = nullptr;
IEffectSetServices g_defaultSets;
IEffectSetServices* g_sets = nullptr;

// Check boxes sit left of their label: 15 pixels wide and high, 5 pixels apart.
constexpr int kCheckLeft = 20;
constexpr int kCheckRight = 5;
constexpr int kCheckHeight = 15;
constexpr int kRowGap = 2;
constexpr int kDialogExtra = 150;
}  // namespace

// The pointer is kept but not owned, so the object must outlive its use here. Passing null brings
// the default implementation back.
void SetEffectSelectionUi(IEffectSelectionUi* ui) { g_ui = ui; }
IEffectSelectionUi& EffectSelectionUi() { return g_ui != nullptr ? *g_ui : g_defaultUi; }
void SetEffectSetServices(IEffectSetServices* services) { g_sets = services; }
IEffectSetServices& EffectSetServices() { return g_sets != nullptr ? *g_sets : g_defaultSets; }

void EffectSelectionDialog::AddEntry(const std::string& text) {
    Entry e;
    e.text = text;
    entries_.push_back(e);
}

void EffectSelectionDialog::SetAllTicked(bool on) {
    for (Entry& e : entries_) {
        // An entry without a check box keeps its tick flag, which starts as true, so a dialog
        // without a layout reports no unticked names.
        if (e.checkId == -1) continue;
        e.checked = on;
        e.ticked = on;
    }
}

void EffectSelectionDialog::GetUntickedNames(std::list<std::string>& names) const {
    for (const Entry& e : entries_) {
        if (!e.ticked) names.push_back(e.text);
    }
}

void EffectSelectionDialog::OnCommand(int id) {
    if (id == kSelectAllCommand) {
        SetAllTicked(true);
        return;
    }
    if (id == kClearSelectionCommand) {
        SetAllTicked(false);
        return;
    }
    // The tick flag is copied from the box, so the box has to toggle before its command arrives,
    // as ClickCheckBox does. The -1 test keeps a command id of -1 from matching entries without a
    // check box.
    for (Entry& e : entries_) {
        if (e.checkId != -1 && e.checkId == id) e.ticked = e.checked;
    }
}

void EffectSelectionDialog::ClickCheckBox(size_t entry) {
    if (entry >= entries_.size() || entries_[entry].checkId == -1) return;
    entries_[entry].checked = !entries_[entry].checked;
    OnCommand(entries_[entry].checkId);
}

void EffectSelectionDialog::OnInitDialog(bool layoutLoaded, const DialogRect& placeholder, const DialogRect& dialog) {
    dialog_ = dialog;
    if (!layoutLoaded) return;
    const int h = placeholder.bottom - placeholder.top;
    const int n = static_cast<int>(entries_.size());
    // Three entries with a row height of 20 add up to 3 * 20 + 2 * 3 + 150 = 216 pixels.
    dialog_.bottom = dialog_.top + n * h + kRowGap * n + kDialogExtra;
    DialogRect row = placeholder;
    // Ids are handed out label first: starting from 101, the first row gets 101 and 102, the
    // second 103 and 104. With a placeholder at left 30, top 10 and bottom 30, the first check box
    // spans 10 to 25 both ways, and the second row runs from 32 to 52.
    for (Entry& e : entries_) {
        e.labelId = nextId_++;
        e.labelRect = row;
        e.checkId = nextId_++;
        e.checkRect = DialogRect{row.left - kCheckLeft, row.top, row.left - kCheckRight, row.top + kCheckHeight};
        row.top = row.top + h + kRowGap;
        row.bottom = row.top + h;
    }
    SetAllTicked(true);
}

// Texts and tick flags survive, because Run collects the unticked names after this call.
void EffectSelectionDialog::OnDestroy() {
    for (Entry& e : entries_) {
        e.labelId = -1;
        e.checkId = -1;
    }
}

// For "A##B#" the empty piece between the two separators and the one after the last are skipped,
// which leaves "A" and "B". An empty text gives an empty vector.
std::vector<std::string> SplitEffectDescription(const std::string& text) {
    std::vector<std::string> names;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t at = text.find('#', from);
        const size_t end = at == std::string::npos ? text.size() : at;
        if (end > from) names.push_back(text.substr(from, end - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return names;
}

// The object is read twice so that narrowing working_ leaves saved_ intact for Restore. With a
// null object both handles stay null and Run returns false.
AdvancedEffectSelection::AdvancedEffectSelection(PlayListEntry* object) : object_(object) {
    if (object_ == nullptr) return;
    saved_ = EffectSetServices().ReadFromObject(object_);
    working_ = EffectSetServices().ReadFromObject(object_);
}

AdvancedEffectSelection::~AdvancedEffectSelection() {
    object_ = nullptr;
    EffectSetServices().Free(saved_);
    EffectSetServices().Free(working_);
}

bool AdvancedEffectSelection::Run() {
    if (saved_ == nullptr || working_ == nullptr) return false;
    EffectSelectionDialog dialog;
    for (const std::string& name : SplitEffectDescription(EffectSetServices().DescribeEffects(saved_)))
        dialog.AddEntry(name);
    DialogRect placeholder;
    DialogRect rect;
    const bool loaded = EffectSelectionUi().LoadLayout(placeholder, rect);
    dialog.OnInitDialog(loaded, placeholder, rect);
    const int result = EffectSelectionUi().RunModal(dialog);
    dialog.OnDestroy();
    if (result != kContinueCommand) return false;
    std::list<std::string> unticked;
    dialog.GetUntickedNames(unticked);
    // Only working_ is narrowed; the object itself keeps its effects until Apply is called.
    EffectSetServices().RemoveNamedEffects(working_, unticked);
    return true;
}

void AdvancedEffectSelection::Apply() {
    if (object_ != nullptr && working_ != nullptr) EffectSetServices().SetPLEVideoEffects(object_, working_);
}

void AdvancedEffectSelection::Restore() {
    if (object_ != nullptr && saved_ != nullptr) EffectSetServices().SetPLEVideoEffects(object_, saved_);
    EffectSetServices().Free(working_);
    working_ = nullptr;
}

// Clearing working_ passes ownership on: the destructor would otherwise free the set the caller
// now holds.
EffectSetHandle AdvancedEffectSelection::TakeWorkingSet() {
    EffectSetHandle set = working_;
    working_ = nullptr;
    return set;
}

EffectSetHandle ChooseEffectsOfObject(PlayListEntry* object) {
    AdvancedEffectSelection selection(object);
    if (!selection.Run()) return nullptr;
    return selection.TakeWorkingSet();
}

}  // namespace vidcraft::video::effects
