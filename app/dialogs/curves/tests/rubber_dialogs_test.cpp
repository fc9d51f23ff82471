// The curve generator's dialogs run modally in real windows, driven by
// scripted input: the settings confirmed with OK come back in the next
// dialog of the run, the delays keep within 100 percent, a shift out of range
// keeps the options open with the framework's message, and a generator
// opened without scanning disables "Scan envelope".
#include "app/dialogs/curves/rubber_dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app_dialogs_resource_ids.h"
#include "platform/afx/app.h"
#include "platform/ui/hooks.h"
#include "platform/ui/window.h"

namespace rubber_dialogs_test {

namespace ids = app_dialogs_ids;

// Each dialog that opens takes the next step: it posts what the user does,
// which the dialog's own loop then carries out in order.
class Script {
public:
    explicit Script(std::deque<std::function<void(HWND)>> steps) {
        steps_ = std::move(steps);
        hook_ = ::SetWindowsHookEx(WH_CBT, &Script::Hook, nullptr, 0);
        AfxSetMessageBoxHandler([](const char* text, UINT, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
    }
    ~Script() {
        ::UnhookWindowsHookEx(hook_);
        AfxSetMessageBoxHandler({});
        steps_.clear();
        seen_.clear();
        messages_.clear();
    }
    size_t Left() const { return steps_.size(); }
    static std::vector<std::string> messages_;

private:
    static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam) {
        const HWND hwnd = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_DESTROYWND) seen_.erase(hwnd);
        if (code == HCBT_ACTIVATE && seen_.insert(hwnd).second && !steps_.empty()) {
            std::function<void(HWND)> step = std::move(steps_.front());
            steps_.pop_front();
            step(hwnd);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static std::deque<std::function<void(HWND)>> steps_;
    static std::set<HWND> seen_;
    HHOOK hook_ = nullptr;
};
std::deque<std::function<void(HWND)>> Script::steps_;
std::set<HWND> Script::seen_;
std::vector<std::string> Script::messages_;

// Runs `fn` in turn with the input posted before it, from inside the
// dialog's loop (a hidden window of the thread takes it).
class Later {
public:
    Later() { window_ = plat::ui::CreateMessageWindow(&Later::Proc); }
    ~Later() { ::DestroyWindow(window_); }
    static void Post(std::function<void()> fn) {
        pending_.push_back(std::move(fn));
        ::PostMessage(window_, WM_APP, 0, 0);
    }

private:
    static LRESULT Proc(HWND, UINT message, WPARAM, LPARAM) {
        if (message != WM_APP) return 0;
        std::function<void()> fn = std::move(pending_.front());
        pending_.pop_front();
        fn();
        return 0;
    }
    static HWND window_;
    static std::deque<std::function<void()>> pending_;
};
HWND Later::window_ = nullptr;
std::deque<std::function<void()>> Later::pending_;

void Click(HWND dialog, int id) { ::PostMessage(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
void Type(HWND dialog, int id, const char* text) {
    ::PostMessage(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}
bool Pictures(HWND dialog) {
    for (int id = ids::IDB_RUBBER_SAW_DOWN; id <= ids::IDB_RUBBER_TRIANGLE; ++id) {
        HBITMAP shown = reinterpret_cast<HBITMAP>(::SendMessage(::GetDlgItem(dialog, id), STM_GETIMAGE, IMAGE_BITMAP, 0));
        BITMAP info{};
        if (shown == nullptr || ::GetObject(shown, sizeof info, &info) == 0 || info.bmWidth != 32) return false;
    }
    return true;
}
void Press(HWND dialog, int id) { ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class RubberDialogs : public testing::Test {
protected:
    Later later_;
    void SetUp() override { CCreateRubberDialog::ForgetRememberedSettings(); }
    void TearDown() override { CCreateRubberDialog::ForgetRememberedSettings(); }
};

TEST_F(RubberDialogs, SettingsConfirmedWithOkComeBackAndCancelKeepsThem) {
    {
        CCreateRubberDialog first(nullptr, true);
        EXPECT_EQ(first.m_cycle, CCreateRubberDialog::kWholeNote);  // the defaults
        EXPECT_EQ(first.m_maximum, 100);
        static HWND generator;
        Script script({[](HWND d) {
                           generator = d;
                           Click(d, ids::IDC_RUBBER_TRIANGLE);
                           Click(d, ids::IDC_RUBBER_QUARTER);
                           Press(d, ids::IDC_RUBBER_OPTIONS);
                       },
                       [](HWND o) {
                           Type(o, ids::IDC_RUBBER_MINIMUM, "20");
                           Type(o, ids::IDC_RUBBER_MAXIMUM, "80");
                           Type(o, ids::IDC_RUBBER_AT_MINIMUM, "50");
                           Type(o, ids::IDC_RUBBER_AT_MAXIMUM, "70");  // at minimum gives way: 30
                           Type(o, ids::IDC_RUBBER_SHIFT, "-10");
                           Press(o, IDOK);
                           // Back in the generator once the options have closed.
                           Press(generator, IDOK);
                       }});
        ASSERT_EQ(first.DoModal(), IDOK);
        EXPECT_EQ(script.Left(), 0u);
        EXPECT_EQ(first.m_form, CCreateRubberDialog::kTriangle);
        EXPECT_EQ(first.m_cycle, CCreateRubberDialog::kQuarter);
        EXPECT_EQ(first.m_delayAtMaximum, 70);
        EXPECT_EQ(first.m_delayAtMinimum, 30);
    }
    struct Shown {
        int mode, form, cycle, minimum, maximum, atMinimum, atMaximum, shift;
        bool operator==(const Shown&) const = default;
    };
    auto shown = [](const CCreateRubberDialog& d) {
        return Shown{d.m_mode, d.m_form, d.m_cycle, d.m_minimum, d.m_maximum, d.m_delayAtMinimum, d.m_delayAtMaximum,
                     d.m_shift};
    };
    const Shown confirmed{0, CCreateRubberDialog::kTriangle, CCreateRubberDialog::kQuarter, 20, 80, 30, 70, -10};
    {
        // A second dialog shows them; changes it ends with Cancel are not kept.
        CCreateRubberDialog second(nullptr, true);
        EXPECT_EQ(shown(second), confirmed);
        Script script({[](HWND d) {
            Click(d, ids::IDC_RUBBER_RECTANGLE);
            Press(d, IDCANCEL);
        }});
        EXPECT_EQ(second.DoModal(), IDCANCEL);
    }
    CCreateRubberDialog third(nullptr, false);
    EXPECT_EQ(shown(third), confirmed);
}

TEST_F(RubberDialogs, ModesEnableTheirControlsAndTheDocumentCommandCannotScan) {
    struct Seen {
        BOOL scan, normalize, cycle, form, options;
        bool pictures;  // the four forms' pictures are shown
        bool operator==(const Seen&) const = default;
    };
    static std::vector<Seen> seen;
    seen.clear();
    auto look = [](HWND d) {
        Later::Post([d] {
            auto on = [d](int id) { return ::IsWindowEnabled(::GetDlgItem(d, id)); };
            seen.push_back(Seen{on(ids::IDC_RUBBER_SCAN), on(ids::IDC_RUBBER_NORMALIZE), on(ids::IDC_RUBBER_EIGHTH),
                                on(ids::IDC_RUBBER_TRIANGLE), on(ids::IDC_RUBBER_OPTIONS), Pictures(d)});
        });
    };
    {
        // From the document command: no scanning.
        CCreateRubberDialog dialog(nullptr, false);
        Script script({[&](HWND d) {
            look(d);
            Press(d, IDCANCEL);
        }});
        dialog.DoModal();
    }
    CCreateRubberDialog dialog(nullptr, true);
    Script script({[&](HWND d) {
        look(d);
        Click(d, ids::IDC_RUBBER_SCAN);
        look(d);
        Click(d, ids::IDC_RUBBER_BEAT_BASED);
        look(d);
        Click(d, ids::IDC_RUBBER_SCAN);
        Click(d, ids::IDC_RUBBER_NORMALIZE);
        Press(d, IDOK);
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const std::vector<Seen> expected = {
        {FALSE, FALSE, TRUE, TRUE, TRUE, true},   // without scanning, beat-based
        {TRUE, FALSE, TRUE, TRUE, TRUE, true},    // beat-based
        {TRUE, TRUE, FALSE, FALSE, FALSE, true},  // scanning: the shape controls off
        {TRUE, FALSE, TRUE, TRUE, TRUE, true},    // beat-based again
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(dialog.m_mode, CCreateRubberDialog::kScanEnvelope);
    EXPECT_EQ(dialog.m_normalizeFirst, 1);
}

TEST_F(RubberDialogs, AShiftOutOfRangeKeepsTheOptionsOpenWithTheRangeMessage) {
    CRubberOptionsDialog options(nullptr);
    options.m_shift = 5;
    Script script({[](HWND o) {
        Type(o, ids::IDC_RUBBER_SHIFT, "60");
        Press(o, IDOK);             // refused: the message, the dialog stays
        Type(o, ids::IDC_RUBBER_SHIFT, "-50");
        Press(o, IDOK);
    }});
    ASSERT_EQ(options.DoModal(), IDOK);
    ASSERT_EQ(Script::messages_.size(), 1u);
    EXPECT_EQ(Script::messages_[0], "Please enter an integer between -50 and 50.");
    EXPECT_EQ(options.m_shift, -50);
}

}  // namespace rubber_dialogs_test
