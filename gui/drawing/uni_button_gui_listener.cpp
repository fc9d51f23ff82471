#include "gui/drawing/uni_button_gui_listener.h"

void CQZ_UniButtonGUIBaseListenerAccu::NotifyBackgroundDrawn(CQZ_Sender* sender, CDC* dc) {
    NotifyEach(kBackgroundDrawn, [&](CQZ_UniButtonGUIBaseListener& l) { l.OnBackgroundDrawn(sender, dc); });
}

void CQZ_UniButtonGUIBaseListenerAccu::NotifyTextDrawing(CQZ_Sender* sender, CDC* dc, const RECT& rect) {
    NotifyEach(kTextDrawing, [&](CQZ_UniButtonGUIBaseListener& l) { l.OnTextDrawing(sender, dc, rect); });
}

void CQZ_UniButtonGUIBaseListenerAccu::NotifyIconDrawing(CQZ_Sender* sender, IQZMemoryRC* context, HICON icon,
                                                         const CQZRect<int>& rect) {
    NotifyEach(kIconDrawing, [&](CQZ_UniButtonGUIBaseListener& l) { l.OnDrawIcon(sender, context, icon, rect); });
}
