#pragma once
// The preview monitor: the child window in which preview frames appear. It
// is a plain window and a video mode owner at once: after its creation it
// asks the owner machinery for a playback mode sized to its client area,
// keeps the mode told of its moves and sizes, paints black while no mode
// draws, and hands its mouse input to its parent in the parent's
// coordinates. The video engine paints into it from any thread through the
// current mode; the monitor itself runs no thread.
//
// The preview graphics window's monitor (CGraphicsPreviewMonitor) adds a
// tracker: tracker_preview_monitor.h.

#include <cstdint>

#include "engine/video/modes/video_mode_owner.h"
#include "platform/afx/wnd.h"

struct ProjektInfo;

// The monitor's private messages: make the mode now (posted after the
// creation), and (re)start the one-shot repaint timer.
inline constexpr UINT kMonitorCreateModeMessage = 2324;
inline constexpr UINT kMonitorRepaintSoonMessage = 2325;
inline constexpr UINT_PTR kMonitorRepaintTimer = 34395;
inline constexpr UINT kMonitorRepaintDelayMs = 600;

class CPreviewMonitor : public CWnd, public CQZWindowVideoModeOwner {
public:
    // When the mode is made: posted after the creation message, at once, or never.
    enum StartMode : int32_t { kModeWhenCreated = 0, kModeAtOnce = 1, kModeNever = 2 };

    explicit CPreviewMonitor(int32_t startMode = kModeWhenCreated);
    ~CPreviewMonitor() override;

    // A visible child of `parent` at `rect` (the parent's client coordinates).
    BOOL CreateMonitor(CWnd* parent, const RECT& rect, UINT id);
    // The flags the monitor registers as video mode owner with when its
    // window is made (AttachOwner: bit 1 shared, bit 2 master); 0 until set.
    void SetOwnerFlags(uint32_t flags) { ownerFlags_ = flags; }
    uint32_t OwnerFlags() const { return ownerFlags_; }

    // Black into the client area without a mode; with one, the owner's
    // repaint through it (E_FAIL for a mode without the playback interface).
    HRESULT RepaintOwner() override;
    // The owner's mode; a mode without the playback notification gets one
    // repaint of the project's preview, then the delayed repaint is asked.
    HRESULT CreateOwnerMode(int32_t kind) override;
    // The playback record of the client area and the monitor's project.
    HRESULT GetModeParams(VideoModeParams* params, VideoModeGraphRecord* graph, int32_t kind) override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // How often the monitor painted black, and asked its project's preview
    // to be drawn again (a mode without the playback notification).
    int BlackPaints() const { return blackPaints_; }
    int PreviewRedraws() const { return previewRedraws_; }

protected:
    // The project whose record the mode is built from.
    virtual ProjektInfo* ModeProject();
    // The redraw of the preview the mode shows.
    virtual void RedrawPreview();

private:
    void Draw(HDC dc);
    void OnMoved();
    void ReleaseAll();

    int32_t startMode_;
    uint32_t ownerFlags_ = 0;
    RECT saved_{};  // screen coordinates
    bool attached_ = false;
    int blackPaints_ = 0;
    int previewRedraws_ = 0;
};

// The monitor's fill: black, as 0x00RRGGBB.
inline constexpr uint32_t kMonitorBackground = 0x000000;
