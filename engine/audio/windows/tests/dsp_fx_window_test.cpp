// The plug-in frame windows and the window services 0..8, over a window
// layer that records what it is asked.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/host/audio_host.h"
#include "engine/audio/memory/audio_memory.h"
#include "engine/audio/windows/dsp_fx_window.h"
#include "platform/ui/messages.h"

namespace dsp_fx_window_test {

// Turns a small number into a handle that is only compared or stored, and does not refer to a real
// window.
HWND Handle(intptr_t n) { return reinterpret_cast<HWND>(n); }

// A window layer that installs itself for its own lifetime. It writes the window operations to
// calls as text, messages to sent and offered keys to offered, and tests set refuse, children and
// taker to steer its answers.
class RecordingWindows : public IDspWindowSystem {
public:
    RecordingWindows() { SetDspWindowSystem(this); }
    ~RecordingWindows() override {
        // Has to come before the layer is uninstalled, so that the remaining frames still destroy
        // their windows through this object.
        DestroyAllDspFrames();
        SetDspWindowSystem(nullptr);
    }
    HWND CreateFrameWindow(CDspFXWindow* frame, int32_t templateId, int32_t initOption) override {
        calls.push_back("create " + std::to_string(templateId) + " " + std::to_string(initOption));
        // The attempt is recorded before the refusal, so calls shows it either way.
        if (refuse) return nullptr;
        const HWND w = Handle(next++);
        // Maps the handle back to its frame, which lets a test reach the frame behind a window
        // that a service made.
        alive[w] = frame;
        return w;
    }
    HWND GetMainFrameWindow() override { return Handle(1); }
    bool IsWindow(HWND w) override { return w == Handle(1) || alive.count(w) != 0; }
    void SetWindowIcons(HWND, int32_t icon) override { calls.push_back("icons " + std::to_string(icon)); }
    // Pretends to a border of 4 on three sides and 24 on top, so the outer size is 8 wider and 28
    // higher than the client area.
    RECT WindowRectForClient(HWND, const RECT& c) override { return {c.left - 4, c.top - 24, c.right + 4, c.bottom + 4}; }
    void PlaceWindowOnTop(HWND, int32_t x, int32_t y, int32_t w, int32_t h) override {
        calls.push_back("place " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
    }
    void ShowWindow(HWND, bool show) override { calls.push_back(show ? "show" : "hide"); }
    bool DestroyWindow(HWND w) override {
        calls.push_back("destroy");
        // erase returns how many entries went, so destroying an unknown or already destroyed
        // window answers false.
        return alive.erase(w) != 0;
    }
    // The count test keeps operator[] from adding an empty entry for a window that has no
    // children.
    std::vector<HWND> GetChildWindows(HWND w) override { return children.count(w) ? children[w] : std::vector<HWND>{}; }
    LRESULT SendMessage(HWND w, UINT m, WPARAM, LPARAM l) override {
        sent.push_back({w, m, l});
        return 0;
    }
    bool PreTranslateChildMessage(HWND child, const MSG&) override {
        offered.push_back(child);
        // With taker left null no child takes a key, as the children in these tests have handles
        // that are not null.
        return child == taker;
    }
    struct Sent {
        HWND window;
        UINT message;
        LPARAM lParam;
    };
    std::vector<std::string> calls;
    std::map<HWND, CDspFXWindow*> alive;
    std::map<HWND, std::vector<HWND>> children;
    std::vector<Sent> sent;
    std::vector<HWND> offered;
    HWND taker = nullptr;
    intptr_t next = 100;
    bool refuse = false;
};

intptr_t Service(int32_t service, void* window, intptr_t value = 0, bool flag = false) {
    return DspWindowService(service, window, value, 0, flag);
}

// The user value is the address of a HWND in the test, and the callback stores the window it was
// given there.
void InitCallback(intptr_t user, HWND window) {
    *reinterpret_cast<HWND*>(user) = window;
}

TEST(DspFxWindow, ServicesMakeConfigurePlaceAndDestroyFrames) {
    RecordingWindows windows;
    EXPECT_EQ(Service(0, nullptr), 1);  // without the flag: the main frame
    EXPECT_EQ(CAudioHost::DspWindowService(0, nullptr, 0, 0, false), 1);  // the host's entry
    const HWND made = reinterpret_cast<HWND>(Service(0, nullptr, 0, true));
    // Handles are numbered from 100, which keeps them apart from the main frame's 1.
    ASSERT_EQ(made, Handle(100));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"create 8476 2"}));
    EXPECT_EQ(CountDspFrames(), 1);

    // 1: with a rectangle icons, size for the client area, top; always show or hide.
    windows.calls.clear();
    const RECT client{10, 20, 330, 260};
    EXPECT_EQ(Service(1, made, reinterpret_cast<intptr_t>(&client), true), reinterpret_cast<intptr_t>(made));
    // The client area is 320 by 240, so the outer size is 328 by 268, while the position stays at
    // the client's 10,20.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"icons 101", "place 10,20 328x268", "show"}));
    windows.calls.clear();
    EXPECT_EQ(Service(1, made, 0, false), reinterpret_cast<intptr_t>(made));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"hide"}));
    EXPECT_EQ(Service(1, Handle(999), 0, true), 0);  // names no window

    // 3: the key target of the frame of a window.
    CDspFXWindow* frame = windows.alive[made];
    EXPECT_EQ(Service(3, made, 555), 0);
    EXPECT_EQ(frame->GetKeyTarget(), Handle(555));
    Service(3, Handle(999), 1);  // no frame: ignored

    // 4..8: a frame object, its window (none yet), callback and user value.
    auto* object = reinterpret_cast<CDspFXWindow*>(Service(4, nullptr));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(CountDspFrames(), 2);
    // Service 4 makes only the object, so there is no window to report yet.
    EXPECT_EQ(Service(5, object), 0);
    EXPECT_EQ(Service(5, nullptr), 0);
    HWND seen = nullptr;
    EXPECT_EQ(Service(7, object, reinterpret_cast<intptr_t>(&InitCallback)), 0);
    EXPECT_EQ(Service(8, object, reinterpret_cast<intptr_t>(&seen)), 0);
    // Called directly on the object, because service 0 would make a new frame instead of giving
    // this one a window.
    ASSERT_TRUE(object->Create());
    EXPECT_EQ(Service(5, object), reinterpret_cast<intptr_t>(object->GetSafeHwnd()));
    // The recording layer sends no initialisation message, so the test runs the handler itself.
    EXPECT_TRUE(object->OnInitDialog());
    EXPECT_EQ(seen, object->GetSafeHwnd());

    // Pointers that are no live frame are never used.
    int notAFrame = 0;
    EXPECT_EQ(Service(5, &notAFrame), 0);
    EXPECT_EQ(Service(6, &notAFrame), 0);
    Service(8, &notAFrame, 1);

    // 6: destroys the window and the object; the answer says whether a window went.
    auto* destroyed = reinterpret_cast<int32_t*>(Service(6, object));
    ASSERT_NE(destroyed, nullptr);
    EXPECT_EQ(*destroyed, 1);
    FreeAudioMemory(destroyed, sizeof(int32_t));
    auto* bare = reinterpret_cast<CDspFXWindow*>(Service(4, nullptr));
    // A frame that had no window still gets an allocated answer, holding 0; a null answer would
    // mean that the object was not found.
    auto* none = reinterpret_cast<int32_t*>(Service(6, bare));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(*none, 0);
    FreeAudioMemory(none, sizeof(int32_t));

    // 2: deletes the frame of a window (and so its window); unknown services answer 0.
    EXPECT_EQ(Service(2, made), 0);
    // Service 6 has already removed the other two frames, so deleting this one empties the list.
    EXPECT_EQ(CountDspFrames(), 0);
    EXPECT_TRUE(windows.alive.empty());
    EXPECT_EQ(Service(9, made, 0, true), 0);
    EXPECT_EQ(Service(-1, nullptr), 0);
}

TEST(DspFxWindow, WithoutAWindowLayerNothingIsMade) {
    // No recording layer exists yet at this point, so the built-in refusing one answers.
    EXPECT_EQ(Service(0, nullptr, 0, true), 0);
    EXPECT_EQ(Service(0, nullptr), 0);
    EXPECT_EQ(CountDspFrames(), 0);
    RECT r{0, 0, 10, 10};
    // Even with a rectangle the answer is 0, because the handle is checked before anything is
    // placed.
    EXPECT_EQ(Service(1, Handle(100), reinterpret_cast<intptr_t>(&r), true), 0);

    RecordingWindows windows;
    windows.refuse = true;
    EXPECT_EQ(Service(0, nullptr, 0, true), 0);
    EXPECT_EQ(CountDspFrames(), 0);  // the frame of a failed creation is not kept
}

TEST(DspFxWindow, CloseMoveAndKeysGoToTheChildWindows) {
    RecordingWindows windows;
    // This frame lives on the stack and is not in the services' list. Declared after the layer, it
    // is destroyed first, while the layer is still installed.
    CDspFXWindow frame;
    ASSERT_TRUE(frame.Create());
    const HWND w = frame.GetSafeHwnd();

    // Without children the frame closes itself and the base handles moves.
    EXPECT_TRUE(frame.OnClose());
    EXPECT_FALSE(frame.OnMove(5, 6));
    EXPECT_TRUE(windows.sent.empty());

    windows.children[w] = {Handle(201), Handle(202)};
    EXPECT_FALSE(frame.OnClose());  // only the children close
    ASSERT_EQ(windows.sent.size(), 2u);
    EXPECT_EQ(windows.sent[0].message, WM_CLOSE);
    EXPECT_EQ(windows.sent[1].window, Handle(202));
    frame.SetInitCallback(&InitCallback);
    // The children are told to close again here as well, which is why sent is cleared before the
    // move is checked.
    EXPECT_TRUE(frame.OnClose());  // with a callback the frame closes too

    windows.sent.clear();
    EXPECT_TRUE(frame.OnMove(-2, 300));
    ASSERT_EQ(windows.sent.size(), 2u);
    EXPECT_EQ(windows.sent[0].message, WM_MOVE);
    // In 16 bits -2 is 0xFFFE, and 300 lands in the upper half undisturbed by the sign of x.
    EXPECT_EQ(windows.sent[0].lParam, static_cast<LPARAM>((300u << 16) | 0xFFFEu));

    MSG key{};
    key.message = WM_KEYDOWN;
    EXPECT_FALSE(frame.PreTranslateMessage(key));
    windows.taker = Handle(202);
    EXPECT_TRUE(frame.PreTranslateMessage(key));
    // Two keys offered to two children each make four entries; the first key was offered to both
    // although neither took it.
    EXPECT_EQ(windows.offered.size(), 4u);
    MSG other{};
    other.message = WM_CLOSE;
    EXPECT_FALSE(frame.PreTranslateMessage(other));
    // Still four, because a message other than WM_KEYDOWN returns before the children are asked.
    EXPECT_EQ(windows.offered.size(), 4u);

    frame.SetKeyTarget(Handle(77));
    EXPECT_TRUE(frame.DestroyWindow());
    EXPECT_EQ(frame.GetKeyTarget(), nullptr);  // cleared on destruction
    EXPECT_EQ(frame.GetSafeHwnd(), nullptr);
}

}  // namespace dsp_fx_window_test
