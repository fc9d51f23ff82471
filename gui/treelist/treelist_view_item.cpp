/*
 * Supplies a view item's cell text, its cell drawing and its messages to the owner window.
 * DrawColumn draws what GetColumnText copied into a fixed buffer, so long text appears cut. Both
 * owner calls share one process-wide message number, which must be set first.
 */
#include "gui/treelist/treelist_view_item.h"

#include <atomic>
#include <cstring>
#include <string_view>

#include "platform/text/utf8.h"
#include "platform/ui/message_queue.h"

namespace {
std::atomic<UINT> itemMessage{0};
}  // namespace

UINT GetViewItemMessage() { return itemMessage.load(); }
void SetViewItemMessage(UINT message) { itemMessage.store(message); }

bool CQZ_QZTLCViewItem::GetColumnText(int key, char* buffer, int size) {
    const char* text = GetColumnString(key);
    if (text == nullptr || buffer == nullptr || size <= 0) return false;
    const std::string_view whole(text);
    // One byte stays reserved for the terminator: size 4 leaves at most 3 bytes of text.
    const size_t length = plat::Utf8CutPoint(whole, static_cast<size_t>(size - 1));
    std::memcpy(buffer, whole.data(), length);
    buffer[length] = '\0';
    return true;
}

bool CQZ_QZTLCViewItem::DrawColumn(HDC dc, const RECT& rect, int key) {
    char buffer[kViewItemColumnTextSize] = {};
    // Missing and empty text both give false, with nothing drawn.
    if (!GetColumnText(key, buffer, sizeof buffer) || buffer[0] == '\0') return false;
    RECT cell{rect.left + 3, rect.top, rect.right - 3, rect.bottom};
    ::DrawText(dc, buffer, -1, &cell, GetColumnFormat(key) | DT_NOPREFIX);
    return true;
}

LRESULT CQZ_QZTLCViewItem::SendToOwner(WPARAM first, LPARAM second) {
    const UINT message = GetViewItemMessage();
    // This 0 looks the same as an owner's own answer of 0.
    if (owner_ == nullptr || message == 0) return 0;
    return ::SendMessage(owner_, message, first, second);
}

BOOL CQZ_QZTLCViewItem::PostToOwner(WPARAM first, LPARAM second) {
    const UINT message = GetViewItemMessage();
    if (owner_ == nullptr || message == 0) return FALSE;
    return ::PostMessage(owner_, message, first, second);
}
