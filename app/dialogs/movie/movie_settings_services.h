#pragma once
// What the movie settings page asks of the program's settings dialogs and
// the main frame. Until they install their answer the defaults say the
// target is not available and the page tells the user so.

#include <cstdint>

struct ProjektInfo;

// Page selectors of the program settings dialog: its first page, its
// display page, and a page by its template id (without a project).
inline constexpr uint32_t kProgramSettingsFirstPage = 0;
inline constexpr uint32_t kProgramSettingsDisplayPage = 0x2000000;
inline constexpr uint32_t kProgramSettingsPageById = 0xFF000000;
inline constexpr uint32_t kProgramSettingsMoviePageId = 2409;
// The frame window command the page passes on (command 401).
inline constexpr unsigned kMovieFrameCommand = 33066;

class IMovieSettingsServices {
public:
    virtual ~IMovieSettingsServices() = default;
    // Opens the program settings dialog at the selected page; false when it
    // cannot be opened.
    virtual bool OpenProgramSettingsDialog(ProjektInfo* /*pi*/, uint32_t /*selector*/) { return false; }
    // Sends the command to the project's frame window; false when the
    // project has none.
    virtual bool SendFrameCommand(ProjektInfo* /*pi*/, unsigned /*command*/) { return false; }
};
IMovieSettingsServices& MovieSettingsServices();
// Installs a host (null restores the default). The caller keeps ownership.
void SetMovieSettingsServices(IMovieSettingsServices* host);
