/*
 * Turns what a button does into lines of text that a test can compare. The parent window and the
 * listeners hold a reference to one Journal and append to it as they are called, so the order of
 * the lines is the order of the calls. A test calls Make, which leaves the journal empty, then
 * drives the button and reads the lines. MoveTo, Left and Advance run the message queue before
 * they return, while Send calls the window directly and does not. Input and clock are shared
 * between tests, so SetUp and TearDown both put them back.
 */
#pragma once
// A plain parent window and a listener that write what a skinned button
// tells them into one journal, and a fixture that makes the button in that
// parent from a record filled in code, with a test drawing object, on the
// virtual clock and the scripted input of the head-less screen.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/base/library_switches.h"
#include "gui/controls/tests/fake_button_drawing.h"
#include "gui/controls/uni_button.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

namespace button_test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
    void Clear() { lines.clear(); }
};

// Upper-case digits without padding: 0 gives "0x0" and 42 gives "0x2A". A 32-bit value needs at
// most 11 bytes with prefix and terminator, so the buffer does not cut it.
inline std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The messages named in the switch end here and do not reach CWnd; the rest keep their normal
// handling. The journal is held by reference and must outlive the window.
class RecordingParent : public CWnd {
public:
    explicit RecordingParent(Journal& journal) : journal_(journal) {}
    // What the parent returns to a query-drop message; a test sets it before the drop.
    LRESULT dropAnswer = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_COMMAND:
                // The low word is the control id and the high word the notification code: id 200
                // with code 0 reads "command 200 0x0".
                journal_.Add("command " + std::to_string(LOWORD(wParam)) + " " + Hex(HIWORD(wParam)));
                return 0;
            case kButtonPressMessage: journal_.Add("press message"); return 0;
            case kButtonQueryDropMessage:
                journal_.Add("query drop " + std::to_string(wParam) + " " + std::to_string(lParam));
                return dropAnswer;
            case kButtonDoDropMessage:
                journal_.Add("do drop " + std::to_string(wParam) + " " + std::to_string(lParam));
                return 0;
            case WM_LBUTTONDOWN:
                // The words are read as signed 16-bit values, so a point left of the client area
                // prints as -5 and not as 65531.
                journal_.Add("parent press " + std::to_string(static_cast<int16_t>(LOWORD(lParam))) + "," +
                             std::to_string(static_cast<int16_t>(HIWORD(lParam))));
                return 0;
            default: return CWnd::WindowProc(message, wParam, lParam);
        }
    }

private:
    Journal& journal_;
};

class RecordingListener : public CQZ_UniButtonListener {
public:
    explicit RecordingListener(Journal& journal) : journal_(journal) {}
    bool answerQuery = true;
    bool consumeKeys = false;
    // Set by Make. While it is null, a down line holds the position alone, without capture and
    // state.
    CQZ_UniButton* watched = nullptr;

    bool OnUniButtonKey(CQZ_Sender*, const MSG* msg) override {
        journal_.Add("key " + std::to_string(msg->wParam));
        return consumeKeys;
    }
    void OnUniButtonMouseEnter(CQZ_Sender* s, POINT*, UINT) override { journal_.Add("enter " + Id(s)); }
    void OnUniButtonMouseLeave(CQZ_Sender* s) override { journal_.Add("leave " + Id(s)); }
    void OnUniButtonDown(CQZ_Sender*, UINT, POINT* p) override {
        std::string line = "down " + At(p);
        if (watched != nullptr) {
            // Capture and state are read during the callback, so the line shows what the button
            // had already done when it told its listener.
            line += ::GetCapture() == watched->m_hWnd ? " captured" : " free";
            // The mask keeps bits 1 to 6 and drops bit 0 and everything from bit 7 up: a state of
            // 0x83 prints as 0x2.
            line += " state " + Hex(watched->GetDesignState() & 0x7E);
        }
        journal_.Add(line);
    }
    bool OnUniButtonQueryDown(CQZ_Sender*, UINT, POINT*) override {
        journal_.Add("query");
        return answerQuery;
    }
    void OnUniButtonUp(CQZ_Sender*, UINT, POINT*) override { journal_.Add("up"); }
    void OnUniButtonClicked(CQZ_Sender*, UINT, POINT*) override { journal_.Add("clicked"); }
    void OnUniButtonDoubleClick(CQZ_Sender*, UINT, POINT*) override { journal_.Add("double click"); }
    void OnUniButtonRightDown(CQZ_Sender*, UINT, POINT*) override { journal_.Add("right down"); }
    void OnUniButtonRightUp(CQZ_Sender*, UINT, POINT*) override { journal_.Add("right up"); }
    void OnUniButtonSetFocus(CQZ_Sender*, CWnd*) override { journal_.Add("set focus"); }
    void OnUniButtonKillFocus(CQZ_Sender*, CWnd*) override { journal_.Add("kill focus"); }

private:
    static std::string Id(CQZ_Sender* s) { return std::to_string(s->id); }
    static std::string At(POINT* p) { return std::to_string(p->x) + "," + std::to_string(p->y); }
    Journal& journal_;
};

// The fixture neither creates nor attaches this one; a test that wants these lines must do both.
class RecordingOpenerListener : public IQZ_DropDownContainerOpenerListener {
public:
    explicit RecordingOpenerListener(Journal& journal) : journal_(journal) {}
    void OnOpenerPressed(CQZ_Sender*, int32_t value) override { journal_.Add("opener pressed " + std::to_string(value)); }
    void OnOpenerHover(CQZ_Sender*, int32_t value) override { journal_.Add("opener hover " + std::to_string(value)); }

private:
    Journal& journal_;
};

class ButtonFixture : public ::testing::Test {
protected:
    static constexpr UINT kId = 200;
    // Declared before the parent and the listener because both store a reference to it: it is
    // built first and destroyed last.
    Journal journal;
    RecordingParent parent{journal};
    RecordingListener listener{journal};
    std::unique_ptr<CQZ_UniButton> button;
    // Not owned. The object belongs to the button after Make, so this pointer must not be used
    // once the button is gone.
    FakeButtonDrawing* drawing = nullptr;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        ::SetActiveWindow(parent.m_hWnd);
    }
    // The button goes first, while its parent window and its listener still exist. Animations are
    // switched off again in case the test turned them on.
    void TearDown() override {
        button.reset();
        parent.DestroyWindow();
        EnableGuiAnimations(false);
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }

    // A button at (10, 10, 110, 40) of the parent, with a drawing object,
    // made from a record filled in code.
    CQZ_UniButton& Make(uint32_t flags, uint32_t extendedFlags = 0, UINT id = kId, uint32_t moreOptions = 0,
                        const char* text = "Go") {
        // A second call destroys the button of the first, so a reference returned earlier is dead
        // from here on.
        button = std::make_unique<CQZ_UniButton>();
        auto own = std::make_unique<FakeButtonDrawing>();
        // Taken before the move, which leaves own empty.
        drawing = own.get();
        button->SetDrawingObject(std::move(own));
        QZUniButtonDesign design;
        design.options = QZB_OPT_CREATE | QZB_OPT_MOVEWINDOW | QZB_OPT_INIT | moreOptions;
        design.position = RECT{10, 10, 110, 40};
        design.flags = flags;
        design.extendedFlags = extendedFlags;
        // Longer text is cut to the field and still terminated.
        std::snprintf(design.text, sizeof design.text, "%s", text);
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns a reference.
        EXPECT_TRUE(button->Create(&parent, id, &design));
        button->AddListenerForEvents(&listener, 0);
        listener.watched = button.get();
        // Messages left over from creation are handled first and their lines thrown away, so the
        // journal holds just what the test causes.
        Pump();
        journal.Clear();
        return *button;
    }

    static void Pump() {
        MSG msg{};
        // The bound ends the loop even if handling one message keeps posting another.
        for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            // A message claimed in the pre-translate walk is neither translated nor dispatched.
            if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
    }
    // The clock moves before the queue runs, so messages that the new time makes due are handled
    // before the call returns.
    static void Advance(DWORD ms) {
        plat::clock::Advance(ms);
        Pump();
    }
    // Client coordinates of the button to the screen (the parent sits at 0, 0).
    static POINT Screen(int x, int y) { return POINT{10 + x, 10 + y}; }
    // Synchronous, with no pump: what the button posts in answer stays queued until a later Pump.
    void Send(UINT message, WPARAM wParam, int x, int y) {
        ::SendMessage(button->m_hWnd, message, wParam, MAKELPARAM(x, y));
    }
    void MoveTo(int x, int y) {
        const POINT p = Screen(x, y);
        plat::desktop::MouseMove(p.x, p.y);
        Pump();
    }
    // The press or release happens wherever the last MoveTo left the pointer.
    void Left(bool down) {
        plat::desktop::MouseButton(VK_LBUTTON, down);
        Pump();
    }
};

}  // namespace button_test
