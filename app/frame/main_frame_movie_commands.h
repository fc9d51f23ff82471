#pragma once
// The main frame's "New movie" (33114) and "Load movie" (33115) rows: the
// frame runs them while no document takes them first. The skinned menus
// never show 33115, so the File menu's "Load movie..." is the framework's
// Open (ID_FILE_OPEN), which the frame's map sends to the same row before
// the application's plain file open could take it. The movies' part (above
// the frame) installs what they do; until it does, the frame says so in the
// log and makes nothing.

#include "platform/ui/ui_types.h"

inline constexpr UINT kNewMovieCommand = 33114;
inline constexpr UINT kLoadMovieCommand = 33115;
inline constexpr UINT kImportMovieIntoDiscCommand = 36795;

class IMainFrameMovieCommands {
public:
    virtual ~IMainFrameMovieCommands() = default;
    virtual void NewMovie();
    virtual void LoadMovie();
    // "Import a movie into the disc project" (36795): a movie chosen and
    // loaded beside the open ones.
    virtual void ImportMovieIntoDiscProject();
};

IMainFrameMovieCommands& MainFrameMovieCommands();
// Null restores the default. The caller keeps ownership.
void SetMainFrameMovieCommands(IMainFrameMovieCommands* commands);
