// The number of fades asked before a 3D series: what the dialog shows, how
// the typed number is read, and the series it then drives on a movie of
// pictures, with its two progress steps in the status bar.

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/video/title_ui/transition_series_dialog.h"
#include "engine/video/transitions/transition_commands.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/transitions/transition_series.h"
#include "engine/video/transitions/transition_services.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/status_progress.h"
#include "model/records/status_progress_ui.h"

namespace transition_series_dialog_test {

namespace fs = std::filesystem;

// The window layer of the tests: the skin loads unless told otherwise, and a
// script acts on the dialog as the user would.
class ScriptedDialogs : public IModalDialogUi {
public:
    bool LoadDialogLayout(const std::string& file) override {
        layouts.push_back(file);
        return skin;
    }
    void RunModal(ModalDialog& dialog) override {
        auto& series = dynamic_cast<CTransition3DSeriesDlg&>(dialog);
        shownIntro = series.IntroText();
        shownNumber = series.m_Number;
        if (act) act(series);
    }
    bool skin = true;
    std::function<void(CTransition3DSeriesDlg&)> act;
    std::vector<std::string> layouts;
    std::string shownIntro, shownNumber;
};

class RecordingProgress : public IStatusProgressUi {
public:
    void ShowProgress(const std::string& caption, int64_t, int64_t end, int32_t) override {
        shown.push_back(caption + " /" + std::to_string(end));
    }
    std::vector<std::string> shown;
};

class MediaLoader : public ITransitionServices {
public:
    ProjektInfo* LoadTransitionMedia(const char* path, ProjektInfo*) override {
        if (media != nullptr) std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", path);
        return media;
    }
    ProjektInfo* media = nullptr;
};

TEST(SeriesFadeCount, TypedNumbersAreReadLikeDecimalValues) {
    struct Case {
        const char* typed;
        int32_t expect;
    };
    const Case cases[] = {
        {"2", 2},
        {"  7", 7},
        {"+12", 12},
        {"-3", -3},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"99999999999999999999", INT32_MAX},    // saturates instead of overflowing
        {"-99999999999999999999", INT32_MIN},
        {"00000000000000000000000000000000015", 0},  // only the first 32 characters count
        {"0000000000000000000000000000015", 15},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseSeriesFadeCount(c.typed), c.expect) << '"' << c.typed << '"';
}

class SeriesDialog : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        SetModalDialogUi(&ui_);
    }
    void TearDown() override {
        SetModalDialogUi(nullptr);
        QueryFixture::TearDown();
    }
    ScriptedDialogs ui_;
};

TEST_F(SeriesDialog, ShowsTheNumberAndTakesTheTypedOneOnOkOnly) {
    int32_t count = 5;
    ui_.act = [](CTransition3DSeriesDlg& d) {
        d.m_Number = "2";
        d.OnOK();
    };
    EXPECT_TRUE(SeriesDialogRunner().AskFadeCount(&count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ui_.layouts, std::vector<std::string>{"CTransition3DSeriesDlg.ini"});
    EXPECT_EQ(ui_.shownNumber, "5");
    EXPECT_EQ(ui_.shownIntro.rfind("You have selected a transition row with 5 individual fades.", 0), 0u);

    // Cancel after typing leaves the number alone.
    ui_.act = [](CTransition3DSeriesDlg& d) {
        d.m_Number = "9";
        d.OnCancel();
    };
    EXPECT_FALSE(SeriesDialogRunner().AskFadeCount(&count));
    EXPECT_EQ(count, 2);

    // A skin that does not load, or no window layer at all, is a Cancel.
    ui_.skin = false;
    ui_.act = [](CTransition3DSeriesDlg& d) { d.OnOK(); };
    EXPECT_FALSE(SeriesDialogRunner().AskFadeCount(&count));
    SetModalDialogUi(nullptr);
    EXPECT_FALSE(SeriesDialogRunner().AskFadeCount(&count));
    EXPECT_EQ(count, 2);
}

// The series code asks through the dialog: 2 typed for a series of 5 files
// ends the range after two cuts; the status bar shows both steps.
class SeriesThroughDialog : public SeriesDialog {
protected:
    void SetUp() override {
        SeriesDialog::SetUp();
        root_ = fs::path(TempFolder()) / ("series-dialog-" + std::to_string(getpid()));
        folders_.slide = (root_ / "slides").string() + "/";
        folders_.seriesRoot = (root_ / "series").string() + "/";
        fs::create_directories(folders_.slide);
        fs::create_directories(fs::path(folders_.seriesRoot) / "Wave");
        for (int i = 1; i <= 5; ++i)
            std::ofstream(fs::path(folders_.seriesRoot) / "Wave" / ("Wave0" + std::to_string(i) + ".T3D")) << "3D";
        SetTransitionFolders(&folders_);
        loader_.media = Media(SI_FLAG_3D_EFFECT);
        SetTransitionServices(&loader_);
        SetTransitionSeriesDialog(&SeriesDialogRunner());
        SetStatusProgressUi(&progress_);
        movie_->pi_FrameRate = 25.0;
        frame_ = movie_->pi_Periods / 25;
        movie_->pi_Size = 10000 * frame_;
        for (int i = 0; i < 8; ++i)
            pictures_.push_back(Add(0, i * 300 * frame_, (i + 1) * 300 * frame_, SI_FLAG_PICTURE));
    }
    void TearDown() override {
        SetStatusProgressUi(nullptr);
        SetTransitionSeriesDialog(nullptr);
        SetTransitionServices(nullptr);
        SetTransitionFolders(nullptr);
        std::error_code ec;
        fs::remove_all(root_, ec);
        SeriesDialog::TearDown();
    }
    int FadedCuts() {
        int n = 0;
        for (size_t i = 0; i + 1 < pictures_.size(); ++i)
            if (GetObjectTransitionKind(pictures_[i], nullptr) == kTransition3D) ++n;
        return n;
    }

    fs::path root_;
    TransitionFolders folders_;
    MediaLoader loader_;
    RecordingProgress progress_;
    int32_t frame_ = 0;
    std::vector<PlayListEntry*> pictures_;
};

TEST_F(SeriesThroughDialog, TypedCountLimitsTheRange) {
    ui_.act = [](CTransition3DSeriesDlg& d) {
        d.m_Number = "2";
        d.OnOK();
    };
    ASSERT_TRUE(InsertTransitionSeries(pictures_[0], nullptr, 1, "Wave", 1000, 1000, kSeriesEndAfterCount));
    EXPECT_EQ(ui_.shownNumber, "5");
    EXPECT_EQ(FadedCuts(), 2);
    EXPECT_NE(GetObjectTransitionKind(pictures_[2], nullptr), kTransition3D);
    // Three objects in the range: lengths first, then the fades.
    EXPECT_EQ(progress_.shown,
              (std::vector<std::string>{"Adjusting object lengths... /3", "Adding 3D fades... /3"}));
    EXPECT_FALSE(IsStatusProgressOpen());
}

TEST_F(SeriesThroughDialog, CancelInsertsNothing) {
    ui_.act = [](CTransition3DSeriesDlg& d) { d.OnCancel(); };
    EXPECT_FALSE(InsertTransitionSeries(pictures_[0], nullptr, 1, "Wave", 1000, 1000, kSeriesEndAtTrackEnd));
    EXPECT_EQ(FadedCuts(), 0);
    EXPECT_TRUE(progress_.shown.empty());
}

}  // namespace transition_series_dialog_test
