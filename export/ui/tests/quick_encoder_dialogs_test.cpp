// The disc maker's quick encoder dialogs over a fake exporter whose whole
// state is its settings blob: the play length, typed-value and bit rate
// arithmetic as one table; the MPEG dialog shows and writes back bit rate
// and quality; Cancel after "Reset" gives the exporter its blob back byte
// for byte (both dialogs); a blob above the size limit is not kept; the
// Windows Media dialog's "Adapt bit rate" rules, its quality warning and its
// refusal to write a negative value; presets matched and cleared by a fader.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "core/messages/app_services_memory.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/export/video_export.h"
#include "export/ui/mpeg_encoder_dialog.h"
#include "export/ui/quick_encoder_values.h"
#include "export/ui/wm_encoder_dialog.h"
#include "export_ui_resource_ids.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"

namespace quick_encoder_dialogs_test {

namespace ids = export_ui_ids;
using namespace quick_encoder;

// Everything the fake exporter knows, kept as its settings blob.
struct FakeState {
    // Four-byte members throughout leave no padding, so two equal states are also equal as raw
    // bytes. The blob comparisons in the Cancel and preset tests rely on that, and so does quality
    // being the first member.
    int32_t quality = 25, qualityDefault = 25, qualityMin = 10, qualityMax = 40;
    uint32_t video = 8000000, videoDefault = 6000000, videoMin = 2000000, videoMax = 9500000;
    uint32_t audio = 224000;
    int32_t smart = 1;
    int32_t qualityMode = 0;  // the Windows Media quality mode answers code 6
    int32_t qualityValue = 70, qualityValueDefault = 60, qualityValueMin = 0, qualityValueMax = 100;
    int32_t spare[100] = {};
};
// What a reset puts into the exporter. The values differ from a fresh FakeState so that a reset
// shows in the dialogs: quality 20 instead of 25, and 6000 kbit/s of video instead of 8000. The
// mark in spare[7] changes bytes that no control displays.
FakeState Defaults() {
    FakeState d;
    d.quality = 20;
    d.video = 6000000;
    d.smart = 0;
    d.spare[7] = 7;
    return d;
}

// Stands in for a real exporter. Whatever a dialog can change lives in s, so copying s out and in
// is a full save and restore; the other members steer its answers or record the calls made to it.
class FakeExporter final : public VideoExport,
                           public IQZParameter,
                           public IQZBitrateInfoAndControl,
                           public IQZStatus,
                           public IQZExportSettings {
public:
    FakeExporter() : VideoExport(1) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        // The casts matter because each interface base has its own position inside the object, and
        // the caller must get the pointer for the interface it asked for. The reference is added
        // here for those four; any other id goes to VideoExport, whose result is returned as it
        // is.
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IQZParameter) *out = static_cast<IQZParameter*>(this);
        else if (iid == IID_IQZBitrateInfoAndControl) *out = static_cast<IQZBitrateInfoAndControl*>(this);
        else if (iid == IID_IQZStatus) *out = static_cast<IQZStatus*>(this);
        else if (iid == IID_IQZExportSettings) *out = static_cast<IQZExportSettings*>(this);
        else return VideoExport::QueryInterface(iid, out);
        AddRef();
        return S_OK;
    }
    // Every interface base declares its own AddRef and Release. Sending both to VideoExport keeps
    // one reference count whichever pointer the caller holds.
    ULONG AddRef() override { return VideoExport::AddRef(); }
    ULONG Release() override { return VideoExport::Release(); }

    HRESULT SetSource(const void*, uint32_t, uint32_t, uint32_t, PrivateBlockDescriptor*) override { return S_OK; }
    HRESULT GetSubObjects(void*, uint32_t) override { return E_FAIL; }
    HRESULT GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor*) override {
        // The request mask is an input in the same struct that is cleared next, so it has to be
        // saved first and put back afterwards.
        const uint32_t asked = info->mask;
        std::memset(info, 0, sizeof *info);
        info->size = sizeof *info;
        info->mask = asked;
        info->formatCode = formatCode;
        std::strcpy(info->description, "Fake MPEG-2 video");
        // The audio figures are filled in for a request of all groups and stay zero for a smaller
        // one. ReadWmValue needs them when it has to work out the audio rate itself.
        if (asked == kFormatGroupsAll) {
            info->audioBitsPerSample = 16;
            info->audioChannels = 2;
            info->audioSamplesPerSecond = 48000;
        }
        return S_OK;
    }
    HRESULT InitWriter(const char*, const BITMAPINFOHEADER*, int64_t, const AudioWaveFormat*, uint32_t) override {
        return E_NOTIMPL;
    }
    HRESULT CloseWriter() override { return S_OK; }
    HRESULT WriteVideoFrame(uint32_t, int64_t, const void*, uint32_t*, uint32_t) override { return E_NOTIMPL; }
    HRESULT WriteAudioBuffer(uint32_t, int64_t, const void*, uint32_t, uint32_t*, uint32_t) override { return E_NOTIMPL; }

    HRESULT GetParameter(uint32_t id, uint32_t* type, void* value, uint32_t* size, uint32_t) override {
        // Callers must ask for the value itself through type; the video kind is the one parameter
        // answered whatever the type says. Each answer goes out as four bytes, whatever the id.
        if (*type != kParamTypeValue && id != kParamVideoKind) return E_INVALIDARG;
        int32_t v = 0;
        switch (id) {
            case kParamVideoKind: v = 3; break;
            case kParamQuality: v = s.quality; break;
            case kParamQualityDefault: v = s.qualityDefault; break;
            case kParamQualityMinimum: v = s.qualityMin; break;
            case kParamQualityMaximum: v = s.qualityMax; break;
            case kParamSmartRendering: v = s.smart; break;
            default: return E_INVALIDARG;
        }
        std::memcpy(value, &v, sizeof v);
        *size = sizeof v;
        return S_OK;
    }
    // Quality and smart rendering can be set and nothing else. Values are stored unchecked, so a
    // test that reads 40 back after typing 99 proves that the dialog did the clamping.
    HRESULT SetParameter(uint32_t id, uint32_t, const void* value, uint32_t, uint32_t) override {
        int32_t v = 0;
        std::memcpy(&v, value, sizeof v);
        if (id == kParamQuality) s.quality = v;
        else if (id == kParamSmartRendering) s.smart = v;
        else return E_INVALIDARG;
        return S_OK;
    }
    // Answers the bit rate code or the quality code depending on s.qualityMode, so a reader can
    // tell the mode by which code succeeds. The current value must have somewhere to go, while the
    // other three pointers may be null.
    HRESULT GetBitrate(uint32_t* current, uint32_t* def, uint32_t* minimum, uint32_t* maximum, uint32_t code) override {
        const auto four = [&](uint32_t c, uint32_t d, uint32_t lo, uint32_t hi) {
            *current = c;
            if (def) *def = d;
            if (minimum) *minimum = lo;
            if (maximum) *maximum = hi;
            return S_OK;
        };
        if (code == kBitrateVideo && s.qualityMode == 0) return four(s.video, s.videoDefault, s.videoMin, s.videoMax);
        if (code == kBitrateQuality && s.qualityMode != 0)
            return four(uint32_t(s.qualityValue), uint32_t(s.qualityValueDefault), uint32_t(s.qualityValueMin),
                        uint32_t(s.qualityValueMax));
        if (code == kBitrateAudio && audioByCode1) return four(s.audio, 0, 0, 0);
        // Succeeds with zeros: the success alone tells the reader to work out the audio rate from
        // the format.
        if (code == kBitrateAudioFromFormat && audioByCode5) return four(0, 0, 0, 0);
        return E_FAIL;
    }
    HRESULT SetBitrateControl(uint32_t value, uint32_t code) override {
        // Logged before the code is looked at, so an empty list proves that nothing was written at
        // all, not merely that the value stayed the same.
        written.push_back({value, code});
        if (code == kBitrateVideo) s.video = value;
        if (code == kBitrateQuality) s.qualityValue = int32_t(value);
        return S_OK;
    }
    // Follows a two-step protocol: a null block asks for the size, and a second call with exactly
    // that size gets the bytes. A nonzero reportedSize replaces the answer to the first step and
    // makes the second fail, which lets a test claim a huge blob without allocating one.
    HRESULT GetStatus(void* block, int64_t* size, uint32_t) override {
        if (reportedSize != 0) {
            *size = reportedSize;
            return block == nullptr ? S_OK : E_FAIL;
        }
        if (block == nullptr) {
            *size = sizeof s;
            return S_OK;
        }
        if (*size != int64_t(sizeof s)) return E_INVALIDARG;
        std::memcpy(block, &s, sizeof s);
        return S_OK;
    }
    HRESULT SetStatus(const void* block, int64_t size, uint32_t flags) override {
        // Recorded ahead of every check, so refused calls are counted too. The reset flag takes
        // precedence over the block; without it the block must be present and have the exact size
        // of the state.
        statusFlags.push_back(flags);
        if ((flags & kStatusResetToDefaults) != 0) {
            s = Defaults();
            return S_OK;
        }
        if (block == nullptr || size != int64_t(sizeof s)) return E_INVALIDARG;
        std::memcpy(&s, block, sizeof s);
        return S_OK;
    }
    HRESULT DoWithSettings(ExportFormatSettings*, uint32_t) override { return E_FAIL; }
    HRESULT ShowSettingsDialog(void*, void*, uint32_t, uint32_t) override {
        // With no function set, the answer S_FALSE means that the exporter's own dialog changed
        // nothing, and the calling dialog does not read its values again.
        return advanced ? advanced(*this) : S_FALSE;
    }

    std::vector<uint8_t> Blob() const {
        std::vector<uint8_t> b(sizeof s);
        std::memcpy(b.data(), &s, sizeof s);
        return b;
    }

    FakeState s;
    uint32_t formatCode = 0x2000000;
    bool audioByCode1 = true;
    bool audioByCode5 = false;
    // In force when nonzero; see GetStatus.
    int64_t reportedSize = 0;
    std::vector<std::pair<uint32_t, uint32_t>> written;
    std::vector<uint32_t> statusFlags;
    // Plays the user inside the exporter's own settings dialog, and may change the state before it
    // returns.
    std::function<HRESULT(FakeExporter&)> advanced;
};

// The disc maker's answers, recorded.
class RecordingDiscHost : public IQuickEncoderDiscHost {
public:
    // Keeps the offered rate and its range before overwriting the rate, all in bit/s. fitTo is
    // handed back even when fitAnswer is a failure, so a caller has to look at the result first.
    HRESULT FitBitrateToDisc(uint32_t* bitsPerSecond, uint32_t minimum, uint32_t maximum) override {
        fitted.push_back({*bitsPerSecond, minimum, maximum});
        *bitsPerSecond = fitTo;
        return fitAnswer;
    }
    HRESULT ResetDiscContext(QuickDiscContext* context, uint32_t) override {
        ++resets;
        // Changes the record visibly, so that a later Cancel has something to restore.
        if (context) context->antiFlicker = false;
        return S_OK;
    }
    std::vector<std::vector<uint32_t>> fitted;
    uint32_t fitTo = 0;
    HRESULT fitAnswer = S_OK;
    int resets = 0;
};

// Two presets; the second carries the fake's current settings.
std::vector<std::vector<uint8_t>> g_presetBlobs;
// These two vectors are globals because the maker below is a plain function without arguments and
// has no fixture to reach. TearDown empties both, or presets would leak into the next test.
std::vector<int> g_applied;
class TwoPresets final : public IExportPresets {
public:
    HRESULT Load(uint32_t, uint32_t) override { return S_OK; }
    int Count() const override { return int(g_presetBlobs.size()); }
    std::string Name(int i) const override { return "Preset " + std::to_string(i + 1); }
    // The second preset answers flags of 0, and the preset test expects the Delete button to be
    // enabled while that one is selected.
    HRESULT Information(int i, uint32_t* flags, std::string* d) const override {
        if (i < 0 || i >= Count()) return E_INVALIDARG;
        *flags = i == 0 ? 1u : 0u;
        *d = Name(i);
        return S_OK;
    }
    HRESULT ReadBlob(int i, std::vector<uint8_t>* blob) const override {
        if (i < 0 || i >= Count()) return E_INVALIDARG;
        *blob = g_presetBlobs[size_t(i)];
        return S_OK;
    }
    // Records the index and leaves the exporter alone, so the state seen after a match is still
    // the one the test set up.
    HRESULT Apply(int i, IQZVideoExport*) override {
        g_applied.push_back(i);
        return S_OK;
    }
    HRESULT Delete(int) override { return E_FAIL; }
    HRESULT Save(const std::string&, IQZVideoExport*) override { return E_FAIL; }
    HRESULT LoadFile(const std::string&, IQZVideoExport*, uint32_t, uint32_t) override { return E_FAIL; }
};
std::unique_ptr<IExportPresets> MakeTwoPresets() { return std::make_unique<TwoPresets>(); }

std::string Text(HWND dialog, int id) {
    char text[512] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
    return text;
}
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
// Types into an edit and leaves it, as the user does.
void Type(HWND dialog, int id, const char* text) {
    // Setting the text does not move the focus, so the notification that makes the dialog read the
    // edit has to be sent by hand, with the id in the low word and the code in the high word.
    const HWND edit = ::GetDlgItem(dialog, id);
    ::SetWindowText(edit, text);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
}
// Goes straight to the command handler. The button's enabled state is not consulted, so tests that
// care about it check Enabled separately.
void Click(HWND dialog, int id) { ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST(QuickEncoderValues, PlayLengthsTypedTextsAndValueReadsFollowTheirFormulas) {
    struct PlayCase {
        int32_t kind, kbps, minutes;
        const char* text;
    };
    // Each row is checked both as minutes and as text; a length of -1 goes with an empty text, so
    // the label stays blank when nothing sensible can be shown. The hours are split off the
    // minutes: 144 reads 2h:24min.
    for (const PlayCase& c : std::vector<PlayCase>{
             {0, 9000, 63, "Play length: ca. 1h:03min on a regular blank DVD."},
             {13, 4000, 144, "Play length: ca. 2h:24min on a regular blank DVD."},
             {2, 1150, 72, "Play length: ca. 1h:12min on a regular blank CD."},
             {4, 9000, -1, ""},                 // a kind without a play length
             {0, 0, -1, ""},                    // no bit rate
             {0, 100000000, -1, ""},            // less than half a minute
         }) {
        EXPECT_EQ(PlayLengthMinutes(c.kind, c.kbps), c.minutes) << c.kind << " " << c.kbps;
        EXPECT_EQ(PlayLengthText(c.kind, c.kbps), c.text) << c.kind << " " << c.kbps;
    }
    // Reading stops at the first character that is not a digit, a sign counts as such a character,
    // and a number too large for 32 bits sticks at the maximum instead of wrapping round.
    EXPECT_EQ(LeadingNumber("12abc"), 12);
    EXPECT_EQ(LeadingNumber("abc"), 0);
    EXPECT_EQ(LeadingNumber("-5"), 0);
    EXPECT_EQ(LeadingNumber("99999999999"), INT32_MAX);
    // The two steps as the dialogs chain them: the text reads as 12, which the range 20 to 40
    // lifts to 20.
    EXPECT_EQ(ClampValue(LeadingNumber("12abc"), 20, 40), 20);
    EXPECT_EQ(ClampValue(50, 40, 20), 50);  // an empty range leaves the value

    FakeExporter e;
    MediaFormatInfo format = MakeFormatRequest(kFormatGroupsAll);
    e.GetExportInfo(&format, nullptr);
    // Code 1: the audio in whole kbit added to each value, the audio itself in bit/s.
    e.s.audio = 224900;
    // The odd 900 bit/s are cut off, leaving 224 kbit/s of audio. The shown values are then 8000 +
    // 224, 2000 + 224 and 9500 + 224.
    WmValue v = ReadWmValue(&e, format);
    EXPECT_EQ(v.mode, kValueModeBitrate);
    EXPECT_EQ(v.audioBitsPerSecond, 224000);
    EXPECT_EQ(v.current, 8224);
    EXPECT_EQ(v.minimum, 2224);
    EXPECT_EQ(v.maximum, 9724);
    // The way back: 8224 x 1000 less 224000 gives the 8000000 that was read. Using the same
    // cut-off audio in both directions is what keeps an untouched value from drifting.
    EXPECT_EQ(WmWriteBackValue(v), 8000000);
    // Code 5: 16 bits x 2 channels x 48 kHz from the format is 192 kbit/s.
    e.audioByCode1 = false;
    e.audioByCode5 = true;
    v = ReadWmValue(&e, format);
    EXPECT_EQ(v.audioBitsPerSecond, 192000);
    EXPECT_EQ(v.current, 8192);
    // Neither: no audio, still kbit/s.
    e.audioByCode5 = false;
    v = ReadWmValue(&e, format);
    EXPECT_EQ(v.audioBitsPerSecond, 0);
    EXPECT_EQ(v.current, 8000);
    // Quality mode: the exporter's own values, no audio.
    e.s.qualityMode = 1;
    // The fake now refuses the video code and answers the quality code, so the reader has to
    // switch. The 70 passes through both ways without a factor of 1000 and without audio.
    v = ReadWmValue(&e, format);
    EXPECT_EQ(v.mode, kValueModeQuality);
    EXPECT_EQ(v.current, 70);
    EXPECT_EQ(WmWriteBackValue(v), 70);
    // A value below its audio writes nothing.
    EXPECT_LT(WmWriteBackValue(WmValue{0, 10, 0, kValueModeBitrate, 5, 192000}), 0);
    // Two ways for the control to be disabled: no value was read at all, or the range holds the
    // single value 7 and leaves nothing to choose.
    EXPECT_FALSE(WmValueEnabled(WmValue{}));
    EXPECT_FALSE(WmValueEnabled(WmValue{7, 7, 7, kValueModeQuality, 7, 0}));
    // MPEG: audio in kbit/s added to each video value.
    e.s.qualityMode = 0;
    e.audioByCode1 = true;
    int32_t audio = 0;
    // Here the audio comes out in kbit/s, while ReadWmValue reports bit/s. The 224900 set above is
    // still in place and is cut to 224.
    const RangedValue b = ReadMpegBitrate(&e, &audio);
    EXPECT_EQ(audio, 224);
    EXPECT_TRUE(b.enabled);
    EXPECT_EQ(b.current, 8224);
    EXPECT_EQ(b.maximum, 9724);
    // A disabled fader at its default gets a range around it.
    const FaderSetting f = FaderFor(false, 0, 0, 5, 5);
    // The default 5 with one step on either side: an empty range would leave the fader no room to
    // stand in.
    EXPECT_EQ(f.minimum, 4);
    EXPECT_EQ(f.maximum, 6);
}

class QuickEncoderDialogs : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so the clean-up has to
    // cope with a half-finished set-up.
    void SetUp() override {
        InMemoryAppServices().Reset();
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(VIDCRAFT_SHIPPED_SKIN_FOLDER));
        ASSERT_TRUE(InstallGuiControls());
        SetMessageBoxUi(&boxes_);
        SetRequesterUi(&requesters_);
        SetQuickEncoderDiscHost(&disc_);
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                    nullptr));
    }
    void TearDown() override {
        // The window goes first, while the controls and the skin are still loaded. The global
        // pointers are cleared next because they point at members of this fixture, which die right
        // after.
        owner_.DestroyWindow();
        SetExportPresetsMaker(nullptr);
        SetQuickEncoderDiscHost(nullptr);
        SetRequesterUi(nullptr);
        SetMessageBoxUi(nullptr);
        // MFC normally drops its temporary window wrappers while a message loop is idle. No such
        // loop runs between tests, so they are dropped by hand.
        CWnd::DeleteTempMap();
        UninstallGuiControls();
        shipped_skin_test::CloseShippedSkin();
        InMemoryAppServices().Reset();
        g_presetBlobs.clear();
        g_applied.clear();
    }
    // Runs the MPEG dialog with what the user does once it is up.
    INT_PTR RunMpeg(int32_t discKind, std::function<void(HWND)> user, QuickDiscContext* context = nullptr) {
        // The call at the end blocks until the dialog closes, so the user's part is queued
        // beforehand and runs inside the modal loop. It must finish by sending IDOK or IDCANCEL,
        // or the test hangs. Capturing user by reference works because it outlives that blocking
        // call.
        modal_script::Later later;
        modal_script::Script script({[&user](HWND d) { modal_script::Later::Post([d, &user] { user(d); }); }});
        return ShowMpegEncoderSettings(&exporter_, discKind, context, 0x21, &owner_);
    }
    INT_PTR RunWm(CZazuBurnWm2Dlg& dialog, int32_t discKind, std::function<void(HWND)> user) {
        // Same scheme as RunMpeg, but the caller owns the dialog object, so a test can set it up
        // beforehand and read its value while it runs or after it has closed.
        modal_script::Later later;
        modal_script::Script script({[&user](HWND d) { modal_script::Later::Post([d, &user] { user(d); }); }});
        return ShowWmEncoderSettings(dialog, &exporter_, discKind, 0x5C);
    }

    CWnd owner_;
    FakeExporter exporter_;
    RecordingDiscHost disc_;
    message_box_test::RecordingMessageBoxUi boxes_;
    HeadlessRequesterUi requesters_;
};

TEST_F(QuickEncoderDialogs, TheMpegDialogShowsItsValuesAndOkWritesTheClampedTextsBack) {
    exporter_.s.video = 8776000;  // with 224 kbit/s audio: 9000 kbit/s
    QuickDiscContext context{true};
    std::vector<std::string> shown;
    std::vector<bool> states;
    const INT_PTR result = RunMpeg(0, [&](HWND d) {
        // Taken before anything is typed, so these are the values the dialog opened with.
        shown = {Text(d, ids::IDC_MPEG_BITRATE_EDIT), Text(d, ids::IDC_MPEG_PLAY_LENGTH),
                 Text(d, ids::IDC_MPEG_QUALITY_EDIT), Text(d, ids::IDC_MPEG_PRESETS)};
        states = {::IsDlgButtonChecked(d, ids::IDC_MPEG_SMART_RENDERING) == BST_CHECKED,
                  ::IsDlgButtonChecked(d, ids::IDC_MPEG_ANTI_FLICKER) == BST_CHECKED, Enabled(d, ids::IDC_MPEG_TRACKS),
                  Enabled(d, ids::IDC_MPEG_PRESETS)};
        // "99abc" reads 99, clamped to the maximum 40.
        Type(d, ids::IDC_MPEG_QUALITY_EDIT, "99abc");
        shown.push_back(Text(d, ids::IDC_MPEG_QUALITY_EDIT));
        Type(d, ids::IDC_MPEG_BITRATE_EDIT, "5000");
        // Leaving the bit rate edit must refresh the play length at once, without OK.
        shown.push_back(Text(d, ids::IDC_MPEG_PLAY_LENGTH));
        ::CheckDlgButton(d, ids::IDC_MPEG_SMART_RENDERING, BST_UNCHECKED);
        ::CheckDlgButton(d, ids::IDC_MPEG_ANTI_FLICKER, BST_UNCHECKED);
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
    }, &context);
    EXPECT_EQ(result, IDOK);
    // A fatal check, since the lines below index into the vector and would run past its end if the
    // dialog had closed early.
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0], "9000");
    EXPECT_EQ(shown[1], "Play length: ca. 1h:03min on a regular blank DVD.");
    EXPECT_EQ(shown[2], "25");
    EXPECT_EQ(shown[3], "User defined:");  // no presets in this build
    // Smart rendering and anti-flicker start checked, from the exporter and the context
    // respectively; the tracks button and the preset list are disabled.
    EXPECT_EQ(states, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(shown[4], "40");
    EXPECT_EQ(shown[5], "Play length: ca. 1h:55min on a regular blank DVD.");
    EXPECT_EQ(exporter_.s.quality, 40);
    // 5000 typed less 224 of audio is 4776 kbit/s.
    EXPECT_EQ(exporter_.s.video, 4776000u);  // without the audio
    EXPECT_EQ(exporter_.s.smart, 0);
    EXPECT_FALSE(context.antiFlicker);
}

TEST_F(QuickEncoderDialogs, CancelAfterResetGivesTheExporterItsBlobBackInBothDialogs) {
    for (bool mpeg : {true, false}) {
        SCOPED_TRACE(mpeg ? "MPEG" : "Windows Media");
        // The exporter is shared by both passes, so each starts from a fresh state.
        exporter_.s = FakeState{};
        // A value in bytes that no control shows and that the reset clears. Restoring the visible
        // fields alone would lose it, and the byte comparison would notice.
        exporter_.s.spare[3] = 33;
        const std::vector<uint8_t> before = exporter_.Blob();
        std::string afterReset;
        const auto user = [&](HWND d) {
            Click(d, quick_encoder::kReset);
            // Read between the reset and Cancel, to prove that the reset took effect. Otherwise a
            // reset that did nothing would pass the final comparison. The expected 6224 is the
            // default 6000 kbit/s plus 224 of audio.
            afterReset = Text(d, mpeg ? ids::IDC_MPEG_QUALITY_EDIT : ids::IDC_WM_VALUE_EDIT);
            ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        };
        CZazuBurnWm2Dlg wm(&owner_);
        QuickDiscContext context{true};
        const INT_PTR result = mpeg ? RunMpeg(0, user, &context) : RunWm(wm, 0, user);
        EXPECT_EQ(result, IDCANCEL);
        // The reset reached the exporter (its defaults were shown) ...
        EXPECT_EQ(afterReset, mpeg ? "20" : "6224");
        // ... and Cancel gave back every byte, and the disc maker's record.
        EXPECT_EQ(exporter_.Blob(), before);
        // The Windows Media dialog is shown without a disc context, so the record is checked in
        // the MPEG pass alone.
        if (mpeg) {
            EXPECT_EQ(disc_.resets, 1) << "the disc maker reset its record";
            EXPECT_TRUE(context.antiFlicker);
        }
    }
}

TEST_F(QuickEncoderDialogs, CancelGivesTheDiscMakersRecordBackAfterTheWriteBackOfAdapt) {
    // "Adapt bit rate" writes the dialog's values back first, the unchecked
    // anti-flicker box into the disc maker's record; Cancel undoes it, OK keeps it.
    for (const int last : {IDCANCEL, IDOK}) {
        QuickDiscContext context{true};
        const INT_PTR result = RunMpeg(0, [last](HWND d) {
            ::CheckDlgButton(d, ids::IDC_MPEG_ANTI_FLICKER, BST_UNCHECKED);
            Click(d, ids::IDC_MPEG_ADAPT_BITRATE);
            ::SendMessage(d, WM_COMMAND, last, 0);
        }, &context);
        EXPECT_EQ(result, last);
        // Still true after Cancel, false after OK.
        EXPECT_EQ(context.antiFlicker, last == IDCANCEL) << last;
    }
}

TEST_F(QuickEncoderDialogs, ABlobAboveTheLimitIsNotKeptSoCancelLeavesTheChanges) {
    CZazuBurnConfigDlg dialog(&owner_);
    exporter_.reportedSize = kMaxSavedSettings + 1;
    // Works on the base dialog without opening a window: attaching the exporter is enough for
    // saving its settings.
    ASSERT_EQ(dialog.Attach(&exporter_), S_OK);
    EXPECT_TRUE(FAILED(dialog.SaveSettings()));
    EXPECT_FALSE(dialog.HasSavedSettings());
    // A reserved word in the size's high half is refused too.
    exporter_.reportedSize = int64_t(1) << 32 | 16;
    // The low half alone is 16, a harmless size. A check that cut the size to 32 bits would accept
    // it.
    EXPECT_TRUE(FAILED(dialog.SaveSettings()));
    EXPECT_FALSE(dialog.HasSavedSettings());
    // Let go of the exporter before the second half hands it to another dialog.
    dialog.Detach();

    exporter_.reportedSize = kMaxSavedSettings + 1;
    const INT_PTR result = RunMpeg(0, [](HWND d) {
        Type(d, ids::IDC_MPEG_QUALITY_EDIT, "33");
        // The fake's own dialog answers S_FALSE here, so the 33 can have reached the exporter only
        // through the write-back that precedes it.
        Click(d, ids::IDC_MPEG_ADVANCED);  // writes back, as the user leaves for the exporter's dialog
        ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(exporter_.s.quality, 33);
    // Nothing was given back.
    EXPECT_TRUE(exporter_.statusFlags.empty());
}

TEST_F(QuickEncoderDialogs, AdaptBitrateFitsInBitRateModeOnlyAndNeverForDiscKindNine) {
    // Not a whole number of kbit on purpose: the edit is expected to show 5555, with the rest cut
    // off.
    disc_.fitTo = 5555555;
    std::vector<bool> enabled;
    std::string fitted;
    CZazuBurnWm2Dlg first(&owner_);
    RunWm(first, 0, [&](HWND d) {
        enabled.push_back(Enabled(d, ids::IDC_WM_ADAPT_BITRATE));
        Click(d, ids::IDC_WM_ADAPT_BITRATE);
        fitted = Text(d, ids::IDC_WM_VALUE_EDIT);
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(disc_.fitted.size(), 1u);
    // The disc maker is asked about video and audio together, in bit/s: 8224, 2224 and 9724
    // kbit/s, each times 1000.
    EXPECT_EQ(disc_.fitted[0], (std::vector<uint32_t>{8224000, 2224000, 9724000}));
    EXPECT_EQ(fitted, "5555");
    // OK wrote the fitted rate without the audio.
    EXPECT_EQ(exporter_.s.video, 5555000u - 224000u);

    CZazuBurnWm2Dlg kindNine(&owner_);
    RunWm(kindNine, 9, [&](HWND d) {
        enabled.push_back(Enabled(d, ids::IDC_WM_ADAPT_BITRATE));
        ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    // The mode is changed between dialogs, so the third one opens in quality mode from the start,
    // where there is no bit rate to fit.
    exporter_.s.qualityMode = 1;
    CZazuBurnWm2Dlg quality(&owner_);
    RunWm(quality, 0, [&](HWND d) {
        enabled.push_back(Enabled(d, ids::IDC_WM_ADAPT_BITRATE));
        ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    CZazuBurnWm2Dlg hidden(&owner_);
    EXPECT_TRUE(hidden.SetShowAdapt(false));
    exporter_.s.qualityMode = 0;
    RunWm(hidden, 0, [&](HWND d) {
        // This last entry records visibility, unlike the three before it, which record the enabled
        // state.
        enabled.push_back(::IsWindowVisible(::GetDlgItem(d, ids::IDC_WM_ADAPT_BITRATE)) != FALSE);
        ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false}));
}

TEST_F(QuickEncoderDialogs, WithoutTheDiscMakerAdaptSaysItIsNotAvailable) {
    SetQuickEncoderDiscHost(nullptr);
    // Adapt writes the current value back before it asks for a fit. The comparison below still
    // holds because 8224 less 224 gives the same 8000000 again.
    const uint32_t before = exporter_.s.video;
    CZazuBurnWm2Dlg dialog(&owner_);
    RunWm(dialog, 0, [](HWND d) {
        Click(d, ids::IDC_WM_ADAPT_BITRATE);
        ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "Fitting the bit rate to the disc is not available in this build.");
    EXPECT_EQ(exporter_.s.video, before);
}

TEST_F(QuickEncoderDialogs, SwitchingToQualityModeWarnsOncePerSwitchUntilTheUserSaysNoMore) {
    // Each visit flips the mode. Returning S_OK is what makes the dialog read the exporter again
    // and notice the switch.
    exporter_.advanced = [](FakeExporter& e) {
        e.s.qualityMode = 1 - e.s.qualityMode;
        return S_OK;
    };
    InMemoryAppServices().SetHasApplication(true);  // the settings that remember "don't show again"
    CZazuBurnWm2Dlg dialog(&owner_);
    std::vector<std::string> modes;
    requesters_.Script(RequesterAction::Enter(false));
    requesters_.Script(RequesterAction::Enter(true));  // the second warning: "don't show again"
    RunWm(dialog, 0, [&](HWND d) {
        for (int i = 0; i < 6; ++i) {  // bit rate -> quality -> bit rate ... three switches into quality
            Click(d, ids::IDC_WM_ADVANCED);
            // Read while the dialog is still running, straight after each click. The expected list
            // shows quality mode as 1 and bit rate mode as 1000.
            modes.push_back(std::to_string(dialog.Value().mode));
        }
        ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(modes, (std::vector<std::string>{"1", "1000", "1", "1000", "1", "1000"}));
    const std::vector<ShownRequester> shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 2u);  // the third switch was answered from the setting
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // the beginning of the text.
    EXPECT_EQ(shown[0].text.rfind("You just changed the bit rate controls", 0), 0u);
}

TEST_F(QuickEncoderDialogs, AValueBelowItsAudioIsNeverWritten) {
    // An exporter with an empty range (minimum above maximum) leaves a typed value unclamped.
    exporter_.s.videoMin = 9000000;
    // The range becomes 9224 to 324 with the audio added. ClampValue leaves a value alone when the
    // minimum is above the maximum, so a tiny number gets past the clamp.
    exporter_.s.videoMax = 100000;
    CZazuBurnWm2Dlg dialog(&owner_);
    RunWm(dialog, 0, [](HWND d) {
        Type(d, ids::IDC_WM_VALUE_EDIT, "5abc");  // 5 kbit/s is less than the 224 kbit/s of audio
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    // The typed number is kept in the dialog object, which outlives its window. 5 x 1000 less
    // 224000 is -219000, and a negative rate is dropped instead of wrapping to a huge unsigned
    // one.
    EXPECT_EQ(dialog.Value().current, 5);
    EXPECT_TRUE(exporter_.written.empty());
    EXPECT_EQ(exporter_.s.video, 8000000u);
}

TEST_F(QuickEncoderDialogs, TheDiscMakersEntryOpensTheMpegDialogForMpegAndTheOtherForTheRest) {
    std::vector<std::string> titles;
    for (uint32_t code : {0x2000000u, 0x7000000u}) {
        exporter_.formatCode = code;
        modal_script::Later later;
        modal_script::Script script({[&titles](HWND d) {
            char title[128] = {};
            ::GetWindowText(d, title, sizeof title);
            titles.emplace_back(title);
            // Queued for later, as in RunMpeg, so that Cancel arrives once the modal loop is
            // running.
            modal_script::Later::Post([d] { ::SendMessage(d, WM_COMMAND, IDCANCEL, 0); });
        }});
        // S_FALSE is how a cancelled dialog reaches the caller.
        EXPECT_EQ(ShowDiscEncoderSettings(&exporter_, 0, nullptr, 0x21, &owner_), S_FALSE);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"MPEG encoder settings", "Windows Media Encoder settings"}));
    EXPECT_EQ(ShowDiscEncoderSettings(nullptr, 0, nullptr, 0, &owner_), E_FAIL);
}

TEST_F(QuickEncoderDialogs, TheMatchingPresetIsSelectedAndAFaderMoveMakesItUserDefined) {
    SetExportPresetsMaker(&MakeTwoPresets);
    std::vector<uint8_t> other = exporter_.Blob();
    // Flips one bit in the lowest byte of quality, turning 25 into 24, so the first preset misses
    // by the smallest possible difference and must not be matched.
    other[0] ^= 1;
    g_presetBlobs = {other, exporter_.Blob()};
    std::vector<std::string> texts;
    std::vector<bool> deletable;
    RunMpeg(0, [&](HWND d) {
        texts.push_back(Text(d, ids::IDC_MPEG_PRESETS));
        deletable.push_back(Enabled(d, ids::IDC_MPEG_PRESET_DELETE));
        // The bit rate fader's report of the user's move.
        ::SendMessage(d, kFaderMovedMessage, ids::IDC_MPEG_BITRATE_FADER, 7000);
        texts.push_back(Text(d, ids::IDC_MPEG_PRESETS));
        texts.push_back(Text(d, ids::IDC_MPEG_BITRATE_EDIT));
        deletable.push_back(Enabled(d, ids::IDC_MPEG_PRESET_DELETE));
        ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    // 7000 lies inside the range 2224 to 9724, so it is shown as it came.
    EXPECT_EQ(texts, (std::vector<std::string>{"Preset 2", "User defined:", "7000"}));
    EXPECT_EQ(deletable, (std::vector<bool>{true, false}));
    // Matching on opening also applied the preset, once and with the index of the second one; the
    // fader move applied nothing.
    EXPECT_EQ(g_applied, std::vector<int>{1});
}

}  // namespace quick_encoder_dialogs_test
