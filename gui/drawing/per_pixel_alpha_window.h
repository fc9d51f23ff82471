#pragma once
// A layered popup with an alpha value per pixel, painted by its listeners:
// every move or resize paints a 32-bit picture of the client size and hands
// it to the window whole. A painter that asks for the colour key gets every
// pixel of the key colour transparent and all others opaque; one that does
// not delivers premultiplied alpha itself. Without UpdateLayeredWindow the
// window is never shown.

#include <cstdint>
#include <vector>

#include "gui/drawing/layered_windows.h"

class IQZ_PerPixelAlphaWindowListener {
public:
    virtual ~IQZ_PerPixelAlphaWindowListener() = default;
    // dc covers the client area (0, 0, width, height); set *useColorKey to
    // have the key colour's pixels cut out.
    virtual void PaintPerPixelWindow(CDC* dc, const RECT& client, bool* useColorKey) = 0;
    // After every painter, and after the key was applied.
    virtual void PaintPerPixelWindowDone(CDC* dc, const RECT& client) = 0;
};

class CQZ_PerPixelAlphaWindow : public CQZ_LayeredWindow, public CListenerAccu<IQZ_PerPixelAlphaWindowListener> {
public:
    // The library's transparency colour, the key its painters use.
    static constexpr COLORREF kTransparentKey = 0xFF00FF;

    // Owned by `owner`, or by the application's main window for null.
    explicit CQZ_PerPixelAlphaWindow(CWnd* owner = nullptr);
    ~CQZ_PerPixelAlphaWindow() override;

    using CListenerAccu<IQZ_LayeredWindowListener>::AddListener;
    using CListenerAccu<IQZ_LayeredWindowListener>::RemoveListener;
    using CListenerAccu<IQZ_PerPixelAlphaWindowListener>::AddListener;
    using CListenerAccu<IQZ_PerPixelAlphaWindowListener>::RemoveListener;

    // Stored for the next update.
    void SetAlpha(int16_t alpha) override { alpha_ = static_cast<uint8_t>(alpha & 0xFF); }
    int16_t GetAlpha() const override { return alpha_; }
    void SetColorKey(COLORREF key) override { colorKey_ = key; }
    COLORREF GetColorKey() const override { return colorKey_; }

    // Whether updates reach the screen (UpdateLayeredWindow is bound).
    bool IsLayered() const { return IsLayeringAvailable() && updateLayered_ != nullptr; }
    // Moves and sizes the window in one step (without activating it); the
    // update follows.
    bool Place(int x, int y, int width, int height);
    void Show(bool show);
    bool IsShown() const;
    // Whether a painter asked for the colour key in the last update.
    bool UsedColorKey() const { return usedColorKey_; }
    int Paints() const { return paints_; }
    // The last update's pixel at a client point, premultiplied, as a colour
    // (CLR_INVALID outside).
    COLORREF PixelAt(int x, int y) const;
    // ... and its alpha (0 outside).
    uint8_t AlphaAt(int x, int y) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Update();
    // UpdateLayeredWindow with the painted layer; nothing without it.
    void UpdateLayer(HDC screen, HDC layer);

    uint8_t alpha_ = 255;
    COLORREF colorKey_ = 0;
    bool usedColorKey_ = false;
    bool updating_ = false;
    int paints_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;  // 0xAARRGGBB, premultiplied
};
