/*
 * Turns the text keys of a layout into a list view's look, and runs two lists that build a plug-in
 * chain by dragging: one offers plug-ins, the other holds the chain with check boxes. Pointer
 * events enter the shared base class, which keeps the rows, the selection and the drag, and calls
 * hooks that each list fills in for moving, dropping and the cursor. A drop changes the chain
 * list's rows first and then passes their order to the connection, so that the chain follows the
 * rows. The tooltip functions wrap text within a fixed length.
 */
#include "engine/video/vfx_ui/plugin_list_box.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/usage/feature_use.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "platform/ui/cursors.h"

namespace vidcraft::video::vfx {

namespace {

constexpr size_t kToolTipTake = 1024;
constexpr size_t kToolTipMax = 1023;
constexpr int32_t kControlToolTipColumns = 40;

// Integers separated by commas and blanks; exactly `count` of them.
std::optional<std::vector<int32_t>> ParseIntegers(const std::string& text, size_t count) {
    std::vector<int32_t> values;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        while (p != end && (*p == ' ' || *p == '\t' || *p == ',')) ++p;
        if (p == end) break;
        int32_t value = 0;
        const auto result = std::from_chars(p, end, value);
        // A stray character makes the whole text invalid: in "1, 2x" the 2 is taken and the x then
        // fails. A number beyond 32 bits is refused too, and so is a leading plus sign, which
        // from_chars does not accept.
        if (result.ec != std::errc()) return std::nullopt;
        values.push_back(value);
        p = result.ptr;
    }
    if (values.size() != count) return std::nullopt;
    return values;
}

// a − b, held to the 32-bit range (layout values may be anything).
int32_t Minus(int32_t a, int32_t b) {
    // The subtraction runs in 64 bits because INT32_MIN - 1 would overflow in 32; here it ends at
    // INT32_MIN.
    const int64_t d = static_cast<int64_t>(a) - b;
    return static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

// The first value lands in the lowest byte: 255, 128, 0 gives 0x000080FF. Only the low 8 bits of
// each value count, so 256 becomes 0. No more than four values fit into the 32 bits; the callers
// pass three or four.
uint32_t Pack(const std::vector<int32_t>& v) {
    uint32_t packed = 0;
    for (size_t i = 0; i < v.size(); ++i) packed |= (static_cast<uint32_t>(v[i]) & 0xFF) << (8 * i);
    return packed;
}

// Font quality names of the layout files.
constexpr struct {
    const char* name;
    uint32_t value;
} kQualityNames[] = {{"DEFAULT_QUALITY", 0},        {"DRAFT_QUALITY", 1},       {"PROOF_QUALITY", 2},
                     {"NONANTIALIASED_QUALITY", 3}, {"ANTIALIASED_QUALITY", 4}, {"CLEARTYPE_QUALITY", 5}};

// Splits at the bars, trims blanks and tabs, and joins the values with OR; unknown names add
// nothing. "DEFAULT_QUALITY | ANTIALIASED_QUALITY" gives 0 | 4 = 4.
uint32_t ParseQualityFlags(const std::string& text) {
    uint32_t flags = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        std::string name = text.substr(start, bar - start);
        // For a blank piece the search returns npos and erase clears the whole name. The next
        // search then also returns npos, and npos + 1 wraps to 0, a valid position in an empty
        // string.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        for (const auto& q : kQualityNames) {
            if (name == q.name) flags |= q.value;
        }
        start = bar + 1;
    }
    return flags;
}

std::optional<int32_t> ParseInteger(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto values = ParseIntegers(*text, 1);
    return values ? std::optional<int32_t>((*values)[0]) : std::nullopt;
}

ListFontTemplate ReadFont(const LayoutKeyReader& keys, const std::string& prefix) {
    ListFontTemplate font;
    // The face name is cut to 31 characters, the most a Windows font description holds beside its
    // terminating zero.
    if (auto name = keys(prefix + ".name")) font.name = name->substr(0, 31);
    font.height = ParseInteger(keys(prefix + ".height"));
    font.weight = ParseInteger(keys(prefix + ".weight"));
    if (auto quality = keys(prefix + ".quality")) font.quality = ParseQualityFlags(*quality);
    return font;
}

std::optional<uint32_t> ColourKey(const LayoutKeyReader& keys, const char* key) {
    auto text = keys(key);
    return text ? ParseColorText(*text) : std::nullopt;
}

std::optional<RECT> RectKey(const LayoutKeyReader& keys, const char* key) {
    auto text = keys(key);
    return text ? ParseRectText(*text) : std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------
// The view template.

std::optional<uint32_t> ParseColorText(const std::string& text) {
    const auto v = ParseIntegers(text, 3);
    return v ? std::optional<uint32_t>(Pack(*v)) : std::nullopt;
}

std::optional<uint32_t> ParseRgbaText(const std::string& text) {
    const auto v = ParseIntegers(text, 4);
    return v ? std::optional<uint32_t>(Pack(*v)) : std::nullopt;
}

std::optional<RECT> ParseRectText(const std::string& text) {
    const auto v = ParseIntegers(text, 4);
    if (!v) return std::nullopt;
    return RECT{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

// A key that is absent or does not parse leaves its own field unset and does not affect the
// others.
ListViewTemplate ReadListViewTemplate(const LayoutKeyReader& keys, bool checkBoxImages) {
    ListViewTemplate view;
    view.textColour = ColourKey(keys, "textColor");
    view.backgroundColour = ColourKey(keys, "backgroundColor");
    view.commentColour = ColourKey(keys, "cmtColor");
    view.selectedTextColour = ColourKey(keys, "selectedTextColor");
    if (auto text = keys("selectedBkgColor")) view.selectedBackground = ParseRgbaText(*text);
    if (auto text = keys("selectedPassiveColor")) view.selectedPassiveBackground = ParseRgbaText(*text);
    view.lineColour = ColourKey(keys, "lineColor");
    view.frameColour = ColourKey(keys, "frameColor");
    view.frameShadowColour = ColourKey(keys, "frameShadowColor");
    view.font = ReadFont(keys, "font");

    view.placement = RectKey(keys, "placement");
    view.borders = RectKey(keys, "borders");
    view.parentClosed = RectKey(keys, "placementParentClosed");
    view.parentOpened = RectKey(keys, "placementParentOpened");

    // Without an offset neither the main area nor the sub-areas are filled in. With one, the
    // sub-areas are shifted by its left and top; its right and bottom are not used.
    if (const std::optional<RECT> offset = RectKey(keys, "offset")) {
        if (view.placement) {
            view.mainArea = RECT{0, 0, Minus(view.placement->right, view.placement->left),
                                 Minus(view.placement->bottom, view.placement->top)};
        }
        const auto shifted = [&](const char* key) -> std::optional<RECT> {
            std::optional<RECT> r = RectKey(keys, key);
            // An all-zero rectangle counts as an absent part. Otherwise 300, 40, 316, 200 with an
            // offset of 10, 20 becomes 290, 20, 306, 180.
            if (!r || (r->left == 0 && r->top == 0 && r->right == 0 && r->bottom == 0)) return std::nullopt;
            return RECT{Minus(r->left, offset->left), Minus(r->top, offset->top), Minus(r->right, offset->left),
                        Minus(r->bottom, offset->top)};
        };
        view.header = shifted("headctrl");
        view.vscroll = shifted("vscroll");
        view.faderUp = shifted("faderup");
        view.faderDown = shifted("faderdown");
        view.hscroll = shifted("hscroll");
        view.faderLeft = shifted("faderleft");
        view.faderRight = shifted("faderright");
        view.tree = shifted("treelist");
    }
    if (auto text = keys("minimumMainSize")) {
        if (const auto v = ParseIntegers(*text, 2)) view.minimumMainSize = POINT{(*v)[0], (*v)[1]};
    }

    view.headerPlacement = RectKey(keys, "headerPlacement");
    view.headerBorders = RectKey(keys, "headerBorders");
    view.headerTextColour = ColourKey(keys, "headerTextColor");
    view.headerDividerColour = ColourKey(keys, "headerDividerColor");
    view.headerFont = ReadFont(keys, "headerFont");

    if (checkBoxImages) {
        view.checkBoxes = true;
        if (const std::optional<RECT> box = RectKey(keys, "placementCheckbox")) {
            const std::optional<RECT> indeterminate = RectKey(keys, "placementCheckboxIndeterminate");
            view.checkBoxImageSize = POINT{Minus(box->right, box->left), Minus(box->bottom, box->top)};
            view.checkBoxImages = {{2, *box}, {1, *box}, {2, indeterminate.value_or(*box)}};
        }
    }
    return view;
}

// ---------------------------------------------------------------------------
// Rows.

VideoPluginQZTLCViewItem::VideoPluginQZTLCViewItem(bool group, int32_t type, std::string fileName, std::string path,
                                                   VideoPluginChainEntry* entry, std::string text)
    : group_(group),
      type_(type),
      fileName_(std::move(fileName)),
      path_(std::move(path)),
      text_(std::move(text)),
      entry_(entry) {}

// The copy points to the same chain entry as the source. Sub-rows, selection, expansion and parent
// are not taken over, so it is a loose row until InsertItemBefore attaches it.
std::unique_ptr<VideoPluginQZTLCViewItem> VideoPluginQZTLCViewItem::Copy() const {
    auto copy = std::make_unique<VideoPluginQZTLCViewItem>(group_, type_, fileName_, path_, entry_, text_);
    copy->extraText_ = extraText_;
    copy->checked_ = checked_;
    return copy;
}

// ---------------------------------------------------------------------------
// The list.

PluginRow* PluginListBoxBase::AppendItem(std::unique_ptr<PluginRow> row, PluginRow* parent) {
    return InsertItemBefore(std::move(row), parent, nullptr);
}

// Ownership passes to the list, and the raw pointer returned stays good until the row is removed.
// A row whose parent cannot hold rows is refused: it is destroyed with the argument and null comes
// back.
PluginRow* PluginListBoxBase::InsertItemBefore(std::unique_ptr<PluginRow> row, PluginRow* parent, PluginRow* before) {
    if (row == nullptr || (parent != nullptr && !parent->CanHoldRows())) return nullptr;
    auto& siblings = Siblings(parent);
    // A before that is null or not among these siblings is not found, so the row goes to the end.
    // AppendItem relies on this.
    auto at = std::find_if(siblings.begin(), siblings.end(), [before](const auto& r) { return r.get() == before; });
    row->parent_ = parent;
    PluginRow* raw = row.get();
    siblings.insert(at, std::move(row));
    return raw;
}

void PluginListBoxBase::RemoveItem(PluginRow* row) {
    if (row == nullptr) return;
    // The insert mark and the drag list hold plain pointers, so both must forget the row before it
    // is freed.
    if (mark_.before == row) mark_ = {};
    dragged_.erase(std::remove(dragged_.begin(), dragged_.end(), row), dragged_.end());
    // AllRows gives a separate list, so erasing sub-rows does not disturb the loop. They go before
    // the row that owns them, and each passes through the same clearing of mark and drag list.
    for (PluginRow* sub : AllRows()) {
        if (sub->parent_ == row) RemoveItem(sub);
    }
    auto& siblings = Siblings(row->parent_);
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [row](const auto& r) { return r.get() == row; }),
                   siblings.end());
}

void PluginListBoxBase::RemoveAll() {
    mark_ = {};
    dragged_.clear();
    rows_.clear();
}

// Lists two levels, each top row followed by its sub-rows, whether expanded or not. SelectedRows
// keeps this order, so a drag carries rows in list order and not in the order they were clicked.
std::vector<PluginRow*> PluginListBoxBase::AllRows() const {
    std::vector<PluginRow*> out;
    for (const auto& row : rows_) {
        out.push_back(row.get());
        for (const auto& sub : row->rows_) out.push_back(sub.get());
    }
    return out;
}

std::vector<PluginRow*> PluginListBoxBase::SelectedRows() const {
    std::vector<PluginRow*> out;
    for (PluginRow* row : AllRows()) {
        if (row->selected_) out.push_back(row);
    }
    return out;
}

PluginRow* PluginListBoxBase::GetFirstSelectedItem() const {
    const std::vector<PluginRow*> selected = SelectedRows();
    return selected.empty() ? nullptr : selected.front();
}

void PluginListBoxBase::SetItemChecked(PluginRow* row, bool checked) {
    if (row != nullptr) row->checked_ = checked;
}

void PluginListBoxBase::ExpandItem(PluginRow* row, bool expand) {
    if (row != nullptr && row->CanHoldRows()) row->expanded_ = expand;
}

void PluginListBoxBase::SetScreenRect(const RECT& rect, int32_t rowHeight) {
    rect_ = rect;
    // RowAtPoint divides by this height, so zero or less is raised to 1.
    rowHeight_ = std::max(1, rowHeight);
}

bool PluginListBoxBase::IsOverList(POINT screen) const {
    return screen.x >= rect_.left && screen.x < rect_.right && screen.y >= rect_.top && screen.y < rect_.bottom;
}

void PluginListBoxBase::CollectShown(std::vector<PluginRow*>& out,
                                     const std::vector<std::unique_ptr<PluginRow>>& rows) const {
    for (const auto& row : rows) {
        out.push_back(row.get());
        if (row->expanded_) CollectShown(out, row->rows_);
    }
}

PluginRow* PluginListBoxBase::RowAtPoint(POINT screen) const {
    if (!IsOverList(screen)) return nullptr;
    std::vector<PluginRow*> shown;
    CollectShown(shown, rows_);
    // With the list's top at 100 and rows of 20, y = 145 gives 45 / 20 = 2, the third shown row.
    // Below the last row the result is null, which the drop code takes as the end of the list.
    const int64_t index = (static_cast<int64_t>(screen.y) - rect_.top) / rowHeight_;
    return index >= 0 && index < static_cast<int64_t>(shown.size()) ? shown[static_cast<size_t>(index)] : nullptr;
}

void PluginListBoxBase::ClearSelection() {
    for (PluginRow* row : AllRows()) row->selected_ = false;
}

void PluginListBoxBase::Click(PluginRow* row, bool add) {
    if (!add) ClearSelection();
    if (row != nullptr) row->selected_ = true;
    if (listener_ != nullptr) listener_->OnListSelectionChanged(*this);
}

void PluginListBoxBase::DoubleClick(PluginRow* row) {
    if (row == nullptr) return;
    Click(row);
    if (listener_ != nullptr) listener_->OnListRowActivated(*this, row);
}

void PluginListBoxBase::KeyDown(int32_t key) {
    if (listener_ != nullptr) listener_->OnListKey(*this, key);
}

void PluginListBoxBase::ToggleCheck(PluginRow* row) {
    if (row == nullptr || !checkBoxes_) return;
    row->checked_ = !row->checked_;
    if (listener_ != nullptr) listener_->OnListCheckChanged(*this, row, row->checked_);
}

void PluginListBoxBase::PointerRest(PluginRow* row) {
    if (row != nullptr && listener_ != nullptr) listener_->OnListPointerRest(*this, row);
}

void PluginListBoxBase::UserExpand(PluginRow* row, bool expand) {
    if (row == nullptr || !row->CanHoldRows()) return;
    row->expanded_ = expand;
    if (expand) OnItemExpanded(row);
}

void PluginListBoxBase::ButtonDown(POINT screen, bool add) {
    PluginRow* row = RowAtPoint(screen);
    // Pressing on a row that is already selected leaves the selection alone, so several rows can
    // be dragged together; a Click without add would reduce it to one.
    if (row != nullptr && !row->selected_) Click(row, add);
    dragged_ = SelectedRows();
    dragging_ = false;
    buttonHeld_ = true;
}

void PluginListBoxBase::MouseMove(POINT screen) {
    if (buttonHeld_ && !dragged_.empty()) {
        // The first move with the button held starts the drag, with no minimum distance. A press
        // and release without a move drops nothing.
        dragging_ = true;
        OnDragOver(screen);
    }
    OnDragMouseMove(screen);
}

void PluginListBoxBase::ButtonUp(POINT screen) {
    if (dragging_) {
        // A copy is handed over because RemoveItem erases from dragged_ while OnDrop is still
        // walking through the list.
        const std::vector<PluginRow*> dragged = dragged_;
        OnDrop(screen, dragged);
    }
    dragging_ = false;
    dragged_.clear();
    buttonHeld_ = false;
    cursorChosen_ = false;
}

void PluginListBoxBase::SetListCursor(int32_t id) {
    if (cursorId_ == id) return;
    // The drag cursor's own picture comes with the skin; a system shape stands in.
    SetCursor(plat::ui::SystemCursor(static_cast<WORD>(id == kNoEntryCursorId ? 32648 : 32646)));
    cursorId_ = id;
}

void PluginListBoxBase::OnDragMouseMove(POINT screen) {
    if (!buttonHeld_) return;
    // The first move with the button held only remembers and shows the drag cursor; from the
    // second on, AcceptsDropAt decides between it and the no-entry cursor.
    if (!cursorChosen_) {
        cursorChosen_ = true;
        RememberedCursorId() = GetDragCursorId();
        SetListCursor(RememberedCursorId());
        return;
    }
    bool anywhere = true;
    const bool inside = AcceptsDropAt(screen, anywhere);
    if (!anywhere) return;
    SetListCursor(inside ? RememberedCursorId() : kNoEntryCursorId);
}

std::vector<std::pair<std::string, VideoPluginChainEntry*>> PluginListBoxBase::ChainOrder() const {
    std::vector<std::pair<std::string, VideoPluginChainEntry*>> order;
    for (const auto& row : rows_) order.emplace_back(row->fileName_, row->entry_);
    return order;
}

// Check mark and the added state text come from the new chain entry, not from the source row.
// Without keepType the row gets type 0.
std::unique_ptr<PluginRow> PluginListBoxBase::MakeChainRow(const PluginRow& source, VideoPluginChainEntry* entry,
                                                           bool keepType) {
    auto row = std::make_unique<PluginRow>(false, keepType ? source.type_ : 0, source.fileName_, source.path_, entry,
                                           source.GetText() + " " +
                                               connection_.GetPluginStateText(source.fileName_, entry));
    row->checked_ = connection_.IsPluginEnabled(source.fileName_, entry);
    return row;
}

// ---------------------------------------------------------------------------
// The chain list.

VideoPluginFilterChainListBox::VideoPluginFilterChainListBox(VideoPluginTuvoConnection& connection)
    : PluginListBoxBase(connection) {
    SetCheckBoxes(true);
}

int32_t& VideoPluginFilterChainListBox::ClassCursorId() {
    static int32_t id = 0;
    return id;
}

void VideoPluginFilterChainListBox::ShowInsertMark(POINT screen) {
    ClearInsertMark();
    if (!IsOverList(screen)) return;
    SetMark({true, RowAtPoint(screen)});
}

bool VideoPluginFilterChainListBox::InsertPlugins(const std::vector<PluginRow*>& rows, PluginRow* before, HWND owner,
                                                  bool keepType) {
    if (!ObjectLive()) return false;
    bool first = true;
    for (PluginRow* source : rows) {
        VideoPluginChainEntry* entry = nullptr;
        if (!source->IsGroup() && !source->GetName().empty()) {
            entry = Connection().AddPlugin(source->GetName(), source->GetPath(), source->GetType(), nullptr, nullptr,
                                           owner, 1);
        }
        if (entry == nullptr) {
            // A failure on the first row ends the call with nothing inserted, while later failures
            // are skipped. A, group, B inserts A and B, but group, A, B inserts nothing.
            if (first) return false;
            continue;
        }
        first = false;
        // before stays the same for all rows, so they keep their order: A and B put before X give
        // A, B, X.
        InsertItemBefore(MakeChainRow(*source, entry, keepType), nullptr, before);
    }
    if (first) return false;
    RecordFeatureUse("AddVirtualDubPlugin", "MODULES");
    return true;
}

void VideoPluginFilterChainListBox::OnDragOver(POINT screen) {
    ClearInsertMark();
    ShowInsertMark(screen);
}

void VideoPluginFilterChainListBox::OnDrop(POINT screen, const std::vector<PluginRow*>& dragged) {
    if (IsOverList(screen) && ObjectLive()) {
        PluginRow* target = RowAtPoint(screen);
        // The copies are made before anything is removed, because RemoveItem frees the source
        // rows. Dropping on one of the dragged rows moves nothing.
        std::vector<std::unique_ptr<PluginRow>> copies;
        bool metTarget = false;
        for (PluginRow* row : dragged) {
            if (row == target) {
                metTarget = true;
                break;
            }
            copies.push_back(row->Copy());
        }
        if (!metTarget) {
            for (size_t i = 0; i < dragged.size(); ++i) {
                // With A, B, C, D and the rows A and B dropped on D, the rounds give B, C, A, D
                // and then C, A, B, D. The target is not among the dragged rows here, so it stays
                // valid throughout.
                RemoveItem(dragged[i]);
                InsertItemBefore(std::move(copies[i]), nullptr, target);
            }
        }
        Connection().ReorderChain(ChainOrder());
    }
    ClearInsertMark();
}

bool VideoPluginFilterChainListBox::AcceptsDropAt(POINT screen, bool& anywhere) const {
    anywhere = true;
    return IsOverList(screen);
}

// ---------------------------------------------------------------------------
// The plug-in list.

VideoPluginManagerListBox::VideoPluginManagerListBox(VideoPluginTuvoConnection& connection, IPluginListOwner* owner)
    : PluginListBoxBase(connection), owner_(owner) {}

int32_t& VideoPluginManagerListBox::ClassCursorId() {
    static int32_t id = 0;
    return id;
}

bool VideoPluginManagerListBox::SetChainList(VideoPluginFilterChainListBox* chain) {
    if (chain == nullptr) return false;
    chain_ = chain;
    return true;
}

void VideoPluginManagerListBox::OnDragOver(POINT screen) {
    if (chain_ != nullptr && chain_->IsOverList(screen)) chain_->ShowInsertMark(screen);
}

void VideoPluginManagerListBox::OnDrop(POINT screen, const std::vector<PluginRow*>& dragged) {
    if (chain_ == nullptr) return;
    if (chain_->IsOverList(screen)) {
        PluginRow* target = chain_->RowAtPoint(screen);
        // InsertPlugins adds the entries and places their rows; the order of the rows is then sent
        // to the connection so that the chain follows the drop position. With no row under the
        // pointer target is null and the plug-ins go to the end.
        if (chain_->InsertPlugins(dragged, target, owner_ != nullptr ? owner_->OwnerWindow() : nullptr, true)) {
            Connection().ReorderChain(chain_->ChainOrder());
        }
    }
    chain_->ClearInsertMark();
}

void VideoPluginManagerListBox::OnItemExpanded(PluginRow* row) {
    if (row != nullptr && owner_ != nullptr) owner_->OnPluginGroupExpanded(row);
}

bool VideoPluginManagerListBox::AcceptsDropAt(POINT screen, bool& anywhere) const {
    anywhere = chain_ != nullptr;
    // The list's own area counts as accepted for the cursor, though OnDrop inserts only over the
    // chain list. Without a chain list anywhere is false, and OnDragMouseMove leaves the cursor as
    // it is.
    return chain_ != nullptr && (chain_->IsOverList(screen) || IsOverList(screen));
}

// ---------------------------------------------------------------------------
// Tooltips.

std::string BreakControlToolTip(const std::string& text) {
    std::string out;
    int32_t column = 0;
    for (char c : text) {
        if (out.size() >= kToolTipMax) break;
        // A line breaks at the first blank after more than 40 characters, and the newline takes
        // the blank's place. Words are not split, so a line can grow longer. The count after a
        // break goes on from 1, as the newline is counted too.
        if (c == ' ' && column > kControlToolTipColumns) {
            out.push_back('\n');
            column = 0;
        } else {
            out.push_back(c);
        }
        ++column;
    }
    return out;
}

std::string BuildPluginToolTip(const std::string& path, const std::string& author, const std::string& description) {
    const std::string whole = (path + "\nby " + author + "\n" + description).substr(0, kToolTipTake);
    std::string out;
    size_t column = 0;
    for (char c : whole) {
        if (out.size() >= kToolTipMax) break;
        if (c == '\n') {
            out.push_back(c);
            column = 0;
            continue;
        }
        // The path's length serves as the line width. No blank inside the path can lie beyond it,
        // so the path stays on one line; with a path of 30 characters the later lines break at the
        // first blank after more than 30.
        if (c == ' ' && column > path.size()) {
            out.push_back('\n');
            column = 0;
            continue;
        }
        out.push_back(c);
        ++column;
    }
    return out;
}

}  // namespace vidcraft::video::vfx
