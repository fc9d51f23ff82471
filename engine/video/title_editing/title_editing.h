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
    // True when the user confirmed; `ple` may be replaced by the dialog (its
    // current object). Closing through "Delete track" or "As 3D title..."
    // answers false with td_Flags 0x80000000 or 0x2000000 set.
    virtual bool Run(PlayListEntry*& ple, ProjektInfo* pi) {
        (void)ple, (void)pi;
        return false;
    }
    // The object name the dialog shows, taken on OK.
    virtual std::string ObjectName() const { return {}; }
};
// Null puts the default back.
void SetTitleEditor(TitleEditor* editor);

// The 3D editor, opened on a 3D title object. The default runs the editor
// of the object's 3D title reader (EditX3dObject): false without one.
class Title3DEditor {
public:
    virtual ~Title3DEditor() = default;
    virtual bool Edit(ProjektInfo* pi, PlayListEntry* ple);
};
void SetTitle3DEditor(Title3DEditor* editor);

// True when the user confirmed; false without an editor. On OK the dialog's
// object name (cut at 29 bytes) goes to the edited title (the one marked on
// the object's track, else the object), which is marked for redrawing; the
// project is marked changed, redrawn and an undo step recorded. On cancel
// without a removal or 3D request the dialog's changes are undone through
// the undo history (a step recorded and undone at once); `ple` is then null,
// as the objects were restored from the step.
bool RunTitleEditor(PlayListEntry*& ple, ProjektInfo* pi);
// Finishes an edit: takes the edited title in place of the object (unless
// `noSearch`) and clears the editing marks. A title asking to be removed
// (0x80000000) or turned into a 3D title (0x2000000) is deleted with the
// objects linked to it and `ple` becomes null; for the 3D title the default
// 3D title ("Default/default.x3d") is inserted on its track at its start,
// given its text and its end, and handed to the 3D editor. Either is marked
// changed with an undo step. False when the title is gone or there is none.
bool EditTitleObject(PlayListEntry*& ple, ProjektInfo* pi, bool noSearch);
// A title object: the editor then EditTitleObject (also after a cancel that
// asked for removal or a 3D title). False for other objects or without an
// editor.
bool EditTitleAt(PlayListEntry* ple, ProjektInfo* pi);

// Adds a title file as a new title object at the position: the file is
// looked up (FindTitleFile in the user's title folder), the project is the
// current one when none is given, a track below 0 is chosen from the file
// kind and ChooseTitleTrack decides (message 3971, "Ignore"/"Cancel", when
// `ask`). The file is inserted as an object with insert options 0x1103
// (0x9103 with the program option bit 0x10000000), the title gets flag
// 0x10000000 and EditTitleObject runs without search. Null when the file is
// not found, the user cancels or the insert fails; a failed insert puts the
// project's change counter back.
PlayListEntry* AddTitleObject(ProjektInfo* pi, int32_t position, const std::string& fileName, bool ask,
                              int32_t track);
// "title.tfx", always asking, options 0x1003 (the loader runs the editor) and
// EditTitleObject with search. A 3D title (".x3d") at the position on the
// title track goes to the 3D editor instead: null.
PlayListEntry* AddDefaultTitleObject(ProjektInfo* pi, int32_t position);
// Set while AddTitleObject inserts (the program's markers of a running title insert).
bool IsTitleInsertRunning();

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
    // After a text change: the objects of the title follow its duration
    // (Sync3DObjectTime).
    virtual void SyncTime(PlayListEntry* ple);
};
void SetTitle3DTextProperty(Title3DTextProperty* property);

inline constexpr size_t kMax3DTitleText = 144;
// The scene markup (after its 4-byte header) with the text replaced: four
// spaces in front, the old <Char>/<Path> elements up to </Text> removed and
// one <Char>code</Char> per character inserted ('|' is a line break, 13).
// Empty when the markup has no </Text>.
std::string Replace3DTitleMarkupText(std::string_view markup, std::string_view text);
// Only for an object whose media has a 3D reader (material 0x10). False
// without a reader or when a property call fails. On success the object's
// name becomes the text and the reader is told the object's position again.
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
