#pragma once
// What a preview window with roles does with drags: the source monitor
// (role 3) takes dropped files and projects, and lets its media be dragged
// out onto the other windows of the program (the arranger inserts it as it
// inserts a project of the project bin).
//
// A dropped file that is a project document (a movie, disc, slide show,
// album, playlist or movie project) is loaded as a project; any other file is
// previewed through the transport, as the media explorer previews a file.
// A dropped project is shown in the windows that accept it. Text is not
// taken: nothing would happen at its drop.

#include <string>

#include "gui/program/tuvo_drag_drop.h"

class CGraphicsEx;
struct ProjektInfo;

// Whether a dropped file is opened as a project: a movie document (".EDL",
// ".MVM", ".ZUZ" or their backups), a disc, slide show, album or playlist
// project (by extension, in any case), or a movie project by its content.
bool IsPreviewDropProjectFile(const std::string& path);
// The first dropped file opened: true when it was loaded or its preview began.
bool OpenFileDroppedOnPreview(const std::string& path);

class CGraphicsDropTarget final : public CQZTuvo_DragDrop {
public:
    explicit CGraphicsDropTarget(CGraphicsEx* window) : window_(window) {}

    // Files and projects over the source monitor: move; anything else none.
    HRESULT OnDragEnterEffect(DWORD keyState, IDropData* data, DWORD* effect) override;
    bool OnDrop(IDropData* data, POINTL point) override;
    // The window goes: the target takes nothing more.
    void Detach() { window_ = nullptr; }

private:
    bool Takes(IDropData* data) const;

    CGraphicsEx* window_;
};
