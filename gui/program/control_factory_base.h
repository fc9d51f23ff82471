#pragma once
// The skinned controls' factory base: reads one style section of a style file
// (with a program-wide fall-back section behind it) and loads the eight state
// bitmaps the controls are cut from, through the shared bitmap list. Users
// read further keys of their own through its INI access once it is set up.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/legacy_ini_support.h"
#include "platform/afx/object.h"

class CWnd;
class CQZIniFileReader;
struct QZColorFrameDesign;
struct QZComboBoxDesign;
struct QZDialogDesignRecord;
struct QZEditDesign;
struct QZFaderDesign;
struct QZPeakMeterDesign;
struct QZSpinButtonDesign;
struct QZStaticDesign;
struct QZUniButtonDesign;

// Options of InitStyle.
inline constexpr uint32_t kCreateCtrlReportMissing = 0x8;   // a message box for a missing bitmap
inline constexpr uint32_t kCreateCtrlKeepBitmaps = 0x20;    // loaded bitmaps stay in the shared list
inline constexpr uint32_t kCreateCtrlProfileReads = 0x40;   // the profile functions, no INI reader

class CQZ_CreateCtrlBase : public CObject, public CQZLegacyIniFileSupport {
    DECLARE_DYNAMIC(CQZ_CreateCtrlBase)

public:
    // The states in the order of the images and of InitStyle's names.
    enum State { kStandard, kPressed, kDisabled, kHighlighted, kDialogStandard, kDialogPressed, kDialogDisabled,
                 kDialogHighlighted, kStateCount };
    static constexpr size_t kSectionSize = 512;
    static constexpr size_t kFolderSize = 260;

    CQZ_CreateCtrlBase() = default;
    ~CQZ_CreateCtrlBase() override;
    CQZ_CreateCtrlBase(const CQZ_CreateCtrlBase&) = delete;
    CQZ_CreateCtrlBase& operator=(const CQZ_CreateCtrlBase&) = delete;

    // 1 when every state with a given name loaded; 0 without a window or when
    // one of them is missing (reported with option kCreateCtrlReportMissing).
    // A state's name is its key in the style section, else in the fall-back
    // section (not for the dialog states), else the given one.
    int InitStyle(const char* section, CWnd* window, uint32_t options, const char* fallbackSection,
                  const char* styleFile, const char* bitmapFolder, const std::array<const char*, kStateCount>& names);
    // Hands every loaded bitmap back to the shared list.
    void ReleaseBitmaps();
    // With option kCreateCtrlReportMissing, a message box of the four texts joined.
    void ReportMissingBitmap(const char* a, const char* b, const char* c, const char* d);

    // The parameter fillers: each fills the design record of one control kind
    // for a numbered control type from the style values and answers 1, or
    // answers 0 and leaves the record alone for a null record or a type it
    // does not know. The base knows none.
    virtual int FillDialogParams(int type, QZDialogDesignRecord* record);
    virtual int FillFrameParams(int type, QZColorFrameDesign* record);
    virtual int FillStaticParams(int type, QZStaticDesign* record);
    virtual int FillButtonParams(int type, QZUniButtonDesign* record);
    virtual int FillFaderParams(int type, QZFaderDesign* record);
    virtual int FillEditParams(int type, QZEditDesign* record);
    virtual int FillComboParams(int type, QZComboBoxDesign* record);
    virtual int FillPeakMeterParams(int type, QZPeakMeterDesign* record);
    virtual int FillSpinParams(int type, QZSpinButtonDesign* record);

    // The section name to use for a name (here the name itself), cut to kSectionSize.
    virtual std::string FormatSectionName(const char* name) const;
    virtual std::string JoinPath(const char* first, const char* second) const;

    // The factory's own copy of a state's image (empty when not loaded), and
    // the shared list's image (null when not loaded).
    const CQZ_DIB& Image(State state) const { return images_[state]; }
    const CQZ_DIB* LoadedImage(State state) const { return loaded_[state]; }
    CWnd* Window() const { return window_; }
    uint32_t Options() const { return options_; }
    const std::string& Section() const { return section_; }
    const std::string& Folder() const { return folder_; }

protected:
    // The factory's own image of a state, as the fillers hand it to records.
    CQZ_DIB* OwnImage(State state) { return &images_[state]; }

private:
    std::array<CQZ_DIB, kStateCount> images_;
    std::array<CQZ_DIB*, kStateCount> loaded_{};
    CWnd* window_ = nullptr;
    uint32_t options_ = 0;
    std::string section_;
    std::string folder_;
    std::shared_ptr<CQZIniFileReader> reader_;
};
