/*
 * Converts a project's tempo and key fields to and from a fixed little record and decides which of
 * three tempos counts. A tempo is held as a whole part and a fraction in steps of 1e-8; kind 0 is
 * the base pair, kind 1 the Tvk pair and kind 2 the Auto pair. ApplyTempoInfo is the full path for
 * a read record: it loads the fields, may move the base tempo into kind 1, and then derives the
 * key numbers from the key text and file name. The other functions read or change single tempos of
 * the project.
 */
#include "model/arrangement/riff_info/tempo_info.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "core/files/path_helpers.h"
#include "core/text/numeric_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/records/file_fields.h"

namespace {

using file_fields::GetI32;
using file_fields::PutI32;

constexpr double kFractionUnit = 1e-8;

// Offsets in the 176-byte record.
constexpr size_t kOffVersion = 0, kOffBG = 4, kOffFG = 8, kOffReadMark = 12, kOffBpmInt = 16, kOffBpmFrc = 20,
                 kOffBars = 24, kOffReserved = 32, kOffKey = 34, kOffSecond = 64, kOffThird = 94, kOffAlgo = 124,
                 kOffTvkInt = 128, kOffTvkFrc = 132, kOffPatchText = 136, kOffAutoInt = 168, kOffAutoFrc = 172;

// Cuts instead of rounding: 120.5 gives 120 and 50000000, but 120.1, which a double holds slightly
// too low, gives 120 and 9999999. Comparisons of tempos therefore need a tolerance. A negative
// tempo gives two parts that are both negative or zero.
void Split(double bpm, int32_t& integer, int32_t& fraction) {
    const double whole = std::trunc(bpm);
    integer = static_cast<int32_t>(whole);
    fraction = static_cast<int32_t>(std::trunc((bpm - whole) * 1e8));
}

// Copies a text field of the record and terminates it in its last byte.
void LoadText(char* field, size_t fieldSize, const uint8_t* bytes, size_t size, size_t offset) {
    // A record that ends before the field leaves the project's text as it was.
    if (size <= offset) return;
    // A record that ends inside the field replaces just the bytes it has; the rest of the field
    // keeps its former content.
    const size_t n = std::min(fieldSize, size - offset);
    std::memcpy(field, bytes + offset, n);
    field[fieldSize - 1] = '\0';
}

// Writes no terminator and no padding; both come from the zeros that StoreTempoInfo puts into the
// record first. At most fieldSize - 1 characters are taken, so the last byte of the field stays
// zero.
void StoreText(uint8_t* out, const char* field, size_t fieldSize) {
    const size_t n = strnlen(field, fieldSize - 1);
    std::memcpy(out, field, n);
}

}  // namespace

void StoreTempoInfo(const ProjektInfo* pi, uint8_t (&out)[kTempoInfoBytes]) {
    // Clearing comes before the null test, so a null project still yields a defined record of
    // zeros.
    std::memset(out, 0, sizeof out);
    if (pi == nullptr) return;
    PutI32(out + kOffVersion, pi->tuvo_Version);
    PutI32(out + kOffBG, pi->tuvo_BG);
    PutI32(out + kOffFG, pi->tuvo_FG);
    PutI32(out + kOffReadMark, pi->tuvo_ReadMark);
    PutI32(out + kOffBpmInt, pi->tuvo_BPM_Integer);
    PutI32(out + kOffBpmFrc, pi->tuvo_BPM_Fraction);
    PutI32(out + kOffBars, pi->tuvo_BarMeasures[0]);
    PutI32(out + kOffBars + 4, pi->tuvo_BarMeasures[1]);
    // Low byte first, as LoadTempoInfo puts it together again: 0x1234 is written as 0x34, 0x12.
    out[kOffReserved] = static_cast<uint8_t>(pi->tuvo_Reserved);
    out[kOffReserved + 1] = static_cast<uint8_t>(pi->tuvo_Reserved >> 8);
    // The size is that of the project's array, so each text array has to fit the gap up to the
    // next offset; the key text has 30 bytes, from 34 to 64.
    StoreText(out + kOffKey, pi->tuvo_KeyText, sizeof pi->tuvo_KeyText);
    StoreText(out + kOffSecond, pi->tuvo_SecondText, sizeof pi->tuvo_SecondText);
    StoreText(out + kOffThird, pi->tuvo_ThirdText, sizeof pi->tuvo_ThirdText);
    PutI32(out + kOffAlgo, pi->tuvo_TsAlgoInfo);
    PutI32(out + kOffTvkInt, pi->tuvo_BPM_Int_Patch_Tvk);
    PutI32(out + kOffTvkFrc, pi->tuvo_BPM_Frc_Patch_Tvk);
    StoreText(out + kOffPatchText, pi->tuvo_PatchText, sizeof pi->tuvo_PatchText);
    PutI32(out + kOffAutoInt, pi->tuvo_BPM_Int_Patch_Auto);
    PutI32(out + kOffAutoFrc, pi->tuvo_BPM_Frc_Patch_Auto);
}

// Accepts records of any length. Fields beyond the end keep their values in the project, so a
// caller who wants defaults there must set them beforehand. A 128-byte record, for example, fills
// everything up to the value at 124 and leaves both patch tempos and the patch text alone.
void LoadTempoInfo(ProjektInfo* pi, const uint8_t* bytes, size_t size) {
    if (pi == nullptr || bytes == nullptr) return;
    // Bytes past the known record are ignored.
    size = std::min(size, kTempoInfoBytes);
    auto load = [&](size_t offset, int32_t& field) {
        // A number is taken whole or not at all; a record ending in the middle of it changes
        // nothing.
        if (offset + 4 <= size) field = GetI32(bytes + offset);
    };
    load(kOffVersion, pi->tuvo_Version);
    load(kOffBG, pi->tuvo_BG);
    load(kOffFG, pi->tuvo_FG);
    load(kOffReadMark, pi->tuvo_ReadMark);
    load(kOffBpmInt, pi->tuvo_BPM_Integer);
    load(kOffBpmFrc, pi->tuvo_BPM_Fraction);
    load(kOffBars, pi->tuvo_BarMeasures[0]);
    load(kOffBars + 4, pi->tuvo_BarMeasures[1]);
    if (kOffReserved + 2 <= size)
        pi->tuvo_Reserved = static_cast<uint16_t>(bytes[kOffReserved] | bytes[kOffReserved + 1] << 8);
    LoadText(pi->tuvo_KeyText, sizeof pi->tuvo_KeyText, bytes, size, kOffKey);
    LoadText(pi->tuvo_SecondText, sizeof pi->tuvo_SecondText, bytes, size, kOffSecond);
    LoadText(pi->tuvo_ThirdText, sizeof pi->tuvo_ThirdText, bytes, size, kOffThird);
    load(kOffAlgo, pi->tuvo_TsAlgoInfo);
    load(kOffTvkInt, pi->tuvo_BPM_Int_Patch_Tvk);
    load(kOffTvkFrc, pi->tuvo_BPM_Frc_Patch_Tvk);
    LoadText(pi->tuvo_PatchText, sizeof pi->tuvo_PatchText, bytes, size, kOffPatchText);
    load(kOffAutoInt, pi->tuvo_BPM_Int_Patch_Auto);
    load(kOffAutoFrc, pi->tuvo_BPM_Frc_Patch_Auto);
}

// The reverse of Split: 120 and 50000000 give 120.5.
double ComposeTempoBPM(int32_t integer, int32_t fraction) {
    double bpm = integer;
    if (fraction != 0) bpm += fraction * kFractionUnit;
    return bpm;
}

double GetTempoInfoBPM(const ProjektInfo* pi, int kind) {
    if (pi == nullptr) return 0.0;
    switch (kind) {
        case 0: return ComposeTempoBPM(pi->tuvo_BPM_Integer, pi->tuvo_BPM_Fraction);
        case 1: return ComposeTempoBPM(pi->tuvo_BPM_Int_Patch_Tvk, pi->tuvo_BPM_Frc_Patch_Tvk);
        case 2: return ComposeTempoBPM(pi->tuvo_BPM_Int_Patch_Auto, pi->tuvo_BPM_Frc_Patch_Auto);
        // An unknown kind reads as 0.0, the same answer as for a null project.
        default: return 0.0;
    }
}

bool IsTempoInfoBPMValid(const ProjektInfo* pi, int kind) {
    return pi != nullptr && IsValidBPM(GetTempoInfoBPM(pi, kind));
}

double GetEffectiveBPM(const ProjektInfo* pi, double fallback) {
    // The order is the precedence: kind 1 wins over kind 2, and the base tempo comes last. A null
    // project reads as 0.0 for all three and so ends at the fallback.
    for (const int kind : {1, 2, 0}) {
        // Being above 0 is the whole test here; IsValidBPM is not asked.
        const double bpm = GetTempoInfoBPM(pi, kind);
        if (bpm > 0.0) return bpm;
    }
    return fallback;
}

// Writes the base tempo alone. While kind 1 or 2 holds a positive tempo, GetEffectiveBPM goes on
// returning that one. False means that nothing was written.
bool SetTempoInfoBPM(ProjektInfo* pi, double bpm, bool onlyWithoutPrecedence) {
    if (pi == nullptr) return false;
    if (onlyWithoutPrecedence && (IsTempoInfoBPMValid(pi, 1) || IsTempoInfoBPMValid(pi, 2))) return false;
    Split(bpm, pi->tuvo_BPM_Integer, pi->tuvo_BPM_Fraction);
    return true;
}

bool SetTempoInfoBPMFloat(ProjektInfo* pi, float bpm, bool onlyWithoutPrecedence) {
    return SetTempoInfoBPM(pi, static_cast<double>(bpm), onlyWithoutPrecedence);
}

void CopyBaseToDetectedBPM(ProjektInfo* pi) {
    if (pi == nullptr) return;
    // Both parts are copied as integers, so the two tempos are exactly equal with no rounding
    // through a double.
    pi->tuvo_BPM_Int_Patch_Auto = pi->tuvo_BPM_Integer;
    pi->tuvo_BPM_Frc_Patch_Auto = pi->tuvo_BPM_Fraction;
}

// Resets the algorithm value, both patch tempos and the patch text; the base tempo and the key
// text stay.
void InitTempoInfo(ProjektInfo* pi) {
    if (pi == nullptr) return;
    pi->tuvo_TsAlgoInfo = 0;
    pi->tuvo_BPM_Int_Patch_Tvk = pi->tuvo_BPM_Frc_Patch_Tvk = 0;
    std::memset(pi->tuvo_PatchText, 0, sizeof pi->tuvo_PatchText);
    pi->tuvo_BPM_Int_Patch_Auto = pi->tuvo_BPM_Frc_Patch_Auto = 0;
}

namespace {

// Semitones from C for the letters listed, with A counted downwards: A is 3 below, G is 7 above.
int32_t KeyTransposition(char letter) {
    switch (letter) {
        case 'A': return -3;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        default: return 0;
    }
}

void ApplyKey(ProjektInfo* pi, const char* fileName) {
    // The cast matters: the character tests are undefined for negative values, which a plain char
    // can hold.
    const auto letter = static_cast<unsigned char>(pi->tuvo_KeyText[0]);
    // The key text must be exactly one letter. "D" or "d" gives number 3 and transposition 2,
    // while "Dm" leaves all key fields unchanged.
    if (!std::isalpha(letter) || pi->tuvo_KeyText[1] != '\0') return;
    const char key = static_cast<char>(std::toupper(letter));
    pi->pi_KeyNumber = key - 'A';
    pi->pi_KeyTransposition = KeyTransposition(key);
    if (fileName == nullptr) return;
    const std::string title = SplitPathParts(fileName).title;
    if (title.empty()) return;
    const auto last = static_cast<unsigned char>(title.back());
    if (std::isdigit(last)) {
        // The last character of the title counts from 0: a title ending in 3 gives 2.
        pi->pi_KeySecond = last - '0' - 1;
    } else if (const int lower = std::tolower(last); lower >= 'a' && lower <= 'g') {
        // A final letter a to g counts the same way, so c gives 2. With other endings the field
        // keeps its value.
        pi->pi_KeySecond = lower - 'a';
    }
}

}  // namespace

void ApplyTempoInfo(ProjektInfo* pi, const uint8_t* bytes, size_t size, const char* fileName) {
    if (pi == nullptr || bytes == nullptr) return;
    // Loading must come first, since the tempo tests and the key below read the project's fields
    // and not the bytes.
    LoadTempoInfo(pi, bytes, size);
    // A base tempo of older files is the one set by hand, unless detection
    // found the same one.
    if (IsTempoInfoBPMValid(pi, 0) && !IsTempoInfoBPMValid(pi, 1)) {
        // The tolerance of 1e-6 is a hundred steps of the stored fraction, so tempos that differ
        // by the cut in Split still count as the same.
        const bool detectedSame =
            IsTempoInfoBPMValid(pi, 2) && std::fabs(GetTempoInfoBPM(pi, 2) - GetTempoInfoBPM(pi, 0)) <= 1e-6;
        if (!detectedSame) {
            pi->tuvo_BPM_Int_Patch_Tvk = pi->tuvo_BPM_Integer;
            pi->tuvo_BPM_Frc_Patch_Tvk = pi->tuvo_BPM_Fraction;
            // The whole patch text is cleared because the key text copied next may be shorter and
            // would leave old characters behind it. The patch array must be at least as large as
            // the key array.
            std::memset(pi->tuvo_PatchText, 0, sizeof pi->tuvo_PatchText);
            std::memcpy(pi->tuvo_PatchText, pi->tuvo_KeyText, sizeof pi->tuvo_KeyText);
            // A valid kind 2 differs from the base at this point and is dropped. With valid tempos
            // of 120 as base and 128 as kind 2, the project ends with 120 in kind 1 and 0 in kind
            // 2.
            if (IsTempoInfoBPMValid(pi, 2)) pi->tuvo_BPM_Int_Patch_Auto = pi->tuvo_BPM_Frc_Patch_Auto = 0;
        }
    }
    // This runs whether or not the tempo was moved; the move copies the key text and leaves it in
    // place.
    ApplyKey(pi, fileName);
}
