#pragma once
// The type filters of the program's open dialogs for media: a filter is
// named by a string identifier whose text is a template ("Audio files|%|All
// files (*.*)|*.*||"); "%" becomes the extensions that the import module
// table can read under the kinds that belong to the identifier, so the
// dialogs list exactly what the program can import.

#include <cstdint>
#include <string>

// Filter identifiers.
inline constexpr long kFilterMoviesAndVideo = 2712;   // with the project extension ".ZUZ"
inline constexpr long kFilterAudio = 2713;
inline constexpr long kFilterVideo = 3604;
inline constexpr long kFilterPictures = 6531;
inline constexpr long kFilterAudioNoCd = 7359;
inline constexpr long kFilterPicturesAndVideo = 7868;  // the rows of 6531, then of 3604
inline constexpr long kFilterMoviesProjectsAndVideo = 8463;  // ".ZUZ" and ".MVP" first

// The identifier's template with "%" replaced by its extension list:
// "*.AIFF;*.AIF;*.AIFC" ...; an empty list without an import controller.
std::string BuildFileFilterString(long identifier);

// The program's file dialog and its filter lists, installed by the user
// interface at start-up. Without one no dialog can be shown: the dialog
// answers 0 (nothing chosen) and adding a filter fails (-1).
class IFileDialogHost {
public:
    virtual ~IFileDialogHost() = default;
    // Runs the dialog (mode 1: open) with the title, start folder and filter
    // text ("a|b|...||"); 1 with the chosen path in `fileName`, else 0.
    virtual int ShowFileDialog(std::string& fileName, const std::string& title, const std::string& folder,
                               const std::string& filter, int32_t mode, int32_t value1, int32_t value2) {
        (void)fileName, (void)title, (void)folder, (void)filter, (void)mode, (void)value1, (void)value2;
        return 0;
    }
    // Adds an entry of a description and a filter text to a dialog's filter list.
    virtual int AddFileDialogFilter(void* list, const std::string& description, int32_t value1, int32_t value2,
                                    const std::string& filter, int32_t value3, int32_t value4) {
        (void)list, (void)description, (void)value1, (void)value2, (void)filter, (void)value3, (void)value4;
        return -1;
    }
};
IFileDialogHost& FileDialogHost();
void SetFileDialogHost(IFileDialogHost* host);  // null restores the default

// Clears the name and runs the file dialog with the identifier's filter; the dialog's result.
int RunFileDialogForType(std::string& fileName, const std::string& title, const std::string& folder, long identifier,
                         int32_t value1, int32_t value2);
// Adds the described filter of `filterId` to a dialog's filter list; that call's result.
int AddFileTypeFilter(void* list, long descriptionId, int32_t value1, int32_t value2, long filterId, int32_t value3,
                      int32_t value4);
