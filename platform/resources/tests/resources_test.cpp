#include "platform/resources/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/tooltips.h"
#include "platform/desktop/input.h"
#include "platform/ui/message_queue.h"
#include "platform_resources_tests_resource_ids.h"

namespace {

// The ids the descriptions define, as the build hands them to the code.
constexpr int kSettings = platform_resources_tests_ids::IDD_SETTINGS;
constexpr int kName = platform_resources_tests_ids::IDC_NAME;
constexpr int kKind = platform_resources_tests_ids::IDC_KIND;
constexpr int kShow = platform_resources_tests_ids::IDC_SHOW;
static_assert(kSettings == 100 && kKind == 1002);

using ResourceNameList = std::vector<std::pair<std::string, int64_t>>;

// What the test control class and the dialog procedure saw.
struct Seen {
    std::vector<std::string> kindStrings;  // CB_ADDSTRING to the combo, in order
    bool initDialogAfterStrings = false;
    std::vector<int> commands;
};
Seen g_res;

LRESULT ResTestCtlProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == 0x0143 && GetDlgCtrlID(hwnd) == kKind) {
        g_res.kindStrings.push_back(reinterpret_cast<const char*>(l));
        return static_cast<LRESULT>(g_res.kindStrings.size() - 1);
    }
    if (msg == WM_GETDLGCODE) return 0;
    return DefWindowProc(hwnd, msg, w, l);
}

INT_PTR SettingsProc(HWND hwnd, UINT msg, WPARAM w, LPARAM) {
    if (msg == WM_INITDIALOG) {
        g_res.initDialogAfterStrings = g_res.kindStrings.size() == 3;
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
        EndDialog(hwnd, LOWORD(w));
        return TRUE;
    }
    return FALSE;
}

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_res = Seen{};
        plat::desktop::ResetInput();
        plat::ui::RegisterWindowClass("ResTestCtl", 0, ResTestCtlProc);
        plat::ui::RegisterWindowClass("ResTestMain", 0, MainProc);
        main_ = CreateWindowEx(0, "ResTestMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               600, 400, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(main_);
        plat::ui::UnregisterWindowClass("ResTestMain");
        plat::ui::UnregisterWindowClass("ResTestCtl");
        plat::desktop::ResetInput();
    }
    static LRESULT MainProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
        if (msg == WM_COMMAND) {
            g_res.commands.push_back(static_cast<int>(w));
            return 0;
        }
        return DefWindowProc(hwnd, msg, w, l);
    }
    static void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    static std::string Text(HWND hwnd) {
        char buf[256] = {};
        GetWindowText(hwnd, buf, sizeof buf);
        return buf;
    }
    HWND main_ = nullptr;
};

TEST_F(ResourceTest, StringsInSeveralScriptsLoadById) {
    const std::map<UINT, std::string> expected = {
        {1, "Plain ASCII"},
        {2, "Grüße aus Köln – «ok»"},
        {3, "Ελληνικά και кириллица"},
        {4, "中文字幕和日本語のテキスト"},
        {5, "عربي 🎬 end"},
        {6, "tab\there \"quoted\"\nnext line"},
        {7, "from the second file"},  // a second description of the same set
        {100, "named by a define of the first file"},
    };
    char buf[128];
    for (const auto& [id, text] : expected) {
        SCOPED_TRACE(id);
        EXPECT_EQ(LoadString(nullptr, id, buf, sizeof buf), static_cast<int>(text.size()));
        EXPECT_EQ(std::string(buf), text);
    }
    // A short buffer never cuts a character: "中" is three bytes, so six
    // bytes of room (five and the NUL) hold one character.
    EXPECT_EQ(LoadString(nullptr, 4, buf, 6), 3);
    EXPECT_EQ(std::string(buf), "中");
    EXPECT_EQ(LoadString(nullptr, 5, buf, 2), 0);  // "ع" needs two bytes and the NUL
    EXPECT_EQ(buf[0], 0);
}

TEST_F(ResourceTest, ALibrarysSetIsFoundByItsModuleOrByAll) {
    const HINSTANCE library = plat::res::ResourceModule("platform_resources_test_library");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library, plat::res::ResourceModule("platform_resources_tests"));
    char buf[32];
    EXPECT_EQ(LoadString(nullptr, 8000, buf, sizeof buf), 14);
    EXPECT_EQ(LoadString(library, 8000, buf, sizeof buf), 14);
    EXPECT_STREQ(buf, "from a library");
    EXPECT_EQ(LoadString(library, 1, buf, sizeof buf),
              0);  // the program's own string is not the library's
    EXPECT_EQ(plat::GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(plat::res::ResourceModule("no such set"), nullptr);
}

// Two sets entered by hand that both define string 9100, and a menu of the
// same number in only one of them (entered once for the whole program).
void EnterClashingSets() {
    static const bool entered = [] {
        static const unsigned char first[] = "first set";
        static const unsigned char second[] = "second set";
        static const unsigned char menu[] = {0};
        static const plat::res::ResourceEntry a[] = {{6, 9100, first, sizeof first - 1},
                                                     {4, 9100, menu, sizeof menu}};
        static const plat::res::ResourceEntry b[] = {{6, 9101, second, sizeof second - 1},
                                                     {6, 9100, second, sizeof second - 1}};
        plat::res::AddResourceSet("clash_first", a, 2);
        plat::res::AddResourceSet("clash_second", b, 2);
        return true;
    }();
    (void)entered;
}

TEST_F(ResourceTest, AnIdTwoSetsDefineIsListedWithBothSetsAndTheFirstEnteredAnswers) {
    // The test program's own sets share no id.
    for (const plat::res::ResourceClash& c : plat::res::FindResourceClashes())
        EXPECT_TRUE(c.sets.front().rfind("clash_", 0) == 0) << c.type << "/" << c.id << " in " << c.sets.front();
    EnterClashingSets();
    const std::vector<plat::res::ResourceClash> clashes = plat::res::FindResourceClashes();
    ASSERT_EQ(clashes.size(), 1u);
    EXPECT_EQ(clashes[0].type, 6);
    EXPECT_EQ(clashes[0].id, 9100);
    EXPECT_EQ(clashes[0].sets, (std::vector<std::string>{"clash_first", "clash_second"}));
    char buf[32];
    EXPECT_EQ(LoadString(nullptr, 9100, buf, sizeof buf), 9);
    EXPECT_STREQ(buf, "first set");
    EXPECT_EQ(LoadString(plat::res::ResourceModule("clash_second"), 9100, buf, sizeof buf), 10);
}

TEST_F(ResourceTest, DefinedNamesAreKeptForTheProgram) {
    const ResourceNameList expected = {
        {"IDD_SETTINGS", 100}, {"IDC_NAME", 1001}, {"IDC_KIND", 1002}, {"IDC_SHOW", 1003}};
    const plat::res::ResourceName* names = nullptr;
    const size_t n =
        plat::res::ResourceNames(plat::res::ResourceModule("platform_resources_tests"), &names);
    ASSERT_EQ(n, expected.size());
    for (size_t i = 0; i < n; ++i) {
        EXPECT_STREQ(names[i].name, expected[i].first.c_str());
        EXPECT_EQ(names[i].value, expected[i].second);
    }
    int64_t value = 0;
    EXPECT_TRUE(plat::res::FindResourceName(nullptr, "IDC_KIND", &value));
    EXPECT_EQ(value, 1002);
    EXPECT_FALSE(plat::res::FindResourceName(nullptr, "IDC_NONE", &value));
    EXPECT_EQ(plat::GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(plat::res::ResourceNames(reinterpret_cast<HINSTANCE>(main_), &names), 0u);
}

TEST_F(ResourceTest, BadIdsAnswerNothingWithTheReason) {
    char buf[16] = "untouched";
    plat::SetLastError(0);
    EXPECT_EQ(LoadString(nullptr, 999, buf, sizeof buf), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadString(nullptr, 1, nullptr, 10), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);

    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(999), RT_DIALOG), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(kSettings), MAKEINTRESOURCE(77)), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(FindResource(nullptr, "settings", RT_DIALOG), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(
        FindResource(reinterpret_cast<HINSTANCE>(main_), MAKEINTRESOURCE(kSettings), RT_DIALOG),
        nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);

    EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(LoadAccelerators(nullptr, MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(999), main_, SettingsProc, 0), nullptr);
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(999), main_, SettingsProc, 0), -1);
    EXPECT_EQ(plat::GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_TRUE(IsWindowEnabled(main_));
}

TEST_F(ResourceTest, ATemplateCopiedFromItsResourceMakesTheSameDialog) {
    // The set's own module finds it as the null module does, by number or "#number".
    const HINSTANCE module = plat::res::ResourceModule("platform_resources_tests");
    ASSERT_NE(module, nullptr);
    HRSRC found = FindResource(module, "#100", RT_DIALOG);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, FindResource(nullptr, MAKEINTRESOURCE(kSettings), RT_DIALOG));
    const auto* tmpl = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, found)));
    const DWORD size = SizeofResource(module, found);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl->cdit, 5);
    EXPECT_EQ(tmpl->style & DS_SETFONT, DS_SETFONT);
    EXPECT_EQ(tmpl->cx, 200);

    // A patched copy (wider) works as an in-memory template.
    std::vector<uint32_t> copy((size + 3) / 4);
    std::memcpy(copy.data(), tmpl, size);
    reinterpret_cast<DLGTEMPLATE*>(copy.data())->cx = 300;
    HWND dialog = CreateDialogIndirectParam(nullptr, reinterpret_cast<DLGTEMPLATE*>(copy.data()),
                                            main_, SettingsProc, 0);
    ASSERT_NE(dialog, nullptr);
    RECT r{0, 0, 300, 0};
    RECT client{};
    MapDialogRect(dialog, &r);
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, r.right);
    EXPECT_EQ(Text(GetDlgItem(dialog, IDCANCEL)), "Abbrechen");
    DestroyWindow(dialog);
}

TEST_F(ResourceTest, DialogByIdGetsItsItemsInitStringsAndNavigation) {
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kSettings), main_, SettingsProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog), "Settings – Einstellungen");
    EXPECT_EQ(g_res.kindStrings, (std::vector<std::string>{"MPEG-2", "H.264 – AVC", "自定义"}));
    EXPECT_TRUE(g_res.initDialogAfterStrings);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kShow)));
    EXPECT_EQ(Text(GetDlgItem(dialog, kName)), "Name");
    EXPECT_TRUE(GetWindowLongPtr(GetDlgItem(dialog, kName), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(GetWindowLongPtr(GetDlgItem(dialog, kName), GWL_STYLE) &
                 WS_EX_CLIENTEDGE);  // not ES_/CBS_ bits
    EXPECT_TRUE(GetWindowLongPtr(dialog, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

    // Tab walks the visible tab stops in template order, round the end.
    ShowWindow(dialog, SW_SHOW);
    SetFocus(GetDlgItem(dialog, kName));
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        Press(VK_TAB);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(dialog, &m)) DispatchMessage(&m);
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{kKind, IDOK, IDCANCEL, kName}));
    DestroyWindow(dialog);
}

TEST_F(ResourceTest, CutDialogInitDataKeepsWhatCameBefore) {
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kSettings), main_, SettingsProc, 0);
    ASSERT_NE(dialog, nullptr);
    std::vector<uint8_t> data;
    for (const char* text : {"one", "two"}) {
        const size_t n = std::strlen(text) + 1;
        for (size_t v : {size_t{kKind & 0xFF}, size_t{kKind >> 8}, size_t{0x43}, size_t{0x01}, n,
                         size_t{0}, size_t{0}, size_t{0}})
            data.push_back(static_cast<uint8_t>(v));
        data.insert(data.end(), text, text + n);
    }
    data.insert(data.end(), {0, 0});
    struct Case {
        size_t size;
        BOOL ok;
        std::vector<std::string> applied;
    };
    const Case cases[] = {
        {data.size(), TRUE, {"one", "two"}},
        {data.size() - 2, FALSE, {"one", "two"}},  // no end mark
        {data.size() - 3, FALSE, {"one"}},         // "two" without its NUL
        {10, FALSE, {}},                           // "one" cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        g_res.kindStrings.clear();
        plat::SetLastError(0);
        EXPECT_EQ(ExecuteDialogInit(dialog, data.data(), c.size), c.ok);
        EXPECT_EQ(g_res.kindStrings, c.applied);
        if (!c.ok) {
            EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_DATA);
        }
    }
    DestroyWindow(dialog);
}

TEST_F(ResourceTest, ModalDialogByIdEndsByKeys) {
    Press(VK_ESCAPE);
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(kSettings), main_, SettingsProc, 0),
              IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(main_));
    Press(VK_RETURN);
    EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(kSettings), main_, SettingsProc), IDOK);
}

TEST_F(ResourceTest, MenuResourceKeepsItsTree) {
    HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(200));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    char text[64];
    GetMenuString(bar, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Edit");
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 0), 101u);
    GetMenuString(file, 101, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Open…\tCtrl+O");
    EXPECT_EQ(GetMenuState(file, 102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    HMENU recent = GetSubMenu(file, 3);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(GetMenuItemID(file, 3), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuState(recent, 111, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_EQ(GetMenuItemCount(recent), -1);  // sub-menus go with their menu
}

TEST_F(ResourceTest, AcceleratorsTurnKeysIntoCommands) {
    HACCEL table = LoadAccelerators(nullptr, MAKEINTRESOURCE(300));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(
        SetMenu(main_, LoadMenu(nullptr, MAKEINTRESOURCE(200))));  // "Save" (102) is greyed there
    SetFocus(main_);
    struct Case {
        std::vector<int> held;
        int key;
        bool translated;
        int command;  // 0: none sent
    };
    const Case cases[] = {
        {{VK_CONTROL}, 'O', true, 101},
        {{}, 'O', false, 0},
        {{}, 0x74, true, 130},
        {{VK_CONTROL}, 0x74, false, 0},
        {{VK_CONTROL, VK_SHIFT}, 'Z', true, 120},
        {{VK_CONTROL}, 'Z', false, 0},
        {{VK_MENU}, VK_DELETE, true, 131},
        {{VK_CONTROL}, 'S', true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        g_res.commands.clear();
        for (int k : c.held) plat::desktop::Key(k, true);
        Press(c.key);
        for (int k : c.held) plat::desktop::Key(k, false);
        MSG m;
        int translated = 0;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAccelerator(main_, table, &m)) {
                ++translated;
                continue;
            }
            DispatchMessage(&m);
        }
        EXPECT_EQ(translated, c.translated ? 1 : 0);
        EXPECT_EQ(g_res.commands,
                  c.command ? std::vector<int>{c.command | (1 << 16)} : std::vector<int>{});
    }
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    MSG key{main_, WM_KEYDOWN, 'O', 0, 0, {}};
    EXPECT_EQ(TranslateAccelerator(main_, table, &key), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_HANDLE);
}

// Tables made in code: the count and copy, the first of two entries for one
// key, virtual-key entries against character entries, and the refusals.
TEST_F(ResourceTest, AcceleratorTablesMatchTheirFirstEntryOfAKind) {
    const ACCEL entries[] = {
        {FVIRTKEY | FCONTROL, 'K', 201},  // Ctrl+K
        {FVIRTKEY | FCONTROL, 'K', 202},  // the same key again: never reached
        {0, 'k', 203},                    // the character k
        {FALT, 'k', 204},                 // Alt and the character k
        {FVIRTKEY, 'K', 205},             // the key K alone
    };
    HACCEL table = CreateAcceleratorTable(entries, 5);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 5);
    ACCEL copy[8] = {};
    EXPECT_EQ(CopyAcceleratorTable(table, copy, 2), 2);
    EXPECT_EQ(copy[1].cmd, 202);
    EXPECT_EQ(copy[2].cmd, 0);  // nothing past the count asked for
    EXPECT_EQ(CopyAcceleratorTable(table, copy, 8), 5);
    EXPECT_EQ(copy[3].fVirt, FALT);
    EXPECT_EQ(copy[4].key, 'K');

    struct Case {
        bool ctrl;
        UINT message;
        WPARAM key;
        int command;  // 0: not translated
    } const cases[] = {
        {true, WM_KEYDOWN, 'K', 201},  {false, WM_KEYDOWN, 'K', 205}, {false, WM_CHAR, 'k', 203},
        {false, WM_SYSCHAR, 'k', 204}, {false, WM_CHAR, 'K', 0},      {false, WM_KEYUP, 'K', 0},
        {true, WM_SYSKEYDOWN, 'K', 201}, {false, WM_KEYDOWN, 'k', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " " << c.key);
        g_res.commands.clear();
        plat::ui::SetKeyDown(VK_CONTROL, c.ctrl);
        MSG m{main_, c.message, c.key, 0, 0, {}};
        EXPECT_EQ(TranslateAccelerator(main_, table, &m), c.command ? 1 : 0);
        EXPECT_EQ(g_res.commands, c.command ? std::vector<int>{c.command | (1 << 16)} : std::vector<int>{});
    }
    plat::ui::SetKeyDown(VK_CONTROL, false);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 0);

    // A table needs an entry; a null table translates nothing.
    plat::SetLastError(0);
    EXPECT_EQ(CreateAcceleratorTable(entries, 0), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateAcceleratorTable(entries, -3), nullptr);
    EXPECT_EQ(CreateAcceleratorTable(nullptr, 2), nullptr);
    MSG key{main_, WM_KEYDOWN, 'K', 0, 0, {}};
    EXPECT_EQ(TranslateAccelerator(main_, nullptr, &key), 0);
    EXPECT_FALSE(DestroyAcceleratorTable(nullptr));
}

TEST_F(ResourceTest, CursorsAndBitmapsLoadById) {
    const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(400)), hand);  // the resource names the shape
    EXPECT_EQ(plat::res::CursorShape(hand), 32649);
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(hand), arrow);
    EXPECT_EQ(GetCursor(), hand);
    SetCursor(nullptr);

    // A drawn cursor: one handle of its own, its hot spot, white see-through.
    const HCURSOR drawn = LoadCursor(nullptr, MAKEINTRESOURCE(401));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(401)), drawn);
    EXPECT_EQ(plat::res::CursorShape(drawn), 0);
    EXPECT_EQ(plat::ui::CursorPictureOf(hand), nullptr);
    const plat::ui::CursorPicture* picture = plat::ui::CursorPictureOf(drawn);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 2);
    EXPECT_EQ(picture->hotX, 1);
    EXPECT_EQ(picture->hotY, 0);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0xFF00FF00, 0, 0xFFFF0000, 0xFF0000FF}));  // top row first
    SetCursor(drawn);
    EXPECT_EQ(GetCursor(), drawn);
    SetCursor(nullptr);

    HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(500));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));  // the file's rows run bottom-up
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST_F(ResourceTest, IconsLoadByIdAndFillImageStaticsOfADialog) {
    // LoadIcon gives the system size and one handle; the file's white is see-through.
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(800));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(plat::res::ResourceModule("platform_resources_tests"), "#800"),
              LoadIcon(plat::res::ResourceModule("platform_resources_tests"), MAKEINTRESOURCE(800)));
    HICON own = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(800), IMAGE_ICON, 0, 0, 0));
    ASSERT_NE(own, nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(screen, 2, 2);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    PatBlt(dc, 0, 0, 2, 2, BLACKNESS);
    EXPECT_TRUE(DrawIconEx(dc, 0, 0, own, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));  // white: see-through
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
    DestroyIcon(own);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(500)), nullptr);  // a bitmap, not an icon
    EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCE(801), IMAGE_ICON, 0, 0, 0), nullptr);

    // The statics' texts name their pictures; each takes its picture's size.
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(810), main_, SettingsProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessage(GetDlgItem(dialog, 811), STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
    RECT r{};
    GetClientRect(GetDlgItem(dialog, 811), &r);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXICON));
    GetClientRect(GetDlgItem(dialog, 812), &r);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, 2);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC bitmapDc = GetDC(GetDlgItem(dialog, 812));
    EXPECT_EQ(GetPixel(bitmapDc, 0, 1), RGB(255, 0, 0));
    ReleaseDC(GetDlgItem(dialog, 812), bitmapDc);
    HDC iconDc = GetDC(GetDlgItem(dialog, 811));
    EXPECT_EQ(GetPixel(iconDc, 0, GetSystemMetrics(SM_CYICON) - 1), RGB(255, 0, 0));
    ReleaseDC(GetDlgItem(dialog, 811), iconDc);
    // A missing picture leaves the static empty at its template size.
    EXPECT_EQ(SendMessage(GetDlgItem(dialog, 813), STM_GETICON, 0, 0), 0);
    DestroyWindow(dialog);
}

TEST_F(ResourceTest, ToolTextsGivenAsStringNumbersShow) {
    plat::clock::UseVirtual(true);
    plat::desktop::RegisterStandardControls();
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, main_, nullptr, nullptr, nullptr);
    auto showsAfterRest = [&](UINT id) {
        TOOLINFO tool{sizeof(TOOLINFO), TTF_IDISHWND | TTF_SUBCLASS, main_, reinterpret_cast<UINT_PTR>(main_), {},
                      nullptr, const_cast<char*>(MAKEINTRESOURCE(id)), 0};
        SendMessage(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
        auto pump = [] {
            MSG m;
            for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&m);
        };
        plat::desktop::MouseMove(700, 500);
        pump();
        plat::desktop::MouseMove(100, 100);
        pump();
        plat::clock::Advance(GetDoubleClickTime() * 2);
        pump();
        return IsWindowVisible(tip) != FALSE;
    };
    EXPECT_TRUE(showsAfterRest(1));    // "Plain ASCII"
    EXPECT_FALSE(showsAfterRest(999));  // no such string
    DestroyWindow(tip);
    plat::clock::UseVirtual(false);
}

}  // namespace
