#pragma once
// The time line strip under a preview window's picture: a skinned child
// dialog dressed by "CGraphicsTimeLine.ini" of the main screen's Graphics
// folder, holding the key-frame timeline's logic (CTimeLineCtrl with its
// marker control) over the whole project the window shows. Its one row of
// markers is the window's range marker data (CGraphicsMarkerData, shared
// with the window): the In and Out points, dragged one by one, the whole
// range with Ctrl held between them, a Ctrl double-click for the whole
// project. The marker control paints into its surface, which the strip
// copies to the screen; the mouse goes to the marker control with the
// pointer captured from press to release.
//
// The window makes the strip where its layout names the unknown control
// "ID_NEWTRAKO_CTRL_TIMELINE" and gives it the project it shows; moves of
// the range made elsewhere (the arranger, the In and Out buttons) reach the
// strip through Follow, which the window runs on its idle update and with
// each published position. A layout that does not load leaves a plain strip
// that works as the skinned one does. User-interface thread only.

#include <cstdint>
#include <memory>

#include "app/preview/graphics_marker_data.h"
#include "engine/video/effects/ui/timeline_control.h"
#include "gui/program/tuvo_beauty_dialog.h"

struct ProjektInfo;

// The strip's dialog template, its control id in the window and its layout.
inline constexpr UINT kGraphicsTimeLineTemplateId = 6871;
inline constexpr UINT kGraphicsTimeLineId = 52442;
inline constexpr const char* kGraphicsTimeLineLayoutFile = "CGraphicsTimeLine.ini";
// The layout name of the unknown control the window makes the strip for.
inline constexpr const char* kGraphicsTimeLineName = "ID_NEWTRAKO_CTRL_TIMELINE";
// The timeline's style: both marker rows, range pictures, a click that keeps
// the cursor, zoom and the time grid.
inline constexpr uint32_t kGraphicsTimeLineStyle = 235;

class CGraphicsTimeLineStrip : public CQZTuvo_BeautyDialog {
public:
    explicit CGraphicsTimeLineStrip(std::shared_ptr<CGraphicsMarkerData> markers);
    ~CGraphicsTimeLineStrip() override;

    // A visible child `kGraphicsTimeLineId` of `parent` at `rect` (parent's
    // client coordinates); false when the window cannot be made.
    bool CreateStrip(CWnd* parent, const RECT& rect);
    // The range of the project shows (a new range object when the project
    // changed); null shows no markers.
    void ShowProject(ProjektInfo* pi);
    ProjektInfo* Project() const { return project_; }
    // The markers read anew and the strip redrawn when the project's range
    // moved since it was drawn, the cursor drawn anew when the play cursor
    // moved; true when the strip is to be painted again.
    bool Follow();

    bool IsSkinned() const { return skinned_; }
    vidcraft::video::effects::CTimeLineCtrl* TimeLine() { return timeline_.get(); }
    CGraphicsMarkerData& Markers() { return *markers_; }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Resize(int width, int height);
    void Paint();
    // The range's ends as the markers last read them.
    bool RangeMoved();

    std::shared_ptr<CGraphicsMarkerData> markers_;
    std::unique_ptr<vidcraft::video::effects::CTimeLineCtrl> timeline_;
    ProjektInfo* project_ = nullptr;
    int32_t lengthShown_ = 0;
    int32_t cursorShown_ = -1;
    bool skinned_ = false;
    RECT made_{0, 0, 0, 0};
};
