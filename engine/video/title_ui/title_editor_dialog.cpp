/*
 * Edits one title object on the timeline: text, format, movement, effects, position and length.
 * The rich edit control holds the text being worked on. Changes to it set textChanged_, and
 * StoreText writes them into the object before a preview is drawn or the dialog is confirmed.
 * While updating_ is set, the controls are being filled by code, so typing is not recorded and no
 * preview is drawn. Position and effect changes go straight into the object, and the undo snapshot
 * taken in OnInitDialog lets OnCancel bring the old state back. OnOK, OnCancel and EndForRemoval
 * end the session by setting result_.
 */
#include "engine/video/title_ui/title_editor_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/dialogs/requester_questions.h"
#include "core/memory/node_list.h"
#include "core/text/string_table.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/title_ui/file_info_dialogs.h"
#include "engine/video/title_ui/title_advanced_dialog.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_generated.h"
#include "engine/video/title_editing/title_placement.h"
#include "engine/video/title_editing/title_preset_apply.h"
#include "engine/video/titles/title_text.h"
#include "engine/video/title_editing/title_utilities.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_moves.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_link_numbers.h"
#include "model/objects/object_queries_services.h"
#include "model/undo/undo_history.h"
#include "platform/ui/messages.h"
#include "platform/ui/timers.h"
#include "platform/ui/window.h"

namespace rt = plat::richtext;
namespace fs = std::filesystem;
using namespace title_editor;

namespace {

constexpr uint32_t kMoveFlagsLength = 20;
// Mask over the movement part of ple_TitleTextFlags; the other bits of that field must survive a
// change of movement.
constexpr uint32_t kMovementBits = 0xF0;
constexpr uint32_t kTicker = 0x10;
constexpr uint32_t kRoll = 0x20;
// Indexed by movement_. Entries 1 and 2 contain the kRoll bit, 3 and 4 the kTicker bit; the 0x80
// and 0x40 bits tell the two variants of each kind apart.
constexpr uint32_t kMovementCodes[5] = {0, 0x20, 0xA0, 0x10, 0x50};
constexpr int32_t k3DDistortionEffect = 101;
constexpr long kTextMovementRefused = 6218;
constexpr long kButtonOK = 2719;
constexpr int32_t kIconExclamationStyle = 0x30;
constexpr const char* kMovementRefusedFallback =
    "The movement of the title cannot be changed.\nCause: The object contains a 3D distortion.\nIf you wish to "
    "change the movement of the title, please reset\nthe 3D distortion.";
// In the order of the effect kinds 0, 1, 2 that InitTitleEffectDefaults takes; effects_ has the
// same order.
constexpr uint32_t kEffectFlags[3] = {kTitleShadow, kTitleBorder, kTitleDepth};
// These bits live in td_Flags of the title data, not in the flags of the object.
constexpr uint32_t kTitleBeingEdited = 0x40000000;
constexpr uint32_t kTitleFromFileInfo = 0x20000000;
constexpr uint32_t kTitleFinished = 0x10000000;

// A combination missing from the table, such as 0x30, counts as index 0, no movement.
int MovementIndexOf(uint32_t flags) {
    const uint32_t code = flags & kMovementBits;
    for (int i = 0; i < 5; ++i)
        if (kMovementCodes[i] == code) return i;
    return 0;
}

// The code points of a UTF-8 text (a stray byte counts as one).
size_t CharacterEnd(std::string_view s, size_t at) {
    // Continuation bytes have the form 10xxxxxx. For the two bytes C3 A9 at 0 the result is 2; a
    // position on the last byte gives the size of the text.
    size_t next = at + 1;
    while (next < s.size() && (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80) ++next;
    return next;
}

std::string TrimSpaces(std::string s) {
    const size_t first = s.find_first_not_of(' ');
    // A text of spaces alone ends here, so the search for the last non-space below finds one.
    if (first == std::string::npos) return {};
    s.erase(0, first);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace

// Takes the first line that is not blank, with control characters turned to spaces and outer
// spaces removed, and cuts it to 30 characters. A text without such a line gives an empty string.
std::string MakeShortTitle(std::string_view lines) {
    size_t at = 0;
    while (at <= lines.size()) {
        // The minimum turns "not found" into the end of the text, so the last line needs no line
        // break. The pair CR LF yields an extra empty line, which is skipped like other blank
        // lines.
        const size_t end = std::min(lines.find_first_of("\r\n", at), lines.size());
        std::string line(lines.substr(at, end - at));
        for (char& c : line) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 32 || u == 127) c = ' ';
        }
        line = TrimSpaces(std::move(line));
        if (!line.empty()) {
            size_t cut = 0;
            // Moves by whole characters, so a multi-byte character is not split: 30 two-byte
            // characters give a cut at byte 60.
            for (int n = 0; n < 30 && cut < line.size(); ++n) cut = CharacterEnd(line, cut);
            if (cut < line.size()) {
                line.resize(cut);
                // The cut may fall right behind a space between words, so the end is trimmed a
                // second time.
                line.erase(line.find_last_not_of(' ') + 1);
            }
            return line;
        }
        at = end + 1;
    }
    return {};
}

// Samples to seconds, rounded up: at 48000 a length of 48000 gives 1 and 48001 gives 2.
// Subtracting first avoids the overflow that adding the rate to a long length could cause.
int32_t LengthSpinSeconds(int32_t length, int32_t sampleRate) {
    if (length <= 0) return 0;
    if (sampleRate <= 0) sampleRate = 48000;
    return (length - 1) / sampleRate + 1;
}

// A null host is replaced by noHost_, so host_ can be used without a check. useLastSettings_
// starts true only for a new title and is used up by the first OnTargetChanged.
CVideoTitle::CVideoTitle(ProjektInfo* pi, PlayListEntry* ple, TitleEditorHost* host, bool newTitle,
                         bool fromImageSizeDialog)
    : pi_(pi),
      object_(ple),
      host_(host != nullptr ? host : &noHost_),
      newTitle_(newTitle),
      useLastSettings_(newTitle),
      fromImageSizeDialog_(fromImageSizeDialog) {
    // Receives the typing and play timers. The handler holds this, so the window must not outlive
    // the object; the destructor destroys it.
    window_ = plat::ui::CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_TIMER) OnTimer(wParam);
        return 0;
    });
}

CVideoTitle::~CVideoTitle() {
    // Runs before the window goes, because it kills timers that belong to that window.
    OnDestroy();
    if (window_ != nullptr) DestroyWindow(window_);
}

int32_t CVideoTitle::SampleRate() const { return pi_ != nullptr && pi_->pi_Periods > 0 ? pi_->pi_Periods : 48000; }

bool CVideoTitle::OnBlack() const { return object_ != nullptr && (object_->ple_TitleEditFlags & kTitleEditOnBlack) != 0; }

bool CVideoTitle::OnInitDialog(const std::string& templateFolder, const RECT* listPlaceholder) {
    if (object_ == nullptr) return false;
    // Taken before anything below touches the object, as this is the state Cancel returns to.
    if (undo_) snapshot_ = TakeCurrentUndoSnapshot(pi_);
    // A 16:9 size that stays in force when the layout rectangle comes back empty.
    text_.SetRect({0, 0, 400, 225});
    const RECT layout = GetTitleLayoutRect(text_, pi_);
    if (layout.right > layout.left && layout.bottom > layout.top) text_.SetRect(layout);
    templateFolder_ = templateFolder;
    if (!list_.Create(listPlaceholder)) return false;
    text_.LimitText(32767);
    if (host_->PreviewAvailable()) previewAvailable_ = true;
    // With no previous title this only loads the controls. It draws no preview because updating_
    // is set during the loading, hence the separate call that follows.
    OnTargetChanged(nullptr, object_);
    PreviewRefresh(true, false, true);
    // The exact length in samples. The spin shows whole seconds, so the length could not be
    // recovered from it.
    lengthValue_ = object_->ple_EndZeit - object_->ple_StartZeit;
    fileInfoEnabled_ = host_->FileInformationAvailable(pi_, object_);
    // Level 1 holds while the dialog is open; OnDestroy sets level 5.
    SetObjectPictureCacheLevel(object_, 1);
    if (fromImageSizeDialog_) deleteEnabled_ = false;
    return true;
}

// Finishes the previous title, if there is one, and loads the next into the controls. A null next
// keeps the current object and reloads it.
void CVideoTitle::OnTargetChanged(PlayListEntry* previous, PlayListEntry* next) {
    if (previous != nullptr) {
        ApplyLength(previous, lengthValue_);
        // Must come before the refresh below, since the control still holds the text of the
        // previous title.
        ComputeShortTitle();
        newTitle_ = false;  // Cancel no longer removes a title
        // Clears kTitleBeingEdited together with the top bit.
        if (TitleData* d = GetTitleData(previous)) d->td_Flags &= ~0xC0000000u;
        KeepLastTitleSettings(previous);
    }
    if (next != nullptr) object_ = next;
    updating_ = true;
    // Applied before the controls are read from the object, so they show the taken-over settings;
    // this happens once per dialog.
    if (useLastSettings_) {
        if (LastTitleSettingsValid()) ApplyLastTitleSettings(object_);
        useLastSettings_ = false;
    }
    if (TitleData* d = GetTitleData(object_)) d->td_Flags |= kTitleBeingEdited;
    ShowLength();
    RefreshFromObject();
    if (list_.Created()) list_.Fill(templateFolder_, object_ != nullptr ? object_->ple_SourceFileName : "");
    updating_ = false;
    // Must follow the reset of updating_, since SyncFormatControls returns at once while it is
    // set.
    SyncFormatControls();
    ObjectQueryServices().DrawInvalidatedTracks(pi_);
}

void CVideoTitle::ShowLength() {
    if (object_ == nullptr) return;
    const int32_t length = object_->ple_EndZeit - object_->ple_StartZeit;
    const int32_t seconds = LengthSpinSeconds(length, SampleRate());
    // An unchanged number of seconds leaves lengthValue_ alone as well. Callers that changed the
    // object's length set shownSeconds_ to -1 first to get past this test.
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    // While this is set, OnLengthField takes over the value but does not change the object.
    settingSpin_ = true;
    spinPosition_ = seconds;
    lengthValue_ = length;
    settingSpin_ = false;
}

// Width 0 turns line wrapping on; kNoWrapWidth turns it off for the ticker.
void CVideoTitle::SetWrap(bool wrap) { text_.SetTargetDevice(nullptr, wrap ? 0 : rt::kNoWrapWidth); }

void CVideoTitle::RefreshFromObject() {
    TitleData* d = GetTitleData(object_);
    if (d == nullptr) return;
    for (int k = 0; k < 3; ++k) effects_[k] = (d->td_Flags & kEffectFlags[k]) != 0;
    // Both callers hold updating_ here, which suppresses the requested preview. Otherwise a
    // pending textChanged_ would store the control's old text into this object before its own text
    // is loaded.
    SetCentre(GetTitleRelY(object_), GetTitleRelX(object_), true);
    // A text that cannot be loaded leaves an empty field instead of the words of the title shown
    // before.
    if (!LoadRichTextIntoControl(*d, text_)) text_.SetText("");
    const uint32_t background = OnBlack() ? 0x000000 : 0xFFFFFF;
    frameColour_ = background;
    text_.SetBackgroundColor(false, background);
    rt::CHARFORMAT2 cf{};
    cf.dwMask = rt::CFM_BACKCOLOR;
    cf.crBackColor = background;
    // The characters carry their own background, which has to match that of the control. SCF_ALL
    // covers the existing text, SCF_DEFAULT what is typed later.
    text_.SetCharFormat(rt::SCF_ALL, cf);
    text_.SetCharFormat(rt::SCF_DEFAULT, cf);
    text_.SetSel(0, 0);
    const bool ticker = (object_->ple_TitleTextFlags & kTicker) != 0;
    SetWrap(!ticker);
    movement_ = MovementIndexOf(object_->ple_TitleTextFlags);
    alignmentEnabled_ = !ticker;
}

void CVideoTitle::SyncFormatControls() {
    if (updating_) return;
    rt::CHARFORMAT2 cf{};
    text_.GetCharFormat(rt::SCF_SELECTION, cf);
    // The mask bit comes back set only if the whole selection has one colour. Mixed or automatic
    // colour gives -1, no single colour to show.
    const bool oneColour = (cf.dwMask & rt::CFM_COLOR) != 0 && (cf.dwEffects & rt::CFE_AUTOCOLOR) == 0;
    colourButton_ = oneColour ? static_cast<int64_t>(cf.crTextColor) : -1;
    // yHeight is in twips, 20 to the point: 480 shows as 24.
    fontText_ = std::string(cf.szFaceName) + ", " + std::to_string(cf.yHeight / 20);
    rt::PARAFORMAT2 pf{};
    text_.GetParaFormat(pf);
    // With mixed alignment in the selection the bit is clear and the last shown alignment stays.
    if ((pf.dwMask & rt::PFM_ALIGNMENT) != 0) {
        if (pf.wAlignment == rt::PFA_LEFT) alignment_ = 0;
        if (pf.wAlignment == rt::PFA_CENTER) alignment_ = 1;
        if (pf.wAlignment == rt::PFA_RIGHT) alignment_ = 2;
    }
}

// Runs a format change on the selection or, if nothing is selected, on the whole text, and then
// puts the caret back. A real partial selection is left as it is, so the change must work on
// SCF_SELECTION.
template <typename F>
void CVideoTitle::WithFormatSelection(F&& change) {
    const rt::CHARRANGE kept = text_.ExGetSel();
    const LONG length = text_.GetTextLength();
    // A selection of everything counts as whole too, both as 0 to -1 and with an end at or behind
    // the text length.
    const bool whole = kept.cpMin == kept.cpMax || (kept.cpMin == 0 && (kept.cpMax < 0 || kept.cpMax >= length));
    if (whole) text_.SetSel(0, -1);
    change();
    if (whole) text_.ExSetSel(kept);
}

void CVideoTitle::OnTextChanged() {
    // Text and format set by code also arrive here; they must not mark the title as changed by the
    // user.
    if (updating_) return;
    StopPlaying();
    textChanged_ = true;
    if (TitleData* d = GetTitleData(object_)) d->td_Flags |= kTitleUserText;
    // Setting a timer with the same id restarts it, so the preview waits for a pause of
    // kTypingDelayMs in the typing instead of following each key.
    SetTimer(window_, kTypingTimer, kTypingDelayMs, nullptr);
    typingTimer_ = true;
}

void CVideoTitle::OnSelectionChanged() {
    StopPlaying();
    SyncFormatControls();
}

void CVideoTitle::OnTimer(uintptr_t id) {
    if (id == kTypingTimer) {
        // A window timer repeats until it is killed; this one is meant to fire once per pause.
        KillTimer(window_, kTypingTimer);
        typingTimer_ = false;
        PreviewRefresh(true, false, true);
    } else if (id == kPlayTimer && playing_ && object_ != nullptr) {
        const int32_t start = object_->ple_StartZeit;
        // The position is computed from the frame number, not added up, so rounding errors do not
        // grow. Adding half a frame rate rounds to the nearest sample: frame 1 at 48000 and 29.97
        // gives 1602 (1601.6 rounded).
        const int32_t position =
            start + static_cast<int32_t>((double(frame_) * SampleRate() + frameRate_ * 0.5) / frameRate_);
        if (position < object_->ple_EndZeit) {
            host_->DrawFrame(pi_, position);
            ++frame_;
        } else {
            // Also ends the playback, since PreviewRefresh calls StopPlaying and does not start
            // again without its play argument.
            PreviewRefresh(true, false, false);  // a still picture at the end
        }
    }
}

// May be called at any time; without a running playback it does nothing. It also gives the preview
// button its play text back.
void CVideoTitle::StopPlaying() {
    if (!playing_) return;
    KillTimer(window_, kPlayTimer);
    playing_ = false;
    previewText_ = playText_;
}

void CVideoTitle::StoreText() {
    TitleData* d = GetTitleData(object_);
    if (d == nullptr) return;
    // If a project comes back, the title is switched to it. The lock on the old SampleInfo must be
    // released before the pointer is overwritten, and the first sample of the new project is
    // locked in its place.
    if (ProjektInfo* own = DuplicateTTLProject(object_->ple_Projekt)) {
        UnLockSample(object_->ple_SampleInfo);
        object_->ple_Projekt = own;
        object_->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&own->pi_SampleInfoList));
    }
    SaveTitleFromRichEdit(*d, text_);
    // The cached pictures still show the old text and have to go before the next drawing.
    FlushObjectPictureCache(object_, 1);
    textChanged_ = false;
}

// Draws a still or, with play, starts the playback; play during a playback stops it and draws
// nothing. midpoint matters only for a still of a moving title: its middle instead of its start.
void CVideoTitle::PreviewRefresh(bool restoreCentre, bool play, bool midpoint) {
    if (updating_ || object_ == nullptr) return;
    if (play && playing_) {
        StopPlaying();
        return;
    }
    StopPlaying();
    // The host draws from the object, so changed text has to be stored first.
    if (textChanged_) StoreText();
    if (previewAvailable_) {
        const int32_t start = object_->ple_StartZeit, end = object_->ple_EndZeit;
        if (play) {
            host_->DrawFrame(pi_, start);
            frame_ = 0;
            // A frame rate of 0 from damaged project data plays at 25 frames.
            frameRate_ = pi_ != nullptr && pi_->pi_FrameRate > 0.0 ? pi_->pi_FrameRate : 25.0;
            // The period is rounded to whole milliseconds and is at least 1: 25 frames give 40 ms,
            // 29.97 give 33 ms.
            SetTimer(window_, kPlayTimer, static_cast<UINT>(std::max(1.0, std::floor(1000.0 / frameRate_ + 0.5))),
                     nullptr);
            playing_ = true;
            previewText_ = stopText_;
        } else {
            const int32_t fadeIn = object_->ple_StartOffset;
            // The fade-in is off just for this drawing, so that a still near the start is not
            // shown faded. It must be put back on the way out, as it belongs to the object.
            object_->ple_StartOffset = 0;
            // Summed in 64 bits, because two late positions together can exceed 32 bits.
            const int32_t middle = static_cast<int32_t>((int64_t{start} + end) / 2);
            int32_t position;
            if ((object_->ple_TitleTextFlags & kMovementBits) != 0) {
                position = midpoint ? middle : start;
            } else {
                const int32_t cursor = GetStartCursorPos(pi_);
                // A title without movement is shown at the cursor if that lies on it, both ends
                // included, else at its middle.
                position = cursor >= start && cursor <= end ? cursor : middle;
            }
            host_->DrawFrame(pi_, position);
            object_->ple_StartOffset = fadeIn;
        }
    }
    // Called without refresh, since SetCentre would otherwise call back into this method without
    // end.
    if (restoreCentre) SetCentre(GetTitleRelY(object_), GetTitleRelX(object_), false);
}

// A coordinate outside 0 to 1 leaves its axis untouched; OnMovement passes -1.0 for that purpose.
// The horizontal bar runs against x, the vertical one with y: x 0.25 gives 750, y 0.25 gives 250.
void CVideoTitle::SetCentre(double y, double x, bool refresh) {
    if (object_ == nullptr) return;
    if (x >= 0.0 && x <= 1.0) {
        SetTitleRelX(object_, static_cast<float>(x));
        hBar_ = static_cast<int32_t>((1.0 - x) * 1000.0);
    }
    if (y >= 0.0 && y <= 1.0) {
        SetTitleRelY(object_, static_cast<float>(y));
        vBar_ = static_cast<int32_t>(y * 1000.0);
    }
    if (refresh) PreviewRefresh(true, false, false);
}

void CVideoTitle::PaintScrollPositions(int32_t& horizontal, int32_t& vertical) const {
    // Without an object the title counts as centred, and both positions come out as 500.
    const double x = object_ != nullptr ? GetTitleRelX(object_) : 0.5;
    const double y = object_ != nullptr ? GetTitleRelY(object_) : 0.5;
    horizontal = 1000 - static_cast<int32_t>(std::lround(1000.0 * x));
    vertical = 1000 - static_cast<int32_t>(std::lround(1000.0 * y));
}

void CVideoTitle::OnHorizontalBar(int32_t value, bool mouseCaptured) {
    if (object_ == nullptr) return;
    hBar_ = std::clamp(value, 0, 1000);
    // The inverse of the conversion in SetCentre: bar 250 gives x 0.75.
    SetTitleRelX(object_, static_cast<float>(1.0 - hBar_ * 0.001));
    PreviewRefresh(true, playing_ && !mouseCaptured, true);
}

void CVideoTitle::OnVerticalBar(int32_t value, bool mouseCaptured) {
    if (object_ == nullptr) return;
    vBar_ = std::clamp(value, 0, 1000);
    SetTitleRelY(object_, static_cast<float>(vBar_ * 0.001));
    PreviewRefresh(true, playing_ && !mouseCaptured, true);
}

void CVideoTitle::OnCentrePosition() { SetCentre(0.5, 0.5, true); }

void CVideoTitle::SwitchBackground(bool toWhite, bool force) {
    StopPlaying();
    // Without force nothing happens if the background is already the wanted one. OnAdvanced needs
    // force, because there the flags have changed before the control follows.
    if (object_ == nullptr || (!force && OnBlack() != toWhite)) return;
    // Keeps the format changes below from counting as typing. It is plainly cleared at the end, so
    // a caller must not rely on its own updating_ lasting beyond this call.
    updating_ = true;
    const uint32_t colour = toWhite ? 0xFFFFFF : 0x000000;
    uint32_t& flags = object_->ple_TitleEditFlags;
    // Clears one flag as it sets the other, so the two are not set together.
    flags = toWhite ? ((flags & ~kTitleEditOnBlack) | kTitleEditOnWhite) : ((flags & ~kTitleEditOnWhite) | kTitleEditOnBlack);
    frameColour_ = colour;
    text_.SetBackgroundColor(false, colour);
    const rt::CHARRANGE kept = text_.ExGetSel();
    const LONG firstLine = text_.GetFirstVisibleLine();
    rt::CHARFORMAT2 cf{};
    cf.dwMask = rt::CFM_BACKCOLOR;
    cf.crBackColor = colour;
    text_.SetCharFormat(rt::SCF_ALL, cf);
    text_.ExSetSel(kept);
    // Scrolls back by the difference in lines, so the view stays where the user had it.
    text_.LineScroll(firstLine - text_.GetFirstVisibleLine());
    rt::CHARFORMAT2 def{};
    text_.GetCharFormat(rt::SCF_DEFAULT, def);
    def.dwMask = rt::CFM_BACKCOLOR | rt::CFM_COLOR;
    // The automatic bits have to go, or they would override the colours named by the mask.
    def.dwEffects &= ~(rt::CFE_AUTOCOLOR | rt::CFE_AUTOBACKCOLOR);
    def.crBackColor = colour;
    text_.SetCharFormat(rt::SCF_DEFAULT, def);
    updating_ = false;
    // The background is part of the character formats, so the text must be stored again. Drawing
    // is left to the callers, which refresh the preview afterwards.
    textChanged_ = true;
}

void CVideoTitle::OnColour(uint32_t colour) {
    StopPlaying();
    WithFormatSelection([&] {
        rt::CHARFORMAT2 cf{};
        cf.dwMask = rt::CFM_COLOR;
        cf.crTextColor = colour;
        text_.SetCharFormat(rt::SCF_SELECTION, cf);
    });
    colourButton_ = colour;
    textChanged_ = true;
    // The mean of the three colour bytes, 0 to 255. Near-black text on black switches to the white
    // background and near-white text on white to the black one: white gives 255, above 234.
    const int brightness = static_cast<int>(((colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF)) / 3);
    if (brightness <= 20 && OnBlack()) {
        SwitchBackground(true, false);
    } else if (brightness > 234 && !OnBlack()) {
        SwitchBackground(false, false);
    }
    PreviewRefresh(true, false, true);
}

void CVideoTitle::OnFont() {
    StopPlaying();
    rt::CHARFORMAT2 cf{};
    text_.GetCharFormat(rt::SCF_SELECTION, cf);
    TitleFontChoice initial;
    initial.face = cf.szFaceName;
    // Twips to tenths of a point: 240 twips are 12 points, so 120. The way back below doubles the
    // number.
    initial.pointSizeTenths = cf.yHeight / 2;
    initial.weight = (cf.dwEffects & rt::CFE_BOLD) != 0 ? 700 : 400;
    initial.italic = (cf.dwEffects & rt::CFE_ITALIC) != 0;
    initial.underline = (cf.dwEffects & rt::CFE_UNDERLINE) != 0;
    initial.strikeOut = (cf.dwEffects & rt::CFE_STRIKEOUT) != 0;
    initial.colour = cf.crTextColor;
    TitleFontChoice chosen;
    if (!host_->ChooseFont(initial, chosen)) return;
    WithFormatSelection([&] {
        rt::CHARFORMAT2 f{};
        f.dwMask = rt::CFM_FACE | rt::CFM_SIZE | rt::CFM_BOLD | rt::CFM_ITALIC | rt::CFM_UNDERLINE | rt::CFM_STRIKEOUT |
                   rt::CFM_CHARSET | rt::CFM_OFFSET;
        std::snprintf(f.szFaceName, sizeof f.szFaceName, "%s", chosen.face.c_str());
        f.yHeight = chosen.pointSizeTenths * 2;
        // The control knows only bold or not, so a weight above 400 becomes bold and lighter ones
        // become normal.
        f.dwEffects = (chosen.weight > 400 ? rt::CFE_BOLD : 0u) | (chosen.italic ? rt::CFE_ITALIC : 0u) |
                      (chosen.underline ? rt::CFE_UNDERLINE : 0u) | (chosen.strikeOut ? rt::CFE_STRIKEOUT : 0u);
        f.bCharSet = chosen.charset;
        f.bPitchAndFamily = chosen.pitchAndFamily;
        // CFM_OFFSET is in the mask, so raised or lowered characters return to the base line.
        f.yOffset = 0;
        // A chosen black leaves the colour as it was.
        if (chosen.colour != 0) {
            f.dwMask |= rt::CFM_COLOR;
            f.crTextColor = chosen.colour;
        }
        text_.SetCharFormat(rt::SCF_SELECTION, f);
    });
    textChanged_ = true;
    PreviewRefresh(true, false, true);
    SyncFormatControls();
}

void CVideoTitle::OnAlignment(int index) {
    StopPlaying();
    if (index < 0 || index > 2) return;
    alignment_ = index;
    // A ticker's text stays left-aligned; only the shown choice changes.
    if (object_ == nullptr || (object_->ple_TitleTextFlags & kTicker) != 0) return;
    static constexpr WORD kAlign[3] = {rt::PFA_LEFT, rt::PFA_CENTER, rt::PFA_RIGHT};
    WithFormatSelection([&] {
        rt::PARAFORMAT2 pf{};
        pf.dwMask = rt::PFM_ALIGNMENT;
        pf.wAlignment = kAlign[index];
        text_.SetParaFormat(pf);
    });
    SyncFormatControls();
    textChanged_ = true;
}

void CVideoTitle::OnMovement(int index) {
    if (object_ == nullptr || index < 0 || index > 4) return;
    const uint32_t oldCode = object_->ple_TitleTextFlags & kMovementBits;
    const uint32_t newCode = kMovementCodes[index];
    // 0x30 covers the roll and ticker bits, so a 3D distortion blocks a change between none, roll
    // and ticker but not between variants of one kind: 0x20 to 0xA0 differs only in 0x80 and
    // passes.
    if (((oldCode ^ newCode) & 0x30) != 0 && SFXIsActive(object_, k3DDistortionEffect)) {
        const char* text = FindProgramString(kTextMovementRefused);
        ShowMessageRememberedByKey(text != nullptr ? text : kMovementRefusedFallback, kButtonOK, false, "CVideoTitle",
                                   kTextMovementRefused, nullptr, kIconExclamationStyle);
        movement_ = MovementIndexOf(object_->ple_TitleTextFlags);  // the old radio shows again
        return;
    }
    StopPlaying();
    movement_ = index;
    uint32_t& flags = object_->ple_TitleTextFlags;
    // Undoes what the ticker did to the control: lines wrap again and the alignment can be chosen.
    const auto rewrap = [&] {
        SetWrap(true);
        alignmentEnabled_ = true;
        textChanged_ = true;
    };
    if (newCode == 0) {
        if ((oldCode & kTicker) != 0) rewrap();
        // The axis along which the old movement ran is centred again: y after a roll, x after a
        // ticker.
        if ((oldCode & kRoll) != 0) {
            SetTitleRelY(object_, 0.5f);
        } else if ((oldCode & kTicker) != 0) {
            SetTitleRelX(object_, 0.5f);
        }
        flags &= ~kMovementBits;
    } else if ((newCode & kRoll) != 0) {
        if ((oldCode & kTicker) != 0) {
            rewrap();
            SetTitleRelX(object_, 0.5f);
        }
        // Written before SetCentre, because the preview it draws chooses its position by the
        // movement bits.
        flags = (flags & ~kMovementBits) | newCode;
        // Centres y and keeps x, so a roll retains its horizontal place.
        SetCentre(0.5, -1.0, true);
    } else {
        // Done only when the ticker is newly chosen; going from one ticker variant to the other
        // leaves the text format alone.
        if ((oldCode & kTicker) == 0) {
            const rt::CHARRANGE kept = text_.ExGetSel();
            const LONG firstLine = text_.GetFirstVisibleLine();
            text_.SetSel(0, -1);
            rt::PARAFORMAT2 pf{};
            pf.dwMask = rt::PFM_ALIGNMENT;
            pf.wAlignment = rt::PFA_LEFT;
            text_.SetParaFormat(pf);
            text_.ExSetSel(kept);
            text_.LineScroll(firstLine - text_.GetFirstVisibleLine());
            SetWrap(false);
            alignmentEnabled_ = false;
            textChanged_ = true;
        }
        if ((oldCode & kRoll) != 0) SetTitleRelY(object_, 0.5f);
        flags = (flags & ~kMovementBits) | newCode;
        // Centres x and keeps y, the reverse of the roll case.
        SetCentre(-1.0, 0.5, true);
    }
}

void CVideoTitle::OnEffectCheck(int kind, bool checked) {
    StopPlaying();
    TitleData* d = GetTitleData(object_);
    if (d == nullptr || kind < 0 || kind > 2) return;
    effects_[kind] = checked;
    if (checked) {
        d->td_Flags |= kEffectFlags[kind];
        // Switching off below clears only the flag; colours and numbers stay in the object for the
        // next time the effect is switched on.
        InitTitleEffectDefaults(object_, kind);
    } else {
        d->td_Flags &= ~kEffectFlags[kind];
    }
    textChanged_ = true;
    PreviewRefresh(true, false, true);
}

void CVideoTitle::ApplyLength(PlayListEntry* ple, int32_t value) {
    // A value of 0 or less changes nothing here; only OnOK treats it as a request to delete the
    // title.
    if (ple == nullptr || value <= 0) return;
    const int32_t d = value - (ple->ple_EndZeit - ple->ple_StartZeit);
    if (d != 0) ShiftObjectWithNextLinkEx(pi_, d, ple, nullptr, kMoveFlagsLength);
}

void CVideoTitle::OnLengthSpin(int32_t position) {
    spinPosition_ = position;
    OnLengthField(lengthValue_);
}

// Settles which of the two inputs rules, the spin in seconds or the field in samples, and then
// changes the object and what is linked to it by the difference.
void CVideoTitle::OnLengthField(int32_t value) {
    StopPlaying();
    lengthValue_ = value;
    if (settingSpin_ || object_ == nullptr) return;
    const int32_t rate = SampleRate();
    // Above 65535 seconds the field rules and the shown seconds follow it, rounded down. Below
    // that, a moved spin overrides the field: 5 seconds at 48000 become 240000 samples. With the
    // spin unmoved, the typed value stands.
    if (spinPosition_ > 65535) {
        if (int64_t{lengthValue_} != int64_t{shownSeconds_} * rate) shownSeconds_ = lengthValue_ / rate;
    } else if (spinPosition_ != shownSeconds_) {
        shownSeconds_ = spinPosition_;
        // 65535 seconds at 48000 are 3145680000 samples, more than 32 bits hold, so the product is
        // formed in 64 bits and capped.
        lengthValue_ = static_cast<int32_t>(std::min<int64_t>(int64_t{spinPosition_} * rate, INT32_MAX));
    }
    const int32_t v = lengthValue_;
    // The value stays in lengthValue_, so that OnOK can still act on it.
    if (v <= 0) return;
    // Read once before the loop, so the linked objects are compared with the old end even after
    // the title itself has changed.
    const int32_t titleEnd = object_->ple_EndZeit;
    const int32_t d = v - (titleEnd - object_->ple_StartZeit);
    if (d == 0) return;
    std::vector<PlayListEntry*> linked;
    // Only a link master takes its group along; otherwise just the title changes.
    if (object_->ple_LinkMaster == 1 && object_->ple_LinkNumber != 0)
        linked = CollectObjectsWithLinkNumber(pi_, object_->ple_LinkNumber);
    if (linked.empty()) {
        ShiftObjectWithNextLinkEx(pi_, d, object_, nullptr, kMoveFlagsLength);
        return;
    }
    for (PlayListEntry* o : linked) {
        // Objects ending before the title's old end stay as they are. Those reaching across it
        // change their length by d, and those starting at or behind it move by d. With an old end
        // of 96000 and d 48000, an object starting at 96000 then starts at 144000.
        if (o->ple_EndZeit < titleEnd) continue;
        if (o->ple_StartZeit < titleEnd) {
            ShiftObjectWithNextLinkEx(pi_, d, o, nullptr, kMoveFlagsLength);
        } else {
            o->ple_StartZeit += d;
            o->ple_EndZeit += d;
            o->ple_StartSample += d;
            o->ple_EndSample += d;
        }
    }
}

void CVideoTitle::OnPreview() { PreviewRefresh(true, true, false); }

void CVideoTitle::OnAdvanced() {
    StopPlaying();
    if (object_ == nullptr) return;
    // The dialog writes into the object while it runs, so the old background has to be noted
    // before it opens.
    const uint32_t before = object_->ple_TitleEditFlags;
    CVideoTitleAdvancedDlg dialog(object_);
    dialog.OnInitDialog();
    if (!host_->RunAdvanced(dialog)) {
        dialog.OnCancel();
        return;
    }
    dialog.OnOK();
    if (const TitleData* d = GetTitleData(object_)) {
        for (int k = 0; k < 3; ++k) effects_[k] = (d->td_Flags & kEffectFlags[k]) != 0;
    }
    const uint32_t now = object_->ple_TitleEditFlags;
    if ((now & kTitleEditOnWhite) != 0) {
        // The flags are already new here, and an unforced call would see no change. Force is
        // passed if the other background was set before.
        SwitchBackground(true, (before & kTitleEditOnBlack) != 0);
    } else if ((now & kTitleEditOnBlack) != 0) {
        SwitchBackground(false, (before & kTitleEditOnWhite) != 0);
    }
    textChanged_ = true;
    PreviewRefresh(true, false, true);
}

void CVideoTitle::OnAddFileInformation() {
    StopPlaying();
    if (object_ != nullptr && host_->RunAddFileInformation(object_, text_)) {
        // -1 matches no length, so ShowLength reads the new length even if it comes to the same
        // seconds as before.
        shownSeconds_ = -1;
        ShowLength();
    }
}

void CVideoTitle::OnSaveAsTemplate() {
    StopPlaying();
    // The template is saved from the object, so the text has to be in it first.
    if (textChanged_) StoreText();
    if (!list_.Created() || object_ == nullptr) return;
    char kept[sizeof object_->ple_Name];
    // The object carries the name cut from its text only while the template is saved; its own name
    // comes back at the end.
    std::memcpy(kept, object_->ple_Name, sizeof kept);
    const std::string name = CutTitleName(text_.GetText());
    std::memset(object_->ple_Name, 0, sizeof object_->ple_Name);
    // At most one byte less than the field, so the zero written by the memset above still ends the
    // name.
    std::memcpy(object_->ple_Name, name.data(), std::min(name.size(), sizeof object_->ple_Name - 1));
    host_->SaveAsTemplate(object_);
    list_.Fill(templateFolder_, object_->ple_SourceFileName);
    std::memcpy(object_->ple_Name, kept, sizeof kept);
}

void CVideoTitle::OnRecordUndo() {
    if (fromImageSizeDialog_ || pi_ == nullptr || object_ == nullptr) return;
    CreateUndoSnapshot(pi_);
    SetCentre(GetTitleRelY(object_), GetTitleRelX(object_), true);
}

void CVideoTitle::OnTemplateActivated(HTLITEM item) {
    // A click on a group only opens or closes it; the title is touched only by an entry with a
    // template path.
    if (list_.ToggleGroup(item)) return;
    const std::string* path = list_.TemplatePath(item);
    if (object_ == nullptr || path == nullptr) return;
    StopPlaying();
    updating_ = true;
    const rt::CHARRANGE sel = text_.ExGetSel();
    text_.SetSel(sel.cpMin, sel.cpMin);
    const std::string templatePath = *path;  // the list is filled again below
    if (!TitleTemplateList::CheckMinimumLength(templatePath, object_, pi_, templateLength_)) {
        // Has to be cleared on this exit too, or typing and previews would be ignored from then
        // on.
        updating_ = false;
        return;
    }
    LoadTitleOrEffectFile(object_, templatePath.c_str(), 0);
    shownSeconds_ = -1;
    ShowLength();
    RefreshFromObject();
    updating_ = false;
    SyncFormatControls();
    textChanged_ = true;
    // Stores the loaded text because textChanged_ is set, then plays the title from its start to
    // show its movement.
    PreviewRefresh(true, true, false);
}

void CVideoTitle::ComputeShortTitle() {
    std::string lines;
    const LONG count = text_.GetLineCount();
    for (LONG i = 0; i < count; ++i) {
        std::string line = text_.GetLine(i);
        // The line may still end in a carriage return; it is dropped, as a line feed is added to
        // separate the lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines += line;
        lines += '\n';
    }
    shortTitle_ = MakeShortTitle(lines);
}

void CVideoTitle::EndForRemoval(uint32_t flags) {
    // With deletion disabled, a request with both top bits is ignored: result_ and the flags stay
    // as they were.
    if (deleteEnabled_ == false && flags == 0xC0000000u) return;
    StopPlaying();
    endedByRemoval_ = true;
    if (undo_ && snapshot_ != nullptr) SelectUndoSnapshotKeep(pi_, snapshot_);
    snapshot_ = nullptr;
    result_ = 1;
    // Marks the title in its flags; the object itself is not deleted here.
    if (TitleData* d = GetTitleData(object_)) d->td_Flags |= flags;
}

void CVideoTitle::OnOK() {
    if (object_ == nullptr || Ended()) return;
    updating_ = true;
    const int32_t v = lengthValue_;
    // A length of 0 means the title is removed. object_ is null afterwards, which ApplyToAllTitles
    // checks.
    if (v <= 0) {
        if (SampleInfo* track = FindTrackOfObjectIn(pi_, object_)) DeleteTrackObject(track, object_);
        object_ = nullptr;
        updating_ = false;
    } else {
        const int32_t oldEnd = object_->ple_EndZeit;
        object_->ple_EndZeit = object_->ple_StartZeit + v;
        object_->ple_EndSample = object_->ple_StartSample + v;
        // The temporary end follows only if it agreed with the old end; a differing one is left
        // alone.
        if (object_->ple_TempEndZeit == oldEnd) object_->ple_TempEndZeit = object_->ple_EndZeit;
        // Lengthened in place: lookups by position look back far enough.
        if (object_->ple_EndZeit > oldEnd) NoteTrackObjectReach(object_);
        updating_ = false;
        if (textChanged_) StoreText();
        if (TitleData* d = GetTitleData(object_)) {
            // The flag is set just for the flush, which sees it, and is cleared straight after.
            d->td_Flags |= kTitleHighResolutionAsk;
            FlushObjectPictureCache(object_, 1);
            d->td_Flags &= ~kTitleHighResolutionAsk;
        }
        PreviewRefresh(true, false, false);
        ComputeShortTitle();
        if (TitleData* d = GetTitleData(object_)) d->td_Flags = (d->td_Flags & ~0x80000000u) | kTitleFinished;
        KeepLastTitleSettings(object_);
    }
    // Keeps the snapshot as the state before the edit, so the whole session can be undone.
    if (undo_ && snapshot_ != nullptr) SelectUndoSnapshotKeep(pi_, snapshot_);
    snapshot_ = nullptr;
    result_ = 1;
}

void CVideoTitle::OnCancel() {
    if (object_ == nullptr || Ended()) return;
    const TitleData* data = GetTitleData(object_);
    // A title that did not exist before the dialog is removed on Cancel instead of being restored.
    const bool isNew = newTitle_ || (data != nullptr && (data->td_Flags & kTitleFromFileInfo) != 0);
    if (isNew) {
        // The other titles the file-information dialog made on this track go as well.
        if (SampleInfo* track = FindTrackOfObjectIn(pi_, object_)) {
            // Collected first, since deleting while walking the list would take away the node the
            // walk stands on.
            std::vector<PlayListEntry*> made;
            for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                const TitleData* d = GetTitleData(o);
                if (o != object_ && d != nullptr && (d->td_Flags & kTitleFromFileInfo) != 0) made.push_back(o);
            }
            for (PlayListEntry* o : made) {
                std::vector<PlayListEntry*> linked;
                if (o->ple_LinkNumber != 0) linked = CollectObjectsWithLinkNumber(pi_, o->ple_LinkNumber);
                for (PlayListEntry* l : linked)
                    if (l != o && l != object_)
                        if (SampleInfo* t = FindTrackOfObjectIn(pi_, l)) DeleteTrackObject(t, l);
                DeleteTrackObject(track, o);
            }
        }
        EndForRemoval(0xC0000000u);
        return;
    }
    updating_ = false;
    PreviewRefresh(false, false, false);
    // Noted before the restore, after which the old pointer may no longer be used.
    const uint64_t identity = object_->ple_ID;
    if (undo_ && snapshot_ != nullptr) {
        SelectUndoSnapshotRestore(pi_, snapshot_);
        snapshot_ = nullptr;
        // The objects were copied back: the title is found again by its identity.
        object_ = nullptr;
        // Goes through the tracks until the title is found or GetTrack returns null; object_ stays
        // null if no object has the identity.
        for (int32_t n = 0; object_ == nullptr; ++n) {
            SampleInfo* track = GetTrack(pi_, n);
            if (track == nullptr) break;
            for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                if (o->ple_ID == identity) {
                    object_ = o;
                    break;
                }
            }
        }
    }
    result_ = 2;
    if (TitleData* d = GetTitleData(object_)) d->td_Flags = (d->td_Flags & ~0x80000000u) | kTitleBeingEdited;
}

namespace {

// A file of the name in the folder, else in its sub-folders depth first.
std::string FindInFolder(const fs::path& folder, const std::string& name, int depth) {
    std::error_code ec;
    // The depth limit and the skipping of symbolic links keep the search from running on without
    // end.
    if (depth > 64 || name.empty()) return {};
    if (fs::is_regular_file(folder / name, ec)) return (folder / name).string();
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // A separate error code, so an entry that cannot be examined is skipped without ending the
        // loop, which tests ec.
        std::error_code e;
        if (it->is_symlink(e) || !it->is_directory(e)) continue;
        std::string hit = FindInFolder(it->path(), name, depth + 1);
        if (!hit.empty()) return hit;
    }
    return {};
}

}  // namespace

// Finishes the edited title like OK and then gives the other titles in the project its template,
// flags and format while they keep their own words.
void CVideoTitle::ApplyToAllTitles() {
    PlayListEntry* edited = object_;
    OnOK();
    if (edited == nullptr || object_ == nullptr || pi_ == nullptr) return;
    // Gathered before any title is changed, so the walk over the tracks is finished when templates
    // are loaded.
    std::vector<PlayListEntry*> titles;
    for (int32_t n = 0;; ++n) {
        SampleInfo* track = GetTrack(pi_, n);
        if (track == nullptr) break;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o != object_ && GetTitleData(o) != nullptr) titles.push_back(o);
    }
    std::error_code ec;
    std::string templatePath = object_->ple_SourceFileName;
    // If the stored path does not lead to a file, a file of the same name is looked for in the
    // template folder and below it.
    if (!templatePath.empty() && !fs::is_regular_file(templatePath, ec))
        templatePath = FindInFolder(templateFolder_, fs::path(templatePath).filename().string(), 0);
    for (PlayListEntry* o : titles) {
        rt::RichEdit field;
        LoadTitleIntoRichEdit(o, field);
        // The words must be read before the template and the copied title data replace them.
        const std::string words = field.GetText();
        if (!templatePath.empty() && fs::is_regular_file(templatePath, ec))
            LoadTitleOrEffectFile(o, templatePath.c_str(), kTitleLoadNoRedraw);
        o->ple_TitleEditFlags = object_->ple_TitleEditFlags;
        o->ple_TitleTextFlags = object_->ple_TitleTextFlags;
        CopyObjectTitleData(o, object_);
        TitleData* d = GetTitleData(o);
        if (d == nullptr) continue;
        // The field now holds the copied text. Its format is read over the whole selection, its
        // text replaced by the saved words, and the format set on them again.
        LoadTitleIntoRichEdit(o, field);
        field.SetSel(0, -1);
        rt::CHARFORMAT2 cf{};
        // Attributes that vary over the text come back with their mask bit clear, so only the
        // uniform ones are applied to the new words.
        field.GetCharFormat(rt::SCF_SELECTION, cf);
        rt::PARAFORMAT2 pf{};
        field.GetParaFormat(pf);
        field.ReplaceSel(words);
        field.SetSel(0, -1);
        field.SetCharFormat(rt::SCF_SELECTION, cf);
        field.SetParaFormat(pf);
        SaveTitleFromRichEdit(*d, field);
        FlushObjectPictureCache(o, 1);
        // Only marks the object; the drawing is done once for all tracks after the loop.
        o->ple_Flags |= PLE_NEEDS_REDRAW;
    }
    ObjectQueryServices().DrawInvalidatedTracks(pi_);
}

void CVideoTitle::OnDestroy() {
    StopPlaying();
    if (typingTimer_) {
        KillTimer(window_, kTypingTimer);
        typingTimer_ = false;
    }
    list_.Destroy();
    // OnDestroy can run before the destructor calls it again; destroyed_ makes sure the cache
    // level is set once. After a deletion by OnOK there is no object to set it on.
    if (!destroyed_ && object_ != nullptr) SetObjectPictureCacheLevel(object_, 5);
    destroyed_ = true;
}

bool CVideoTitle::ControlEnabled(int id) const {
    switch (id) {
    case kPreview: return previewAvailable_;
    case kAddFileInfo: return fileInfoEnabled_;
    case kDeleteTrack:
    case kRecordUndo: return deleteEnabled_;
    default: return true;
    }
}

bool TitleEditorHost::FileInformationAvailable(ProjektInfo* pi, PlayListEntry* title) {
    return !FileInformationSources(pi, title).empty();
}

bool TitleEditorHost::RunAddFileInformation(PlayListEntry* title, plat::richtext::RichEdit& field) {
    CTtlAddFileInfoDlg dialog(title, &field);
    return dialog.DoModal() == kDialogOK;
}
