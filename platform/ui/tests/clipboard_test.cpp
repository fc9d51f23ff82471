/*
 * Checks global memory blocks, the clipboard and drop lists, mostly by who owns a block at each
 * point. A block is its maker's until the clipboard or a message queue takes it over, and a
 * GlobalSize of 0 serves as the sign that it has been freed. Helper threads play the second
 * opener, the reader and the receiver that ends early; they are joined before their results are
 * read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_queue.h"

namespace {

// The size includes the terminating zero, so readers can treat the locked bytes as a C string.
HGLOBAL TextBlock(const char* text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    return block;
}

TEST(ClipboardTest, GlobalBlocksLockAndFree) {
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GlobalSize(b), 16u);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(b));
    EXPECT_EQ(bytes[15], 0);
    EXPECT_EQ(GlobalLock(b), bytes);  // the bytes stay in place
    // Two locks are open here: the first unlock leaves one and answers TRUE, the second leaves
    // none and answers FALSE, which is no failure.
    EXPECT_TRUE(GlobalUnlock(b));     // still locked once
    EXPECT_FALSE(GlobalUnlock(b));
    // GlobalFree answers null on success and the handle itself on failure, as the second call on
    // the freed block shows.
    EXPECT_EQ(GlobalFree(b), nullptr);
    EXPECT_EQ(GlobalLock(b), nullptr);
    EXPECT_EQ(GlobalFree(b), b);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, size_t{1} << 31), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST(ClipboardTest, FormatsDataAndOneOpenerAtATime) {
    const UINT fileName = RegisterClipboardFormat("FileName");
    EXPECT_GE(fileName, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("filename"), fileName);
    char name[32];
    EXPECT_EQ(GetClipboardFormatName(fileName, name, sizeof name), 8);
    EXPECT_STREQ(name, "FileName");
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);

    EXPECT_EQ(SetClipboardData(CF_TEXT, TextBlock("x")), nullptr);  // not open
    EXPECT_EQ(plat::GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_NE(SetClipboardData(CF_TEXT, TextBlock("take 3")), nullptr);
    EXPECT_NE(SetClipboardData(fileName, TextBlock("C:\\clips\\a.avi")), nullptr);
    // Passing 0 starts the enumeration, each answer leads to the next format, and 0 ends it.
    EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), fileName);
    EXPECT_EQ(EnumClipboardFormats(fileName), 0u);
    // Another thread cannot open it meanwhile.
    BOOL other = TRUE;
    std::thread([&] { other = OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(other);
    EXPECT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(fileName));
    EXPECT_EQ(CountClipboardFormats(), 2);
    std::thread([&] {
        // A failed ASSERT leaves only this lambda, not the test.
        ASSERT_TRUE(OpenClipboard(nullptr));
        HGLOBAL text = GetClipboardData(CF_TEXT);
        EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "take 3");
        GlobalUnlock(text);
        EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
        EXPECT_TRUE(EmptyClipboard());
        // The handle from GetClipboardData still belonged to the clipboard, so the reader unlocks
        // it but does not free it.
        EXPECT_EQ(GlobalSize(text), 0u);  // emptying freed it
        CloseClipboard();
    }).join();
    EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST(ClipboardTest, DropFilesListsReadBackAndBadBlocksGiveNothing) {
    const std::string longPath = "/media/" + std::string(300, 'x') + "/clip.avi";
    HDROP drop = plat::ui::MakeDropFiles({"/tmp/a.wav", longPath}, POINT{12, 34});
    ASSERT_NE(drop, nullptr);
    const auto* header = static_cast<const DROPFILES*>(GlobalLock(drop));
    // The list starts right behind the header: 4 bytes of offset, 8 of point and two flags of 4
    // make 20.
    EXPECT_EQ(header->pFiles, 20u);
    EXPECT_FALSE(header->fWide);
    GlobalUnlock(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    char path[400];
    // With a null buffer the call answers the length needed, here 7 + 300 + 9 = 316 without the
    // terminating zero.
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), longPath.size());  // never cut
    EXPECT_EQ(DragQueryFile(drop, 1, path, sizeof path), longPath.size());
    EXPECT_EQ(path, longPath);
    EXPECT_EQ(DragQueryFile(drop, 2, path, sizeof path), 0u);
    POINT pt{};
    EXPECT_TRUE(DragQueryPoint(drop, &pt));
    EXPECT_EQ(pt.x, 12);
    GlobalFree(drop);

    // A wide list (as other programs make them) reads as UTF-8.
    const char16_t wide[] = u"/tmp/\u00e9t\u00e9.wav\0";
    // The zero written in the literal and the one that ends it together close the list.
    HGLOBAL w = GlobalAlloc(GHND, sizeof(DROPFILES) + sizeof wide);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(w));
    const DROPFILES wh{20, {0, 0}, FALSE, TRUE};
    std::memcpy(bytes, &wh, sizeof wh);
    std::memcpy(bytes + 20, wide, sizeof wide);
    GlobalUnlock(w);
    // Twelve UTF-16 units become 14 bytes, because both accented letters take two bytes in UTF-8.
    EXPECT_EQ(DragQueryFile(w, 0, path, sizeof path), 14u);
    EXPECT_STREQ(path, "/tmp/\xc3\xa9t\xc3\xa9.wav");
    GlobalFree(w);

    // Offsets past the end and blocks too short for the header.
    HGLOBAL bad = GlobalAlloc(GHND, 24);
    const DROPFILES bh{4000, {0, 0}, FALSE, FALSE};
    std::memcpy(GlobalLock(bad), &bh, sizeof bh);
    GlobalUnlock(bad);
    EXPECT_EQ(DragQueryFile(bad, 0xFFFFFFFFu, nullptr, 0), 0u);
    GlobalFree(bad);
    HGLOBAL tiny = GlobalAlloc(GHND, 3);
    EXPECT_EQ(DragQueryFile(tiny, 0xFFFFFFFFu, nullptr, 0), 0u);
    GlobalFree(tiny);
    // An empty string marks the end of a list, so an empty path cannot be stored and the whole
    // list is refused.
    EXPECT_EQ(plat::ui::MakeDropFiles({"a", ""}, POINT{0, 0}), nullptr);
}

// A list posted to a thread that ends before reading it goes with the thread's
// queue (a list left behind would show up in the leak checker too).
TEST(ClipboardTest, DropListsNeverReadAreFreedWhenTheirThreadEnds) {
    HDROP drop = plat::ui::MakeDropFiles({"/tmp/a.wav"}, POINT{1, 2});
    ASSERT_NE(drop, nullptr);
    BOOL posted = FALSE;
    // A null window posts to the calling thread's own queue, so the list ends up with the helper
    // thread.
    std::thread([&] { posted = PostMessage(nullptr, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0); }).join();
    ASSERT_TRUE(posted);
    EXPECT_EQ(GlobalSize(drop), 0u);
}

}  // namespace
