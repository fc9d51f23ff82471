// The project properties dialog as a real modal window in the shipped skin
// over a real movie: the tabs a mode gives, a tab changed by the keyboard
// showing its page, OK writing the typed values back and Cancel nothing.
#include "app/dialogs/properties/project_properties_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/dialogs/movie/tests/settings_page_fixture.h"
#include "app_dialogs_resource_ids.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/arrangement/project_info.h"
#include "platform/desktop/common_controls/common_controls.h"

namespace project_properties_dialog_test {

namespace ids = app_dialogs_ids;
using modal_script::Click;
using modal_script::Later;
using modal_script::Press;
using modal_script::Script;

struct Seen {
    int tabs = 0;
    bool movieShown = false;
    std::string name;
};

// An item of one of the dialog's pages.
HWND PageItem(HWND dialog, int id) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if (HWND item = ::GetDlgItem(child, id)) return item;
    return nullptr;
}

// Whether the page holding the item is shown.
bool PageShown(HWND dialog, int pageItem) {
    HWND item = PageItem(dialog, pageItem);
    return item != nullptr && ::IsWindowVisible(::GetParent(item)) != FALSE;
}

class ProjectPropertiesWindow : public movie_page_test::SettingsPageFixture {
protected:
    void SetUp() override {
        SetUpPage(48000);
        host_.current = movie_;
        std::snprintf(movie_->pi_FileName, sizeof movie_->pi_FileName, "%s", "Holiday.ZUZ");
        movie_->pi_Res[0] = 720;
        movie_->pi_Res[1] = 576;
        movie_->pi_AspectRatio = 4.0 / 3.0;
        movie_->pi_FrameRate = 25.0;
    }
    // Opens the dialog; once it shows, notes what it shows, runs `user` and
    // presses `last`.
    bool Run(int startTab, int mode, std::function<void(HWND)> user, int last) {
        Later later;
        Script script({[this, user, last](HWND dialog) {
            Later::Post([this, dialog, user, last] {
                seen_.tabs = static_cast<int>(
                    ::SendMessage(::GetDlgItem(dialog, ids::IDC_PROPERTIES_TABS), TCM_GETITEMCOUNT, 0, 0));
                seen_.movieShown = PageShown(dialog, ids::IDC_MOVIE_NAME);
                char text[256] = {};
                ::GetWindowText(PageItem(dialog, ids::IDC_MOVIE_NAME), text, sizeof text);
                seen_.name = text;
                if (user) user(dialog);
                Later::Post([dialog, last] { Press(dialog, last); });
            });
        }});
        return ShowProjectProperties(movie_, startTab, mode);
    }
    Seen seen_;
};

TEST_F(ProjectPropertiesWindow, OkWritesTheTypedValuesBack) {
    const int32_t tracksBefore = movie_->pi_SampleInfoCount;
    ASSERT_NE(tracksBefore, 8);
    ASSERT_TRUE(Run(0, 1,
                    [](HWND dialog) {
                        ::SetWindowText(PageItem(dialog, ids::IDC_MOVIE_NAME), "Summer");
                        ::SetWindowText(PageItem(dialog, ids::IDC_MOVIE_ASPECT), "16:9");
                        Click(::GetParent(PageItem(dialog, ids::IDC_MOVIE_TRACKS_8)), ids::IDC_MOVIE_TRACKS_8);
                    },
                    IDOK));
    EXPECT_EQ(seen_.tabs, 2);  // movie settings and synchronisation
    EXPECT_TRUE(seen_.movieShown);
    EXPECT_EQ(seen_.name, "Holiday.ZUZ");
    EXPECT_STREQ(movie_->pi_FileName, "Summer.ZUZ");
    EXPECT_DOUBLE_EQ(movie_->pi_AspectRatio, 16.0 / 9.0);
    EXPECT_EQ(CountChoosableTracks(movie_), 8);
}

TEST_F(ProjectPropertiesWindow, ModeTwoShowsOnlyTheMovieSettingsAndCancelKeepsTheMovie) {
    const int32_t changes = GetChangeCount(movie_);
    ASSERT_TRUE(Run(1, 2, [](HWND dialog) { ::SetWindowText(PageItem(dialog, ids::IDC_MOVIE_NAME), "Other"); },
                    IDCANCEL));
    EXPECT_EQ(seen_.tabs, 1);
    EXPECT_TRUE(seen_.movieShown);  // a start tab beyond the tabs starts on the first
    EXPECT_STREQ(movie_->pi_FileName, "Holiday.ZUZ");
    EXPECT_EQ(GetChangeCount(movie_), changes);
}

TEST_F(ProjectPropertiesWindow, TheArrowKeyOnTheTabsShowsTheSynchronisationPage) {
    bool movieAfter = true;
    bool syncAfter = false;
    ASSERT_TRUE(Run(0, 1,
                    [&movieAfter, &syncAfter](HWND dialog) {
                        HWND tabs = ::GetDlgItem(dialog, ids::IDC_PROPERTIES_TABS);
                        ::SendMessage(tabs, WM_KEYDOWN, VK_RIGHT, 0);
                        movieAfter = PageShown(dialog, ids::IDC_MOVIE_NAME);
                        syncAfter = PageShown(dialog, ids::IDC_SYNC_IN_ACTIVE);
                    },
                    IDCANCEL));
    EXPECT_FALSE(movieAfter);
    EXPECT_TRUE(syncAfter);
}

TEST_F(ProjectPropertiesWindow, NoMovieShowsNothing) { EXPECT_FALSE(ShowProjectProperties(nullptr, 0, 1)); }

}  // namespace project_properties_dialog_test
