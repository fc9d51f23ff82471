#pragma once
// What the document's zoom, scroll and navigation commands ask of the
// arranger's view operations that are not built yet: scrolling the active
// view to a position, by a share of its width or by steps (pages, snap
// units, object edges, markers), showing a number of seconds, moving and
// extending the range selection, the ruler's label width the frame zoom
// measures, and the project's draw-mode window's own zoom and selection.
// Until the arranger installs its own, the view does not move (false, 0)
// and each operation names itself once in the log. Tests install a
// recording fake. User-interface thread only.

#include <cstdint>
#include <string>

struct ProjektInfo;

// Anchors of ScrollViewToPosition.
inline constexpr int kScrollAnchorLeft = 0;
inline constexpr int kScrollAnchorMiddle = 1;
inline constexpr int kScrollAnchorRight = 2;
inline constexpr int kScrollAnchorEighth = 3;
// Modes and directions of ScrollViewByStep.
inline constexpr int kStepPage = 1;
inline constexpr int kStepSnapUnit = 2;
inline constexpr int kStepObjectEdge = 3;
inline constexpr int kStepMarker = 4;
inline constexpr int kStepRight = 1;
inline constexpr int kStepLeft = 2;

class IArrangerViewServices {
public:
    virtual ~IArrangerViewServices() = default;

    // Shows the position at the anchor of the active view; false when the view did not move.
    virtual bool ScrollViewToPosition(ProjektInfo* pi, int32_t position, int anchor);
    // Moves the active view by a share of its visible width (100: one page to the right).
    virtual bool ScrollViewByPercent(ProjektInfo* pi, int percent);
    // Moves the active view by one step; the play cursor follows when the view follows the cursor.
    virtual bool ScrollViewByStep(ProjektInfo* pi, int mode, int direction, int32_t kind1, int32_t kind2);
    // The active view shows that many seconds around the play cursor or the range.
    virtual bool SetViewWidthSeconds(ProjektInfo* pi, double seconds, int flags);
    // The width in pixels of a ruler label in the ruler's font, at least the
    // ruler's minimum label width; 0 when no ruler can measure it.
    virtual int32_t RulerLabelWidth(ProjektInfo* pi, const std::string& text);
    // The ruler label of a position in the project's time format; empty when none can be made.
    virtual std::string FormatPositionText(ProjektInfo* pi, int32_t position);
    // The project's draw-mode window takes the zoom (in or out) itself; false
    // when there is no such window or it refuses.
    virtual bool DrawModeWindowZoom(ProjektInfo* pi, bool in);
    // False when the project's draw-mode window keeps its own selection, so
    // the arranger's select-all does not apply.
    virtual bool ArrangerSelectionApplies(ProjektInfo* pi);
    // The media explorer's page operation of that number.
    virtual void ExplorerRunCommand(int operation);

protected:
    // Logs "<what> is not available" once per name.
    static void NotJoined(const char* what);
};

// The installed services, else the defaults.
IArrangerViewServices& ArrangerViewServices();
// Null restores the defaults. The caller keeps ownership.
void SetArrangerViewServices(IArrangerViewServices* services);
