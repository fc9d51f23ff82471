/*
 * Shows how a sample's tempo is made up of its load tempo, the arrangement's tempo and the user's
 * own factor, and lets the user halve, double or reset it. The constructor saves the source's
 * tempo data for a later reset. Update then fills the texts and works out the candidates that
 * HalfTempo and DoubleTempo hand to ChangeTempo, so it has to run before either of them. Each
 * successful change ends in Finish, which takes the undo step and runs Update again. The tempo
 * fields lie in the source project, while factor and pitch belong to the object.
 */
#include "app/arranger/dialogs/object_tempo.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/arranger/dialogs/object_dialog_ids.h"
#include "app/arranger/dialogs/object_page_texts.h"
#include "core/files/file_system_limits.h"
#include "core/text/numeric_helpers.h"
#include "core/text/text_helpers.h"
#include "gui/widgets/object_dialog/object_dialog_arranger.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/editing/object_stretch.h"
#include "model/undo/undo_history.h"

namespace ids = object_dialog_ids;

namespace {

constexpr uint32_t kTempoChangedFlag = 0x800;
// Tempos and factors come out of multiplications and divisions, so they are compared with this
// tolerance and not with ==.
constexpr double kTempoSame = 1e-6;

bool SameTempo(double a, double b) { return std::fabs(a - b) < kTempoSame; }

// The twelve keys by their names, sharps written, flats read too.
constexpr const char* kKeyNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The key's index 0..11, -1 for a text that names no key.
int KeyIndex(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty() || text.size() > 2) return -1;
    // Halftones above C for each letter, which makes the result an index into kKeyNames.
    static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    // Clearing this bit turns a lower case ASCII letter into upper case, so "c#" is read like
    // "C#".
    const char letter = static_cast<char>(text[0] & ~0x20);
    if (letter < 'A' || letter > 'G') return -1;
    int index = kLetters[letter - 'A'];
    if (text.size() == 2) {
        // A flat adds 11 instead of subtracting 1, which keeps the index from going negative: "Cb"
        // is 0 + 11 = 11, B, and "Bb" is 22 % 12 = 10, A#.
        if (text[1] == '#') index += 1;
        else if (text[1] == 'b') index += 11;
        else return -1;
    }
    return index % 12;
}

// The key a halftone count away ("" for no key).
std::string TransposeKey(const std::string& key, double halftones) {
    const int index = KeyIndex(key);
    if (index < 0) return {};
    // The remainder keeps its sign and lies in -11..11, so the 12 added below is needed for a
    // valid index. From C, -13 halftones give -1, then 11, which is B.
    const long shift = std::lround(halftones) % 12;
    return kKeyNames[(index + shift + 12) % 12];
}

// The shortest signed distance from one key to another (-6..5); false
// when either names no key.
bool KeyDistance(const std::string& from, const std::string& to, int* distance) {
    const int a = KeyIndex(from), b = KeyIndex(to);
    if (a < 0 || b < 0) return false;
    int d = (b - a + 12) % 12;
    // Going down is taken when it is no longer than going up: C to F stays 5, C to F# turns from 6
    // into -6 and C to G from 7 into -5.
    if (d > 5) d -= 12;
    *distance = d;
    return true;
}

std::string Trimmed(const char* text, size_t size) {
    // The length is bounded by the field's size, so a field filled to its last byte without a
    // terminating zero is not read past its end.
    std::string s(text, strnlen(text, size));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
bool NearZeroTempo(double v) { return std::fabs(v) < 0.001; }

}  // namespace

// Has to run before the source's tempo is changed: ResetTempoAndKey goes back to the tempo data
// and BPM saved here.
ObjectTempo::ObjectTempo(ProjektInfo* arrangement, PlayListEntry* ple) : arrangement_(arrangement), ple_(ple) {
    if (ProjektInfo* w = Source()) {
        StoreTempoInfo(w, savedTempoInfo_);
        savedBPM_ = w->pi_BPM;
    }
}

ProjektInfo* ObjectTempo::Source() const { return ple_ != nullptr ? ple_->ple_Projekt : nullptr; }

double ObjectTempo::UserFactor() const {
    return GetPlayListEntryTempoFactor(ple_, TSPS_RES_FLAG_USER_DEFINED_EFFECT, arrangement_);
}

double ObjectTempo::UserPitch() const {
    double tempo = 1.0, pitch = 0.0;
    GetPlayListEntryTSPSResParams(ple_, &tempo, &pitch);
    return pitch;
}

// The share of the tempo change made at loading. The automatic tempo goes before the patched one:
// with an original of 100 and an adapted tempo of 120 the ratio is 1.2. Without both values it is
// 1.0, which leaves a product unchanged.
double ObjectTempo::LoadRatio() const {
    const ProjektInfo* w = Source();
    if (w == nullptr) return 1.0;
    const double automatic = GetTempoInfoBPM(w, 2), patched = GetTempoInfoBPM(w, 1);
    const double original = IsValidBPM(automatic) ? automatic : IsValidBPM(patched) ? patched : 0;
    return IsValidBPM(original) && IsValidBPM(w->pi_BPMAdaptRealtime) ? w->pi_BPMAdaptRealtime / original : 1.0;
}

double ObjectTempo::ArrangementRatio() const {
    const ProjektInfo* w = Source();
    if (w == nullptr || arrangement_ == nullptr || !IsValidBPM(arrangement_->pi_BPM) ||
        !IsValidBPM(w->pi_BPMAdaptRealtime))
        return 1.0;
    // A stored multiple of 0 means that none is set and counts as 1, which also avoids a division
    // by zero below.
    const double multiple = SameTempo(w->pi_BPMMultipleToVIP, 0) ? 1.0 : w->pi_BPMMultipleToVIP;
    return arrangement_->pi_BPM / (multiple * w->pi_BPMAdaptRealtime);
}

std::string ObjectTempo::Text(int id) const {
    auto it = texts_.find(id);
    return it != texts_.end() ? it->second : std::string();
}

void ObjectTempo::Update() {
    texts_.clear();
    // The results go back to nothing before the first return, so an object without a source shows
    // no texts and has its buttons disabled.
    halfFactor_ = doubleFactor_ = 0;
    halfEnabled_ = doubleEnabled_ = resetEnabled_ = false;
    patchable_ = false;
    ProjektInfo* w = Source();
    if (ple_ == nullptr || w == nullptr) return;
    texts_[ids::kTempoSource] = LoadStringTempOr(ids::kStringNoTempo, "Couldn't find out the tempo of that sample.");
    texts_[ids::kOriginalTempo] = "---";

    double base = GetTempoInfoBPM(w, 0);
    const double patched = GetTempoInfoBPM(w, 1), automatic = GetTempoInfoBPM(w, 2);
    const double original = IsValidBPM(automatic) ? automatic : IsValidBPM(patched) ? patched : 0;
    // A base equal to the original says nothing new. Setting it to 0 sends the code below to the
    // original's branch, where the adapted tempo stands in as the load tempo.
    if (SameTempo(original, base)) base = 0;
    const double adapt = w->pi_BPMAdaptRealtime;
    const double sampleBPM = w->pi_BPM;
    const double multiple = SameTempo(w->pi_BPMMultipleToVIP, 0) ? 1.0 : w->pi_BPMMultipleToVIP;
    const double f = UserFactor();
    const double p = UserPitch();

    if (IsValidBPM(original)) {
        texts_[ids::kOriginalTempo] = FormatTempoText(original);
        // The label goes by the patched tempo although the number prefers the automatic one: with
        // both valid, the automatic value is shown as "patched".
        if (IsValidBPM(patched))
            texts_[ids::kTempoSource] = LoadStringTempOr(ids::kStringPatched, "patched");
        else
            texts_[ids::kTempoSource] = LoadStringTempOr(ids::kStringAutomatic, "set automatically");
    }

    // The reference is the tempo that counts as 100 percent: the base, else the original, else the
    // source's BPM. In the last case the total, arrangement and user lines show percentages
    // without tempos.
    double reference = 0, loadPercent = 0;
    bool tempoTexts = true;
    if (IsValidBPM(base)) {
        texts_[ids::kLoadTempo] = FormatTempoText(base);
        if (IsValidBPM(original)) {
            loadPercent = (base - original) / original * 100.0;
            texts_[ids::kLoadPercent] = FormatPercentText(loadPercent);
        }
        reference = base;
    } else if (IsValidBPM(original)) {
        if (IsValidBPM(adapt)) {
            texts_[ids::kLoadTempo] = FormatTempoText(adapt);
            loadPercent = (adapt - original) / original * 100.0;
            texts_[ids::kLoadPercent] = FormatPercentText(loadPercent);
        }
        reference = original;
    } else if (IsValidBPM(sampleBPM)) {
        reference = sampleBPM;
        tempoTexts = false;
    }
    // A factor of 1.1 on a reference of 120 gives 132 and +10 percent. Without a reference both
    // stay 0 and their texts are left out.
    const double totalTempo = reference > 0 ? f * reference : 0;
    const double totalPercent = reference > 0 ? (f * reference - reference) / reference * 100.0 : 0;
    if (IsValidBPM(adapt)) {
        texts_[ids::kLoadTempoCopy] = Text(ids::kLoadTempo);
        texts_[ids::kLoadPercentCopy] = Text(ids::kLoadPercent);
    }

    double arrangementTempo = 0, arrangementPercent = 0;
    if (arrangement_ != nullptr && IsValidBPM(arrangement_->pi_BPMInitial)) {
        arrangementTempo = arrangement_->pi_BPM;
        // The divisor is the load reference and not the adapted tempo, so the shares can be added
        // up. With an original of 100, adapted to 110, a multiple of 1 and an arrangement of 132,
        // loading counts 10 percent and the arrangement 22.
        if (IsValidBPM(base))
            arrangementPercent = (arrangementTempo - multiple * base) / base * 100.0;
        else if (IsValidBPM(original))
            arrangementPercent = IsValidBPM(adapt) ? (arrangementTempo - multiple * adapt) / original * 100.0
                                                   : (arrangementTempo - original) / original * 100.0;
        else if (IsValidBPM(sampleBPM))
            arrangementPercent = (arrangementTempo - sampleBPM) / sampleBPM * 100.0;
    }
    double userTempo = 0, userPercent = 0;
    bool userSet = false;
    // A total equal to the arrangement's tempo leaves no share for the user. Otherwise the share
    // is the rest: a total of 40 percent less 22 for the arrangement and 10 for loading leaves 8.
    if (IsValidBPM(totalTempo) && !SameTempo(totalTempo, arrangementTempo)) {
        userTempo = totalTempo;
        userPercent = totalPercent - arrangementPercent - loadPercent;
        userSet = true;
    }
    if (IsValidBPM(totalTempo)) {
        if (tempoTexts) texts_[ids::kTotalTempo] = FormatTempoText(totalTempo);
        texts_[ids::kTotalPercent] = FormatPercentText(totalPercent);
    }
    if (IsValidBPM(arrangementTempo) && !NearZeroTempo(arrangementPercent)) {
        if (tempoTexts) texts_[ids::kArrangementTempo] = FormatTempoText(arrangementTempo);
        texts_[ids::kArrangementPercent] = FormatPercentText(arrangementPercent);
    }
    if (userSet && !NearZeroTempo(userPercent)) {
        if (tempoTexts) texts_[ids::kUserTempo] = FormatTempoText(userTempo);
        texts_[ids::kUserPercent] = FormatPercentText(userPercent);
    }
    // The keys, for samples with a tempo set by hand. The model keeps no key
    // shift of its own: the key the sample was loaded in is its target key.
    if (IsValidBPM(patched)) {
        const std::string original = Trimmed(w->tuvo_KeyText, sizeof w->tuvo_KeyText);
        std::string target = Trimmed(w->tuvo_SecondText, sizeof w->tuvo_SecondText);
        // A target equal to the original means no shift at loading, so the load note and its
        // halftones are left out.
        if (target == original) target.clear();
        texts_[ids::kOriginalKey] = original;
        int d = 0;
        if (!original.empty() && !target.empty() && KeyDistance(original, target, &d)) {
            texts_[ids::kLoadHalftones] = FormatPercentText(d);
            texts_[ids::kLoadNote] = target;
        }
        texts_[ids::kTotalHalftones] = FormatPercentText(p);
        // The pitch counts from the key the sample was loaded in: an original C loaded as D with a
        // pitch of 3 gives F.
        const std::string totalNote = TransposeKey(target.empty() ? original : target, p);
        if (!totalNote.empty()) texts_[ids::kTotalNote] = totalNote;
        if (!NearZeroTempo(p)) {
            texts_[ids::kUserNote] = totalNote;
            texts_[ids::kUserHalftones] = Text(ids::kTotalHalftones);
        }
    }

    // The candidates of the half and double buttons.
    patchable_ = !IsCdromPath(w->pi_DirName) && !IsValidBPM(patched);
    const double current = f;
    const double product = ArrangementRatio() * LoadRatio();
    if (IsValidBPM(adapt) && !SameTempo(product, 0)) {
        // What the user added on top of the load and arrangement ratios: a current factor of 1.32
        // over a product of 1.2 leaves 1.1.
        const double userFactor = current / product;
        if (patchable_) {
            const double b = GetTempoInfoBPM(w, 0);
            if (arrangement_ != nullptr && IsValidBPM(arrangement_->pi_BPM)) {
                const double target = arrangement_->pi_BPM;
                double h = 0;
                // Half tempo reads the sample as twice as fast, double tempo as half as fast, and
                // each is fitted to the arrangement again. With b at 80 the half base is 160; if
                // the fit yields 0.75, the adapted tempo becomes 120 and the factor 0.75 times the
                // user's share. A failed fit leaves the factor at 0.
                halfBase_ = 2 * b;
                if (IsValidBPM(halfBase_) && FitTempoFactor(0.5, 2, halfBase_, target, 1, &h)) {
                    halfAdapt_ = h * halfBase_;
                    halfFactor_ = h * userFactor;
                }
                doubleBase_ = b / 2;
                if (IsValidBPM(doubleBase_) && FitTempoFactor(0.5, 2, doubleBase_, target, 1, &h)) {
                    doubleAdapt_ = h * doubleBase_;
                    doubleFactor_ = h * userFactor;
                }
            }
        } else {
            // The source's base tempo stays as it is here. The product cancels out, so the
            // candidates are half and twice the current factor: 1.2 gives 0.6 and 2.4.
            halfAdapt_ = adapt / 2;
            halfFactor_ = userFactor * product / 2;
            doubleAdapt_ = adapt * 2;
            doubleFactor_ = userFactor * product * 2;
        }
    }
    // A candidate that equals the current factor would change nothing, so its button is disabled
    // as well.
    halfEnabled_ = IsFactorAllowed(halfFactor_) && !SameTempo(halfFactor_, current);
    doubleEnabled_ = IsFactorAllowed(doubleFactor_) && !SameTempo(doubleFactor_, current);
    resetEnabled_ = IsValidBPM(adapt) || !NearZeroTempo(p);
}

bool ObjectTempo::ChangeTempo(double base, double adapt, double factor, bool halve) {
    ProjektInfo* w = Source();
    // Everything is tested before the first write, so a refused call leaves source and object as
    // they were.
    if (arrangement_ == nullptr || ple_ == nullptr || w == nullptr || !IsFactorAllowed(factor)) return false;
    if (patchable_) {
        // The base is written whatever the detected tempo holds: it is copied
        // into the detected tempo next, so a second change keeps both in step.
        SetTempoInfoBPM(w, base, false);
        CopyBaseToDetectedBPM(w);
        // The multiple makes up the difference to the arrangement: multiple times adapted tempo is
        // the arrangement's BPM, which brings ArrangementRatio to 1.
        w->pi_BPMAdaptRealtime = adapt;
        w->pi_BPMMultipleToVIP = arrangement_->pi_BPM / adapt;
        w->pi_BPM = arrangement_->pi_BPM;
        MarkProjektChanged(w);
    } else {
        w->pi_BPMAdaptRealtime = adapt;
        const double multiple = SameTempo(w->pi_BPMMultipleToVIP, 0) ? 1.0 : w->pi_BPMMultipleToVIP;
        // The multiple moves against the adapted tempo so that their product stays: 120 with a
        // multiple of 1 becomes 60 with 2. ArrangementRatio is thus unchanged and the halving
        // shows up in LoadRatio alone.
        w->pi_BPMMultipleToVIP = halve ? multiple * 2 : multiple / 2;
    }
    // The pitch is read back and written along with the new factor, or the change of tempo would
    // lose it. Both have to be stored before the stretch is applied.
    SetPlayListEntryTSPSResParams(ple_, factor, UserPitch(), TSPS_RES_FLAG_USER_DEFINED_EFFECT, arrangement_);
    ApplyObjectStretch(arrangement_, ple_, 0);
    ple_->ple_Flags |= kTempoChangedFlag;
    Finish();
    return true;
}

bool ObjectTempo::HalfTempo() { return ChangeTempo(halfBase_, halfAdapt_, halfFactor_, true); }
bool ObjectTempo::DoubleTempo() { return ChangeTempo(doubleBase_, doubleAdapt_, doubleFactor_, false); }

bool ObjectTempo::ResetTempoAndKey() {
    ProjektInfo* w = Source();
    if (arrangement_ == nullptr || ple_ == nullptr || w == nullptr) return false;
    bool changed = false;
    const double pitch = UserPitch();
    // Only this branch brings back the saved tempo data, because ChangeTempo rewrites the source's
    // base tempo only when patchable_ is set.
    if (patchable_) {
        const double product = ArrangementRatio() * LoadRatio();
        const double userFactor = SameTempo(product, 0) ? 0 : UserFactor() / product;
        if (IsValidBPM(w->pi_BPMAdaptRealtime) && IsFactorAllowed(userFactor)) {
            LoadTempoInfo(w, savedTempoInfo_, sizeof savedTempoInfo_);
            w->pi_BPMAdaptRealtime = arrangement_->pi_BPM;
            w->pi_BPMMultipleToVIP = 1.0;
            w->pi_BPM = savedBPM_;
            const double restored = GetTempoInfoBPM(w, 0);
            double factor = 1.0;
            if (IsValidBPM(restored)) {
                const double q = arrangement_->pi_BPM / restored;
                // Outside 0.5 to 2 the object plays unstretched: an arrangement of 120 over a
                // restored tempo of 100 gives 1.2, over 50 it would be 2.4 and the factor stays 1.
                if (q >= 0.5 && q <= 2) factor = q;
            }
            SetPlayListEntryTSPSResParams(ple_, factor, pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT, arrangement_);
            ApplyObjectStretch(arrangement_, ple_, 0);
            changed = true;
        }
        if (!NearZeroTempo(pitch)) {
            // The factor is read again here, so that clearing the pitch keeps the one just written
            // above.
            SetPlayListEntryTSPSResParams(ple_, UserFactor(), 0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, arrangement_);
            changed = true;
        }
    } else {
        w->pi_BPMAdaptRealtime = arrangement_->pi_BPM;
        w->pi_BPMMultipleToVIP = 1.0;
        SetPlayListEntryTSPSResParams(ple_, 1.0, 0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, arrangement_);
        ApplyObjectStretch(arrangement_, ple_, 0);
        changed = true;
    }
    // Without a change there is no undo step and no redraw.
    if (!changed) return false;
    ple_->ple_Flags |= kTempoChangedFlag;
    // Has to come before Finish, whose Update works out patchable_ anew.
    if (patchable_) MarkProjektChanged(w);
    Finish();
    return true;
}

void ObjectTempo::Finish() {
    // Taken after the edit, so the callers must have written all their changes by now. Update
    // comes last, so the next press starts from candidates that match the new state.
    CreateUndoSnapshot(arrangement_);
    ObjectDialogArranger().DrawInvalidatedTracks(arrangement_);
    MarkProjektChanged(arrangement_);
    Update();
}
