#pragma once
// The order in which closing the main window winds the program down, and
// where it may stop. Each step's other side is a method of
// IMainFrameCloseServices: the defaults are the program's own where that
// part exists, and where it does not they say so (one log line) and answer
// as a program without it would.
//
// A movie with unsaved changes is never lost silently: while no disc
// project exists, every shown movie with changes is asked about once (Save,
// Don't save, Cancel). "Don't save" marks it unchanged, so its document does
// not ask again when the projects close; "Cancel" or a failed save keeps
// the window and every movie. A disc module at work refuses the close before
// anything else happens.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

struct ProjektInfo;

// The question about a changed movie and its buttons.
inline constexpr long kStringProjectChangedSaveNow = 2705;
inline constexpr long kStringSaveProject = 1543;
inline constexpr long kStringDontSave = 1533;
inline constexpr long kStringEndOnDiscEditing = 5031;
// The playback stop of a close: stopped by the user, the position kept.
inline constexpr uint32_t kCloseStopPlaybackFlags = 0x41;

// The answer to the question about a changed movie.
enum class CloseSaveAnswer { Save, DontSave, Cancel };

class IMainFrameCloseServices {
public:
    virtual ~IMainFrameCloseServices() = default;
    // The disc module at work (a burn would be spoiled by the exit).
    virtual bool IsDiscModuleBusy();
    // The layout manager keeps the window layout (none yet: logged).
    virtual void StoreWindowLayout();
    virtual bool IsPlaybackRunning();
    virtual void StopPlayback(uint32_t flags);
    // On-disc editing (not built: no such project is ever open).
    virtual bool HasOnDiscEditingProject() { return false; }
    // Asks 5031 (OK / Cancel) and, with OK, ends the on-disc editing; false: the close ends.
    virtual bool EndOnDiscEditing();
    // The disc authoring part's own project, or null.
    virtual ProjektInfo* DiscProject();
    // With a disc project: every document may refuse, then the disc
    // project's save question; false: the close ends.
    virtual bool MayCloseWithDiscProject(ProjektInfo* disc);
    // The shown movies (virtual projects in a view), front to back.
    virtual std::vector<ProjektInfo*> ShownMovies();
    // The question about one changed movie (2705 with its name).
    virtual CloseSaveAnswer AskSaveChangedMovie(ProjektInfo* movie);
    virtual bool SaveMovie(ProjektInfo* movie);
    // The remembered file names, the style wizard's entries, the recording
    // window, the effects rack, the derer and the source preview's project.
    virtual void WindDownTools();
    // The list of open projects under "LastOpenProjects" of the program's settings.
    virtual void StoreOpenProjects();
    // The burning screen, when it is shown, gives way to the editing screen.
    virtual void LeaveScreenModeOne();
    // With a disc project, its save question again; false: the close ends.
    virtual bool AskDiscProjectAgain(ProjektInfo* disc);
    virtual void CloseDiscMaker() {}
    virtual void StopSmartPreview() {}
    virtual bool CloseAllProjects();
    virtual void KillHeartbeat(HWND frame);
    virtual void StopVideoModeHelper() {}
    virtual void ReleasePluginDialogs() {}
    // The usage statistics session (not built: logged).
    virtual void EndUsageStatistics();
};

IMainFrameCloseServices& MainFrameCloseServices();
// Null restores the defaults. The caller keeps ownership.
void SetMainFrameCloseServices(IMainFrameCloseServices* services);

// The close of `frame`: true when the window went (`frameworkClose`
// destroyed it), false when a step kept it open.
bool RunMainFrameClose(HWND frame, IMainFrameCloseServices& services, const std::function<void()>& frameworkClose);
