#pragma once
// A small popup whose pixels its listeners paint: where the system offers
// layered windows it is a layered window whose content is handed over whole
// (the colour 0xFF00FF stays transparent); otherwise a plain popup painting
// in its WM_PAINT. Each move or resize paints it again. Its parent is the
// application's main window (none in tests).

#include <vector>

#include "platform/afx/wnd.h"

class IQZ_PerPixelAlphaWindowListener {
public:
    virtual ~IQZ_PerPixelAlphaWindowListener() = default;
    // The middle: dc covers the window (0, 0, width, height); set *painted when drawn.
    virtual void OnPerPixelAlphaPaint(CDC* dc, const RECT& window, bool* painted) = 0;
    // The edge pieces, drawn after every middle.
    virtual void OnPerPixelAlphaPaintEdge(CDC* dc, const RECT& window) = 0;
};

class CQZ_PerPixelAlphaWindow : public CWnd {
public:
    static constexpr COLORREF kTransparentKey = 0xFF00FF;

    CQZ_PerPixelAlphaWindow() = default;
    ~CQZ_PerPixelAlphaWindow() override;

    // Whether UpdateLayeredWindow is offered ("User32.DLL" answers it).
    static bool LayeredWindowsAvailable();

    // The hidden popup; false when it cannot be made. Made once.
    bool CreatePopup();
    void AddListener(IQZ_PerPixelAlphaWindowListener* listener);
    void RemoveListener(IQZ_PerPixelAlphaWindowListener* listener);
    // Moves and sizes the window (without activating it), then paints it.
    bool Place(int x, int y, int width, int height);
    void Show(bool show);
    bool IsShown() const;
    bool IsLayered() const { return layered_; }
    bool WasPainted() const { return painted_; }
    int Paints() const { return paints_; }
    // The last painted pixel at a window point (CLR_INVALID outside).
    COLORREF PixelAt(int x, int y) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PaintInto(HDC dc, const RECT& window);
    void Repaint();

    std::vector<IQZ_PerPixelAlphaWindowListener*> listeners_;
    bool layered_ = false;
    bool painted_ = false;
    int paints_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<COLORREF> pixels_;
};
