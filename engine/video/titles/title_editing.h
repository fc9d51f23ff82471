#pragma once
// Finishing a title edit and the text of 3D titles. The title editor and the
// 3D reader's text property are reached through seams whose defaults answer
// "not available".

#include <cstdint>
#include <string>
#include <string_view>

struct PlayListEntry;
struct ProjektInfo;

// td_Flags editing marks, alive only while the editor is open.
inline constexpr uint32_t kTitleEditMark = 0x20000000;
inline constexpr uint32_t kTitleEdited = 0x40000000;

// Clears both editing marks on every title of the project.
void ClearTitleEditMarks(ProjektInfo* pi);
// The first title on the object's track marked as the one being edited.
PlayListEntry* FindEditedTitle(ProjektInfo* pi, PlayListEntry* ple);

// The title editor dialog. The default has none and reports not confirmed.
class TitleEditor {
public:
    virtual ~TitleEditor() = default;
    virtual bool Available() const { return false; }
    // True when the user confirmed; `ple` may be replaced by the dialog.
    virtual bool Run(PlayListEntry*& ple, ProjektInfo* pi) {
        (void)ple, (void)pi;
        return false;
    }
};
// Null puts the default back.
void SetTitleEditor(TitleEditor* editor);

// True when the user confirmed; false without an editor.
bool RunTitleEditor(PlayListEntry*& ple, ProjektInfo* pi);
// Takes the edited title in place of the object (unless `noSearch`) and
// clears the editing marks. Removal and 3D conversion requests are not
// carried out yet: they stay set and the call answers false.
bool EditTitleObject(PlayListEntry*& ple, ProjektInfo* pi, bool noSearch);
// A title object: the editor then EditTitleObject. False for other objects
// or without an editor.
bool EditTitleAt(PlayListEntry* ple, ProjektInfo* pi);

// The 3D reader's text property (2304). Kinds 0/1: markup value/size,
// 2/3: plain text size/value. The default has no reader.
class Title3DTextProperty {
public:
    virtual ~Title3DTextProperty() = default;
    virtual bool Get(PlayListEntry* ple, int kind, std::string& value) {
        (void)ple, (void)kind, (void)value;
        return false;
    }
    virtual bool Set(PlayListEntry* ple, const std::string& value) {
        (void)ple, (void)value;
        return false;
    }
};
void SetTitle3DTextProperty(Title3DTextProperty* property);

inline constexpr size_t kMax3DTitleText = 144;
// The scene markup (after its 4-byte header) with the text replaced: four
// spaces in front, the old <Char>/<Path> elements up to </Text> removed and
// one <Char>code</Char> per character inserted ('|' is a line break, 13).
// Empty when the markup has no </Text>.
std::string Replace3DTitleMarkupText(std::string_view markup, std::string_view text);
// False without a reader or when a property call fails.
bool Set3DTitleText(PlayListEntry* ple, std::string_view text);
// Empty when unavailable.
std::string Get3DTitleText(PlayListEntry* ple);

// Drop-down list size of a combo box (logic only: the caller measures the
// items with the box's font and applies the result).
inline constexpr int kComboEdgeWidth = 2;
inline constexpr int kComboScrollBarWidth = 17;
struct ComboDropSize {
    int width = 0;
    int height = -1;  // -1: unchanged
};
// Widest item plus twice the edge, plus the scroll bar when more items than
// `visibleItems` are listed; with `fitHeight` the list shows every item when
// that fits into half the work area.
ComboDropSize FitComboDropWidth(const int* itemWidths, int count, int itemHeight, int visibleItems,
                                int workAreaHeight, bool fitHeight);

// The track a new title goes to: `track` limited to the last track (the
// caller has chosen one from the file kind when it had none). With `ask` and
// an object at the position there, `askIgnore`(track number index + 1, as
// message 3971 shows it) decides: false (Cancel) gives -1, true (Ignore)
// the first following track free at the position, else the chosen track.
int32_t ChooseTitleTrack(ProjektInfo* pi, int32_t position, int32_t track, bool ask,
                         bool (*askIgnore)(int32_t trackNumber));
