// The edit page and the curve form page of the key-frame dialog.

#include "engine/video/keyframes/ui/kfa_curve_pages.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/config/config_manager.h"
#include "core/config/program_folders.h"
#include "core/files/path_helpers_names.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/round_to_int.h"
#include "core/text/string_table.h"
#include "core/usage/feature_use.h"
#include "engine/video/effects/range_objects.h"
#include "engine/video/keyframes/ui/kfa_sound_scan.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "platform/ui/input_state.h"
#include "platform/ui/messages.h"

namespace vidcraft::video::keyframes {

namespace {

// Used when there is no object or no frame count; equals one frame of a 250-frame object (1 /
// 250).
constexpr double kNoFrameStep = 0.004;
// A smaller change of shift or stretch counts as rounding noise, so committing an untouched time
// code takes no undo snapshot.
constexpr double kParameterTolerance = 1e-12;
constexpr int kFeatureUseTemplateFlags = 8;

// Must hold before an id indexes a page's cache_; the -1 that stands for no effect fails it.
bool IsCurveEffectId(int32_t id) { return id >= 0 && id < kKfaEffectCount; }

// The sign is always written: 12.5 gives "+12.50". ReadEditNumber accepts the leading plus when
// the text is committed again.
std::string FormatPercent(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.2f", value);
    return text;
}

// The slider position of a frequency or amplitude: log10 of the value within
// 0.01..100, times 5000, truncated.
int LogSliderPosition(double value) {
    // std::clamp lets NaN through, and converting NaN to int is undefined, so NaN counts as 1.0,
    // position 0. Other examples: 100 gives 10000, 0.01 gives -10000, 2 gives 1505.
    const double f = std::isnan(value) ? 1.0 : std::clamp(value, 0.01, 100.0);
    return static_cast<int>(std::log10(f) * 5000.0);
}

// The file name (title and extension) of a path.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Setting bit 0x20 folds ASCII capitals to lower case, so ".MOC" passes as well; the size test
// turns away ".moc2".
bool HasMocExtension(const std::filesystem::path& file) {
    const std::string ext = file.extension().string();
    return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'm' && (ext[2] | 0x20) == 'o' &&
           (ext[3] | 0x20) == 'c';
}

}  // namespace

int IKfaPagesHost::ShowMessageText(const std::string& text, uint32_t type) {
    // The leading :: is needed: without it the name finds this member, the text converts back to
    // std::string, and the call recurses without end.
    return ::ShowMessageText(text.c_str(), type);
}

void IKfaPagesHost::ReportFileError(const std::string& path, int osError) {
    const std::string text = "The file\n\n\t" + path + "\n\ncould not be changed:\n" + std::strerror(osError);
    ::ShowMessageText(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::string CurvePresetFolder() {
    std::string folder;
    if (InitContentFolderSetting(GetConfigurationManager(), &AppServices(), folder, "CurvePresets", "Paths",
                                 "RubberPresets", false))
        return folder;
    return ReadFolderSetting(AppServices(), "Paths", "RubberPresets", "");
}

KfaEditEvent ClassifyEditNotify(UINT message, WPARAM wParam, const MSG* checked, KfaEditNotify& answer) {
    // Cleared first, so an answer record used for an earlier message carries no stale result into
    // the paths that set nothing.
    answer = {};
    switch (message) {
    case WM_GETDLGCODE: {
        // The two results differ by 4, the DLGC_WANTALLKEYS bit: with it the edit receives Escape
        // and Enter itself instead of the dialog using them for its cancel and default buttons.
        // Other keys, such as Tab, get 137 and stay with the dialog's navigation.
        const bool ownKey = checked == nullptr || (checked->message == WM_KEYDOWN &&
                                                   (checked->wParam == VK_ESCAPE || checked->wParam == VK_RETURN));
        answer = {true, ownKey ? 141 : 137};
        return KfaEditEvent::None;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            answer.handled = true;
            return KfaEditEvent::Escape;
        }
        if (wParam == VK_RETURN) {
            answer.handled = true;
            return KfaEditEvent::Commit;
        }
        return KfaEditEvent::None;
    // Leaving the field after Enter commits a second time; the page's text handlers return early
    // when the text yields the value already stored.
    case WM_KILLFOCUS: return KfaEditEvent::Commit;
    default: return KfaEditEvent::None;
    }
}

// A leading number is enough, since strtod stops at the first character it can't use: "12.5%"
// reads as 12.5, while "abc" and "inf" read as 0.
double ReadEditNumber(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return 0.0;
    const size_t last = text.find_last_not_of(" \t\r\n");
    const std::string number = text.substr(first, last - first + 1);
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // Text that is no (finite) number reads as 0.
    if (end == number.c_str() || !std::isfinite(value)) return 0.0;
    return value;
}

// ---------------------------------------------------------------------------
// Edit page

CKfaEditPage::Entry* CKfaEditPage::CurrentEntry() {
    // Null means no curve effect is current, which callers must check. Otherwise the pointer leads
    // into cache_, so writes through it change the remembered edit.
    const int32_t id = host_.PagesEffect();
    return IsCurveEffectId(id) ? &cache_[static_cast<size_t>(id)] : nullptr;
}

// Handlers change the returned copy and hand it to Apply, which alone stores new parameters. The
// call isn't a pure read: it may reset the cached entry, even when it comes from Refresh.
KfaRubberEdit CKfaEditPage::CurrentRecord() {
    Entry* entry = CurrentEntry();
    if (entry == nullptr) return KfaRubberEdit{};
    const double start = host_.PagesRangeStart();
    const double end = host_.PagesRangeEnd();
    // Another range starts a new edit: the earlier one stays in the curve.
    if (entry->record.rangeStart != start || entry->record.rangeEnd != end || start == end) {
        // Record and saved points must go together: a leftover difference would make the next
        // Apply take the earlier range's edit out of the curve. In an empty range this happens on
        // every call, so nothing is carried from one change to the next.
        entry->record.Reset();
        entry->saved.Clear();
    }
    KfaRubberEdit working;
    working.CopyParameters(entry->record);
    return working;
}

// Parameters are totals measured from the untouched curve, not increments. Two presses of scale-up
// from 1.0 apply 1.1 and then 1.2 to the original keys, not 1.1 * 1.1 = 1.21. The undo snapshot
// comes first, while the curve still holds its old state.
void CKfaEditPage::Apply(const KfaRubberEdit& working) {
    Entry* entry = CurrentEntry();
    if (entry == nullptr || host_.PagesObject() == nullptr) return;
    host_.TakeUndoSnapshot();
    IKfaRubberPointer* clone = host_.PagesCursor().Clone();
    // Only the page's own difference is taken out: changes made to the curve
    // elsewhere since then stay.
    if (!entry->saved.IsEmpty()) {
        entry->saved.Execute(kUndoUndoDifference, *clone);
        entry->saved.Clear();
    }
    // Captured after the old difference is out and before the new edit goes in, so that the
    // difference made below holds this edit alone.
    entry->saved.Execute(kUndoCapture, *clone);
    entry->record.CopyParameters(working);
    // CurrentRecord compares these two with the dialog's range; if they weren't stored, the next
    // call would discard the edit just made.
    entry->record.rangeStart = host_.PagesRangeStart();
    entry->record.rangeEnd = host_.PagesRangeEnd();
    entry->record.Apply(*clone);
    entry->saved.Execute(kUndoMakeDifference, *clone);
    IKfaRubberPointer::Release(clone);
    host_.CurveChangedByPage();
    Refresh();
}

// Widened to 64 bits before the subtraction. Without an object the length is 0, which the sample
// handlers take as nothing to do.
int64_t CKfaEditPage::ObjectLength() {
    const PlayListEntry* object = host_.PagesObject();
    return object == nullptr ? 0 : static_cast<int64_t>(object->ple_EndSample) - object->ple_StartSample;
}

double CKfaEditPage::FrameStep() {
    PlayListEntry* object = host_.PagesObject();
    if (object == nullptr) return kNoFrameStep;
    const double samplesPerFrame = FramesToSamples(FindVirtualProjektOfObject(object), 1.0);
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    // For example, 1920 samples per frame and an object of 192000 samples make 100 frames, a step
    // of 0.01.
    if (!(samplesPerFrame > 0.0)) return kNoFrameStep;
    const double frames = static_cast<double>(ObjectLength()) / samplesPerFrame;
    return frames > 0.0 ? 1.0 / frames : kNoFrameStep;
}

// Shift and range are fractions of the object's length, so a shift button moves the keys by ten
// frames: 0.1 in a 100-frame object. An unknown id returns before Apply and so takes no undo
// snapshot.
bool CKfaEditPage::OnCommand(int id) {
    KfaRubberEdit r = CurrentRecord();
    const double span = host_.PagesRangeEnd() - host_.PagesRangeStart();
    switch (id) {
    case kKfaShiftLeft: r.shift -= 10.0 * FrameStep(); break;
    case kKfaShiftRight: r.shift += 10.0 * FrameStep(); break;
    case kKfaOffsetUp: r.valueOffset += 0.1; break;
    case kKfaOffsetDown: r.valueOffset -= 0.1; break;
    case kKfaScaleUp: r.valueScale += 0.1; break;
    case kKfaScaleDown: r.valueScale -= 0.1; break;
    case kKfaStretchLess:
    case kKfaStretchMore:
        if (span == 0.0) {
            r.stretch = 1.0;
        } else {
            // Stretch is a factor on the range's own length, hence the division by span. With a
            // step of 0.01 and a range of 0.25 to 0.75, one press adds 10 * 0.01 / 0.5 = 0.2, so
            // 50 frames grow to 60. A zero span is caught above because it can't be divided by.
            r.stretch += (id == kKfaStretchMore ? 10.0 : -10.0) * FrameStep() / span;
        }
        break;
    case kKfaAdaptive: r.adaptive = !r.adaptive; break;
    case kKfaOverwrite: r.overwrite = !r.overwrite; break;
    default: return false;
    }
    Apply(r);
    return true;
}

void CKfaEditPage::OnMoveSamples(int64_t samples) {
    const int64_t length = ObjectLength();
    if (length <= 0) return;
    KfaRubberEdit r = CurrentRecord();
    // The sample count is the total shift, not a further move: 48000 in an object of 192000
    // samples gives 0.25, whatever the shift was before.
    const double shift = static_cast<double>(samples) / static_cast<double>(length);
    if (std::fabs(shift - r.shift) < kParameterTolerance) return;
    r.shift = shift;
    Apply(r);
}

void CKfaEditPage::OnStretchSamples(int64_t samples) {
    const int64_t length = ObjectLength();
    if (length <= 0) return;
    KfaRubberEdit r = CurrentRecord();
    // The range's unstretched length in samples. Half of a 192000-sample object is 96000, so an
    // entry of 120000 gives a stretch of 1.25; Refresh multiplies the same way to show it. An
    // empty range falls back to 1.0.
    const double b = (host_.PagesRangeEnd() - host_.PagesRangeStart()) * static_cast<double>(length);
    const double stretch = b > 0.0 ? static_cast<double>(samples) / b : 1.0;
    if (std::fabs(stretch - r.stretch) < kParameterTolerance) return;
    r.stretch = stretch;
    Apply(r);
}

void CKfaEditPage::OnAmplifyText(const std::string& text) {
    KfaRubberEdit r = CurrentRecord();
    // Percent to factor: "150" becomes 1.5. Text that is no number reads as 0 and so sets the
    // scale to 0.
    const double scale = ReadEditNumber(text) * 0.01;
    if (scale == r.valueScale) return;
    r.valueScale = scale;
    Apply(r);
}

void CKfaEditPage::OnBiasText(const std::string& text) {
    KfaRubberEdit r = CurrentRecord();
    // The offset is signed and not limited here: "-10" becomes -0.1.
    const double offset = ReadEditNumber(text) * 0.01;
    if (offset == r.valueOffset) return;
    r.valueOffset = offset;
    Apply(r);
}

void CKfaEditPage::OnSmoothText(const std::string& text) {
    KfaRubberEdit r = CurrentRecord();
    // Stored smoothing is twice the typed ratio: "50" gives 1.0 and "100" gives 2.0, the slider's
    // upper end. Text may go far beyond that, up to 2000, while negative entries become 0.
    const double smoothing = 2.0 * std::clamp(ReadEditNumber(text) * 0.01, 0.0, 1000.0);
    if (smoothing == r.smoothing) return;
    r.smoothing = smoothing;
    Apply(r);
}

void CKfaEditPage::OnSmoothScroll(int code, int sliderPosition) {
    KfaRubberEdit r = CurrentRecord();
    // Positions 0 to 10000 stand for smoothing 0 to 2, hence the factor 5000 here and its inverse
    // 0.0002 below.
    const int h = RoundToInt(r.smoothing * 5000.0, kRoundNearest);
    const int result = std::clamp(ScrollSliderPosition(code, h, sliderPosition), 0, 10000);
    if (result == h) return;
    r.smoothing = result * 0.0002;
    Apply(r);
}

void CKfaEditPage::Refresh() {
    const KfaRubberEdit r = CurrentRecord();
    const double length = static_cast<double>(ObjectLength());
    // Only the slider value is limited to 0..2; the text below shows the stored smoothing even
    // when it lies beyond the slider's end.
    const double smoothing = std::isnan(r.smoothing) ? 0.0 : std::clamp(r.smoothing, 0.0, 2.0);
    view_.smoothSlider = RoundToInt(smoothing * 5000.0, kRoundNearest);
    view_.moveSamples = RoundToInt64(length * r.shift, kRoundNearest);
    view_.bias = FormatPercent(r.valueOffset * 100.0);
    view_.amplify = FormatPercent(r.valueScale * 100.0);
    view_.smooth = FormatPercent(r.smoothing * 50.0);
    view_.stretchSamples =
        RoundToInt64(length * (host_.PagesRangeEnd() - host_.PagesRangeStart()) * r.stretch, kRoundNearest);
    view_.overwrite = r.overwrite;
    view_.adaptive = r.adaptive;
}

void CKfaEditPage::ForgetEffect(int32_t effectId) {
    if (!IsCurveEffectId(effectId)) return;
    // The curve itself isn't touched: the edit stays in it, and the next Apply starts from the
    // curve as it then is.
    cache_[static_cast<size_t>(effectId)] = Entry{};
}

void CKfaEditPage::ForgetAll() { cache_.fill(Entry{}); }

// The pointer leads into the cache, so a later Apply or ForgetEffect changes what it shows. Null
// for an id outside the curve effects.
const CKfaRubberPointerUndoObj* CKfaEditPage::SavedPoints(int32_t effectId) const {
    return IsCurveEffectId(effectId) ? &cache_[static_cast<size_t>(effectId)].saved : nullptr;
}

// ---------------------------------------------------------------------------
// Curve form page

CKfaCurveFormPage::Entry* CKfaCurveFormPage::CurrentEntry() {
    const int32_t id = host_.PagesEffect();
    return IsCurveEffectId(id) ? &cache_[static_cast<size_t>(id)] : nullptr;
}

KfaPresetEffect CKfaCurveFormPage::CurrentRecord() {
    Entry* entry = CurrentEntry();
    if (entry == nullptr) return KfaPresetEffect{};
    const double start = host_.PagesRangeStart();
    const double end = host_.PagesRangeEnd();
    // Same rule as on the edit page: with another range the template already laid stays in the
    // curve, and the next Apply takes the keys found then as its starting point.
    if (entry->record.rangeStart != start || entry->record.rangeEnd != end || start == end) {
        entry->record.Reset();
        entry->saved.Clear();
    }
    KfaPresetEffect working;
    working.CopyParameters(entry->record);
    return working;
}

// Unlike the edit page, this puts back whole keys instead of taking out a difference, so changes
// made elsewhere inside the range since the first template are replaced as well.
void CKfaCurveFormPage::Apply(const KfaPresetEffect& working) {
    Entry* entry = CurrentEntry();
    if (entry == nullptr || host_.PagesObject() == nullptr) return;
    host_.TakeUndoSnapshot();
    IKfaRubberPointer* clone = host_.PagesCursor().Clone();
    const double start = host_.PagesRangeStart();
    const double end = host_.PagesRangeEnd();
    // The range gets back the keys it had before the first template.
    if (!entry->saved.IsEmpty()) {
        // The saved keys aren't cleared afterwards: each further change of template, frequency,
        // amplitude or loop starts again from this first capture.
        entry->saved.Execute(kUndoRestore, *clone, true, start, end);
    } else {
        entry->saved.Execute(kUndoCapture, *clone, true, start, end);
    }
    entry->record.CopyParameters(working);
    entry->record.rangeStart = start;
    entry->record.rangeEnd = end;
    entry->record.Apply(*clone);
    IKfaRubberPointer::Release(clone);
    host_.CurveChangedByPage();
    Refresh();
}

// Frequency, amplitude and loop stay as they are, so templates can be compared under the same
// settings. Choosing the empty item also comes through here, and Apply then puts the earlier keys
// back.
void CKfaCurveFormPage::SelectTemplateFile(const std::string& path) {
    KfaPresetEffect r = CurrentRecord();
    r.templateFile = path;
    RecordFeatureUse(path.c_str(), "KFA_PRESETS", kFeatureUseTemplateFlags);
    Apply(r);
}

void CKfaCurveFormPage::OnTemplateSelected(size_t index) {
    if (index >= list_.Items().size()) return;
    // A copy, because list_ is changed by SelectPath here and again by Refresh within Apply while
    // the path is still in use.
    const std::string path = list_.Items()[index];
    list_.SelectPath(path);
    SelectTemplateFile(path);
}

void CKfaCurveFormPage::OnLoopToggled() {
    KfaPresetEffect r = CurrentRecord();
    r.loop = !r.loop;
    Apply(r);
}

// The member pointer lets frequency and amplitude share one logarithmic slider, whose centre 0
// means a factor of 1.
void CKfaCurveFormPage::ApplyScroll(double KfaPresetEffect::*field, int code, int sliderPosition) {
    KfaPresetEffect r = CurrentRecord();
    const int g = LogSliderPosition(r.*field);
    const int result = std::clamp(ScrollSliderPosition(code, g, sliderPosition), -10000, 10000);
    // Compared as slider positions, so a typed value isn't rounded by a scroll message that moves
    // nothing: 2.0 shows as 1505, which would convert back to slightly less than 2.
    if (result == g) return;
    // Inverse of LogSliderPosition. One line step of 500 multiplies the value by 10^0.1, about
    // 1.26, wherever the slider stands.
    r.*field = std::pow(10.0, result * 0.0002);
    Apply(r);
}

void CKfaCurveFormPage::OnFrequencyScroll(int code, int sliderPosition) {
    ApplyScroll(&KfaPresetEffect::frequency, code, sliderPosition);
}

void CKfaCurveFormPage::OnAmplitudeScroll(int code, int sliderPosition) {
    ApplyScroll(&KfaPresetEffect::amplitude, code, sliderPosition);
}

void CKfaCurveFormPage::OnFrequencyText(const std::string& text) {
    KfaPresetEffect r = CurrentRecord();
    // The lower limit keeps the frequency above zero, even for text that reads as 0. The text
    // range of 0.001 to 1000 is wider than the slider's 0.01 to 100.
    const double frequency = std::clamp(ReadEditNumber(text) * 0.01, 0.001, 1000.0);
    if (frequency == r.frequency) return;
    r.frequency = frequency;
    Apply(r);
}

void CKfaCurveFormPage::OnAmplitudeText(const std::string& text) {
    KfaPresetEffect r = CurrentRecord();
    // Amplitude, unlike frequency, may be 0; its slider then rests at -10000.
    const double amplitude = std::clamp(ReadEditNumber(text) * 0.01, 0.0, 1000.0);
    if (amplitude == r.amplitude) return;
    r.amplitude = amplitude;
    Apply(r);
}

std::string CKfaCurveFormPage::TemplateDialogFolder() const { return CurvePresetFolder(); }

std::string CKfaCurveFormPage::AskTemplateSavePath() {
    std::string path;
    if (host_.ShowFileDialogById(path, kKfaSaveTemplateTitle, TemplateDialogFolder(), "preset.moc",
                                 kKfaTemplateFilter, kKfaFileDialogWrite) != 1 ||
        path.empty())
        return {};
    // The extension is forced because FillTemplateList lists ".moc" files only; a template saved
    // under another one wouldn't appear.
    return ChangeExtensionStr(path, ".moc");
}

void CKfaCurveFormPage::OnLoad() {
    std::string path;
    if (host_.ShowFileDialogById(path, kKfaLoadTemplateTitle, TemplateDialogFolder(), "*.moc", kKfaTemplateFilter,
                                 kKfaFileDialogRead) != 1 ||
        path.empty())
        return;
    // Added by hand since the file may lie outside the template folder. Such an entry lasts until
    // FillTemplateList rebuilds the list from the folder.
    list_.AddPath(path);
    list_.SelectPath(path);
    SelectTemplateFile(path);
}

void CKfaCurveFormPage::OnSave() {
    const int32_t effect = host_.PagesEffect();
    // Checked before the dialog opens, so the user isn't asked for a name when there is no curve
    // to save.
    if (host_.PagesObject() == nullptr || !IsCurveEffectId(effect)) return;
    const std::string path = AskTemplateSavePath();
    if (path.empty()) return;
    // Successful calls don't reset errno, so an old value could pass for the reason of this
    // failure. If the writer fails without setting it, EIO is reported.
    errno = 0;
    if (!SaveRubberPairsTemplate(path, host_.PagesCursor(), host_.PagesRangeStart(), host_.PagesRangeEnd(),
                                 effect)) {
        host_.ReportFileError(path, errno != 0 ? errno : EIO);
        return;
    }
    FillTemplateList();
}

// Templates with "___" in the file name are protected from erasing. The folder part isn't tested,
// so a folder with such a name doesn't matter.
bool CKfaCurveFormPage::CanErase() const {
    const std::string path = list_.GetSelectedPath();
    return !path.empty() && FileNameOf(path).find("___") == std::string::npos;
}

void CKfaCurveFormPage::OnErase() {
    if (!CanErase()) return;
    const std::string path = list_.GetSelectedPath();
    std::string question = LoadStringLogged(kKfaEraseTemplateQuestion);
    const size_t at = question.find("%s");
    // Plain replacement rather than printf formatting: percent signs in the file name are taken
    // literally, and a question without "%s" is shown as it stands.
    if (at != std::string::npos) question.replace(at, 2, FileNameOf(path));
    if (host_.ShowMessageText(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    std::error_code error;
    // remove returns false with no error code when the file wasn't there, so that case is reported
    // as ENOENT.
    if (!std::filesystem::remove(path, error) || error) host_.ReportFileError(path, error ? error.value() : ENOENT);
    KfaPresetEffect r = CurrentRecord();
    r.templateFile.clear();
    // With an object attached, this puts the range's earlier keys back and Refresh selects the
    // empty template, which the refill below then remembers as the selection.
    Apply(r);
    FillTemplateList();
}

void CKfaCurveFormPage::OnScanAudio() {
    PlayListEntry* object = host_.PagesObject();
    if (!CanScanObjectSound(object)) return;
    const RubberPairs pairs = ScanObjectSound(object, host_.PagesRangeStart(), host_.PagesRangeEnd());
    // An empty scan ends here, before a file name is asked for. The scan only makes a template
    // file; the curve changes once that template is chosen.
    if (pairs.empty()) return;
    const std::string path = AskTemplateSavePath();
    if (path.empty()) return;
    errno = 0;
    if (!WriteRubberPairsTemplate(path, pairs, 0)) {
        host_.ReportFileError(path, errno != 0 ? errno : EIO);
        return;
    }
    FillTemplateList();
}

void CKfaCurveFormPage::FillTemplateList() {
    // Read before the list is replaced, since the new list knows nothing of the old selection.
    const std::string remembered = list_.GetSelectedPath();
    list_ = TemplatePathList{};
    list_.AddPath("");
    const std::string folder = CurvePresetFolder();
    std::error_code error;
    if (!folder.empty()) {
        // The error_code forms keep a missing or unreadable folder from throwing; the loop ends on
        // such an error and the list keeps what was found so far.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            // Separate from the loop's error, so an entry whose type can't be read is skipped
            // without ending the listing.
            std::error_code kind;
            if (it->is_regular_file(kind) && HasMocExtension(it->path())) list_.AddPath(it->path().string());
        }
    }
    list_.SelectPath(remembered);
}

void CKfaCurveFormPage::Refresh() {
    const KfaPresetEffect r = CurrentRecord();
    view_.frequency = FormatPercent(r.frequency * 100.0);
    view_.amplitude = FormatPercent(r.amplitude * 100.0);
    // A factor of 1.0 gives the text "+100.00" and slider position 0. Values beyond 0.01..100 stop
    // the slider at its end while the text still shows them.
    view_.frequencySlider = LogSliderPosition(r.frequency);
    view_.amplitudeSlider = LogSliderPosition(r.amplitude);
    view_.loop = r.loop;
    list_.SelectPath(r.templateFile);
}

void CKfaCurveFormPage::ForgetEffect(int32_t effectId) {
    if (!IsCurveEffectId(effectId)) return;
    // The keys in the curve stay, so a template already laid becomes part of what the next Apply
    // captures and later restores.
    cache_[static_cast<size_t>(effectId)] = Entry{};
}

void CKfaCurveFormPage::ForgetAll() { cache_.fill(Entry{}); }

}  // namespace vidcraft::video::keyframes
