#pragma once
// Grouped-effects preset files: the settings of all members of a channel
// grouper in one INI file, with the speaker position and the group of every
// channel, so that a preset saved for one speaker layout loads into another.
//
//   [Grouper]            channels, eid, name, version "8.1" and the
//                        grouper's own settings (flags and groups among them)
//   [<member>_G<nn>]     member nn's settings, "SpeakerInfo" (0x%08x speaker
//                        code) and "GroupInfo" (%02d group)
//
// The grouper's SaveNamedSettings and LoadNamedSettings read and write the
// file; this header holds what the user interface hands the grouper with
// command 3 and the dialogs it shows for it.

#include <cstdint>
#include <string>

struct ProjektInfo;

// String ids and the message of a saved preset.
inline constexpr long kTextGroupedPresetTitle = 284;      // "Name for effect setup file..."
inline constexpr long kTextGroupedPresetFilter = 190;     // "Grouped effects presets"
inline constexpr long kTextReadError = 292;               // "Error while reading data!"
inline constexpr long kTextFileExists = 1017;
inline constexpr long kTextFileMissing = 2783;
inline constexpr long kTextAnotherName = 604;
inline constexpr long kTextOverwrite = 1643;
inline constexpr long kTextCancel = 1583;
inline constexpr unsigned kMsgGroupedPresetSaved = 1540;  // wParam: the file name, lParam: 3

// The file request of command 3. "??" in the extension stands for the
// two-digit channel count; the text is a file path, "Save..." or "Load...".
struct GroupedPresetRequest {
    uint32_t header = 0;  // not read by the grouper
    ProjektInfo* project = nullptr;  // whose speaker layout applies
    char drive[3] = {};
    char folder[256] = {};
    char extension[256] = {};
    char text[260] = {};
};

// What the preset requests ask of the user interface. Without a window layer
// (tests, batch runs) the file dialog is cancelled and the overwrite question
// goes to the requester, whose headless form answers with its default.
class IGroupedPresetUi {
public:
    virtual ~IGroupedPresetUi() = default;
    // The program's file dialog with a filter text; true with the chosen path.
    virtual bool ShowFileDialog(std::string& path, long titleId, const std::string& folder,
                                const std::string& name, const std::string& filter, int flags);
    // "File does exist already" with three buttons: 1 another name, 5
    // overwrite, 2 cancel.
    virtual int AskOverwrite(const std::string& text);
    virtual void ShowWaitCursor(bool /*on*/) {}
};

// Installs the user interface (null: the headless default). The caller keeps ownership.
void SetGroupedPresetUi(IGroupedPresetUi* ui);
IGroupedPresetUi& GroupedPresetUi();

// The preset folder of a request: drive and folder, ending in '/'; empty
// when both are empty.
std::string GroupedPresetFolder(const GroupedPresetRequest& request);
// The extension with "??" replaced by the two-digit count ("grp??", 6 ->
// "grp06"); an extension without "??" stays as it is.
std::string GroupedPresetExtension(const char* extension, int32_t channels);
