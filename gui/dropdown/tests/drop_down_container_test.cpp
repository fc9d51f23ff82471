// Drop-downs as real headless windows: a plain popup carries a child window
// with the opener part; the container opens its layered drop-down beside it
// on a press or a hover, fades it in on the virtual clock, closes it on
// deactivation or an agreed command, keeps nested drop-downs open while a
// child has the activation, and survives either side of the opener link
// going first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/log/logger.h"
#include "gui/controls/gui_library_object.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/dropdown/drop_down_container.h"
#include "gui/dropdown/drop_down_dialog.h"
#include "gui_test_resources_resource_ids.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/base/performance_counter.h"
#include "platform/ui/window_tree.h"

namespace drop_down_container_test {

namespace fs = std::filesystem;
using namespace gui_test_resources_ids;

// A child window carrying the opener part; it keeps the check messages it gets.
class TestOpener : public CWnd, public CQZ_DropDownContainerOpener {
public:
    // BM_SETCHECK parameters in arrival order. Tests that compare them clear the list first,
    // because opening the drop-down may also send checks.
    std::vector<WPARAM> checks;
    // For a child window the menu argument carries the control id, here 41. The value listeners
    // receive is whatever a test passes to SendOpenerPressed or SendOpenerHover, so 41 there is
    // repeated by hand, not read from the window.
    bool Make(CWnd& parent, int x, int y, int w, int h) {
        return CreateEx(0, nullptr, "opener", WS_CHILD | WS_VISIBLE, x, y, w, h, parent.m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(41))) != FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The message is only noted and still goes on to CWnd, so the window behaves as it would
        // without the recording.
        if (message == BM_SETCHECK) checks.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A dialog template without items, `w` × `h` dialog units.
std::vector<uint16_t> EmptyTemplate(short w, short h) {
    std::vector<uint16_t> words;
    // Appends a 32-bit field low word first, as the template is laid out in memory: WS_POPUP,
    // 0x80000000, becomes the words 0x0000 and 0x8000.
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(WS_POPUP);
    dword(0);
    // An item count of 0, so no item records follow the header.
    words.push_back(0);
    // Position 0, 0 and then the size, in dialog units. The cast keeps the bit pattern of the
    // signed values.
    for (short v : {short(0), short(0), w, h}) words.push_back(static_cast<uint16_t>(v));
    // Three zero words: no menu, the default dialog class and an empty title. No font data may
    // follow, since the style lacks DS_SETFONT.
    words.push_back(0);
    words.push_back(0);
    words.push_back(0);
    return words;
}

// A plain skinned dialog on the heap (the drop-down takes it), w × h pixels.
CQZ_BeautyDialog* PlainContent(int w, int h) {
    // The 60 × 30 units do not matter to the tests, because the window is resized to w × h pixels
    // below. The template is built once and shared by later calls.
    static const std::vector<uint16_t> words = EmptyTemplate(60, 30);
    auto* dialog = new CQZ_BeautyDialog();
    if (!dialog->CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words.data()))) {
        // Nobody has taken the dialog yet at this point, so a failed creation must free it here.
        // After success the caller hands it to a container and must not delete it.
        delete dialog;
        return nullptr;
    }
    ::SetWindowPos(dialog->m_hWnd, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    return dialog;
}

// Keeps the container's notices as text in the order they arrive, so a test can compare a whole
// sequence at once. `answer` is the reply to a close query and can be changed between commands.
struct Recorder : CQZ_DropDownContainerListener {
    std::vector<std::string> events;
    bool answer = true;
    void OnDropDownOpened(CQZ_Sender*, int32_t value) override {
        events.push_back("opened " + std::to_string(value));
    }
    bool QueryCloseOnCommand(CQZ_Sender*, int32_t value) override {
        // Noted before answering, so a refused close leaves its trace too.
        events.push_back("close? " + std::to_string(value));
        return answer;
    }
    void OnContentLayout(CQZ_Sender*, CQZ_BeautyDialog*) override { events.push_back("layout"); }
    void OnContentControl(CQZ_Sender*, CQZ_BeautyDialog*, int32_t id) override {
        events.push_back("control " + std::to_string(id));
    }
};

// Sets up a visible popup at 100, 100 with an opener child at 20, 30, both under the virtual
// clock. Containers are locals of the test bodies and so are gone before TearDown destroys these
// windows.
class DropDown : public testing::Test {
protected:
    CWnd host;
    TestOpener opener;
    void SetUp() override {
        // Switched before any window exists, so that fade timers and counter readings move only
        // when a test advances the clock.
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(opener.Make(host, 20, 30, 100, 24));
        ::SetActiveWindow(host.m_hWnd);
    }
    void TearDown() override {
        // The opener is a child of the host and goes first, while its parent still exists. The
        // check covers a SetUp that stopped before making it.
        if (opener.m_hWnd != nullptr) opener.DestroyWindow();
        host.DestroyWindow();
        plat::clock::UseVirtual(false);
    }
    static void Pump() {
        MSG msg{};
        // The bound of 1000 messages ends the loop even if a window keeps producing messages, for
        // example a paint request that is never satisfied.
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    static void Wait(DWORD ms) {
        // Time moves in steps of 10 ms with the queue emptied after each, so a 40 ms timer is
        // handled when it falls due and not once at the end of a long jump. A duration that is no
        // multiple of 10 is rounded up: 25 advances 30.
        for (DWORD t = 0; t < ms; t += 10) {
            plat::clock::Advance(10);
            Pump();
        }
    }
    // A container on `opener` with a 150 × 60 plain content.
    std::unique_ptr<CQZ_DropDownContainer> Make(uint32_t flags, Recorder* listener = nullptr,
                                                 uint32_t placement = QZDDC_BELOW_LEFT, int gap = 0) {
        // The defaults place the drop-down directly under the opener, left edges aligned. The
        // content passes to the drop-down, while opener, listener and host stay with the test and
        // have to outlive the container or be unlinked from it.
        QZDropDownContainerSetup setup;
        setup.opener = &opener;
        setup.content = PlainContent(150, 60);
        setup.listener = listener;
        setup.parent = &host;
        setup.flags = flags;
        setup.placement = placement;
        setup.gap = gap;
        auto container = std::make_unique<CQZ_DropDownContainer>();
        container->InitFromSetup(setup);
        return container;
    }
    static bool Shown(const CQZ_DropDownContainer& c) {
        // A container without a window counts as not shown, so relay-only and refused containers
        // can be asked as well.
        return c.GetDropDownWindow() != nullptr && c.GetDropDownWindow()->IsWindowVisible();
    }
};

// The opener is 80 × 20 and the drop-down 40 × 30 with a gap of 5. Placement 4, above with right
// edges aligned, gives left 180 - 40 = 140 and bottom 50 - 5 = 45, hence top 15.
TEST(DropDownPlacement, EveryPlacementOfTheTableAndOtherValuesBelowLeft) {
    const RECT o{100, 50, 180, 70};
    struct Case {
        uint32_t placement;
        RECT expected;
    } cases[] = {
        {0, {100 - 5 - 40, 50, 95, 80}},  {1, {185, 50, 185 + 40, 80}}, {2, {100, 50 - 5 - 30, 140, 45}},
        {4, {140, 15, 180, 45}},          {16, {140, 75, 180, 105}},    {8, {100, 75, 140, 105}},
        {3, {100, 75, 140, 105}},         {99, {100, 75, 140, 105}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        const RECT r = PlaceDropDown(o, 40, 30, c.placement, 5);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST_F(DropDown, APressOpensBelowTheOpenerAndFadesInWhileAHoverDoesNot) {
    Recorder recorder;
    auto container = Make(QZDDC_OPEN_ON_PRESS | QZDDC_FADE_IN, &recorder);
    CQZ_DropDownDialog* window = container->GetDropDownWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->m_hWnd, nullptr);
    EXPECT_FALSE(Shown(*container));
    EXPECT_EQ(window->GetFadeDuration(), 200u);

    // The container has only the press flag, so the hover must neither show the window nor reach
    // the listener.
    opener.SendOpenerHover(41);
    EXPECT_FALSE(Shown(*container));
    EXPECT_TRUE(recorder.events.empty());

    opener.SendOpenerPressed(41);
    ASSERT_TRUE(Shown(*container));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"opened 41"});
    // Placement 8, gap 0: the drop-down's top-left corner is the opener's bottom-left corner.
    RECT o, r;
    opener.GetWindowRect(&o);
    window->GetWindowRect(&r);
    EXPECT_EQ(r.left, o.left);
    EXPECT_EQ(r.top, o.bottom);
    // The drop-down has taken the size of its 150 × 60 content, not that of the 100 pixel wide
    // opener.
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 60);
    // SW_SHOW activates it; the owner's caption stays drawn active.
    EXPECT_EQ(::GetActiveWindow(), window->m_hWnd);
    EXPECT_TRUE(plat::ui::IsFrameDrawnActive(host.m_hWnd));

    // No time has passed since the press, so the window is visible but still fully transparent.
    EXPECT_EQ(window->GetAlpha(), 0);
    // By 100 ms the 40 ms timer has fired twice, which gives 2 × 51 = 102, strictly between the
    // ends.
    Wait(100);
    EXPECT_GT(window->GetAlpha(), 0);
    EXPECT_LT(window->GetAlpha(), 255);
    // Together 220 ms, past the fade's 200 ms, so the last step at 200 ms has been handled.
    Wait(120);
    EXPECT_EQ(window->GetAlpha(), 255);
}

TEST_F(DropDown, AHoverOpensWithFlagOneOnlyForItsOwnOpenerAndOpaqueWithoutTheFade) {
    auto container = Make(QZDDC_OPEN_ON_HOVER | QZDDC_OPAQUE);
    TestOpener stranger;
    ASSERT_TRUE(stranger.Make(host, 150, 30, 50, 20));
    // Registers the container with a second opener by hand. The hover then does arrive, and only
    // the comparison of the sender with the container's own opener can keep the drop-down closed.
    stranger.AddListenerForEvents(container.get(), 0);
    stranger.SendOpenerHover(7);
    EXPECT_FALSE(Shown(*container));
    // The other way round from the previous test: with only the hover flag, a press of the right
    // opener does nothing.
    opener.SendOpenerPressed(41);
    EXPECT_FALSE(Shown(*container));
    opener.SendOpenerHover(41);
    ASSERT_TRUE(Shown(*container));
    EXPECT_EQ(container->GetDropDownWindow()->GetAlpha(), 255);
    // Undoes the registration made by hand. The stranger is declared after the container and is
    // destroyed before it, so the link must not last until then.
    stranger.RemoveListener(container.get());
}

TEST_F(DropDown, DeactivationHidesItAndUnchecksTheOpener) {
    auto container = Make(QZDDC_OPEN_ON_PRESS | QZDDC_OPAQUE);
    opener.SendOpenerPressed(41);
    ASSERT_TRUE(Shown(*container));
    // Drops what opening sent, so that the comparison below sees only the messages of the
    // deactivation.
    opener.checks.clear();
    ::SetActiveWindow(host.m_hWnd);
    EXPECT_FALSE(Shown(*container));
    // Exactly one message with 0, which is BST_UNCHECKED: closing must not uncheck the opener
    // twice.
    EXPECT_EQ(opener.checks, std::vector<WPARAM>{0});
    EXPECT_TRUE(plat::ui::IsFrameDrawnActive(host.m_hWnd));

    // Another program's window taking the activation leaves the owner drawn inactive.
    opener.SendOpenerPressed(41);
    ASSERT_TRUE(Shown(*container));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50, nullptr, nullptr));
    ::SetActiveWindow(other.m_hWnd);
    EXPECT_FALSE(Shown(*container));
    EXPECT_FALSE(plat::ui::IsFrameDrawnActive(host.m_hWnd));
    other.DestroyWindow();
}

TEST_F(DropDown, ARegisteredCommandClosesOnlyWithItsCodeAndWhenEveryListenerAgrees) {
    // Declared before the container so that both listeners are still there when it is destroyed.
    Recorder first, second;
    auto container = Make(QZDDC_OPEN_ON_PRESS | QZDDC_OPAQUE, &first);
    container->AddListenerForEvents(&second, 0);
    // The arguments are the command id, the value handed to the listeners and the notification
    // code that must match. Registering id and code again replaces the value, so the query below
    // carries 18, not 17.
    container->AddCloseCommand(300, 17, 0);
    container->AddCloseCommand(300, 18, 0);  // replaces the value
    HWND content = container->GetContentDialog()->m_hWnd;
    // WM_COMMAND carries the id in the low word and the notification code in the high word. The
    // message goes to the content dialog, as from a control inside it.
    auto command = [&](WORD id, WORD code) { ::SendMessage(content, WM_COMMAND, MAKEWPARAM(id, code), 0); };

    opener.SendOpenerPressed(41);
    first.events.clear();
    // The first listener agrees and the second refuses; one refusal is enough to keep the
    // drop-down open.
    second.answer = false;
    command(300, 0);
    EXPECT_TRUE(Shown(*container));
    EXPECT_EQ(first.events, std::vector<std::string>{"close? 18"});

    second.answer = true;
    command(300, BN_DOUBLECLICKED);  // another code: nothing
    command(301, 0);                 // not registered: nothing
    EXPECT_TRUE(Shown(*container));
    command(300, 0);
    EXPECT_FALSE(Shown(*container));
    // An agreed close gives the activation back to the owner instead of leaving the hidden window
    // active.
    EXPECT_EQ(::GetActiveWindow(), host.m_hWnd);

    // Without listeners it closes.
    container->RemoveAll();
    opener.SendOpenerPressed(41);
    ASSERT_TRUE(Shown(*container));
    command(300, 0);
    EXPECT_FALSE(Shown(*container));
}

// The order matters: the child is opened, closed by activating the parent's drop-down, and opened
// again, so that both kinds of closing start from two visible windows.
TEST_F(DropDown, ActivatingAChildDropDownKeepsTheParentOpenAndTheRootCloseEndsBoth) {
    auto parent = Make(QZDDC_OPEN_ON_PRESS | QZDDC_OPAQUE);
    opener.SendOpenerPressed(41);
    ASSERT_TRUE(Shown(*parent));

    // The child opens from an opener inside the parent's content.
    CQZ_BeautyDialog* content = parent->GetContentDialog();
    auto inner = std::make_unique<TestOpener>();
    // The opener's window is a child of the content, so it is destroyed along with the parent's
    // drop-down, while the C++ object lives on in `inner`.
    ASSERT_TRUE(inner->Make(*content, 5, 5, 40, 20));
    QZDropDownContainerSetup setup;
    setup.opener = inner.get();
    setup.content = PlainContent(80, 40);
    // With the content as parent window, the child's drop-down is owned by the parent's drop-down
    // and not by the host.
    setup.parent = content;
    setup.flags = QZDDC_OPEN_ON_PRESS | QZDDC_OPAQUE;
    setup.placement = QZDDC_RIGHT_TOP;
    auto made = std::make_unique<CQZ_DropDownContainer>();
    made->InitFromSetup(setup);
    // The parent takes ownership. The raw pointer returned is good only until the parent is reset
    // further down.
    CQZ_DropDownContainer* child = parent->AddChildContainer(std::move(made));
    EXPECT_EQ(child->GetParentContainer(), parent.get());

    inner->SendOpenerPressed(5);
    ASSERT_TRUE(Shown(*child));
    EXPECT_EQ(::GetActiveWindow(), child->GetDropDownWindow()->m_hWnd);
    // The parent's window has just lost the activation, which would normally hide it. It stays
    // because the window activated belongs to one of its child containers.
    EXPECT_TRUE(Shown(*parent));
    EXPECT_TRUE(parent->IsChildContainerWindow(child->GetDropDownWindow()->m_hWnd));

    // Back to the parent's drop-down: the child closes, the parent stays.
    ::SetActiveWindow(parent->GetDropDownWindow()->m_hWnd);
    EXPECT_FALSE(Shown(*child));
    EXPECT_TRUE(Shown(*parent));

    // A command agreed in the child activates the root owner: both close.
    inner->SendOpenerPressed(5);
    ASSERT_TRUE(Shown(*child));
    // No listener is attached to the child, so nobody can refuse and the command closes at once.
    child->AddCloseCommand(9, 0, 0);
    ::SendMessage(child->GetContentDialog()->m_hWnd, WM_COMMAND, MAKEWPARAM(9, 0), 0);
    EXPECT_FALSE(Shown(*child));
    EXPECT_FALSE(Shown(*parent));
    EXPECT_EQ(::GetActiveWindow(), host.m_hWnd);

    parent.reset();  // the child goes with it, before its opener
    // The child container must have unregistered from this opener when it was destroyed; a
    // registration left behind would send this press into a freed object.
    inner->SendOpenerPressed(5);
    inner->DestroyWindow();
}

TEST_F(DropDown, EitherSideOfTheOpenerLinkMayGoFirst) {
    // The container first, also after DetachOpener: the opener's events reach nobody.
    for (bool detach : {false, true}) {
        SCOPED_TRACE(detach);
        auto container = Make(QZDDC_OPEN_ON_PRESS | QZDDC_OPEN_ON_HOVER | QZDDC_OPAQUE);
        if (detach) {
            // Detaching only clears the container's pointer to the opener; the registration as
            // listener stays. The container's destruction therefore has to remove it in this case
            // too, which the empty listener list below shows.
            EXPECT_EQ(container->DetachOpener(), &opener);
        }
        container.reset();
        EXPECT_TRUE(opener.IsEmpty());
        opener.SendOpenerPressed(41);
        opener.SendOpenerHover(41);
    }
    // The opener first: the container forgets it and goes later without touching it.
    for (bool detach : {false, true}) {
        SCOPED_TRACE(detach);
        auto early = std::make_unique<TestOpener>();
        ASSERT_TRUE(early->Make(host, 0, 0, 10, 10));
        auto container = Make(QZDDC_OPEN_ON_PRESS | QZDDC_OPAQUE);
        // Make linked the container to the fixture's opener; this moves it to one that can be
        // destroyed early.
        container->SetOpener(early.get());
        if (detach) container->DetachOpener();
        early->DestroyWindow();
        early.reset();
        // In the detached case the pointer was null already. What counts there is that destroying
        // the container afterwards does not reach for the freed opener through the registration.
        EXPECT_EQ(container->GetOpener(), nullptr);
        EXPECT_FALSE(container->ShowDropDown(true));
        container.reset();
    }
}

TEST_F(DropDown, RefusedArgumentsAndTheRelayOnlyContainer) {
    CQZ_DropDownContainer container;
    // Without a parent window the call is refused before a drop-down window is made, and the
    // container stays usable for the calls that follow.
    EXPECT_FALSE(container.InitContainer(nullptr, 5, true));
    EXPECT_EQ(container.GetDropDownWindow(), nullptr);
    EXPECT_FALSE(container.SetContentDialog(nullptr));
    // An opener can be linked before there is a window; only showing needs one.
    EXPECT_TRUE(container.SetOpener(&opener));
    // A null opener fails after the old one was dropped.
    EXPECT_FALSE(container.SetOpener(nullptr));
    EXPECT_EQ(container.GetOpener(), nullptr);
    EXPECT_TRUE(opener.IsEmpty());
    EXPECT_FALSE(container.ShowDropDown(true));  // no window

    // Flag 0x10: no window, showing does nothing, a press is relayed.
    Recorder recorder;
    QZDropDownContainerSetup setup;
    setup.opener = &opener;
    setup.listener = &recorder;
    setup.parent = &host;
    // The press flag is set as well, to show that relaying wins over opening.
    setup.flags = QZDDC_RELAY_ONLY | QZDDC_OPEN_ON_PRESS;
    setup.ownerValue = 12;
    CQZ_DropDownContainer relay;
    EXPECT_TRUE(relay.InitFromSetup(setup));
    EXPECT_EQ(relay.GetDropDownWindow(), nullptr);
    EXPECT_EQ(relay.GetOwnerValue(), 12u);
    EXPECT_FALSE(relay.ShowDropDown(true));
    opener.SendOpenerPressed(41);
    // The listener hears of the press although nothing was opened, and the value is the opener's
    // 41, not the owner value 12.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"opened 41"});
}

TEST_F(DropDown, WithoutOpenerOrContentItIsNotShownAndOneLogLineSaysWhy) {
    // The process id in the name keeps test runs at the same time from sharing a log file. One
    // left by an earlier process with the same id is removed first, since the lines are counted.
    const fs::path log = fs::temp_directory_path() / ("vidcraft_drop_down_" + std::to_string(::getpid()) + ".log");
    fs::remove(log);
    const std::string oldLog = GetGlobalLogger().GetLogFile();
    const int oldLevel = GetLoggerLevel();
    GetGlobalLogger().SetLogFile(log.c_str());
    SetLoggerLevel(1);  // every line

    Recorder recorder;
    auto container = Make(QZDDC_OPEN_ON_PRESS | QZDDC_OPAQUE, &recorder);
    container->DetachOpener();  // still registered: the press arrives, with no opener to place it by
    opener.SendOpenerPressed(41);
    EXPECT_FALSE(Shown(*container));
    // The opened notice is sent only for a drop-down that is really shown.
    EXPECT_TRUE(recorder.events.empty());

    CQZ_DropDownContainer empty;
    // This container has a window and an opener but no content, so it reaches the second reason
    // and not the first.
    empty.InitContainer(&host, 0, true);
    empty.SetOpener(&opener);
    EXPECT_FALSE(empty.ShowDropDown(true));
    EXPECT_FALSE(empty.GetDropDownWindow()->IsWindowVisible());

    // Log lines are written in the background, so the test waits for them before the logger goes
    // back to its old file and the text is read.
    ASSERT_TRUE(GetGlobalLogger().WaitUntilWritten(10000));
    GetGlobalLogger().SetLogFile(oldLog.c_str());
    SetLoggerLevel(oldLevel);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(log);
    auto count = [&](const std::string& what) {
        size_t n = 0;
        // Continues one character after each hit, so repeated lines are counted and not just
        // found.
        for (size_t at = text.str().find(what); at != std::string::npos; at = text.str().find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("not shown: it has no opener"), 1u) << text.str();
    EXPECT_EQ(count("not shown: it has no content dialog"), 1u);
}

// The window's own background is the colour key: only the hosted dialog
// shows. The fade rises by 255 per FadeDuration on the performance counter
// whatever the timer's period; without a counter frequency, or with a
// duration of 0, the window shows at its final alpha at once.
TEST_F(DropDown, TheFadeRunsOnTheCounterAndTheBackgroundIsTheColourKey) {
    auto container = Make(QZDDC_OPEN_ON_PRESS | QZDDC_FADE_IN);
    CQZ_DropDownDialog* window = container->GetDropDownWindow();
    ASSERT_NE(window, nullptr);
    // The window receives the container's flags unfiltered, including bits that mean nothing to
    // the fade.
    EXPECT_EQ(window->GetFadeFlags(), QZDDC_OPEN_ON_PRESS | QZDDC_FADE_IN);
    opener.SendOpenerPressed(41);
    ASSERT_TRUE(Shown(*container));
    COLORREF key = 0;
    // Starts at 1 so that the 0 expected below must have been written by the call.
    BYTE alpha = 1;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(window->m_hWnd, &key, &alpha, &flags));
    EXPECT_EQ(key, 0xFF00FFu);
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
    std::vector<int> steps;
    for (int n = 0; n < 6; ++n) {
        Wait(40);
        steps.push_back(window->GetAlpha());
    }
    // Each 40 ms step adds 255 × 40 / 200 = 51. The sixth reading shows that the value stays at
    // 255 once reached.
    EXPECT_EQ(steps, (std::vector<int>{51, 102, 153, 204, 255, 255}));

    // A dialog smaller than the window: the rest of the window is the key and lets through.
    ::SetWindowPos(container->GetContentDialog()->m_hWnd, nullptr, 0, 0, 100, 60, SWP_NOZORDER | SWP_NOMOVE);
    ::RedrawWindow(window->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::vector<uint32_t> picture;
    ASSERT_TRUE(plat::desktop::LayeredPicture(window->m_hWnd, &picture));
    ASSERT_EQ(picture.size(), 150u * 60u);
    // Row 10, column 140: right of the dialog, now 100 wide, but inside the 150 wide window. The
    // top byte of a pixel is its alpha, and column 10 lies on the dialog.
    EXPECT_EQ(picture[10 * 150 + 140] >> 24, 0u) << "the window's own background";
    EXPECT_EQ(picture[10 * 150 + 10] >> 24, 255u) << "the hosted dialog";

    // Shown again with the window timer's period doubled: still 255 per 200 ms.
    window->ShowWindow(SW_HIDE);
    opener.SendOpenerPressed(41);
    EXPECT_EQ(window->GetAlpha(), 0);
    // The clock jumps without the queue being emptied, so no timer message is handled on the way.
    // The single one sent by hand covers the whole 80 ms: 255 × 80 / 200 = 102.
    plat::clock::Advance(80);
    ::SendMessage(window->m_hWnd, WM_TIMER, kDropDownFadeTimer, 0);
    EXPECT_EQ(window->GetAlpha(), 102);
    window->SetFadeDuration(0);
    window->ShowWindow(SW_HIDE);
    opener.SendOpenerPressed(41);
    EXPECT_EQ(window->GetAlpha(), 255) << "no duration: at once";
    ::SendMessage(window->m_hWnd, WM_TIMER, kDropDownFadeTimer, 0);
    EXPECT_EQ(window->GetAlpha(), 255);
    window->ShowWindow(SW_HIDE);

    // The counter is missing only while the container is made. The result still holds after it
    // returns, because the frequency is looked up when the window is created and not on each
    // showing.
    plat::clock::SetPerformanceCounterAbsent(true);
    auto uncounted = Make(QZDDC_OPEN_ON_PRESS | QZDDC_FADE_IN);
    plat::clock::SetPerformanceCounterAbsent(false);
    opener.SendOpenerPressed(41);
    ASSERT_TRUE(Shown(*uncounted));
    EXPECT_EQ(uncounted->GetDropDownWindow()->GetAlpha(), 255) << "no counter frequency: at once";
    Wait(80);
    EXPECT_EQ(uncounted->GetDropDownWindow()->GetAlpha(), 255);
}

// The fade stops at the first value above 250: a step landing on 251 to 254 stays there.
TEST_F(DropDown, TheFadeStopsAtTheFirstValueAbove250) {
    auto container = Make(QZDDC_OPEN_ON_PRESS | QZDDC_FADE_IN);
    CQZ_DropDownDialog* window = container->GetDropDownWindow();
    window->SetFadeDuration(160);  // 63.75 per 40 ms, truncated to 63 a step
    opener.SendOpenerPressed(41);
    std::vector<int> steps;
    for (int n = 0; n < 6; ++n) {
        Wait(40);
        steps.push_back(window->GetAlpha());
    }
    // Computed from the total time the values would be 63, 127, 191 and 255. These show that each
    // step is truncated by itself, and that 252 ends the fade because it is above 250.
    EXPECT_EQ(steps, (std::vector<int>{63, 126, 189, 252, 252, 252}));
}

// Adds the library object and a temporary folder with a minimal layout, for tests that build the
// content from a template resource.
class LoadedContent : public DropDown {
protected:
    std::string root;
    void SetUp() override {
        DropDown::SetUp();
        // The trailing slash is needed because the file name is appended to this text directly.
        root = (fs::temp_directory_path() / ("vidcraft_drop_down_layout_" + std::to_string(::getpid()))).string() +
               "/";
        fs::create_directories(root);
        ASSERT_TRUE(InitGuiLibraryObject());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a test loads it.
        std::ofstream(root + "content.ini", std::ios::binary) << "[DIALOG]\nname=DropContent\n";
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the library first, the host windows and the clock
        // last.
        ShutdownGuiLibraryObject();
        fs::remove_all(root);
        DropDown::TearDown();
    }
};

TEST_F(LoadedContent, TheDesignerBuildsTheContentFromTheResourceAndItsLayout) {
    Recorder recorder;
    CQZ_DropDownContainer container;
    // Attached before loading, because the layout and control notices are sent during LoadContent.
    container.AddListenerForEvents(&recorder, 0);
    ASSERT_TRUE(container.InitContainer(&host, 0, true));
    container.SetOpener(&opener);
    ASSERT_TRUE(container.LoadContent(root.c_str(), "content.ini", IDD_FORCED));
    CQZ_BeautyDialog* content = container.GetContentDialog();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(::GetParent(content->m_hWnd), container.GetDropDownWindow()->m_hWnd);
    EXPECT_NE(content->GetDialogSkinFlags() & QZBDLG_FLG_NOTIFY_WINDOW_PROC, 0u);
    // The layout notice, then one notice per control of the content in z-order.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"layout", "control " + std::to_string(IDC_FORCED_LABEL),
                                        "control " + std::to_string(IDC_FORCED_OK)}));
    RECT c, w;
    ::GetWindowRect(content->m_hWnd, &c);
    container.GetDropDownWindow()->GetWindowRect(&w);
    EXPECT_EQ(w.right - w.left, c.right - c.left);
    EXPECT_EQ(w.bottom - w.top, c.bottom - c.top);
    // Loading only prepares the window; showing it is left to the opener's events.
    EXPECT_FALSE(container.GetDropDownWindow()->IsWindowVisible());
    // InitContainer is given no opening flags, so they are set here before the press can open
    // anything.
    container.SetContainerFlags(QZDDC_OPEN_ON_PRESS | QZDDC_OPAQUE);
    opener.SendOpenerPressed(41);
    EXPECT_TRUE(container.GetDropDownWindow()->IsWindowVisible());
}

TEST_F(LoadedContent, AMissingLayoutFails) {
    CQZ_DropDownContainer container;
    ASSERT_TRUE(container.InitContainer(&host, 0, true));
    EXPECT_FALSE(container.LoadContent(root.c_str(), "missing.ini", IDD_FORCED));
    CQZ_DropDownDialog window(&container, &host);
    EXPECT_FALSE(window.LoadDialog(root.c_str(), "content.ini", 4711));  // no such resource
    // A failed load may leave a dialog object held, so either no dialog or one without a window is
    // accepted.
    EXPECT_EQ(window.GetDialog() != nullptr && window.GetDialog()->m_hWnd != nullptr, false);
}

// A failed layout keeps the dialog made for it; a later load uses the same
// dialog, and the window takes its size at 0, 0, hidden. A null dialog
// handed over changes nothing.
TEST_F(LoadedContent, LoadDialogKeepsTheHostedDialogAndSetDialogIgnoresNull) {
    CQZ_DropDownContainer container;
    ASSERT_TRUE(container.InitContainer(&host, 0, false));
    // A window made by the test itself, so that LoadDialog and SetDialog can be called without the
    // container in between. It is declared after the container it points to and goes first.
    CQZ_DropDownDialog window(&container, &host);
    ASSERT_NE(window.m_hWnd, nullptr);
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_FALSE(window.LoadDialog(root.c_str(), "missing.ini", IDD_FORCED));
    CQZ_BeautyDialog* dialog = window.GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(dialog->m_hWnd), window.m_hWnd);

    // Moves the window away, so that 0, 0 below can only come from LoadDialog.
    window.SetPosition(50, 60);
    ASSERT_TRUE(window.LoadDialog(root.c_str(), "content.ini", IDD_FORCED));
    EXPECT_EQ(window.GetDialog(), dialog);
    RECT d{}, w{};
    ::GetWindowRect(dialog->m_hWnd, &d);
    window.GetWindowRect(&w);
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.top, 0);
    // With left and top at 0, the right and bottom edges equal the dialog's width and height.
    EXPECT_EQ(w.right, d.right - d.left);
    EXPECT_EQ(w.bottom, d.bottom - d.top);
    // The position and size reported by the window class must agree with the real window rectangle
    // after the load.
    EXPECT_EQ(window.GetPosition(), (CQZPoint<int>{0, 0}));
    EXPECT_EQ(window.GetSize(), (CQZSize<int>{d.right - d.left, d.bottom - d.top}));
    EXPECT_FALSE(window.IsWindowVisible());

    window.SetDialog(nullptr);
    EXPECT_EQ(window.GetDialog(), dialog);
    EXPECT_TRUE(::IsWindow(dialog->m_hWnd));
}

}  // namespace drop_down_container_test
