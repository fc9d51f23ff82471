#pragma once
// A dialog whose frame and background are painted from one skin picture and
// which can be dragged by its body (or by its top strip only). The wheel goes
// on to the control under the pointer as the kit's step message 1248.

#include <cstdint>

#include "platform/afx/dialog.h"
#include "platform/gdi/gdi.h"

class CDIB;

inline constexpr uint32_t kBitmapDialogMovable = 0x1;
inline constexpr uint32_t kBitmapDialogTopStripDrag = 0x2;
inline constexpr uint32_t kBitmapDialogNoHalftone = 0x4;
inline constexpr UINT kMsgBitmapDialogWheel = 1248;
inline constexpr int kBitmapDialogDragStrip = 20;

class CBitmapDialog : public CDialog {
public:
    CBitmapDialog(UINT templateId, CWnd* parent);
    ~CBitmapDialog() override;
    CBitmapDialog(const CBitmapDialog&) = delete;
    CBitmapDialog& operator=(const CBitmapDialog&) = delete;

    // Stores the pictures and flags and sizes the window (keeping its place)
    // to the picture; 1.
    int SetSkin(CDIB* picture, CDIB* second, uint32_t flags);
    // Creates the dialog from its template and parent, sized to the picture.
    BOOL CreateFromTemplate();
    BOOL OnInitDialog() override;
    bool IsDragging() const { return dragging_; }

    // Set by the owner: the dialog deletes both pictures.
    bool m_ownsPictures = false;
    // Set by the owner: no frame is painted and the background uses no inset.
    bool m_noFrame = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SizeToPicture();
    bool PaintFrame();
    bool PaintBackground(HDC dc);

    UINT templateId_;
    CWnd* parent_;
    CDIB* picture_ = nullptr;
    CDIB* second_ = nullptr;
    uint32_t flags_ = 0;
    bool dragging_ = false;
    POINT dragStart_{};
};
