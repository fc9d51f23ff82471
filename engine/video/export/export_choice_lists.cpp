/*
 * Turns values such as frame sizes, ratios and sample rates into list texts and 32-bit item data,
 * and back again. A filler empties the list, sets the comparison, inserts the standard values,
 * adds the current value where the kind allows a non-standard one, then selects it. The readers go
 * the other way and decode the data of the selected entry, so the texts are for display only. Both
 * directions must therefore use the same encoding, and the comparison set by a filler must suit
 * the data it inserts.
 */
#include "engine/video/export/export_choice_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "core/text/numeric_helpers.h"
#include "core/text/text_helpers.h"
#include "engine/video/export/export_values.h"

namespace {

constexpr double kRatioTolerance = 1e-6;
constexpr int32_t kSampleRates[] = {11025, 22050, 32000, 44100, 48000};
constexpr int kStandardFrameRates = 8;
constexpr int kStandardAspectRatios = 3;

struct NamedText {
    long id;
    const char* fallback;
};
// Indexed directly by interlace mode, so the order of the rows is part of the meaning: row 1 must
// stay bottom field first. The range check in FormatInterlaceModeText has to follow the length of
// this table.
constexpr NamedText kInterlaceTexts[] = {
    {4829, "Progressive"}, {4830, "Interlaced (Bottom field first)"}, {4831, "Interlaced (Top field first)"}};
constexpr NamedText kMediaKindTexts[] = {{4832, "Video + Audio"}, {4833, "Video"}, {4834, "Audio"}};

int Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// A filler's failure: the list is left empty and disabled.
bool Fail(CQZ_DataSortedComboBox* box) {
    box->ResetContent();
    box->EnableWindow(false);
    return false;
}

// Selects the first entry whose data equals the value (with `compare` when given).
bool SelectData(CQZ_DataSortedComboBox* box, uint32_t data, ItemDataCompare compare = nullptr) {
    for (int i = 0; i < box->GetCount(); ++i) {
        const uint32_t entry = box->GetItem(i).data;
        if (compare != nullptr ? compare(entry, data) == 0 : entry == data) {
            box->SetCurSel(i);
            return true;
        }
    }
    return false;
}

std::string FrameRateText(double rate) {
    char text[32];
    video_export::FormatSmallNumber(text, sizeof text, rate);
    return text;
}

}  // namespace

// Searches from the back and stops at the first entry smaller than the new one. With 11025 and
// 44100 in the list, 22050 passes 44100, stops at 11025 and goes in at index 1. This relies on the
// entries already being in the order of the current comparison.
int CQZ_DataSortedComboBox::InsertSorted(const std::string& text, uint32_t data) {
    size_t at = items_.size();
    if (compare_ != nullptr) {
        at = 0;
        for (size_t i = items_.size(); i-- > 0;)
            if (compare_(data, items_[i].data) > 0) {
                at = i + 1;
                break;
            }
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Item{text, data});
    // Keeps the same entry selected when the new one lands at or before it. With no selection the
    // -1 is below any position and stays.
    if (selection_ >= static_cast<int>(at)) ++selection_;
    return static_cast<int>(at);
}

void CQZ_DataSortedComboBox::ResetContent() {
    items_.clear();
    selection_ = -1;
}

void CQZ_DataSortedComboBox::SetCurSel(int index) {
    selection_ = index >= 0 && index < GetCount() ? index : -1;
}

uint32_t RatioToItemData(double value) {
    // Written as a negated test so that NaN also gives 0 and never reaches the rounding.
    if (!(value > 0)) return 0;
    // Keeps seven decimals: 29.97 becomes 299700000. The 32 bits reach up to a value of about
    // 429.4967.
    return static_cast<uint32_t>(std::llround(value * 1e7));
}

double ItemDataToRatio(uint32_t data) { return static_cast<double>(data) * 1e-7; }

// Any data other than 1 or 2 reads as mode 0, progressive.
int InterlaceModeFromItemData(uint32_t data) { return data == 1 ? 1 : data == 2 ? 2 : 0; }

int CompareResolutionItemData(uint32_t a, uint32_t b) { return video_export::CompareVideoSizes(a, b); }

// Compares without a tolerance, unlike the aspect ratios, so rates a single data step (0.0000001)
// apart still count as different.
int CompareFrameRateItemData(uint32_t a, uint32_t b) { return Sign(ItemDataToRatio(a) - ItemDataToRatio(b)); }

int CompareRatioItemData(uint32_t a, uint32_t b) {
    const double x = ItemDataToRatio(a), y = ItemDataToRatio(b);
    return IsNearlyEqual(x, y, kRatioTolerance) ? 0 : Sign(x - y);
}

int CompareUnsigned(uint32_t a, uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

std::string FormatInterlaceModeText(int mode) {
    if (mode < 0 || mode > 2) return {};
    return LoadStringTempOr(kInterlaceTexts[mode].id, kInterlaceTexts[mode].fallback);
}

std::string FormatMediaKindText(int kind) {
    if (kind < 0 || kind > 2) return {};
    return LoadStringTempOr(kMediaKindTexts[kind].id, kMediaKindTexts[kind].fallback);
}

// The named ratios come first because the search below would word some differently: 1.6 would come
// out as "8:5" and 2.21 as "2.210000".
std::string FormatAspectRatioText(double ratio) {
    if (!(ratio > 0)) return "???";
    static constexpr struct {
        double ratio;
        const char* text;
    } kNamed[] = {{1.0, "1:1"}, {4.0 / 3.0, "4:3"}, {16.0 / 9.0, "16:9"}, {1.6, "16:10"}, {2.21, "2.21"}};
    for (const auto& n : kNamed)
        if (IsNearlyEqual(ratio, n.ratio, kRatioTolerance)) return n.text;
    char text[64];
    // Tries the denominators upwards, so the first hit is in lowest terms. For 1.25, i = 1 to 3
    // give 1.25, 2.5 and 3.75, and i = 4 gives 5, hence "5:4". Only the whole numbers on either
    // side of h are tested; numerators start at 1 and stop at 30.
    for (int i = 1; i <= 16; ++i) {
        const double h = ratio * i;
        const int from = h < 1.0 ? 1 : std::max(static_cast<int>(std::floor(h)), 1);
        const int to = static_cast<int>(std::min(std::ceil(h), 30.0));
        for (int j = from; j <= to; ++j)
            if (IsNearlyEqual(h, j, kRatioTolerance)) {
                std::snprintf(text, sizeof text, "%d:%d", j, i);
                return text;
            }
    }
    std::snprintf(text, sizeof text, "%.6f", ratio);
    return text;
}

std::string FormatSampleRateText(int32_t rate) { return std::to_string(static_cast<long>(rate)); }

bool GetInterlaceModeByIndex(int index, int* mode) {
    if (index < 0 || index > 2 || mode == nullptr) return false;
    *mode = index;
    return true;
}

bool GetSampleRateByIndex(int index, int32_t* rate) {
    if (index < 0 || index >= static_cast<int>(std::size(kSampleRates)) || rate == nullptr) return false;
    *rate = kSampleRates[index];
    return true;
}

bool IsStandardAspectRatio(double ratio) {
    for (int type = 0; type < kStandardAspectRatios; ++type) {
        double standard = 0;
        if (video_export::GetAspectRatioByType(type, &standard) && IsNearlyEqual(ratio, standard, kRatioTolerance))
            return true;
    }
    return false;
}

bool IsStandardSampleRate(int32_t rate) {
    for (const int32_t r : kSampleRates)
        if (r == rate) return true;
    return false;
}

bool RatiosEqual(double a, double b) { return IsNearlyEqual(a, b, kRatioTolerance); }

// The limits 0.1 and 10.0 are themselves valid. The negated comparison makes NaN invalid too, and
// ClampAspectRatio then turns it into 0.1, since NaN is not above 10.0.
bool IsAspectRatioInvalid(double ratio) { return !(ratio >= 0.1) || ratio > 10.0; }

bool ClampAspectRatio(double* ratio) {
    if (!IsAspectRatioInvalid(*ratio)) return false;
    *ratio = *ratio > 10.0 ? 10.0 : 0.1;
    return true;
}

bool IsSampleRateInvalid(uint32_t rate) { return rate <= 7999 || rate > 96000; }

// True means the value was changed: 7999 becomes 8000 and 96001 becomes 96000, while rates from
// 8000 to 96000 stay and give false.
bool ClampSampleRate(uint32_t* rate) {
    if (!IsSampleRateInvalid(*rate)) return false;
    *rate = *rate <= 7999 ? 8000 : 96000;
    return true;
}

int32_t ParseSampleRate(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    // Reading stops at the first character that is not part of the number, so "44100 Hz" gives
    // 44100; a text without a leading number gives 0.
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

bool FillResolutionCombo(CQZ_DataSortedComboBox* box, int32_t width, int32_t height) {
    if (box == nullptr) return false;
    box->ResetContent();
    // Set only after the list is emptied, since entries ordered by another comparison would
    // mislead InsertSorted.
    box->SetCompare(CompareResolutionItemData);
    char text[32];
    const video_export::VideoSizeList sizes;
    for (size_t i = 0; i < sizes.GetCount(); ++i) {
        int32_t w = 0, h = 0;
        if (!sizes.GetAt(i, &w, &h)) return Fail(box);
        video_export::FormatVideoSize(text, sizeof text, w, h);
        box->InsertSorted(text, video_export::PackVideoSize(w, h));
    }
    if (!sizes.Contains(width, height)) {
        video_export::FormatVideoSize(text, sizeof text, width, height);
        box->InsertSorted(text, video_export::PackVideoSize(width, height));
    }
    if (!SelectData(box, video_export::PackVideoSize(width, height))) return Fail(box);
    box->EnableWindow(true);
    return true;
}

bool FillFrameRateCombo(CQZ_DataSortedComboBox* box, double rate) {
    if (box == nullptr) return false;
    box->ResetContent();
    box->SetCompare(CompareFrameRateItemData);
    bool standard = false;
    for (int i = 0; i < kStandardFrameRates; ++i) {
        double r = 0;
        if (!video_export::GetStandardFrameRate(i, &r)) return Fail(box);
        // Exact equality: a rate that differs at all from the standard ones gets its own entry.
        // Should both round to the same data, the added entry stands in front of the standard one
        // and is the one selected.
        standard = standard || r == rate;
        box->InsertSorted(FrameRateText(r), RatioToItemData(r));
    }
    if (!standard) box->InsertSorted(FrameRateText(rate), RatioToItemData(rate));
    if (!SelectData(box, RatioToItemData(rate))) return Fail(box);
    box->EnableWindow(true);
    return true;
}

bool FillAspectRatioCombo(CQZ_DataSortedComboBox* box, double ratio) {
    if (box == nullptr) return false;
    box->ResetContent();
    box->SetCompare(CompareRatioItemData);
    for (int type = 0; type < kStandardAspectRatios; ++type) {
        double r = 0;
        if (!video_export::GetAspectRatioByType(type, &r)) return Fail(box);
        box->InsertSorted(FormatAspectRatioText(r), RatioToItemData(r));
    }
    if (!IsStandardAspectRatio(ratio)) box->InsertSorted(FormatAspectRatioText(ratio), RatioToItemData(ratio));
    // Needs the tolerant comparison. A ratio close to a standard one is not added above, yet its
    // data may differ: 1.333333 packs to 13333330 but 4/3 to 13333333, so a search for equal data
    // would find nothing.
    if (!SelectData(box, RatioToItemData(ratio), CompareRatioItemData)) return Fail(box);
    box->EnableWindow(true);
    return true;
}

bool FillInterlaceCombo(CQZ_DataSortedComboBox* box, int mode) {
    if (box == nullptr) return false;
    box->ResetContent();
    box->SetCompare(CompareUnsigned);
    for (int i = 0; i < 3; ++i) {
        int m = 0;
        if (!GetInterlaceModeByIndex(i, &m)) return Fail(box);
        box->InsertSorted(FormatInterlaceModeText(m), static_cast<uint32_t>(m));
    }
    // No entry is added for an unknown mode, so a negative mode or one above 2 ends in an empty,
    // disabled list.
    if (mode < 0 || !SelectData(box, static_cast<uint32_t>(mode))) return Fail(box);
    box->EnableWindow(true);
    return true;
}

bool FillSampleRateCombo(CQZ_DataSortedComboBox* box, int32_t rate) {
    if (box == nullptr) return false;
    box->ResetContent();
    box->SetCompare(CompareUnsigned);
    for (int i = 0; i < static_cast<int>(std::size(kSampleRates)); ++i) {
        int32_t r = 0;
        if (!GetSampleRateByIndex(i, &r)) return Fail(box);
        box->InsertSorted(FormatSampleRateText(r), static_cast<uint32_t>(r));
    }
    if (!IsStandardSampleRate(rate)) box->InsertSorted(FormatSampleRateText(rate), static_cast<uint32_t>(rate));
    if (!SelectData(box, static_cast<uint32_t>(rate))) return Fail(box);
    box->EnableWindow(true);
    return true;
}

namespace {
// The pointer refers into the list's own storage and holds only until entries are inserted or
// removed. On null the readers return before touching their outputs.
const CQZ_DataSortedComboBox::Item* Selected(const CQZ_DataSortedComboBox* box) {
    if (box == nullptr || box->GetCurSel() < 0) return nullptr;
    return &box->GetItem(box->GetCurSel());
}
}  // namespace

bool GetResolutionComboSelection(const CQZ_DataSortedComboBox* box, int32_t* width, int32_t* height) {
    const auto* item = Selected(box);
    if (item == nullptr) return false;
    video_export::UnpackVideoSize(item->data, width, height);
    return true;
}

bool GetRatioComboSelection(const CQZ_DataSortedComboBox* box, double* value) {
    const auto* item = Selected(box);
    if (item == nullptr) return false;
    *value = ItemDataToRatio(item->data);
    return true;
}

bool GetInterlaceComboSelection(const CQZ_DataSortedComboBox* box, int* mode) {
    const auto* item = Selected(box);
    if (item == nullptr) return false;
    *mode = InterlaceModeFromItemData(item->data);
    return true;
}

// For lists whose data is the value itself, such as sample rates; ratio data would come out still
// multiplied by 10^7.
bool GetPlainComboSelection(const CQZ_DataSortedComboBox* box, uint32_t* value) {
    const auto* item = Selected(box);
    if (item == nullptr) return false;
    *value = item->data;
    return true;
}
