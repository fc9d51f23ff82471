/*
 * Presses keys by handing WM_KEYDOWN messages to TranslateMessage and compares the WM_CHAR units
 * that come back through the window's queue. The character of a press comes from SetKeyCharacter
 * or, where none was set, from the keyboard layout. Key state lives outside the fixture, so it is
 * reset both before and after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/input_state.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace {

LRESULT IgnoreKeys(HWND, UINT, WPARAM, LPARAM) { return 0; }

class KeyCharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ui::ResetKeyState();
        hwnd_ = plat::ui::CreateMessageWindow(IgnoreKeys);
        ASSERT_NE(hwnd_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(hwnd_);
        plat::ui::ResetKeyState();
    }
    // The WM_CHAR units TranslateMessage posts for a press of `vk`.
    std::vector<WPARAM> Translate(int vk) {
        // The message is built by hand and never queued; the 1 is its repeat count.
        const MSG down{hwnd_, WM_KEYDOWN, static_cast<WPARAM>(vk), 1, 0, POINT{0, 0}};
        TranslateMessage(&down);
        std::vector<WPARAM> units;
        MSG m;
        while (PeekMessage(&m, hwnd_, WM_CHAR, WM_CHAR, PM_REMOVE)) units.push_back(m.wParam);
        return units;
    }
    HWND hwnd_ = nullptr;
};

TEST_F(KeyCharacterTest, LayoutCharactersBecomeUtf16Units) {
    // Characters above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
    // ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
    const struct {
        char32_t c;
        std::vector<WPARAM> units;
    } cases[] = {{U'ä', {0xE4}},
                 {U'€', {0x20AC}},
                 {U'ж', {0x436}},
                 {0x1F600, {0xD83D, 0xDE00}},
                 {0x10FFFF, {0xDBFF, 0xDFFF}},
                 {0xD800, {}}};  // a lone surrogate is no character
    for (const auto& c : cases) {
        plat::ui::SetKeyCharacter('Q', c.c);
        EXPECT_EQ(Translate('Q'), c.units) << std::hex << static_cast<uint32_t>(c.c);
    }
}

TEST_F(KeyCharacterTest, PacketPressesTypeTheirCharactersInOrder) {
    // Characters for VK_PACKET queue up instead of replacing each other. The press with Ctrl uses
    // up 0x1D11E, so the next one types 0xDF and the last finds nothing left.
    plat::ui::SetKeyCharacter(VK_PACKET, U'ö');
    plat::ui::SetKeyCharacter(VK_PACKET, 0x1D11E);
    plat::ui::SetKeyCharacter(VK_PACKET, U'ß');
    EXPECT_EQ(Translate(VK_PACKET), std::vector<WPARAM>{0xF6});
    // With Ctrl held the press types nothing but still uses up its character.
    plat::ui::SetKeyDown(VK_CONTROL, true);
    EXPECT_TRUE(Translate(VK_PACKET).empty());
    plat::ui::SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(Translate(VK_PACKET), std::vector<WPARAM>{0xDF});
    EXPECT_TRUE(Translate(VK_PACKET).empty());
}

// Without a character from the back-end a press types what the layout gives.
TEST_F(KeyCharacterTest, PressesWithoutABackEndCharacterTypeTheLayoutsCharacter) {
    EXPECT_EQ(Translate(VK_OEM_1), std::vector<WPARAM>{';'});
    EXPECT_EQ(Translate(VK_NUMPAD0 + 4), std::vector<WPARAM>{'4'});
    plat::ui::SetKeyDown(VK_SHIFT, true);
    EXPECT_EQ(Translate(VK_OEM_1), std::vector<WPARAM>{':'});
    EXPECT_EQ(Translate('2'), std::vector<WPARAM>{'@'});
    // An installed layout replaces the built-in one completely: this one returns 0 for VK_OEM_1,
    // so that key types nothing.
    plat::ui::SetKeyboardLayout([](int vk, bool shift) -> char32_t { return vk == '2' && shift ? U'"' : 0; });
    EXPECT_EQ(Translate('2'), std::vector<WPARAM>{'"'});
    EXPECT_TRUE(Translate(VK_OEM_1).empty());
    // The layout is shared state, so the test takes it out itself.
    plat::ui::SetKeyboardLayout(nullptr);
    plat::ui::SetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(Translate(VK_RETURN), std::vector<WPARAM>{'\r'});
}

}  // namespace
