#pragma once
// The project the user is working on. On the user-interface thread the main
// frame's active child frame decides; elsewhere (and without a frame or an
// active shown project) it is the first shown arrangement of the model's list.
// The internal clip project ("VirtClip", in any case) is never current.
//
// Worker threads walk the list under the model's list lock, so a project the
// user-interface thread deletes meanwhile is never read; the user-interface
// thread, the only one that changes the list, walks it without the lock.

#include <cstdint>

#include "model/records/project_services.h"

struct ProjektInfo;
class CMDIFrameWnd;
class CView;

// The current project, or null. Any thread.
ProjektInfo* GetCurrentPI();
// The project shown in the frame's active child frame: the first arrangement
// (not the clip project) whose view is the active child's active view, or,
// without an active child, the frame's own active view; without any view the
// first arrangement that has a view. Null without arrangements or a match.
ProjektInfo* GetActiveProjectOf(const CMDIFrameWnd* frame);
// The arrangement (not the clip project) shown by `view`, or null.
ProjektInfo* FindProjectOfView(const CView* view);
// The frame rate of the current project; without one 30000/1001 in a country
// with an NTSC-type television system, else 25. Any thread.
double GetCurrentProjectFrameRate();
// The sample rate of the current project; without one the model's default. Any thread.
int32_t GetCurrentProjectSampleRate();
// The project of the main preview window, or null.
ProjektInfo* GetMainPreviewProject();

// The model's questions about the current project and the project style
// table, answered here. The program's own project services derive from it.
class FrameProjectServices : public IProjectServices {
public:
    ProjektInfo* GetCurrentPI() override;
    const void* GetStyleTableEntry(uint32_t index) override;
    // The main frame's title and the title controls of the program's
    // windows, on the frame's own thread (elsewhere nothing: the windows
    // belong to that thread).
    void UpdateMainFrameTitle() override;
};

// Rebuilds the registered main frame's title and the program's title
// controls, on the frame's own thread; elsewhere, or without a frame, nothing.
void RefreshMainFrameTitle();
