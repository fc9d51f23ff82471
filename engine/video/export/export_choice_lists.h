#pragma once
// The choice lists of the export settings dialogs: the texts of resolutions,
// frame rates, aspect ratios, interlace modes and sample rates, how each
// value is kept as the 32-bit item data of a list entry and compared, the
// list kept in order of its values, and the fillers and selection readers
// the settings dialog of the program's own video files uses. The list is
// the state of a drop-down list; the widget that shows it comes with the GUI.

#include <cstdint>
#include <string>
#include <vector>

// Compares two item data values: below 0, 0 or above 0.
using ItemDataCompare = int (*)(uint32_t a, uint32_t b);

class CQZ_DataSortedComboBox {
public:
    struct Item {
        std::string text;
        uint32_t data = 0;
    };

    // Null: entries are appended in the order they come.
    void SetCompare(ItemDataCompare compare) { compare_ = compare; }
    ItemDataCompare Compare() const { return compare_; }

    // Inserts behind the last entry that compares smaller (at 0 when none
    // does, so an equal value goes in front of its equals); the index.
    int InsertSorted(const std::string& text, uint32_t data);
    void ResetContent();
    int GetCount() const { return static_cast<int>(items_.size()); }
    const Item& GetItem(int index) const { return items_[static_cast<size_t>(index)]; }
    const std::vector<Item>& Items() const { return items_; }
    // -1 for none; an index outside the list selects none.
    int GetCurSel() const { return selection_; }
    void SetCurSel(int index);
    bool IsEnabled() const { return enabled_; }
    void EnableWindow(bool enabled) { enabled_ = enabled; }

private:
    std::vector<Item> items_;
    int selection_ = -1;
    bool enabled_ = true;
    ItemDataCompare compare_ = nullptr;
};

// Item data of ratios (frame rates, aspect ratios): round(value x 10^7),
// unsigned; negative values give 0.
uint32_t RatioToItemData(double value);
double ItemDataToRatio(uint32_t data);
int InterlaceModeFromItemData(uint32_t data);

int CompareResolutionItemData(uint32_t a, uint32_t b);
int CompareFrameRateItemData(uint32_t a, uint32_t b);
int CompareRatioItemData(uint32_t a, uint32_t b);
int CompareUnsigned(uint32_t a, uint32_t b);

// Texts: the program's string, or the built-in text; empty for an unknown value.
std::string FormatInterlaceModeText(int mode);
std::string FormatMediaKindText(int kind);
// "???" for 0 or less, the named ratios, "j:i" for a small fraction, else "%.6f".
std::string FormatAspectRatioText(double ratio);
std::string FormatSampleRateText(int32_t rate);

bool GetInterlaceModeByIndex(int index, int* mode);
bool GetSampleRateByIndex(int index, int32_t* rate);
bool IsStandardAspectRatio(double ratio);
bool IsStandardSampleRate(int32_t rate);
bool RatiosEqual(double a, double b);
bool IsAspectRatioInvalid(double ratio);
bool ClampAspectRatio(double* ratio);
bool IsSampleRateInvalid(uint32_t rate);
bool ClampSampleRate(uint32_t* rate);
// 0 for a null or empty text, else its leading decimal integer.
int32_t ParseSampleRate(const char* text);

// Fillers: the standard values of their kind, the current value when it is
// not one of them, the current value selected. On failure the list is left
// empty and disabled and the answer is false.
bool FillResolutionCombo(CQZ_DataSortedComboBox* box, int32_t width, int32_t height);
bool FillFrameRateCombo(CQZ_DataSortedComboBox* box, double rate);
bool FillAspectRatioCombo(CQZ_DataSortedComboBox* box, double ratio);
bool FillInterlaceCombo(CQZ_DataSortedComboBox* box, int mode);
bool FillSampleRateCombo(CQZ_DataSortedComboBox* box, int32_t rate);

// Readers: false for a null list or no selection.
bool GetResolutionComboSelection(const CQZ_DataSortedComboBox* box, int32_t* width, int32_t* height);
bool GetRatioComboSelection(const CQZ_DataSortedComboBox* box, double* value);
bool GetInterlaceComboSelection(const CQZ_DataSortedComboBox* box, int* mode);
bool GetPlainComboSelection(const CQZ_DataSortedComboBox* box, uint32_t* value);
