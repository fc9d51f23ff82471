/*
 * Checks key names, the key found for a character and the character found for a key, first under
 * the built-in US layout and then under GermanLike. The layout is global to the keyboard code, so
 * the fixture removes it after each test. Name checks build the lParam of a key message with
 * KeyLParam and read the text back through NameOf.
 */
#include "platform/ui/keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts the virtual-key code where a key message carries its scan code, bits 16 to 23, with the
// extended flag in bit 24 and a repeat count of 1. Extended VK_HOME (0x24) gives 0x1240001.
LONG KeyLParam(int vk, bool extended) { return static_cast<LONG>((vk << 16) | (extended ? 1 << 24 : 0) | 1); }

// Also checks that the returned length counts the bytes before the terminator.
std::string NameOf(LONG lParam) {
    char name[64];
    const int n = GetKeyNameText(lParam, name, sizeof name);
    EXPECT_EQ(n, static_cast<int>(std::string(name).size()));
    return name;
}

// A layout with a German-style top row and umlaut keys.
char32_t GermanLike(int vk, bool shift) {
    // Keys not listed here return 0, meaning no character, which is why ';' and '+' have no key in
    // the german column below.
    if (vk == '2') return shift ? U'"' : U'2';
    if (vk == VK_OEM_1) return shift ? U'Ü' : U'ü';
    if (vk == 'Z') return shift ? U'Y' : U'y';
    if (vk == 'Y') return shift ? U'Z' : U'z';
    return 0;
}

class KeyboardTest : public ::testing::Test {
protected:
    void TearDown() override { plat::ui::SetKeyboardLayout(nullptr); }
};

TEST_F(KeyboardTest, EveryKeyHasOneEnglishNameAndTheExtendedFlagSplitsTheNavigationKeys) {
    const struct {
        int vk;
        bool extended;
        const char* name;
    } cases[] = {
        {VK_CONTROL, false, "Ctrl"},      {VK_CONTROL, true, "Right Ctrl"}, {VK_MENU, false, "Alt"},
        {VK_SHIFT, false, "Shift"},       {VK_F1, false, "F1"},             {VK_F24, false, "F24"},
        {0x60, false, "Num 0"},           {0x69, false, "Num 9"},           {VK_PRIOR, true, "Page Up"},
        {VK_PRIOR, false, "Num 9"},       {VK_HOME, true, "Home"},          {VK_HOME, false, "Num 7"},
        {VK_DELETE, true, "Del"},         {VK_DELETE, false, "Num Del"},    {VK_INSERT, true, "Ins"},
        {VK_LEFT, true, "Left"},          {VK_RETURN, false, "Enter"},      {VK_RETURN, true, "Num Enter"},
        {VK_ESCAPE, false, "Esc"},        {VK_SPACE, false, "Space"},       {'A', true, "A"},
        {'7', false, "7"},                {VK_OEM_1, false, ";"},           {VK_OEM_2, false, "/"},
        {VK_DIVIDE, true, "Num /"},       {VK_CAPITAL, false, "Caps Lock"}, {0x07, false, "Unknown"},
        {0xE8, false, "Unknown"},         {VK_OEM_102, false, "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vk);
        EXPECT_EQ(plat::ui::KeyName(c.vk, c.extended), c.name);
        // The same name must come out by both routes, directly and through the lParam.
        EXPECT_EQ(NameOf(KeyLParam(c.vk, c.extended)), c.name);
    }
    // Codes outside a byte have no key.
    EXPECT_EQ(plat::ui::KeyName(256, false), "Unknown");
    // A negative code must be refused as well, not used as an index.
    EXPECT_EQ(plat::ui::KeyName(-1, true), "Unknown");
    // Bit 25: Ctrl and Alt without their side; the navigation block keeps its names.
    EXPECT_EQ(NameOf(KeyLParam(VK_CONTROL, true) | (1 << 25)), "Ctrl");
    EXPECT_EQ(NameOf(KeyLParam(VK_HOME, true) | (1 << 25)), "Home");
}

TEST_F(KeyboardTest, KeyNamesAreCutToTheBufferWithoutSplittingACharacter) {
    // "Page Down" needs ten bytes with its terminator; five hold "Page" and the terminator, so the
    // result is 4.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetKeyNameText(KeyLParam(VK_NEXT, true), small, 5), 4);
    EXPECT_STREQ(small, "Page");
    // One byte has room for the terminator alone, which is still written.
    char none[1] = {'x'};
    EXPECT_EQ(GetKeyNameText(KeyLParam(VK_NEXT, true), none, 1), 0);
    EXPECT_EQ(none[0], '\0');
    EXPECT_EQ(GetKeyNameText(KeyLParam(VK_NEXT, true), nullptr, 10), 0);
    // "Ü" is two bytes: a buffer of two holds neither.
    plat::ui::SetKeyboardLayout(GermanLike);
    EXPECT_EQ(plat::ui::KeyName(VK_OEM_1, false), "ü");
    char two[2] = {'x', 'x'};
    EXPECT_EQ(GetKeyNameText(KeyLParam(VK_OEM_1, false), two, 2), 0);
    EXPECT_EQ(two[0], '\0');
}

TEST_F(KeyboardTest, CharactersAndKeysFollowTheLayout) {
    // Results hold the key in the low byte and 0x100 for Shift, or -1 when no key types the
    // character. 'Z' is 0x15A in the US layout, Shift with key 0x5A, and 0x159 in the German one,
    // where Z and Y trade places.
    const struct {
        char c;
        SHORT us;      // the fixed US layout
        SHORT german;  // the installed one
    } cases[] = {
        {'Z', 0x15A, 0x159},     {'z', 0x5A, 0x59},   {';', 0xBA, -1},       {':', 0x1BA, -1},
        {'"', 0x1DE, 0x132},     {'2', 0x32, 0x32},   {'+', 0x1BB, -1},      {'*', 0x138, -1},
        {'\r', VK_RETURN, VK_RETURN}, {'\t', VK_TAB, VK_TAB}, {'\x01', -1, -1}, {'\0', -1, -1},
        {static_cast<char>(0xFC), -1, VK_OEM_1},  // Latin-1 u with diaeresis
    };
    for (const auto& c : cases) EXPECT_EQ(VkKeyScan(c.c), c.us) << c.c;
    EXPECT_EQ(MapVirtualKey(VK_OEM_2, MAPVK_VK_TO_CHAR), static_cast<UINT>('/'));
    EXPECT_EQ(MapVirtualKey('Q', MAPVK_VK_TO_CHAR), static_cast<UINT>('Q'));  // letters in upper case
    EXPECT_EQ(MapVirtualKey(VK_F1 + 4, MAPVK_VK_TO_CHAR), 0u);
    // A code that still carries the Shift bit is no key, so it maps to no character.
    EXPECT_EQ(MapVirtualKey(0x1BA, MAPVK_VK_TO_CHAR), 0u);
    // Scan codes equal virtual-key codes here, which is why KeyLParam can store the key directly.
    EXPECT_EQ(MapVirtualKey(VK_HOME, MAPVK_VK_TO_VSC), static_cast<UINT>(VK_HOME));
    // An unknown kind of mapping gives 0.
    EXPECT_EQ(MapVirtualKey(VK_HOME, 7), 0u);

    plat::ui::SetKeyboardLayout(GermanLike);
    // Return and Tab keep their keys although GermanLike gives no character for them.
    for (const auto& c : cases) EXPECT_EQ(VkKeyScan(c.c), c.german) << c.c;
    EXPECT_EQ(MapVirtualKey(VK_OEM_1, MAPVK_VK_TO_CHAR), static_cast<UINT>(U'ü'));
    EXPECT_EQ(plat::ui::KeyForCharacter(U'Ü'), VK_OEM_1 | 0x100);
    plat::ui::SetKeyboardLayout(nullptr);
    // With the layout removed, ';' is back on its US key.
    EXPECT_EQ(VkKeyScan(';'), 0xBA);
}

}  // namespace
