// The autosave: the timer's interval and waits, the numbered backups'
// rotation, what is not autosaved, a failed write that is tried again, and
// titles that are never taken as formats. The clock is the test's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/movie_project_file.h"
#include "model/projects/saving/autosave.h"
#include "model/projects/saving/saver_services.h"
#include "model/records/program_settings.h"

namespace autosave_test {

namespace fs = std::filesystem;

// The disc project's save as the program has it, recorded, failing on request,
// and what keeps the autosave waiting.
class RecordingDiscSave : public ISaverServices {
public:
    bool SaveDiscProject(ProjektInfo* disc, const std::string& path) override {
        paths.push_back(path);
        return !fails && ISaverServices::SaveDiscProject(disc, path);
    }
    bool IsPlaybackRunning() override { return playing; }
    bool IsRecordingRunning() override { return recording; }
    bool IsBurnerRunning() override { return burning; }
    std::vector<std::string> paths;
    bool fails = false;
    bool playing = false;
    bool recording = false;
    bool burning = false;
};

class AutosaveTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        projects_ = TempPath("projects") + "/";
        fs::create_directories(projects_);
        {
            ProgramSettingsAccess settings;
            settings->ssb_PlayListDirectory = projects_;
        }
        const std::string movies = TempPath("movies") + "/";
        fs::create_directories(movies);
        disc_ = Make("Movie.MVP", movies);
        shown_ = Make("Holiday.ZUZ", movies);
        shown_->pi_View = &view_;
        SetProjectSavedFlag(disc_, 1);
        host_.disc = disc_;
        SetSaverServices(&save_);
        ResetAutosaveClock();
    }
    void TearDown() override {
        shown_->pi_View = nullptr;
        SetSaverServices(nullptr);
        ResetAutosaveClock();
        ProjektFixture::TearDown();
    }

    ProjektInfo* Make(const char* name, const std::string& folder) {
        ProjektParams p = VirtualParams(name);
        p.pp_DirName = folder.c_str();
        ProjektInfo* pi = CreateProjekt(&p, 0);
        EXPECT_NE(pi, nullptr);
        return pi;
    }

    std::string Backup(const char* name) const { return projects_ + name; }

    std::string projects_;
    ProjektInfo* disc_ = nullptr;
    ProjektInfo* shown_ = nullptr;
    int view_ = 0;
    RecordingDiscSave save_;
};

// The timer's rows: the first attempt once more than the interval passed
// since the start, then only after a change, nothing while playback,
// recording or burning runs (the first tick after them may save at once),
// and a clock that wraps.
TEST_F(AutosaveTest, TheTimerSavesAfterTheIntervalWhenSomethingChanged) {
    enum Busy { kIdle, kPlaying, kRecording, kBurning };
    struct Step {
        const char* name;
        uint32_t now;
        bool edit;
        Busy busy;
        const char* written;  // the backup written, or null
        uint32_t lastAttempt;
    };
    const Step steps[] = {
        {"exactly the interval is not more than it", 600000, true, kIdle, nullptr, 0},
        {"one millisecond more writes the first backup", 600001, false, kIdle, "Movie_BAK0.MV_", 600001},
        {"nothing changed since: an attempt, no backup", 1200002, false, kIdle, nullptr, 1200002},
        {"a change within the interval waits", 1500000, true, kIdle, nullptr, 1200002},
        {"playback keeps it waiting", 1900000, false, kPlaying, nullptr, 1200002},
        {"so does recording", 1900010, false, kRecording, nullptr, 1200002},
        {"and burning", 1900015, false, kBurning, nullptr, 1200002},
        {"the first tick after them saves at once", 1900020, false, kIdle, "Movie_BAK1.MV_", 1900020},
        {"the clock wraps: ticks since are counted unsigned", 0xFFFFFF00u, true, kIdle, "Movie_BAK2.MV_", 0xFFFFFF00u},
        {"a wrapped clock within the interval waits", 100000, true, kIdle, nullptr, 0xFFFFFF00u},
        {"and past it saves", 600000, false, kIdle, "Movie_BAK3.MV_", 600000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.edit) MarkProjektChanged(shown_);
        save_.playing = s.busy == kPlaying;
        save_.recording = s.busy == kRecording;
        save_.burning = s.busy == kBurning;
        save_.paths.clear();
        AutosaveTimerTick(s.now);
        EXPECT_EQ(save_.paths, s.written != nullptr ? std::vector<std::string>{Backup(s.written)}
                                                    : std::vector<std::string>{});
        if (s.written != nullptr) {
            EXPECT_TRUE(fs::is_regular_file(Backup(s.written)));
            // Still shown as changed, but nothing left to autosave.
            EXPECT_EQ(GetChangeCount(shown_), kAutosavedMark);
            EXPECT_EQ(GetChangeCount(disc_), kAutosavedMark);
        }
        EXPECT_EQ(LastAutosaveAttempt(), s.lastAttempt);
    }
}

TEST_F(AutosaveTest, ElevenAutosavesRotateTenNumbers) {
    std::vector<std::string> expected;
    for (int i = 0; i < 11; ++i) {
        MarkProjektChanged(disc_);
        EXPECT_TRUE(Autosave());
        expected.push_back(Backup(("Movie_BAK" + std::to_string(i % 10) + ".MV_").c_str()));
    }
    EXPECT_EQ(save_.paths, expected);
    EXPECT_EQ(fs::path(disc_->pi_FileName), "Movie.MVP");
    EXPECT_EQ(fs::path(disc_->pi_DirName), fs::path(TempPath("movies") + "/"));
    EXPECT_EQ(disc_->pi_AutosaveIndex, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(projects_), fs::directory_iterator()), 10);
}

// What is not autosaved, and the plain backup name without numbering.
TEST_F(AutosaveTest, OnlyAChangedSavedDiscProjectIsAutosavedWhenSwitchedOn) {
    enum Changed { kNothing, kDisc, kShown };
    struct Case {
        const char* name;
        int flags6;               // -1: no stored value (the default)
        bool discSaved;
        bool discThere;
        Changed changed;
        bool shown;
        const char* written;
    };
    const Case cases[] = {
        {"by default on and numbered", -1, true, true, kShown, true, "Movie_BAK0.MV_"},
        {"the disc project's own change counts", -1, true, true, kDisc, true, "Movie_BAK0.MV_"},
        {"switched off", kAutosaveNumbered, true, true, kShown, true, nullptr},
        {"plain backups", kAutosaveOn, true, true, kShown, true, "Movie_BAK.MV_"},
        {"a disc project never saved", -1, false, true, kShown, true, nullptr},
        {"no disc project", -1, true, false, kShown, true, nullptr},
        {"nothing changed", -1, true, true, kNothing, true, nullptr},
        {"only an arrangement that is not shown changed", -1, true, true, kShown, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryAppServices().Reset();
        if (c.flags6 >= 0) InMemoryAppServices().WriteIniInt("Factors", "Flags6", c.flags6, nullptr);
        SetProjectSavedFlag(disc_, c.discSaved ? 1 : 0);
        host_.disc = c.discThere ? disc_ : nullptr;
        shown_->pi_View = c.shown ? &view_ : nullptr;
        SetChangeCount(disc_, 0);
        SetChangeCount(shown_, kAutosavedMark);
        disc_->pi_AutosaveIndex = 0;
        if (c.changed != kNothing) MarkProjektChanged(c.changed == kDisc ? disc_ : shown_);
        save_.paths.clear();
        EXPECT_EQ(Autosave(), c.written != nullptr);
        EXPECT_EQ(save_.paths, c.written != nullptr ? std::vector<std::string>{Backup(c.written)}
                                                    : std::vector<std::string>{});
    }
}

// A write that fails keeps the change counters and the rotation, so the next
// attempt writes the same backup; the project keeps its name either way.
TEST_F(AutosaveTest, AFailedAutosaveKeepsTheChangeCountersForTheNextAttempt) {
    MarkProjektChanged(shown_);
    MarkProjektChanged(shown_);
    const int32_t discCount = GetChangeCount(disc_), shownCount = GetChangeCount(shown_);
    save_.fails = true;
    EXPECT_FALSE(Autosave());
    EXPECT_EQ(GetChangeCount(disc_), discCount);
    EXPECT_EQ(GetChangeCount(shown_), shownCount);
    EXPECT_EQ(disc_->pi_AutosaveIndex, 0);
    EXPECT_EQ(std::string(disc_->pi_FileName), "Movie.MVP");
    save_.fails = false;
    EXPECT_TRUE(Autosave());
    EXPECT_EQ(save_.paths, (std::vector<std::string>{Backup("Movie_BAK0.MV_"), Backup("Movie_BAK0.MV_")}));
    EXPECT_EQ(GetChangeCount(shown_), kAutosavedMark);

    // A project folder that cannot be written fails the same way.
    {
        ProgramSettingsAccess settings;
        settings->ssb_PlayListDirectory = TempPath("not-a-folder") + "/";
    }
    std::ofstream(TempPath("not-a-folder")) << "a file";
    MarkProjektChanged(shown_);
    const int32_t changed = GetChangeCount(shown_);
    EXPECT_FALSE(Autosave());
    EXPECT_EQ(GetChangeCount(shown_), changed);
}

// A '%' in the title is a character of the name, never a format; the backup
// is the movie file of the shown arrangements.
TEST_F(AutosaveTest, TitlesWithPercentSignsStayLiteral) {
    std::snprintf(disc_->pi_FileName, sizeof disc_->pi_FileName, "%s", "Mo%s%n%d%%vie.MVP");
    MarkProjektChanged(shown_);
    ASSERT_TRUE(Autosave());
    const std::string backup = Backup("Mo%s%n%d%%vie_BAK0.MV_");
    EXPECT_EQ(save_.paths, (std::vector<std::string>{backup}));
    EXPECT_EQ(std::string(disc_->pi_FileName), "Mo%s%n%d%%vie.MVP");
    const std::vector<VipInformation> movies = ReadVipInformationList(backup, kMovieListsMovies);
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_EQ(movies[0].header.fph_FileName, "Holiday.ZUZ");
}

}  // namespace autosave_test
