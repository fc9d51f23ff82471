#pragma once
// The small displays of the draw-mode windows that other parts of the
// program feed: the zoom text and the range positions. Each kind has one
// program-wide registry of owners; the CPU load display has its own beside
// the tool bars (app/widgets/toolbars/cpu_display.h). All of it belongs to
// the user-interface thread, like the windows the owners are.

struct ProjektInfo;

// A window that shows the zoom of the project it is shown for.
class CZoomDisplayOwner {
public:
    virtual void SetZoomText(ProjektInfo* project, const char* text) = 0;

protected:
    ~CZoomDisplayOwner() = default;
};

// A window that shows the positions of the project's range.
class CRangePositionDisplayOwner {
public:
    // A null text leaves its control as it is.
    virtual void SetRangeTexts(ProjektInfo* project, const char* start, const char* end, const char* length,
                               const char* movieLength) = 0;

protected:
    ~CRangePositionDisplayOwner() = default;
};

// An owner is entered once however often it registers; a null owner is not entered.
void RegisterZoomDisplayOwner(CZoomDisplayOwner* owner);
void UnregisterZoomDisplayOwner(CZoomDisplayOwner* owner);
bool IsZoomDisplayRegistered(const CZoomDisplayOwner* owner);
// Every registered owner's SetZoomText; an owner may leave meanwhile.
void BroadcastZoomText(ProjektInfo* project, const char* text);

void RegisterRangePositionDisplayOwner(CRangePositionDisplayOwner* owner);
void UnregisterRangePositionDisplayOwner(CRangePositionDisplayOwner* owner);
bool IsRangePositionDisplayRegistered(const CRangePositionDisplayOwner* owner);
// Every registered owner's SetRangeTexts; an owner may leave meanwhile.
void BroadcastRangePositionTexts(ProjektInfo* project, const char* start, const char* end, const char* length,
                                 const char* movieLength);
