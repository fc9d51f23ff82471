// The preset menu of an effect: hidden presets, separators, the checked
// current preset, command ids, the denoiser types that offer their first
// preset, and the chosen command posted to the owner window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/objects/effect_preset_menu.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
#include "engine/audio/windows/popup_menu_tracker.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace effect_preset_menu_test {

// Installs itself as the popup tracker for its own lifetime, so a menu shown meanwhile is recorded
// here and `choice` comes back as the picked id. A choice of 0 stands for a menu closed without a
// pick. The destructor sets nullptr and does not bring back an earlier tracker, so two of these
// must not overlap.
class ChoosingTracker : public IPopupMenuTracker {
public:
    ChoosingTracker() { SetPopupMenuTracker(this); }
    ~ChoosingTracker() override { SetPopupMenuTracker(nullptr); }
    int32_t TrackPopupMenu(const MenuModelItem& menu, uint32_t flags, int32_t x, int32_t y, HWND) override {
        // Kept as a copy because the caller's menu is emptied once tracking has returned, and the
        // test reads the items after that.
        shown = menu;
        lastFlags = flags;
        lastX = x;
        lastY = y;
        return choice;
    }
    MenuModelItem shown;
    int32_t choice = 0;
    uint32_t lastFlags = 0;
    int32_t lastX = 0, lastY = 0;
};

// Presets set the gain (parameter 1); "__" marks a separator, "--" a hidden preset.
void AddPresets(audio_test::FakeAudioEffect& e, const std::vector<std::pair<const char*, float>>& presets) {
    const int32_t ids[] = {1};
    // `gain` goes in by address with a count of 1: a preset here is one value for one parameter
    // id.
    for (const auto& [name, gain] : presets) e.AddPreset(name, &gain, ids, 1, 0);
}

// Items as "id:text", "id:text*" for checked and "-" for separators.
std::vector<std::string> Describe(const MenuModelItem& menu) {
    std::vector<std::string> out;
    for (const MenuModelItem& i : menu.mmi_Items) {
        if (i.mmi_Flags & MENU_ITEM_SEPARATOR) {
            out.push_back("-");
            continue;
        }
        out.push_back(std::to_string(i.mmi_Id) + ":" + i.mmi_Text + ((i.mmi_Flags & MENU_ITEM_CHECKED) ? "*" : ""));
    }
    return out;
}

TEST(EffectPresetMenu, ItemsSeparatorsHiddenPresetsAndTheCurrentOne) {
    const std::vector<std::pair<const char*, float>> presets = {
        {"Default", 1.0f}, {"__Soft", 0.5f}, {"--Secret", 0.7f}, {"__Loud", 1.5f}, {"Warm", 1.2f}};
    // A hidden preset still uses up an id: in the first case Soft is 500, Secret would be 501, and
    // Loud follows as 502.
    struct Case {
        int32_t type;
        float gain;
        std::vector<std::string> items;
    } cases[] = {
        // The enumeration starts with the second preset, which never gets a separator.
        {81, 1.5f, {"500:Soft", "-", "502:Loud*", "503:Warm"}},
        {81, 0.7f, {"500:Soft", "-", "502:Loud", "503:Warm"}},
        // Denoiser types offer their first preset as well.
        {200, 0.5f, {"500:Default", "-", "501:Soft*", "-", "503:Loud", "504:Warm"}},
    };
    for (const Case& c : cases) {
        audio_test::FakeAudioEffect effect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, c.type);
        AddPresets(effect, presets);
        // The current preset is found by value: 1.5 equals the gain of Loud and checks it, while
        // 0.7 equals that of the hidden Secret, so no visible item is checked.
        effect.SetParameterValue(1, c.gain, false, false);
        DynMenu menu;
        PresetMenuLook look;
        // An arbitrary height that must turn up again in the built menu.
        look.fontHeights[1] = 13;
        BuildEffectPresetMenu(&effect, menu, 500, look, 0);
        EXPECT_EQ(Describe(menu.items), c.items) << c.type << " " << c.gain;
        EXPECT_EQ(menu.fontHeights[1], 13);
        for (const MenuModelItem& i : menu.items.mmi_Items) {
            if (!(i.mmi_Flags & MENU_ITEM_SEPARATOR)) {
                EXPECT_TRUE(i.mmi_Flags & MENU_ITEM_OWNER_DRAWN);
            }
        }
    }
}

TEST(EffectPresetMenu, TheChosenPresetReachesTheOwnerAsACommand) {
    ChoosingTracker tracker;
    // The window procedure below holds a reference to this vector, so it has to outlive the
    // window.
    std::vector<WPARAM> commands;
    HWND owner = plat::ui::CreateMessageWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND) commands.push_back(w);
        return DefWindowProc(h, m, w, l);
    });
    ASSERT_NE(owner, nullptr);
    // Type 81 leaves out its first preset, so Default gets no id and the base id 900 falls on
    // Soft.
    audio_test::FakeAudioEffect effect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, 81);
    AddPresets(effect, {{"Default", 1.0f}, {"Soft", 0.5f}, {"Loud", 1.5f}});
    DynMenu menu;
    EXPECT_EQ(ShowEffectPresetMenu(nullptr, menu, owner, 900, 0, 0, PresetMenuLook{}, 0), 0);

    tracker.choice = 901;
    EXPECT_EQ(ShowEffectPresetMenu(&effect, menu, owner, 900, 40, 50, PresetMenuLook{}, 0), 901);
    EXPECT_EQ(Describe(tracker.shown), (std::vector<std::string>{"900:Soft", "901:Loud"}));
    EXPECT_EQ(tracker.lastFlags, kMenuTrackRightAlign | kMenuTrackRightButton);
    EXPECT_EQ(tracker.lastX, 40);
    EXPECT_TRUE(menu.items.mmi_Items.empty());  // destroyed after tracking
    // Closing the menu without a pick must post nothing; the single 901 collected below covers
    // both runs.
    tracker.choice = 0;
    EXPECT_EQ(ShowEffectPresetMenu(&effect, menu, owner, 900, 40, 50, PresetMenuLook{}, 0), 0);
    MSG msg;
    while (PeekMessage(&msg, owner, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(commands, (std::vector<WPARAM>{901}));
    DestroyWindow(owner);
}

}  // namespace effect_preset_menu_test
