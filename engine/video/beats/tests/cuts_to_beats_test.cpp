// Cuts to beats on a movie of pictures over 30 s of music at 120 BPM (a beat
// every 0.5 s, a bar every 2 s): the positions after one run, the message of
// a second run, the choice between bar and plain beats, the limits of a
// move, and the messages and assistant when something is missing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/text/text_helpers.h"
#include "engine/video/beats/cuts_to_beats.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace cuts_to_beats_test {

constexpr uint32_t kPlain = 0x1;
constexpr uint32_t kBar = 0x21;

// The assistant finds the beats of the object it is opened for.
class ScriptedServices : public ICutsToBeatsServices {
public:
    void RecordFeatureUse(const char* section, const char* key) override {
        uses.push_back(std::string(section) + "/" + key);
    }
    bool IsBeatAssistantAvailable() override { return available; }
    bool OpenBeatAssistant(ProjektInfo*, PlayListEntry* audio) override {
        opened.push_back(audio);
        if (onOpen) onOpen();
        return found;
    }
    void RedrawArrangement(ProjektInfo* pi) override {
        if (onRedraw) onRedraw(pi);
    }
    bool available = false;
    bool found = false;
    std::function<void()> onOpen;
    std::function<void(ProjektInfo*)> onRedraw;
    std::vector<std::string> uses;
    std::vector<PlayListEntry*> opened;
};

class CutsToBeatsTest : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_FrameRate = 25.0;
        rate_ = movie_->pi_Periods;
        movie_->pi_Size = S(60);
        MarkRange(0, 30);
        SetCutsToBeatsServices(&services_);
    }
    void TearDown() override {
        SetCutsToBeatsServices(nullptr);
        ClearBeats();
        QueryFixture::TearDown();
    }

    // The marked range: START and END entries.
    void MarkRange(double from, double to) {
        for (auto [kind, at] : {std::pair{MARKER_START, from}, std::pair{MARKER_END, to}})
            ASSERT_NE(SetCursorEntry(movie_, GetCursorKindDefaultName(kind), kind, S(at), 0), nullptr);
        ASSERT_EQ(GetStartCursorPos(movie_), S(from));
        ASSERT_EQ(GetEndCursorPos(movie_), S(to));
    }
    int32_t S(double seconds) const { return static_cast<int32_t>(std::llround(seconds * rate_)); }
    double Seconds(int32_t samples) const { return std::round(100.0 * samples / rate_) / 100.0; }

    // Music on the second track with the beats in its media.
    PlayListEntry* Music(const std::vector<std::pair<double, uint32_t>>& beats, double length = 30.0) {
        PlayListEntry* music = Add(1, 0, S(length), SI_FLAG_RAM);
        for (const auto& [at, kind] : beats) {
            DspMarkerEntry* m = CreateDspMarkerEntry(__FILE__, __LINE__);
            m->dme_Position = static_cast<uint32_t>(S(at));
            m->dme_KindBits = kind;
            InsertDspMarkerSorted(music->ple_Projekt, m);
        }
        return music;
    }
    static std::vector<std::pair<double, uint32_t>> Beats120() {
        std::vector<std::pair<double, uint32_t>> out;
        for (int i = 0; i < 60; ++i) out.push_back({i * 0.5, i % 4 == 0 ? kBar : kPlain});
        return out;
    }
    // Touching pictures on the first track ending at the given seconds.
    std::vector<PlayListEntry*> Pictures(const std::vector<double>& ends) {
        std::vector<PlayListEntry*> out;
        double start = 0;
        for (double end : ends) {
            out.push_back(Add(0, S(start), S(end), SI_FLAG_PICTURE));
            start = end;
        }
        return out;
    }
    std::vector<double> Ends(const std::vector<PlayListEntry*>& objects) {
        std::vector<double> out;
        for (PlayListEntry* o : objects) out.push_back(Seconds(o->ple_EndZeit));
        return out;
    }
    std::vector<std::string> Messages() const { return boxes_.texts; }

    ScriptedServices services_;
    int32_t rate_ = 0;
};

TEST_F(CutsToBeatsTest, SixCutsMoveToTheBarsAndASecondRunFindsThemAdapted) {
    Music(Beats120());
    std::vector<PlayListEntry*> p = Pictures({1.8, 3.8, 5.7, 7.7, 9.65, 11.65, 20.0});
    const int32_t undo = movie_->pi_UndoCount;
    EXPECT_EQ(CutsToBeats(movie_), 0);
    // Each cut reaches its bar; what follows moves along, and the object
    // holding the end keeps its end.
    EXPECT_EQ(Ends(p), (std::vector<double>{2, 4, 6, 8, 10, 12, 20}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(movie_->pi_UndoCount - undo, 1);
    EXPECT_EQ(services_.uses, std::vector<std::string>{"MODULES/Cuts To Beats"});

    EXPECT_EQ(CutsToBeats(movie_), kCutsAlreadyAdapted);
    EXPECT_EQ(Ends(p), (std::vector<double>{2, 4, 6, 8, 10, 12, 20}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], LoadStringTemp(kCutsAlreadyAdapted));
    EXPECT_TRUE(CollectedBeats().empty());  // emptied after every run
}

// Short objects lengthened in place: the redraw that follows the run finds
// each by position in the part it grew by (the index by position looks back
// far enough).
TEST_F(CutsToBeatsTest, LengthenedObjectsAreFoundByPositionInTheirNewPart) {
    Music(Beats120());
    std::vector<PlayListEntry*> p = Pictures({1.5, 3.0, 4.5, 6.0});
    std::vector<PlayListEntry*> found;
    services_.onRedraw = [&](ProjektInfo* pi) {
        for (size_t i = 0; i < 3; ++i) found.push_back(FindObjectAtTrackPosition(pi, p[i]->ple_EndZeit - S(0.1), 0));
    };
    EXPECT_EQ(CutsToBeats(movie_), 0);
    const std::vector<double> ends = Ends(p);
    ASSERT_EQ(std::vector<double>(ends.begin(), ends.begin() + 3), (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(found, std::vector<PlayListEntry*>(p.begin(), p.begin() + 3));
}

TEST_F(CutsToBeatsTest, NearestBeatPrefersBarsThenDistance) {
    Music({{1.8, kPlain}, {2.1, kBar}, {4.0, kPlain}, {4.2, kPlain}, {6.0, kBar}});
    ASSERT_TRUE(CollectBeats(movie_, kBeatMask, 0, S(30)));
    struct Case {
        const char* what;
        double p, from, to;
        double expected;  // -1: none
    } cases[] = {
        {"0.2 s before a bar and 0.1 s after a plain beat: the bar", 1.9, 0, 5, 2.1},
        {"without a bar in the window the nearer plain beat", 4.15, 3, 5, 4.2},
        {"equal distance keeps the earlier", 4.1, 3, 5, 4.0},
        {"nothing in the window", 3.0, 2.5, 3.5, -1},
        {"the window's edges count", 6.0, 6.0, 6.0, 6.0},
    };
    for (const Case& c : cases) {
        const int32_t got = FindNearestBeat(S(c.p), S(c.from), S(c.to));
        EXPECT_EQ(got < 0 ? -1.0 : Seconds(got), c.expected) << c.what;
    }
    EXPECT_EQ(Seconds(GetLastBeat()), 6.0);
    // Beats outside the asked range or outside the object are not collected.
    ASSERT_TRUE(CollectBeats(movie_, kBeatMask, S(2), S(5)));
    EXPECT_EQ(CollectedBeats().size(), 3u);
    EXPECT_FALSE(CollectBeats(movie_, 0x2, 0, S(30)));  // no marker of that kind
}

TEST_F(CutsToBeatsTest, BeatsFollowTheObjectsPlaceAndRate) {
    PlayListEntry* music = Music({{3.0, kBar}, {5.0, kBar}});
    music->ple_StartZeit += S(5);
    music->ple_EndZeit += S(5);
    music->ple_TempEndZeit += S(5);
    music->ple_StartSample = S(1);  // the object starts 1 s into its media
    ASSERT_TRUE(CollectBeats(movie_, kBeatMask, 0, S(30)));
    ASSERT_EQ(CollectedBeats().size(), 2u);
    EXPECT_EQ(Seconds(CollectedBeats()[0].position), 7.0);
    EXPECT_EQ(Seconds(CollectedBeats()[1].position), 9.0);
    EXPECT_EQ(FirstBeatObject(), music);

    // Beats follow the resample factor; one that is not a positive number gives none.
    for (double factor : {2.0, 0.0, -1.0}) {
        SetPlayListEntryTSPSResParams(music, factor, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
        const double stored = GetPlayListEntryTempoFactor(music, TSPS_RES_FLAG_TOTAL_FACTORS, movie_);
        const bool any = CollectBeats(movie_, kBeatMask, 0, S(30));
        if (stored > 0.0) {
            ASSERT_TRUE(any) << factor;
            EXPECT_EQ(Seconds(GetLastBeat()), 5.0 - 1.0 + 5.0 / stored) << factor;
        } else {
            EXPECT_FALSE(any) << factor;
        }
    }
}

TEST_F(CutsToBeatsTest, MovesStayWithinTheirLimits) {
    struct Case {
        const char* what;
        double frameRate;
        std::vector<double> ends;
        std::vector<std::pair<double, uint32_t>> beats;
        long message;
        std::vector<double> after;
    } cases[] = {
        {"a beat 6 s away is not used", 25.0, {4.0, 20.0}, {{10.0, kBar}, {25.0, kBar}}, kCutsNothingToAdjust,
         {4.0, 20.0}},
        {"a cut after a one-frame object does not move back", 25.0, {1.0, 1.04, 20.0},
         {{1.0, kBar}, {1.02, kBar}, {3.0, kBar}, {25.0, kBar}}, 0, {1.0, 3.0, 20.0}},
        {"a frame rate of 0 counts 25 frames", 0.0, {1.0, 1.04, 20.0},
         {{1.0, kBar}, {1.02, kBar}, {3.0, kBar}, {25.0, kBar}}, 0, {1.0, 3.0, 20.0}},
        {"a longer object may move back", 25.0, {1.0, 1.5, 20.0}, {{1.0, kBar}, {1.3, kBar}, {25.0, kBar}}, 0,
         {1.0, 1.3, 20.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int t = 0; t < 2; ++t)
            while (auto* o = ListFirstAs<PlayListEntry>(&Track(t)->si_PlayListEntryList)) DeleteTrackObject(Track(t), o);
        boxes_.texts.clear();
        movie_->pi_FrameRate = c.frameRate;
        Music(c.beats);
        std::vector<PlayListEntry*> p = Pictures(c.ends);
        EXPECT_EQ(CutsToBeats(movie_), c.message);
        EXPECT_EQ(Ends(p), c.after);
    }
}

TEST_F(CutsToBeatsTest, WithoutCutsOrBeatsTheUserIsTold) {
    // No pair of objects on the first track.
    Music(Beats120());
    Pictures({20.0});
    EXPECT_EQ(CutsToBeats(movie_), kCutsNoHardCuts);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], LoadStringTemp(kCutsNoHardCuts));
}

TEST_F(CutsToBeatsTest, WithoutBeatsTheAssistantIsOfferedOnce) {
    std::vector<PlayListEntry*> p = Pictures({1.8, 20.0});
    // No music at all: the message alone.
    EXPECT_EQ(CutsToBeats(movie_), kCutsNoBeats);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], LoadStringTemp(kCutsNoBeats));
    EXPECT_TRUE(requesters_.Shown().empty());

    // Music without beats: the assistant is offered for it; without an
    // assistant nothing runs.
    PlayListEntry* music = Music({});
    std::snprintf(music->ple_Name, sizeof music->ple_Name, "%s", "Song");
    EXPECT_EQ(CutsToBeats(movie_), kCutsNoBeats);
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find("\"Song\""), std::string::npos);
    EXPECT_EQ(requesters_.Shown()[0].buttons, (std::vector<std::string>{"Open assistant", "Cancel"}));
    EXPECT_TRUE(services_.opened.empty());

    // The assistant stores beats: the cuts move in the same command, and an
    // assistant that finds none is not offered again inside it.
    services_.available = true;
    services_.found = true;
    services_.onOpen = [&] {
        DspMarkerEntry* m = CreateDspMarkerEntry(__FILE__, __LINE__);
        m->dme_Position = static_cast<uint32_t>(S(2.0));
        m->dme_KindBits = kBar;
        InsertDspMarkerSorted(music->ple_Projekt, m);
    };
    CutsToBeats(movie_);
    EXPECT_EQ(services_.opened, std::vector<PlayListEntry*>{music});
    EXPECT_EQ(Ends(p), (std::vector<double>{2.0, 20.0}));

    requesters_.Script(RequesterAction::Escape());
    FreeDspMarkerList(&music->ple_Projekt->pi_DspMarkerList, &music->ple_Projekt->pi_DspMarkerCount);
    services_.onOpen = nullptr;
    services_.opened.clear();
    const size_t shown = requesters_.Shown().size();
    services_.found = true;  // claims beats but stores none
    EXPECT_EQ(CutsToBeats(movie_), kCutsNoBeats);
    EXPECT_EQ(requesters_.Shown().size(), shown + 1);  // cancelled
    EXPECT_TRUE(services_.opened.empty());
    CutsToBeats(movie_);  // opened; the repeated run offers nothing more
    EXPECT_EQ(services_.opened.size(), 1u);
    EXPECT_EQ(requesters_.Shown().size(), shown + 2);
}

}  // namespace cuts_to_beats_test
