#pragma once
// The two lists of the video plug-in manager as logic: the plug-ins found on
// disk under one group row per kind, and the plug-in chain of the current
// object with a check mark per row. Both hold rows of one class; both drag
// rows (the drag cursor, the insertion mark of the chain list, plug-ins
// dropped into the chain, chain rows reordered). The window layer places a
// list on the screen (its rectangle and row height) and passes the user's
// clicks, keys and pointer moves on; rows are found by point from those.
// Each list keeps the view template read from its layout section.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

struct VideoPluginChainEntry;
class VideoPluginTuvoConnection;

namespace vidcraft::video::vfx {

// Cursor ids a list records: its drag cursor and the system's no-entry one.
inline constexpr int32_t kPluginDragCursorId = 849;
inline constexpr int32_t kNoEntryCursorId = 1033;

// Keys the lists pass on.
inline constexpr int32_t kKeyEnter = 13;
inline constexpr int32_t kKeyDelete = 0x2E;

class VideoPluginQZTLCViewItem {
public:
    VideoPluginQZTLCViewItem() = default;
    VideoPluginQZTLCViewItem(bool group, int32_t type, std::string fileName, std::string path,
                             VideoPluginChainEntry* entry, std::string text);
    // A copy of the row's fields, without its place in a list.
    std::unique_ptr<VideoPluginQZTLCViewItem> Copy() const;

    bool CanHoldRows() const { return group_; }
    bool IsGroup() const { return group_; }
    const std::string& GetPath() const { return path_; }
    const std::string& GetName() const { return fileName_; }
    int32_t GetType() const { return type_; }
    std::string GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }
    void SetExtraText(const std::string& text) { extraText_ = text; }
    const std::string& GetExtraText() const { return extraText_; }
    VideoPluginChainEntry* GetEntry() const { return entry_; }

    bool IsChecked() const { return checked_; }
    bool IsSelected() const { return selected_; }
    bool IsExpanded() const { return expanded_; }
    VideoPluginQZTLCViewItem* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<VideoPluginQZTLCViewItem>>& Rows() const { return rows_; }

private:
    friend class PluginListBoxBase;
    bool group_ = false;
    int32_t type_ = 0;
    std::string fileName_;
    std::string path_;
    std::string extraText_;
    std::string text_;
    VideoPluginChainEntry* entry_ = nullptr;
    bool checked_ = false;
    bool selected_ = false;
    bool expanded_ = false;
    VideoPluginQZTLCViewItem* parent_ = nullptr;
    std::vector<std::unique_ptr<VideoPluginQZTLCViewItem>> rows_;
};

using PluginRow = VideoPluginQZTLCViewItem;

// ---------------------------------------------------------------------------
// The view template of a list, read from its section of the dialog's layout.

// Reads one key of the list's layout section; nullopt when the key is missing.
using LayoutKeyReader = std::function<std::optional<std::string>(const std::string& key)>;

// A rectangle cut from one of the control template's two state bitmaps
// (1 "dibStandard", 2 "dibPressed").
struct BitmapCut {
    int32_t bitmap = 1;
    RECT rect{0, 0, 0, 0};
};

struct ListFontTemplate {
    std::optional<std::string> name;  // at most 31 characters
    std::optional<int32_t> height;
    std::optional<int32_t> weight;
    std::optional<uint32_t> quality;  // flag names joined by '|'
};

struct ListViewTemplate {
    // Style bits of the tree-list control, whatever the keys.
    uint32_t styleAdd = 0x1000;
    uint32_t styleRemove = 0x10000 | 0x100000;
    uint32_t exStyleAdd = 0x20;

    std::optional<uint32_t> textColour, backgroundColour, commentColour, selectedTextColour;
    std::optional<uint32_t> selectedBackground, selectedPassiveBackground;  // r, g, b, a
    std::optional<uint32_t> lineColour, frameColour, frameShadowColour;
    ListFontTemplate font;

    // The row background (normal from bitmap 1, selected from bitmap 2) and its borders.
    std::optional<RECT> placement, borders;
    RECT backgroundDrawRect{4, 2, 4, 2};  // fixed drawing values of the background
    uint8_t backgroundAlpha = 255;
    std::optional<RECT> parentClosed, parentOpened;

    // Positions inside the control; only with "offset", shifted by it.
    std::optional<RECT> mainArea, header, vscroll, faderUp, faderDown, hscroll, faderLeft, faderRight, tree;
    std::optional<POINT> minimumMainSize;  // width, height

    std::optional<RECT> headerPlacement, headerBorders;  // five state images in the cut
    std::optional<uint32_t> headerTextColour, headerDividerColour;
    ListFontTemplate headerFont;

    // With check boxes: three state images side by side, each of this size.
    bool checkBoxes = false;
    std::optional<POINT> checkBoxImageSize;  // width, height
    std::vector<BitmapCut> checkBoxImages;
};

// "r, g, b" packed as r + g·256 + b·65536 (each to its low 8 bits).
std::optional<uint32_t> ParseColorText(const std::string& text);
// "r, g, b, a" packed as r + g·256 + b·65536 + a·16777216.
std::optional<uint32_t> ParseRgbaText(const std::string& text);
// "left, top, right, bottom".
std::optional<RECT> ParseRectText(const std::string& text);
// Fills the template from the section's keys; a missing key leaves its part unset.
ListViewTemplate ReadListViewTemplate(const LayoutKeyReader& keys, bool checkBoxImages);

class PluginListBoxBase;

// What a list tells its dialog (selection, double click, keys, the pointer
// resting over a row, a check mark the user changed).
class IPluginListListener {
public:
    virtual ~IPluginListListener() = default;
    virtual void OnListSelectionChanged(PluginListBoxBase& list) = 0;
    virtual void OnListRowActivated(PluginListBoxBase& list, PluginRow* row) = 0;
    virtual void OnListKey(PluginListBoxBase& list, int32_t key) = 0;
    virtual void OnListPointerRest(PluginListBoxBase& /*list*/, PluginRow* /*row*/) {}
    virtual void OnListCheckChanged(PluginListBoxBase& /*list*/, PluginRow* /*row*/, bool /*checked*/) {}
};

// Where the insertion mark of a list stands: before a row, or after the last.
struct InsertMark {
    bool shown = false;
    PluginRow* before = nullptr;  // null: after the last row
};

// A tree list of rows: top-level rows and the rows of group rows, selection,
// check marks, expansion, and the user's actions on it.
class PluginListBoxBase {
public:
    explicit PluginListBoxBase(VideoPluginTuvoConnection& connection) : connection_(connection) {}
    virtual ~PluginListBoxBase() = default;
    PluginListBoxBase(const PluginListBoxBase&) = delete;
    PluginListBoxBase& operator=(const PluginListBoxBase&) = delete;

    void SetListener(IPluginListListener* listener) { listener_ = listener; }
    // Asked before each change of the chain: whether the object still lives
    // (and the connection is bound to it). Without one the object is taken as live.
    void SetObjectCheck(std::function<bool()> check) { objectCheck_ = std::move(check); }
    bool ObjectLive() const { return !objectCheck_ || objectCheck_(); }
    void SetCheckBoxes(bool on) { checkBoxes_ = on; }
    bool HasCheckBoxes() const { return checkBoxes_; }

    // ---- rows ----
    PluginRow* AppendItem(std::unique_ptr<PluginRow> row, PluginRow* parent = nullptr);
    // Before `before` among the rows of `parent` (at the end without `before`).
    PluginRow* InsertItemBefore(std::unique_ptr<PluginRow> row, PluginRow* parent, PluginRow* before);
    void RemoveItem(PluginRow* row);
    void RemoveAll();
    const std::vector<std::unique_ptr<PluginRow>>& TopRows() const { return rows_; }
    PluginRow* GetLastItem() const { return rows_.empty() ? nullptr : rows_.back().get(); }
    // Every row, top to bottom, group rows before their rows.
    std::vector<PluginRow*> AllRows() const;
    // The selected rows top to bottom.
    std::vector<PluginRow*> SelectedRows() const;
    PluginRow* GetFirstSelectedItem() const;
    void SetItemChecked(PluginRow* row, bool checked);
    void ExpandItem(PluginRow* row, bool expand);

    // ---- the screen ----
    void SetScreenRect(const RECT& rect, int32_t rowHeight);
    bool IsOverList(POINT screen) const;
    // The shown row under a screen point (rows of collapsed groups are not shown).
    PluginRow* RowAtPoint(POINT screen) const;

    // ---- the user's actions ----
    // A click selects the row (with `add`, it joins the selection).
    void Click(PluginRow* row, bool add = false);
    void DoubleClick(PluginRow* row);
    void KeyDown(int32_t key);
    void ToggleCheck(PluginRow* row);
    void PointerRest(PluginRow* row);
    // The user opens (or closes) a group row.
    void UserExpand(PluginRow* row, bool expand);
    // Pointer button down, moves and up in screen coordinates: the rows
    // selected at the button down are dragged; the drop comes at the button up
    // after at least one move.
    void ButtonDown(POINT screen, bool add = false);
    void MouseMove(POINT screen);
    void ButtonUp(POINT screen);

    // ---- drag state ----
    bool IsButtonHeld() const { return buttonHeld_; }
    bool IsCursorChosen() const { return cursorChosen_; }
    // The id of the cursor the list set last (0 none).
    int32_t CursorId() const { return cursorId_; }
    const InsertMark& Mark() const { return mark_; }

    // The view template the window layer draws the list with.
    void ApplyViewTemplate(const ListViewTemplate& view) { view_ = view; }
    const ListViewTemplate& ViewTemplate() const { return view_; }

    VideoPluginTuvoConnection& Connection() { return connection_; }
    // (file name, chain entry) of every top-level row, top to bottom.
    std::vector<std::pair<std::string, VideoPluginChainEntry*>> ChainOrder() const;
    virtual int32_t GetDragCursorId() const { return kPluginDragCursorId; }

protected:
    virtual void OnDragOver(POINT screen) = 0;
    virtual void OnDrop(POINT screen, const std::vector<PluginRow*>& dragged) = 0;
    virtual void OnItemExpanded(PluginRow* /*row*/) {}
    virtual void OnDragMouseMove(POINT screen);
    // Whether a point is where this list accepts a drop; false: no drop anywhere.
    virtual bool AcceptsDropAt(POINT screen, bool& anywhere) const = 0;
    virtual int32_t& RememberedCursorId() const = 0;

    void SetListCursor(int32_t id);
    void SetMark(const InsertMark& mark) { mark_ = mark; }
    // A chain row for a plug-in row and its new entry, text and check mark from the connection.
    std::unique_ptr<PluginRow> MakeChainRow(const PluginRow& source, VideoPluginChainEntry* entry, bool keepType);

    IPluginListListener* listener_ = nullptr;

private:
    std::function<bool()> objectCheck_;
    std::vector<std::unique_ptr<PluginRow>>& Siblings(PluginRow* parent) {
        return parent != nullptr ? parent->rows_ : rows_;
    }
    void CollectShown(std::vector<PluginRow*>& out, const std::vector<std::unique_ptr<PluginRow>>& rows) const;
    void ClearSelection();

    VideoPluginTuvoConnection& connection_;
    std::vector<std::unique_ptr<PluginRow>> rows_;
    bool checkBoxes_ = false;
    RECT rect_{0, 0, 0, 0};
    int32_t rowHeight_ = 16;
    bool buttonHeld_ = false;
    bool cursorChosen_ = false;
    bool dragging_ = false;
    std::vector<PluginRow*> dragged_;
    int32_t cursorId_ = 0;
    InsertMark mark_;
    ListViewTemplate view_;
};

class VideoPluginFilterChainListBox : public PluginListBoxBase {
public:
    explicit VideoPluginFilterChainListBox(VideoPluginTuvoConnection& connection);
    void ShowInsertMark(POINT screen);
    void ClearInsertMark() { SetMark({}); }
    // Adds the plug-ins of the rows to the object's chain and a row for each
    // before `before` (at the end without), in order: the first row the
    // connection refuses ends it (false, nothing added); later refused rows
    // are skipped. Rows made by a drop keep the plug-in row's type.
    bool InsertPlugins(const std::vector<PluginRow*>& rows, PluginRow* before, HWND owner, bool keepType);
    static int32_t& ClassCursorId();

protected:
    void OnDragOver(POINT screen) override;
    void OnDrop(POINT screen, const std::vector<PluginRow*>& dragged) override;
    bool AcceptsDropAt(POINT screen, bool& anywhere) const override;
    int32_t& RememberedCursorId() const override { return ClassCursorId(); }
};

// The owner of the plug-in list: told when a group row is opened, and the
// window plug-ins are added for.
class IPluginListOwner {
public:
    virtual ~IPluginListOwner() = default;
    virtual void OnPluginGroupExpanded(PluginRow* row) = 0;
    virtual HWND OwnerWindow() = 0;
};

class VideoPluginManagerListBox : public PluginListBoxBase {
public:
    VideoPluginManagerListBox(VideoPluginTuvoConnection& connection, IPluginListOwner* owner);
    // False (nothing changed) for none.
    bool SetChainList(VideoPluginFilterChainListBox* chain);
    VideoPluginFilterChainListBox* ChainList() const { return chain_; }
    static int32_t& ClassCursorId();

protected:
    void OnDragOver(POINT screen) override;
    void OnDrop(POINT screen, const std::vector<PluginRow*>& dragged) override;
    void OnItemExpanded(PluginRow* row) override;
    bool AcceptsDropAt(POINT screen, bool& anywhere) const override;
    int32_t& RememberedCursorId() const override { return ClassCursorId(); }

private:
    IPluginListOwner* owner_;
    VideoPluginFilterChainListBox* chain_ = nullptr;
};

// Breaks a control's tooltip: a space met after more than 40 characters of
// the current line becomes a line break (breaks of the text itself do not
// count as new lines). At most 1023 bytes.
std::string BreakControlToolTip(const std::string& text);
// The plug-in row's tooltip: path, "by " author, description; a space met
// when the current line is longer than the path becomes a line break.
std::string BuildPluginToolTip(const std::string& path, const std::string& author, const std::string& description);

}  // namespace vidcraft::video::vfx
