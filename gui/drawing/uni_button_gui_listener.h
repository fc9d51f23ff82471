#pragma once
// What the button's drawing object tells at three points of painting, so
// that the button can add its own drawing: after the background and face,
// before the text, and at the icon step (before the focus frame). The
// button registers its part implementing the listener with the drawing
// object's list (a CQZ_UniButtonGUIBaseListenerAccu it reaches by cast).

#include <cstdint>

#include "gui/observers/listener_list.h"
#include "gui/observers/property.h"
#include "platform/afx/gdi_objects.h"

class IQZMemoryRC;

class CQZ_UniButtonGUIBaseListener : public virtual CQZ_Listener {
public:
    virtual void OnBackgroundDrawn(CQZ_Sender* /*sender*/, CDC* /*dc*/) {}
    virtual void OnTextDrawing(CQZ_Sender* /*sender*/, CDC* /*dc*/, const RECT& /*rect*/) {}
    virtual void OnDrawIcon(CQZ_Sender* /*sender*/, IQZMemoryRC* /*context*/, HICON /*icon*/,
                            const CQZRect<int>& /*rect*/) {}
};

class CQZ_UniButtonGUIBaseListenerAccu : public CQZ_TypedListenerAccu<CQZ_UniButtonGUIBaseListener> {
public:
    static constexpr uint32_t kBackgroundDrawn = 0x1;
    static constexpr uint32_t kTextDrawing = 0x2;
    static constexpr uint32_t kIconDrawing = 0x4;

    void NotifyBackgroundDrawn(CQZ_Sender* sender, CDC* dc);
    void NotifyTextDrawing(CQZ_Sender* sender, CDC* dc, const RECT& rect);
    void NotifyIconDrawing(CQZ_Sender* sender, IQZMemoryRC* context, HICON icon, const CQZRect<int>& rect);
};

