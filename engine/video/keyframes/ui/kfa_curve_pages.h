#pragma once
// The two right-hand pages of the key-frame dialog as logic: the edit page
// (shift, stretch, offset, scale and smoothing of the keys of the dialog's
// range) and the curve form page (a ".moc" curve template laid over the
// range, with frequency, amplitude and loop; templates loaded, saved, erased
// and made from the object's sound).
//
// Each page keeps, per effect id, the record last applied together with
// saved points of the curve, so that every change of a parameter is applied
// again to the curve as it was before the page first touched it, never on
// top of its own previous result. The pages reach the dialog only through
// IKfaPagesHost; the values their controls show are kept in a view record
// that the dialog copies into its controls.

#include <array>
#include <cstdint>
#include <string>

#include "engine/video/keyframes/curve_edits.h"
#include "engine/video/keyframes/keyframe_undo.h"
#include "gui/widgets/skin_dialog/skin_control_logic.h"
#include "platform/ui/ui_types.h"

struct PlayListEntry;

namespace vidcraft::video::keyframes {

using vidcraft::skin::TemplatePathList;

// What the pages ask of the key-frame dialog.
class IKfaPagesHost {
public:
    virtual ~IKfaPagesHost() = default;
    // The attached object when it still lives in the model, else null.
    virtual PlayListEntry* PagesObject() = 0;
    // The current effect id; -1 without one.
    virtual int32_t PagesEffect() = 0;
    virtual double PagesRangeStart() = 0;
    virtual double PagesRangeEnd() = 0;
    // The key-frame cursor, attached to (object, current effect).
    virtual IKfaRubberPointer& PagesCursor() = 0;
    // An undo set of the dialog is taken before a page changes a curve.
    virtual void TakeUndoSnapshot() = 0;
    // After a page changed the curve: the preview frame is redrawn and the
    // value controls refreshed.
    virtual void CurveChangedByPage() = 0;
    // The program's file dialog: 1 when a file was chosen (its full path then
    // in `path`); anything else is a cancel.
    virtual int ShowFileDialogById(std::string& path, long titleId, const std::string& folder,
                                   const std::string& name, long filterId, uint32_t flags) = 0;
    // A message box with the finished text; its answer (IDYES, IDNO...).
    // The default goes to the program's message boxes.
    virtual int ShowMessageText(const std::string& text, uint32_t type);
    // A file operation failed: the default tells the user with the path and
    // the system's reason.
    virtual void ReportFileError(const std::string& path, int osError);
};

// The folder of the curve templates: section "Paths", key "RubberPresets" of
// the program's settings, by default "CurvePresets/" in the content folder;
// ends with '/'. Empty when neither is known.
std::string CurvePresetFolder();

// Message 1905 of the notifying edits, as the pages answer it.
struct KfaEditNotify {
    bool handled = false;
    LRESULT result = 0;
};
enum class KfaEditEvent { None, Escape, Commit };
// What a notification of an edit means (`message` and `wParam` as the edit
// got them; `checked` the message WM_GETDLGCODE asks about, may be null):
// WM_GETDLGCODE answers 141 for a key-down of Escape or Enter (or nothing to
// check) and 137 otherwise; a key-down of Escape drops the typing, a
// key-down of Enter or WM_KILLFOCUS commits the text (handled only for the
// key-down).
KfaEditEvent ClassifyEditNotify(UINT message, WPARAM wParam, const MSG* checked, KfaEditNotify& answer);

// An edit's text as a number: blanks around it ignored, 0 when it is no number.
double ReadEditNumber(const std::string& text);
// A slider moved by a scroll code from its current position h: line steps
// of 500, page steps of 5000, top and bottom 50, thumb codes take the
// slider's position, end of scroll keeps h.
int ScrollSliderPosition(int code, int h, int sliderPosition);

// ---------------------------------------------------------------------------

// Control ids of the edit page.
inline constexpr int kKfaShiftLeft = 3890;
inline constexpr int kKfaShiftRight = 3891;
inline constexpr int kKfaOffsetUp = 3893;
inline constexpr int kKfaOffsetDown = 3894;
inline constexpr int kKfaScaleUp = 3896;
inline constexpr int kKfaScaleDown = 3897;
inline constexpr int kKfaStretchLess = 3899;
inline constexpr int kKfaStretchMore = 3900;
inline constexpr int kKfaOverwrite = 3902;
inline constexpr int kKfaAdaptive = 3939;

struct KfaEditPageView {
    int smoothSlider = 0;
    int64_t moveSamples = 0;     // "range_moveframes"
    int64_t stretchSamples = 0;  // "range_stretch_frames"
    std::string bias;            // "range_biaspercent"
    std::string amplify;         // "range_amplifypercent"
    std::string smooth;          // "range_smoothedit"
    bool overwrite = false;
    bool adaptive = false;
};

class CKfaEditPage {
public:
    explicit CKfaEditPage(IKfaPagesHost& host) : host_(host) {}

    // A working copy of the current effect's record: the record's
    // parameters, reset first when its range is not the dialog's or the
    // dialog's range is empty. The defaults without a current effect.
    KfaRubberEdit CurrentRecord();
    // Takes the page's previous difference out of the curve, then applies
    // the working copy to it; nothing without a current effect.
    void Apply(const KfaRubberEdit& working);

    // One video frame relative to the object's length (0.004 without object
    // or frames).
    double FrameStep();

    // The buttons and toggles of the page; false for another id.
    bool OnCommand(int id);
    // Time-code edits in samples.
    void OnMoveSamples(int64_t samples);
    void OnStretchSamples(int64_t samples);
    // Percent edits: "range_amplifypercent", "range_biaspercent", "range_smoothedit".
    void OnAmplifyText(const std::string& text);
    void OnBiasText(const std::string& text);
    void OnSmoothText(const std::string& text);
    // WM_HSCROLL of "range_smoothslider".
    void OnSmoothScroll(int code, int sliderPosition);

    void Refresh();
    const KfaEditPageView& View() const { return view_; }

    // The cache entry of an effect ends (object or page changed, keys deleted).
    void ForgetEffect(int32_t effectId);
    void ForgetAll();
    // The saved points of an effect's entry (tests and the dialog's checks).
    const CKfaRubberPointerUndoObj* SavedPoints(int32_t effectId) const;

private:
    struct Entry {
        KfaRubberEdit record;
        CKfaRubberPointerUndoObj saved;
    };
    Entry* CurrentEntry();
    int64_t ObjectLength();

    IKfaPagesHost& host_;
    std::array<Entry, kKfaEffectCount> cache_{};
    KfaEditPageView view_;
};

// ---------------------------------------------------------------------------

// Template dialog texts and flags.
inline constexpr long kKfaSaveTemplateTitle = 3903;
inline constexpr long kKfaTemplateFilter = 3904;
inline constexpr long kKfaLoadTemplateTitle = 3906;
inline constexpr long kKfaEraseTemplateQuestion = 3954;
inline constexpr uint32_t kKfaFileDialogRead = 0x40000000;
inline constexpr uint32_t kKfaFileDialogWrite = 0x20000000;

struct KfaCurveFormView {
    std::string frequency;  // "presetspeededit"
    std::string amplitude;  // "presetintensityedit"
    int frequencySlider = 0;
    int amplitudeSlider = 0;
    bool loop = false;
};

class CKfaCurveFormPage {
public:
    explicit CKfaCurveFormPage(IKfaPagesHost& host) : host_(host) {}

    KfaPresetEffect CurrentRecord();
    // Puts back the range's keys from before the first template (or takes
    // them aside the first time), then lays the working copy over the range.
    void Apply(const KfaPresetEffect& working);

    // "presetcombo": the item at `index` chosen (item 0, empty, is no template).
    void OnTemplateSelected(size_t index);
    void OnLoopToggled();
    void OnFrequencyScroll(int code, int sliderPosition);
    void OnAmplitudeScroll(int code, int sliderPosition);
    void OnFrequencyText(const std::string& text);
    void OnAmplitudeText(const std::string& text);
    // "L", "S", "E" and "ScanAudio".
    void OnLoad();
    void OnSave();
    void OnErase();
    void OnScanAudio();
    // "E" is offered for a selected template whose name has no "___".
    bool CanErase() const;

    // The list: the empty item, then every "*.moc" file of the template
    // folder; the selection is kept when its path is still listed.
    void FillTemplateList();
    const TemplatePathList& TemplateList() const { return list_; }
    void Refresh();
    const KfaCurveFormView& View() const { return view_; }

    void ForgetEffect(int32_t effectId);
    void ForgetAll();

private:
    struct Entry {
        KfaPresetEffect record;
        CKfaRubberPointerUndoObj saved;
    };
    Entry* CurrentEntry();
    std::string TemplateDialogFolder() const;
    // The save dialog of "S" and "ScanAudio"; the chosen path with ".moc", or empty.
    std::string AskTemplateSavePath();
    void SelectTemplateFile(const std::string& path);
    void ApplyScroll(double KfaPresetEffect::*field, int code, int sliderPosition);

    IKfaPagesHost& host_;
    std::array<Entry, kKfaEffectCount> cache_{};
    TemplatePathList list_;
    KfaCurveFormView view_;
};

}  // namespace vidcraft::video::keyframes
