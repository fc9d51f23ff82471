#pragma once
// The title editor as logic: the rich text of one title object in a text
// field on the editing background, the template list, the font, colour and
// alignment of the selection, the title's movement, length, text effects and
// centre, OK, Cancel and "Apply to all". Every change goes into the object at
// once. The skinned window comes with the window layer; it, or a test
// script, drives this class through its On... operations, and the dialog
// reaches what lies outside it (preview window, font dialog, the other
// dialogs it opens) through TitleEditorHost.
//
// Timers 1 (preview frames) and 2 (500 ms after typing) are timers of a
// message window of the calling thread's queue.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/video/title_ui/title_template_list.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/ui_types.h"

struct PlayListEntry;
struct ProjektInfo;
class CVideoTitleAdvancedDlg;

// Control ids.
namespace title_editor {
inline constexpr int kPreview = 270;
inline constexpr int kAddFileInfo = 6106;
inline constexpr int kDeleteTrack = 250;
inline constexpr int kRecordUndo = 6363;
inline constexpr int kPlayTimer = 1;
inline constexpr int kTypingTimer = 2;
inline constexpr uint32_t kTypingDelayMs = 500;
}  // namespace title_editor

// What the font dialog starts with and answers.
struct TitleFontChoice {
    std::string face;
    int32_t pointSizeTenths = 0;
    int32_t weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    uint8_t charset = 0, pitchAndFamily = 0;
    uint32_t colour = 0;
};

// The dialog's surroundings. The defaults answer as a program without them:
// no preview window, and the font and advanced dialogs and the template
// save are not available (false); the file-information dialog runs on the
// dialogs' window seam.
class TitleEditorHost {
public:
    virtual ~TitleEditorHost() = default;
    virtual bool PreviewAvailable() { return false; }
    // The arrangement's frame at the position drawn into the preview.
    virtual void DrawFrame(ProjektInfo* pi, int32_t position) { (void)pi, (void)position; }
    virtual bool ChooseFont(const TitleFontChoice& initial, TitleFontChoice& chosen) {
        (void)initial, (void)chosen;
        return false;
    }
    // Runs the advanced dialog (already initialised) until the user ends it; true for OK.
    virtual bool RunAdvanced(CVideoTitleAdvancedDlg& dialog) {
        (void)dialog;
        return false;
    }
    // Whether an object below the title offers file information, and the
    // dialog that writes it ("Add file information...", run through the
    // dialogs' window seam: Cancel without a window).
    virtual bool FileInformationAvailable(ProjektInfo* pi, PlayListEntry* title);
    virtual bool RunAddFileInformation(PlayListEntry* title, plat::richtext::RichEdit& field);
    // Saves the object as a ".tfx" template (file dialog, overwrite question).
    virtual bool SaveAsTemplate(PlayListEntry* title) {
        (void)title;
        return false;
    }
};

// The first line of the text that is not blank, characters below 32 and
// 127 made spaces, trimmed, at most 30 characters (trailing spaces of the
// cut removed); empty when every line is blank. Lines are separated by "\r"
// or "\n".
std::string MakeShortTitle(std::string_view lines);
// Whole seconds the length spin shows: 0 for no length, else rounded up.
// A rate of 0 or less counts as 48000.
int32_t LengthSpinSeconds(int32_t length, int32_t sampleRate);

class CVideoTitle {
public:
    // `newTitle`: the title was made a moment ago (Cancel removes it) and
    // takes the last title settings; `fromImageSizeDialog` disables "Delete
    // track" and command 6363.
    CVideoTitle(ProjektInfo* pi, PlayListEntry* ple, TitleEditorHost* host, bool newTitle = false,
                bool fromImageSizeDialog = false);
    ~CVideoTitle();
    CVideoTitle(const CVideoTitle&) = delete;
    CVideoTitle& operator=(const CVideoTitle&) = delete;

    // -1 without a target object.
    int OnCreate() const { return object_ != nullptr ? 0 : -1; }
    // False when the template list cannot be made (the rest is skipped).
    bool OnInitDialog(const std::string& templateFolder, const RECT* listPlaceholder);
    // Another object becomes the target (previous/next navigation).
    void OnTargetChanged(PlayListEntry* previous, PlayListEntry* next);

    // User actions.
    void OnTextChanged();
    void OnSelectionChanged();
    void OnTimer(uintptr_t id);
    void OnColour(uint32_t colour);
    void OnFont();
    void OnAlignment(int index);
    void OnMovement(int index);
    void OnEffectCheck(int kind, bool checked);
    void OnHorizontalBar(int32_t value, bool mouseCaptured = false);
    void OnVerticalBar(int32_t value, bool mouseCaptured = false);
    void OnCentrePosition();
    void OnLengthSpin(int32_t position);
    void OnLengthField(int32_t value);
    void OnPreview();
    void OnAdvanced();
    void OnAddFileInformation();
    void OnSaveAsTemplate();
    void OnRecordUndo();
    // Notification 4 of the template list.
    void OnTemplateActivated(HTLITEM item);
    void OnDeleteTrack() { EndForRemoval(0xC0000000u); }
    void OnAs3DTitle() { EndForRemoval(0xC2000000u); }
    void OnOK();
    void OnCancel();
    void ApplyToAllTitles();
    void OnDestroy();

    // State for the window (and tests).
    bool Ended() const { return result_ != 0; }
    bool EndedWithOK() const { return result_ == 1; }
    bool EndedByRemoval() const { return endedByRemoval_; }
    // The object at the end (null when OK removed it); Cancel may put another in its place.
    PlayListEntry* Object() const { return object_; }
    const std::string& ShortTitle() const { return shortTitle_; }
    plat::richtext::RichEdit& TextField() { return text_; }
    TitleTemplateList& Templates() { return list_; }
    HWND Window() const { return window_; }
    bool Playing() const { return playing_; }
    bool TextChanged() const { return textChanged_; }
    const std::string& PreviewButtonText() const { return previewText_; }
    bool PreviewEnabled() const { return previewAvailable_; }
    int32_t LengthSpin() const { return spinPosition_; }
    int32_t LengthField() const { return lengthValue_; }
    int64_t ColourButton() const { return colourButton_; }
    const std::string& FontButtonText() const { return fontText_; }
    uint32_t FrameColour() const { return frameColour_; }
    int AlignmentIndex() const { return alignment_; }
    bool AlignmentEnabled() const { return alignmentEnabled_; }
    int MovementIndex() const { return movement_; }
    bool EffectChecked(int kind) const { return effects_[kind]; }
    bool ControlEnabled(int id) const;
    // The bars' fader values, and the standard scroll positions the paint
    // gives them (counted from the other end).
    int32_t HorizontalBar() const { return hBar_; }
    int32_t VerticalBar() const { return vBar_; }
    void PaintScrollPositions(int32_t& horizontal, int32_t& vertical) const;

private:
    int32_t SampleRate() const;
    void ShowLength();
    void RefreshFromObject();
    void SyncFormatControls();
    void PreviewRefresh(bool restoreCentre, bool play, bool midpoint);
    void StopPlaying();
    void StoreText();
    void SetCentre(double y, double x, bool refresh);
    void SwitchBackground(bool toWhite, bool force);
    template <typename F>
    void WithFormatSelection(F&& change);
    void SetWrap(bool wrap);
    void ApplyLength(PlayListEntry* ple, int32_t value);
    void EndForRemoval(uint32_t flags);
    void ComputeShortTitle();
    bool OnBlack() const;

    ProjektInfo* pi_;
    PlayListEntry* object_;
    TitleEditorHost* host_;
    TitleEditorHost noHost_;
    bool newTitle_;
    bool useLastSettings_;
    bool fromImageSizeDialog_;
    ProjektInfo* snapshot_ = nullptr;
    bool undo_ = true;
    HWND window_ = nullptr;
    plat::richtext::RichEdit text_;
    TitleTemplateList list_;
    std::string templateFolder_;
    TemplateLengthState templateLength_;

    bool previewAvailable_ = false;
    bool textChanged_ = false;
    bool updating_ = false;
    bool playing_ = false;
    int32_t frame_ = 0;
    double frameRate_ = 25.0;
    bool typingTimer_ = false;
    std::string previewText_ = "Preview", stopText_ = "Stop", playText_ = "Preview";
    int32_t shownSeconds_ = -1;
    bool settingSpin_ = false;
    int32_t spinPosition_ = 0;
    int32_t lengthValue_ = 0;
    std::string shortTitle_;
    bool endedByRemoval_ = false;
    int result_ = 0;  // 1 OK, 2 Cancel
    bool destroyed_ = false;

    int64_t colourButton_ = -1;
    std::string fontText_;
    uint32_t frameColour_ = 0xFFFFFF;
    int alignment_ = 0;
    bool alignmentEnabled_ = true;
    int movement_ = 0;
    bool effects_[3] = {};
    int32_t hBar_ = 500, vBar_ = 500;
    bool deleteEnabled_ = true, fileInfoEnabled_ = false;
};
