// The darkening disabler against a provider that records its switches.
#include <gtest/gtest.h>

#include <vector>

#include "gui/dialogs/darken_wnd_provider.h"
#include "gui/dialogs/darkening_wnd_disabler.h"

namespace darkening_wnd_disabler_test {

// Holds its state in on_ alone and logs each Enable call, so the test sees the number and order of
// switches without any surface being made.
class FakeProvider : public CQZ_DarkenWndProvider {
public:
    explicit FakeProvider(bool on) : on_(on) {}
    uint32_t Enable(bool on) override {
        switches.push_back(on);
        on_ = on;
        return 0;
    }
    bool IsEnabled() const override { return on_; }
    std::vector<bool> switches;

private:
    bool on_;
};

TEST(DarkeningWndDisabler, SwitchesDarkeningOffForItsScopeAndRestoresWhatItFound) {
    for (bool before : {true, false}) {
        FakeProvider provider(before);
        {
            CQZDarkeningWndDisabler disabler(&provider);
            EXPECT_FALSE(provider.IsEnabled()) << before;
        }
        EXPECT_EQ(provider.IsEnabled(), before);
        // One switch off on construction and one back on destruction. Starting from off gives
        // {false, false}: the restoring call comes even when it changes nothing.
        EXPECT_EQ(provider.switches, (std::vector<bool>{false, before}));
    }
    { CQZDarkeningWndDisabler nothing(nullptr); }  // a null provider: nothing to do, nothing crashes
}

}  // namespace darkening_wnd_disabler_test
