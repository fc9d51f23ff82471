#include "platform/afx/diagnostics.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "platform/ui/clipboard.h"

namespace {

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

}  // namespace

TEST(AfxDiagnosticsTest, StackDumpGoesToTheClipboardBetweenItsMarkers) {
    AfxDumpStack(AFX_STACK_DUMP_TARGET_CLIPBOARD);
    const std::string text = ClipboardText();
    ASSERT_EQ(text.rfind("=== begin AfxDumpStack output ===\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("=== end AfxDumpStack output ===\r\n"), std::string::npos);
    // At least the test's own frames between the markers.
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    EXPECT_GE(lines, 4u);

    // While another thread holds the clipboard open, the dump leaves it alone.
    std::promise<void> opened;
    std::promise<void> done;
    std::thread holder([&] {
        const BOOL ok = OpenClipboard(nullptr);
        opened.set_value();
        done.get_future().wait();
        if (ok) CloseClipboard();
    });
    opened.get_future().wait();
    const DWORD before = GetClipboardSequenceNumber();
    AfxDumpStack(AFX_STACK_DUMP_TARGET_CLIPBOARD);
    EXPECT_EQ(GetClipboardSequenceNumber(), before);
    done.set_value();
    holder.join();
    EXPECT_EQ(ClipboardText(), text);  // the earlier dump is still there
}
