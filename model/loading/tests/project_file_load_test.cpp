// Whole project files: an arrangement with tracks, objects on real WAV media,
// curves, ranges, markers and place holders is saved, loaded into a fresh
// project equal to it, and saved again to the same bytes; damaged files load
// nothing and leave the program's projects as they were.

#include "model/loading/project_file_load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>

#include "core/dialogs/requester_ui.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/envelope_points.h"
#include "model/objects/object_transition_bounds.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/loading/file_checks.h"
#include "model/loading/loader_project_lookup.h"
#include "model/loading/project_loader.h"
#include "model/projects/movie_project_file.h"
#include "model/projects/project_close.h"
#include "model/projects/project_file.h"
#include "model/projects/project_lists.h"
#include "model/projects/project_save.h"
#include "model/projects/project_save_services.h"
#include "model/projects/track_chunks.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/file_fields.h"
#include "model/records/marker_list_entry.h"
#include "model/records/placeholder_info.h"
#include "model/records/project_clock.h"
#include "model/records/range_list_entry.h"
#include "model/records/track_mix_state.h"
#include "model/records/tests/support/riff_fixture.h"
#include "model/undo/range_list.h"

namespace project_file_load_test {

int64_t SameStamp() { return 1797498000; }

// A 16-bit PCM WAV file of `frames` frames.
void WriteWave(const std::string& path, int channels, int frames) {
    std::string fmt(16, '\0'), data(static_cast<size_t>(frames * channels * 2), '\0');
    auto* f = reinterpret_cast<uint8_t*>(fmt.data());
    file_fields::PutI16(f, 1);
    file_fields::PutI16(f + 2, static_cast<int16_t>(channels));
    file_fields::PutI32(f + 4, 8000);
    file_fields::PutI32(f + 8, 8000 * channels * 2);
    file_fields::PutI16(f + 12, static_cast<int16_t>(channels * 2));
    file_fields::PutI16(f + 14, 16);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    riff_fixture::WriteBytes(path, riff_fixture::Form("WAVE", riff_fixture::Chunk("fmt ", fmt) +
                                                                  riff_fixture::Chunk("data", data)));
}

// Where two files first differ (npos when equal), so a failure names a place.
size_t FirstDifference(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return a.size() == b.size() ? std::string::npos : n;
}

struct ProjectCounts {
    int32_t wave;
    int32_t virtualProjects;
    bool operator==(const ProjectCounts&) const = default;
};

ProjectCounts Counts() {
    SampleBase* root = GetSampleBase();
    return {root->sb_ProjektCount, root->sb_PLProjektCount};
}

using projekt_test::ListItems;

class ProjectFileTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        SetProjectClock(&SameStamp);
        path_ = TempPath("Sink.ZUZ");
        const std::string folder = TempFolder() + "/media" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        waveA_ = folder + "/drums.wav";
        waveB_ = folder + "/voice.wav";
        WriteWave(waveA_, 1, 16000);
        WriteWave(waveB_, 2, 8000);
    }
    void TearDown() override {
        SetProjectClock(nullptr);
        ObjectFixture::TearDown();
    }

    ProjektInfo* Media(const std::string& path) {
        ProjektInfo* pi = LoadProject(path.c_str(), 2, nullptr, 0, 0, -1, 120.0f, nullptr);
        EXPECT_NE(pi, nullptr) << path;
        return pi;
    }

    PlayListEntry* Place(ProjektInfo* media, SampleInfo* track, int32_t start, int32_t length) {
        return projekt_test::PlaceObject(media, track, start, length, 100);
    }

    // Three tracks: objects of two media on the first two, a track curve,
    // every track word set, two ranges, markers of several kinds and a
    // place holder in the template list.
    ProjektInfo* KitchenSink() {
        ProjektParams p = VirtualParams("Sink.ZUZ");
        p.pp_TrackCount = 3;
        const std::string folder = TempFolder();
        p.pp_DirName = folder.c_str();
        ProjektInfo* vip = CreateProjekt(&p, 0);
        ProjektInfo* a = Media(waveA_);
        ProjektInfo* b = Media(waveB_);
        std::vector<SampleInfo*> tracks = ListItems<SampleInfo>(&vip->pi_SampleInfoList);
        PlayListEntry* first = Place(a, tracks[0], 0, 4000);
        first->ple_Volume = 0x7000;
        std::strcpy(first->ple_Name, "Schlagzeug");
        AddCurvePoint(ORFXFindOrCreateCurve(first, RFX_BRIGHTNESS, nullptr, nullptr), {500, 12, 1, 0.0});
        Place(a, tracks[0], 5000, 2000);
        Place(b, tracks[1], 1000, 3000);
        for (size_t i = 0; i < tracks.size(); ++i) {
            TrackFileSettings& s = GetTrackFileSettings(vip, tracks[i]);
            s.name = "Spur " + std::to_string(i);
            s.volume = -1000 * static_cast<int32_t>(i) - 1;
            s.level1 = 0.5f + static_cast<float>(i);
            s.level2 = 0.25f;
            for (size_t v = 0; v < s.values.size(); ++v) s.values[v] = static_cast<uint32_t>(100 * i + v + 1);
            s.equaliserWords = {3, 4, 5};
            s.effectOptions = 0x11;
            s.surround[380] = static_cast<uint8_t>(i + 1);
            s.audioAssignment = static_cast<int32_t>(i);
            tracks[i]->si_TrackFlags = 0x3000 | 0x5;
            tracks[i]->si_EffectFlags = CEffFlags(1, 2, 3, static_cast<uint32_t>(i));
        }
        OpaqueChunk chain;
        chain.id = FOURCC_LIST;
        chain.listType = mmioFOURCC('A', 'U', 'F', 'X');
        chain.data = {'A', 'F', 'X', 'E', 2, 0, 0, 0, 'o', 'k'};
        GetTrackFileSettings(vip, tracks[2]).effectChain.push_back(chain);
        TrackEffectCurve& curve = tracks[1]->si_TrackCurves[7];
        curve.tec_Value = 42;
        for (int32_t at : {0, 800, 1600})
            ListAddTail(&curve.tec_Points,
                        &NewRubberListEntry(__FILE__, __LINE__, at, at / 2, 3, 0.0, 0, nullptr, -1.0)->rle_Node,
                        &curve.tec_PointCount, kListLockGlobal);
        const std::string one = GetRangeShortName(1), two = GetRangeShortName(2);
        RangeDescription r1{100, 900, "Strophe", one.c_str()}, r2{1000, 2000, "Refrain", two.c_str()};
        NewRangeEntry(vip, &r1);
        NewRangeEntry(vip, &r2);
        CursorDescription m1{1500, 1500, 0x7FFF, -0x8000, "Szene 1"}, m2{2500, 2500, 0x7FFF, -0x8000, "12"};
        NewCursorEntry(vip, MARKER_SCENE, &m1, nullptr)->mle_Flags = 0x30;
        NewCursorEntry(vip, MARKER_CHAPTER, &m2, nullptr)->mle_Group = 4;
        // Place-holder objects are read back at position 0.
        PlayListEntry* loose = Place(a, nullptr, 0, 300);
        loose->ple_PlaceHolder = NewPlaceHolderInfo(5, "Hier Video", PLACE_HOLDER_PLACE_HOLDER_TO_MATERIAL);
        ListAddTail(&vip->pi_TemplateList, &loose->ple_Node, &vip->pi_TemplateCount, kListLockGlobal);
        return vip;
    }

    // The kitchen sink, "Zweiter.ZUZ" of two tracks and the menu "Menu.ZUZ".
    MovieFileContents TwoMoviesAndAMenu() {
        ProjektInfo* first = KitchenSink();
        ProjektParams p = VirtualParams("Zweiter.ZUZ");
        p.pp_TrackCount = 2;
        ProjektInfo* second = CreateProjekt(&p, 0);
        ProjektParams m = VirtualParams("Menu.ZUZ");
        MovieFileContents contents;
        contents.movies = {first, second};
        contents.menus = {CreateProjekt(&m, 0)};
        return contents;
    }

    std::string path_;  // the kitchen sink's own path
    std::string waveA_, waveB_;
};

void ExpectSameArrangement(ProjektInfo* a, ProjektInfo* b) {
    std::vector<SampleInfo*> ta = ListItems<SampleInfo>(&a->pi_SampleInfoList), tb = ListItems<SampleInfo>(&b->pi_SampleInfoList);
    ASSERT_EQ(ta.size(), tb.size());
    for (size_t i = 0; i < ta.size(); ++i) {
        SCOPED_TRACE("track " + std::to_string(i));
        EXPECT_TRUE(GetTrackFileSettings(a, ta[i]) == GetTrackFileSettings(b, tb[i]));
        EXPECT_EQ(ta[i]->si_TrackFlags, tb[i]->si_TrackFlags);
        EXPECT_EQ(ta[i]->si_DisplayFlags | 0x6, tb[i]->si_DisplayFlags | 0x6);
        EXPECT_TRUE(ta[i]->si_EffectFlags.Equals(tb[i]->si_EffectFlags));
        for (int id = 0; id < kEffectIdCount; ++id) {
            ASSERT_EQ(ta[i]->si_TrackCurves[id].tec_PointCount, tb[i]->si_TrackCurves[id].tec_PointCount) << id;
            if (ta[i]->si_TrackCurves[id].tec_PointCount > 0) {
                EXPECT_EQ(ta[i]->si_TrackCurves[id].tec_Value, tb[i]->si_TrackCurves[id].tec_Value);
            }
        }
        std::vector<PlayListEntry*> oa = ListItems<PlayListEntry>(&ta[i]->si_PlayListEntryList),
                                    ob = ListItems<PlayListEntry>(&tb[i]->si_PlayListEntryList);
        ASSERT_EQ(oa.size(), ob.size());
        for (size_t k = 0; k < oa.size(); ++k) {
            EXPECT_EQ(oa[k]->ple_Projekt, ob[k]->ple_Projekt);  // the media already open is used again
            EXPECT_EQ(oa[k]->ple_StartZeit, ob[k]->ple_StartZeit);
            EXPECT_EQ(oa[k]->ple_EndZeit, ob[k]->ple_EndZeit);
            EXPECT_EQ(oa[k]->ple_StartSample, ob[k]->ple_StartSample);
            EXPECT_EQ(oa[k]->ple_Volume, ob[k]->ple_Volume);
            EXPECT_STREQ(oa[k]->ple_Name, ob[k]->ple_Name);
            EXPECT_EQ(oa[k]->ple_CurveCount, ob[k]->ple_CurveCount);
        }
    }
    std::vector<RangeListEntry*> ra = ListItems<RangeListEntry>(&a->pi_RangeList), rb = ListItems<RangeListEntry>(&b->pi_RangeList);
    ASSERT_EQ(ra.size(), rb.size());
    for (size_t i = 0; i < ra.size(); ++i) {
        EXPECT_EQ(ra[i]->ble_StartPos, rb[i]->ble_StartPos);
        EXPECT_EQ(ra[i]->ble_EndPos, rb[i]->ble_EndPos);
        EXPECT_STREQ(ra[i]->ble_ShortName, rb[i]->ble_ShortName);
        EXPECT_STREQ(ra[i]->ble_Text, rb[i]->ble_Text);
    }
    std::vector<MarkerListEntry*> ma = ListItems<MarkerListEntry>(&a->pi_CursorList), mb = ListItems<MarkerListEntry>(&b->pi_CursorList);
    ASSERT_EQ(ma.size(), mb.size());
    for (size_t i = 0; i < ma.size(); ++i) {
        EXPECT_EQ(ma[i]->mle_Kind, mb[i]->mle_Kind);
        EXPECT_EQ(ma[i]->mle_StartSample, mb[i]->mle_StartSample);
        EXPECT_STREQ(ma[i]->mle_Name, mb[i]->mle_Name);
        EXPECT_EQ(ma[i]->mle_Flags, mb[i]->mle_Flags);
        EXPECT_EQ(ma[i]->mle_Group, mb[i]->mle_Group);
    }
    ASSERT_EQ(a->pi_TemplateCount, b->pi_TemplateCount);
    for (auto [x, y] = std::pair{ListFirstAs<PlayListEntry>(&a->pi_TemplateList), ListFirstAs<PlayListEntry>(&b->pi_TemplateList)};
         x != nullptr && y != nullptr; x = ListNextAs(x), y = ListNextAs(y)) {
        ASSERT_NE(y->ple_PlaceHolder, nullptr);
        EXPECT_STREQ(x->ple_PlaceHolder->phi_Description, y->ple_PlaceHolder->phi_Description);
    }
    EXPECT_TRUE(BuildFileProjectHeader(a) == BuildFileProjectHeader(b));
    EXPECT_TRUE(BuildFileProjectInfo(a) == BuildFileProjectInfo(b));
    // The rest of the file settings as they are.
    ProjectFileSettings sa = GetProjectFileSettings(a);
    const ProjectFileSettings& sb = GetProjectFileSettings(b);
    sa.header = sb.header;
    sa.info = sb.info;
    EXPECT_TRUE(sa == sb);
}

TEST_F(ProjectFileTest, ArrangementComesBackEqualAndSavesToTheSameBytes) {
    ProjektInfo* vip = KitchenSink();
    std::string error;
    ASSERT_TRUE(SaveProjectFile(vip, path_, 0, &error)) << error;
    const std::string first = riff_fixture::ReadBytes(path_);
    const ProjectCounts before = Counts();
    ProjektInfo* back = LoadVirtualProjectFile(path_, 0, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(Counts().wave, before.wave);  // the open media are used again
    EXPECT_EQ(GetChangeCount(back), 0);
    EXPECT_TRUE(IsProjectSaved(back));
    ExpectSameArrangement(vip, back);
    const std::string again = TempPath("Again.ZUZ");
    ASSERT_TRUE(SaveProjectFile(back, again, 0, &error)) << error;
    EXPECT_EQ(FirstDifference(first, riff_fixture::ReadBytes(again)), std::string::npos);
}

// The working bounds are no part of the file: a loaded movie has them from
// its objects, as the saved one had them, a cross-fade's overlap included
// (the engine and the mix leave out an object whose own part ended).
TEST_F(ProjectFileTest, ALoadedMovieHasItsObjectsWorkingBounds) {
    ProjektInfo* vip = KitchenSink();
    std::vector<SampleInfo*> tracks = ListItems<SampleInfo>(&vip->pi_SampleInfoList);
    PlayListEntry* fade = Place(Media(waveB_), tracks[1], 3000, 2000);  // over the last 1000 of the one before
    fade->ple_StartOffset = 1000;
    for (SampleInfo* t : tracks) UpdateObjectTransitionBounds(vip, t);
    std::string error;
    ASSERT_TRUE(SaveProjectFile(vip, path_, 0, &error)) << error;
    ProjektInfo* back = LoadVirtualProjectFile(path_, kLoadAllowOpenDuplicate, &error);
    ASSERT_NE(back, nullptr) << error;
    std::vector<SampleInfo*> loaded = ListItems<SampleInfo>(&back->pi_SampleInfoList);
    ASSERT_EQ(loaded.size(), tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
        std::vector<PlayListEntry*> oa = ListItems<PlayListEntry>(&tracks[i]->si_PlayListEntryList),
                                    ob = ListItems<PlayListEntry>(&loaded[i]->si_PlayListEntryList);
        ASSERT_EQ(oa.size(), ob.size());
        for (size_t k = 0; k < oa.size(); ++k) {
            SCOPED_TRACE("track " + std::to_string(i) + " object " + std::to_string(k));
            EXPECT_EQ(ob[k]->ple_TempEndZeit, oa[k]->ple_TempEndZeit);
            EXPECT_EQ(ob[k]->ple_TempStartOffset, oa[k]->ple_TempStartOffset);
            EXPECT_EQ(ob[k]->ple_TempEndOffset, oa[k]->ple_TempEndOffset);
        }
    }
    const std::vector<PlayListEntry*> second = ListItems<PlayListEntry>(&loaded[1]->si_PlayListEntryList);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]->ple_TempEndZeit, 3000) << "ends where the cross-fade's object starts";
    EXPECT_EQ(second[1]->ple_TempEndZeit, 5000);
    DeleteProjekt(back);
}

// What the mixer hears of an object (and of its track's phase switch), as
// one text: a setting lost or taken for another shows by name.
std::string AudibleSettings(const PlayListEntry* o, const SampleInfo* track) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "fade in %d cosine %d shape %d | fade out %d cosine %d shape %d | balance %.4f | volume %d | "
                  "muted %d | tail %u | invert %d | curve switches %08x %08x %08x %08x",
                  o->ple_StartOffset, (o->ple_MixFlags & PLE_MIX_COSINE_START_FADE) != 0, o->ple_StartFadeShape,
                  o->ple_EndOffset, (o->ple_MixFlags & PLE_MIX_COSINE_END_FADE) != 0, o->ple_EndFadeShape,
                  static_cast<double>(o->ple_Balance), o->ple_Volume, (o->ple_Flags & PLE_MUTED) != 0, o->ple_TailWord,
                  (track->si_TrackFlags & kTrackInvertLeft) != 0, o->ple_CurveFXFlags.GetDWord(0),
                  o->ple_CurveFXFlags.GetDWord(1), o->ple_CurveFXFlags.GetDWord(2), o->ple_CurveFXFlags.GetDWord(3));
    std::string text = line;
    for (auto* c = ListFirstAs<ObjectCurve>(const_cast<NodeList*>(&o->ple_CurveList)); c != nullptr; c = ListNextAs(c)) {
        text += " | curve " + std::to_string(c->oc_EffectId) + ":";
        for (const CurvePoint& point : c->oc_Points)
            text += " " + std::to_string(point.Position) + "/" + std::to_string(point.Level) + "/" +
                    std::to_string(point.Second);
    }
    return text;
}

// Every audible setting of an audio object survives the movie's save and
// load: one setting per row over the defaults, and every row compares all of
// them, so a setting lost, or read back as another, fails its row.
TEST_F(ProjectFileTest, EveryAudibleSettingOfAnObjectComesBack) {
    ProjektInfo* vip = KitchenSink();
    SampleInfo* track = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
    PlayListEntry* object = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
    ASSERT_NE(object, nullptr);
    auto cosineIn = [](PlayListEntry* o) { o->ple_MixFlags |= PLE_MIX_COSINE_START_FADE; };
    auto cosineOut = [](PlayListEntry* o) { o->ple_MixFlags |= PLE_MIX_COSINE_END_FADE; };
    auto curve = [](PlayListEntry* o, int32_t id, std::vector<CurvePoint> points) {
        ObjectCurve* c = ORFXFindOrCreateCurve(o, id, nullptr, nullptr);
        for (const CurvePoint& point : points) AddCurvePoint(c, point);
        o->ple_CurveFXFlags.Include(CEffFlags::FromFlagNumber(id));
    };
    struct Row {
        const char* name;
        std::function<void(PlayListEntry*, SampleInfo*)> set;
    };
    const std::vector<Row> rows = {
        {"linear fade in", [](PlayListEntry* o, SampleInfo*) { o->ple_StartOffset = 800; }},
        {"cosine fade in", [&](PlayListEntry* o, SampleInfo*) { o->ple_StartOffset = 800; cosineIn(o); }},
        {"fade in shaped -100", [](PlayListEntry* o, SampleInfo*) { o->ple_StartOffset = 800; o->ple_StartFadeShape = -100; }},
        {"fade in shaped 37", [](PlayListEntry* o, SampleInfo*) { o->ple_StartOffset = 800; o->ple_StartFadeShape = 37; }},
        {"cosine fade in shaped 100",
         [&](PlayListEntry* o, SampleInfo*) { o->ple_StartOffset = 800; o->ple_StartFadeShape = 100; cosineIn(o); }},
        {"linear fade out", [](PlayListEntry* o, SampleInfo*) { o->ple_EndOffset = 600; }},
        {"cosine fade out", [&](PlayListEntry* o, SampleInfo*) { o->ple_EndOffset = 600; cosineOut(o); }},
        {"fade out shaped -55", [](PlayListEntry* o, SampleInfo*) { o->ple_EndOffset = 600; o->ple_EndFadeShape = -55; }},
        {"cosine fades at both ends, shaped",
         [&](PlayListEntry* o, SampleInfo*) {
             o->ple_StartOffset = 800;
             o->ple_EndOffset = 600;
             o->ple_StartFadeShape = -20;
             o->ple_EndFadeShape = 80;
             cosineIn(o);
             cosineOut(o);
         }},
        {"balance left", [](PlayListEntry* o, SampleInfo*) { o->ple_Balance = -1.0f; }},
        {"balance 0.35 right", [](PlayListEntry* o, SampleInfo*) { o->ple_Balance = 0.35f; }},
        {"silent", [](PlayListEntry* o, SampleInfo*) { o->ple_Volume = 0; }},
        {"unity volume", [](PlayListEntry* o, SampleInfo*) { o->ple_Volume = 0xFFFF; }},
        {"muted", [](PlayListEntry* o, SampleInfo*) { o->ple_Flags |= PLE_MUTED; }},
        {"effects ring out", [](PlayListEntry* o, SampleInfo*) { o->ple_TailWord = 1; }},
        {"phase of the track inverted", [](PlayListEntry*, SampleInfo* t) { t->si_TrackFlags |= kTrackInvertLeft; }},
        {"volume key frames", [&](PlayListEntry* o, SampleInfo*) { curve(o, RFX_VOLUME, {{0, 100, 0, 0.0}, {2000, 30000, 0, 0.5}, {3999, 0, 0, 1.0}}); }},
        {"panorama key frames", [&](PlayListEntry* o, SampleInfo*) { curve(o, RFX_PANORAMA, {{100, -32768, 0, 0.0}, {3000, 32767, 0, 1.0}}); }},
    };
    const std::string defaults = AudibleSettings(object, track);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Back to the defaults, then this row's setting.
        object->ple_StartOffset = object->ple_EndOffset = 0;
        object->ple_MixFlags &= ~(PLE_MIX_COSINE_START_FADE | PLE_MIX_COSINE_END_FADE);
        object->ple_StartFadeShape = object->ple_EndFadeShape = 0;
        object->ple_Balance = 0.0f;
        object->ple_Volume = 0x7000;
        object->ple_Flags &= ~PLE_MUTED;
        object->ple_TailWord = 0;
        track->si_TrackFlags &= ~kTrackInvertLeft;
        for (int32_t id : {RFX_VOLUME, RFX_PANORAMA}) {
            if (ObjectCurve* c = ORFXFindCurve(object, id)) ORFXDeleteCurve(object, c);
            object->ple_CurveFXFlags.Exclude(CEffFlags::FromFlagNumber(id));
        }
        ASSERT_EQ(AudibleSettings(object, track), defaults);
        row.set(object, track);
        const std::string expected = AudibleSettings(object, track);
        ASSERT_NE(expected, defaults);
        std::string error;
        ASSERT_TRUE(SaveProjectFile(vip, path_, 0, &error)) << error;
        ProjektInfo* back = LoadVirtualProjectFile(path_, kLoadAllowOpenDuplicate, &error);
        ASSERT_NE(back, nullptr) << error;
        SampleInfo* backTrack = ListFirstAs<SampleInfo>(&back->pi_SampleInfoList);
        const PlayListEntry* backObject = ListFirstAs<PlayListEntry>(&backTrack->si_PlayListEntryList);
        ASSERT_NE(backObject, nullptr);
        EXPECT_EQ(AudibleSettings(backObject, backTrack), expected);
        DeleteProjekt(back);
    }
}

TEST_F(ProjectFileTest, MediaAreOpenedFromTheirFilesWhenNotOpen) {
    ProjektInfo* vip = KitchenSink();
    ASSERT_TRUE(SaveProjectFile(vip, path_));
    const std::string first = riff_fixture::ReadBytes(path_);
    DeleteProjekt(vip);
    CloseUnusedWaveProjekte();
    ASSERT_EQ(Counts().wave, 0);
    ProjektInfo* back = LoadVirtualProjectFile(path_);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Counts().wave, 2);
    std::vector<SampleInfo*> tracks = ListItems<SampleInfo>(&back->pi_SampleInfoList);
    ASSERT_EQ(tracks[0]->si_PlayListEntryCount, 2);
    EXPECT_STREQ(ListFirstAs<PlayListEntry>(&tracks[1]->si_PlayListEntryList)->ple_Projekt->pi_FileName, "voice.wav");
    const std::string again = TempPath("Again.ZUZ");
    ASSERT_TRUE(SaveProjectFile(back, again));
    EXPECT_EQ(FirstDifference(first, riff_fixture::ReadBytes(again)), std::string::npos);
}

// A project of more media than it takes to read their folder, all open
// already: a media file deleted since is still noticed (an open media is no
// proof that its file is there), the objects come back in order on a track
// longer than one run of its index, and they take the chapter ids the
// counter hands out, one after the other in the file's order.
TEST_F(ProjectFileTest, AllMediaOpenLoadNoticesADeletedOneAndNumbersTheObjectsInOrder) {
    constexpr int kMediaCount = FileChecks::kListAfter + 4;
    constexpr int32_t kOnFirstTrack = 300;
    const std::string folder = std::filesystem::path(waveA_).parent_path().string() + "/many";
    std::filesystem::create_directories(folder);
    ProjektParams p = VirtualParams("Sink.ZUZ");
    p.pp_TrackCount = 2;
    const std::string dir = TempFolder();
    p.pp_DirName = dir.c_str();
    ProjektInfo* vip = CreateProjekt(&p, 0);
    std::vector<SampleInfo*> tracks = ListItems<SampleInfo>(&vip->pi_SampleInfoList);
    std::vector<std::string> files;
    std::vector<ProjektInfo*> media;
    for (int i = 0; i < kMediaCount; ++i) {
        files.push_back(folder + "/clip" + std::to_string(i) + ".wav");
        WriteWave(files.back(), 1, 4000);
        media.push_back(Media(files.back()));
    }
    for (int32_t i = 0; i < kOnFirstTrack; ++i) Place(media[static_cast<size_t>(i % kMediaCount)], tracks[0], i * 50, 40);
    for (int i = 0; i < kMediaCount; ++i) Place(media[static_cast<size_t>(i)], tracks[1], i * 1000, 500);
    ASSERT_TRUE(SaveProjectFile(vip, path_));
    DeleteProjekt(vip);

    SetChapterIdCounterForTesting(5000);
    ProjektInfo* back = LoadVirtualProjectFile(path_);
    ASSERT_NE(back, nullptr);
    tracks = ListItems<SampleInfo>(&back->pi_SampleInfoList);
    std::vector<PlayListEntry*> first = ListItems<PlayListEntry>(&tracks[0]->si_PlayListEntryList);
    std::vector<PlayListEntry*> second = ListItems<PlayListEntry>(&tracks[1]->si_PlayListEntryList);
    ASSERT_EQ(first.size(), static_cast<size_t>(kOnFirstTrack));
    ASSERT_EQ(second.size(), static_cast<size_t>(kMediaCount));
    int32_t id = 5000;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i]->ple_StartZeit, static_cast<int32_t>(i) * 50);
        EXPECT_EQ(first[i]->ple_Projekt, media[i % kMediaCount]);
        EXPECT_EQ(first[i]->ple_ChapterId, id++);
    }
    for (PlayListEntry* o : second) EXPECT_EQ(o->ple_ChapterId, id++);
    EXPECT_EQ(NextFreeChapterId(), id);
    // Linking by position still finds each object's place in the long track.
    PlayListEntry* extra = Place(media[0], tracks[0], 125, 10);
    first = ListItems<PlayListEntry>(&tracks[0]->si_PlayListEntryList);
    ASSERT_EQ(first.size(), static_cast<size_t>(kOnFirstTrack + 1));
    EXPECT_EQ(first[3], extra);
    DeleteProjekt(back);

    // Every media stays open; one of their files is deleted behind their back.
    const size_t gone = kMediaCount - 2;
    ASSERT_TRUE(std::filesystem::remove(files[gone]));
    struct Asked : IProjectFileLoadServices {
        std::vector<std::string> paths;
        HRESULT AskForMissingFile(std::string&, const std::string& path, int32_t, int32_t, ProjektInfo*,
                                  int32_t) override {
            paths.push_back(path);
            return kLoadSkipAll;
        }
    } asked;
    SetProjectFileLoadServices(&asked);
    back = LoadVirtualProjectFile(path_);
    SetProjectFileLoadServices(nullptr);
    SetChapterIdCounterForTesting(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(asked.paths, std::vector<std::string>{files[gone]});
    tracks = ListItems<SampleInfo>(&back->pi_SampleInfoList);
    EXPECT_EQ(tracks[1]->si_PlayListEntryCount, kMediaCount - 1);
    for (PlayListEntry* o : ListItems<PlayListEntry>(&tracks[0]->si_PlayListEntryList))
        EXPECT_NE(o->ple_Projekt, media[gone]);
}

// A file cut anywhere, or with a lying size, loads nothing: the projects,
// objects and markers in memory are as they were.
TEST_F(ProjectFileTest, DamagedFilesLoadNothingAndLeaveTheProgramAsItWas) {
    ASSERT_TRUE(SaveProjectFile(KitchenSink(), path_));
    const std::string whole = riff_fixture::ReadBytes(path_);
    const std::string cut = TempPath("cut.ZUZ");
    const ProjectCounts counts = Counts();
    const ple_test::ObjectMemory memory = ple_test::TakeObjectMemory();
    std::vector<size_t> offsets;
    for (size_t at = 0; at < whole.size(); at += 37) offsets.push_back(at);
    offsets.push_back(whole.size() - 1);
    for (size_t at : offsets) {
        riff_fixture::WriteBytes(cut, whole.substr(0, at));
        std::string error;
        ASSERT_EQ(LoadVirtualProjectFile(cut, 0, &error), nullptr) << "cut at " << at;
        EXPECT_FALSE(error.empty());
        ASSERT_TRUE(Counts() == counts) << "cut at " << at;
        ASSERT_TRUE(ple_test::TakeObjectMemory() == memory) << "cut at " << at;
        // The same cut with the form's size mended: the damage is now inside
        // a list or record. A cut between two top-level chunks may load.
        if (at < 12) continue;
        std::string mended = whole.substr(0, at);
        file_fields::PutU32(reinterpret_cast<uint8_t*>(&mended[4]), static_cast<uint32_t>(at - 8));
        riff_fixture::WriteBytes(cut, mended);
        if (ProjektInfo* loaded = LoadVirtualProjectFile(cut)) {
            DeleteProjekt(loaded);
            continue;
        }
        ASSERT_TRUE(Counts() == counts) << "mended cut at " << at;
        ASSERT_TRUE(ple_test::TakeObjectMemory() == memory) << "mended cut at " << at;
    }
    // A track record claiming more than its list holds is a short read inside
    // the track list: the load fails (and is not a project without tracks).
    std::string lying = whole;
    const size_t trci = lying.find("trci");
    file_fields::PutU32(reinterpret_cast<uint8_t*>(&lying[trci + 4]), 0x7FFFFFF0u);
    riff_fixture::WriteBytes(cut, lying);
    EXPECT_EQ(LoadVirtualProjectFile(cut), nullptr);
    // Not a project at all.
    riff_fixture::WriteBytes(cut, riff_fixture::Form("WAVE", riff_fixture::Chunk("fmt ", std::string(16, '\0'))));
    std::string error;
    EXPECT_EQ(LoadVirtualProjectFile(cut, 0, &error), nullptr);
    EXPECT_NE(error.find("Not a project file"), std::string::npos);
    EXPECT_TRUE(Counts() == counts);
}

// A movie's MIDI sub-projects are kept through a load wherever they stand in
// their list; an empty list, or one of other chunks only, holds none.
TEST_F(ProjectFileTest, MoviesKeepTheirMidiSubProjects) {
    ASSERT_TRUE(SaveProjectFile(KitchenSink(), path_));
    const std::string whole = riff_fixture::ReadBytes(path_);
    auto withChunk = [&](const std::string& chunk) {
        std::string bytes = whole + chunk;
        file_fields::PutU32(reinterpret_cast<uint8_t*>(&bytes[4]), static_cast<uint32_t>(bytes.size() - 8));
        const std::string path = TempPath("Midi.ZUZ");
        riff_fixture::WriteBytes(path, bytes);
        return path;
    };
    const std::string midi = riff_fixture::Chunk("mprj", riff_fixture::Chunk("mphd", std::string(296, '\0')));
    struct Case {
        std::string list;
        size_t kept;
    };
    const Case cases[] = {{riff_fixture::Chunk("mpli", midi), 1},
                          {riff_fixture::Chunk("mpli", riff_fixture::Chunk("xxxx", "ab") + midi), 1},
                          {riff_fixture::Chunk("mpli", ""), 0},
                          {riff_fixture::Chunk("mpli", riff_fixture::Chunk("xxxx", "ab")), 0}};
    for (const Case& c : cases) {
        std::string error;
        ProjektInfo* loaded = LoadVirtualProjectFile(withChunk(c.list), kLoadAllowOpenDuplicate, &error);
        ASSERT_NE(loaded, nullptr) << error;
        EXPECT_EQ(GetProjectFileSettings(loaded).midiProjects.size(), c.kept);
        DeleteProjekt(loaded);
    }
}

// The header's track count decides: track lists beyond it are not read, and
// no file gives a project more than 99 tracks.
TEST_F(ProjectFileTest, TrackCountOfTheHeaderBoundsTheTracks) {
    ASSERT_TRUE(SaveProjectFile(KitchenSink(), path_));
    const std::string whole = riff_fixture::ReadBytes(path_);
    struct Case {
        uint32_t tracks;
        uint32_t loadFlags;
        int32_t expected;
    };
    for (const Case c : {Case{2, 0, 2}, Case{0x7FFFFFFF, 0x200, kMaxProjectTracks}}) {
        std::string bytes = whole;
        file_fields::PutU32(reinterpret_cast<uint8_t*>(&bytes[20 + 8]), c.tracks);  // fph_Tracks
        const std::string path = TempPath("tracks.ZUZ");
        riff_fixture::WriteBytes(path, bytes);
        ProjektInfo* back = LoadVirtualProjectFile(path, c.loadFlags);
        ASSERT_NE(back, nullptr) << c.tracks;
        EXPECT_EQ(back->pi_SampleInfoCount, c.expected);
        std::vector<SampleInfo*> tracks = ListItems<SampleInfo>(&back->pi_SampleInfoList);
        EXPECT_EQ(tracks[0]->si_PlayListEntryCount, 2);
        EXPECT_EQ(GetTrackFileSettings(back, tracks[1]).name, "Spur 1");
        DeleteProjekt(back);
    }
}

// Media found nowhere are skipped by default (their objects stay out); a
// chosen file is opened in their place.
TEST_F(ProjectFileTest, MissingMediaAreSkippedOrReplacedByTheChosenFile) {
    ProjektInfo* vip = KitchenSink();
    ASSERT_TRUE(SaveProjectFile(vip, path_));
    DeleteProjekt(vip);
    CloseUnusedWaveProjekte();
    const std::string moved = TempPath("moved.wav");
    std::filesystem::rename(waveB_, moved);
    ProjektInfo* back = LoadVirtualProjectFile(path_);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ListItems<SampleInfo>(&back->pi_SampleInfoList)[1]->si_PlayListEntryCount, 0);
    EXPECT_EQ(ListItems<SampleInfo>(&back->pi_SampleInfoList)[0]->si_PlayListEntryCount, 2);
    DeleteProjekt(back);
    CloseUnusedWaveProjekte();

    struct Chooser : IProjectFileLoadServices {
        std::string file;
        std::vector<std::string> asked;
        HRESULT AskForMissingFile(std::string& newPath, const std::string& path, int32_t, int32_t, ProjektInfo*,
                                  int32_t) override {
            asked.push_back(path);
            newPath = file;
            return kLoadFileChosen;
        }
    } chooser;
    chooser.file = moved;
    SetProjectFileLoadServices(&chooser);
    back = LoadVirtualProjectFile(path_);
    SetProjectFileLoadServices(nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(chooser.asked, std::vector<std::string>{waveB_});
    PlayListEntry* object = ListFirstAs<PlayListEntry>(&ListItems<SampleInfo>(&back->pi_SampleInfoList)[1]->si_PlayListEntryList);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->ple_Projekt->pi_FileName, "moved.wav");
    DeleteProjekt(back);
    CloseUnusedWaveProjekte();

    // Put back while the question is open and retried: the file is looked
    // for again, not taken as missing from before the question.
    struct PutBack : IProjectFileLoadServices {
        std::string from, to;
        int asked = 0;
        HRESULT AskForMissingFile(std::string&, const std::string&, int32_t, int32_t, ProjektInfo*, int32_t) override {
            if (++asked > 1) return kLoadSkipAll;
            std::filesystem::rename(from, to);
            return kLoadRetry;
        }
    } putBack;
    putBack.from = moved;
    putBack.to = waveB_;
    SetProjectFileLoadServices(&putBack);
    back = LoadVirtualProjectFile(path_);
    SetProjectFileLoadServices(nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(putBack.asked, 1);
    object = ListFirstAs<PlayListEntry>(&ListItems<SampleInfo>(&back->pi_SampleInfoList)[1]->si_PlayListEntryList);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->ple_Projekt->pi_FileName, std::filesystem::path(waveB_).filename().string());
}

// Saving through the model: a failed save keeps the old file, the change
// counter and leaves no temporary file behind.
TEST_F(ProjectFileTest, AFailedSaveKeepsTheOldFileAndTheChangeCounter) {
    SetProjektSaveServices(nullptr);
    ProjektInfo* vip = KitchenSink();
    ASSERT_TRUE(SaveProjekt(vip));
    const std::string before = riff_fixture::ReadBytes(path_);
    const auto files = FilesInTempFolder();
    // Media outside the program's list cannot be named in the file.
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("hidden", folder.c_str(), SI_FLAG_RAM, 1, 8000);
    w.pp_ListFlags = PP_LIST_NOT_IN_PROJEKTLIST;
    ProjektInfo* hidden = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(hidden, nullptr);
    Place(hidden, ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList), 9000, 100);
    SetChangeCount(vip, 5);
    EXPECT_FALSE(SaveProjekt(vip));
    EXPECT_EQ(GetChangeCount(vip), 5);
    EXPECT_TRUE(riff_fixture::ReadBytes(path_) == before);
    EXPECT_EQ(FilesInTempFolder(), files);
    DeleteProjekt(vip);
    DeleteProjekt(hidden);
}

// The program's loader (also behind the project lookup) reads movies by their
// kind and answers with its codes.
TEST_F(ProjectFileTest, TheLoaderReadsMoviesAndAnswersWithItsCodes) {
    ASSERT_TRUE(SaveProjectFile(KitchenSink(), path_));
    ProjektInfo* back = LoaderProjectLookup().LoadProjectDefault(path_);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pi_Type, PI_TYPE_VIRTUAL);
    EXPECT_EQ(LastLoadProjectResult(), 0);
    EXPECT_EQ(back->pi_SampleInfoCount, 3);

    std::string damaged = riff_fixture::ReadBytes(path_);
    damaged.resize(damaged.size() / 2);
    const std::string cut = TempPath("cut.ZUZ"), disc = TempPath("album.DIP");
    riff_fixture::WriteBytes(cut, damaged);
    riff_fixture::WriteBytes(disc, "disc");
    struct Case {
        std::string path;
        HRESULT code;
        bool message;
    };
    for (const Case& c : {Case{cut, kLoadProjectFailed, true}, Case{disc, kLoadProjectFailed, true},
                          Case{TempPath("none.ZUZ"), kLoadProjectMissing, false}}) {
        boxes_.texts.clear();
        EXPECT_EQ(LoadProject(c.path.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr), nullptr) << c.path;
        EXPECT_EQ(LastLoadProjectResult(), c.code) << c.path;
        EXPECT_EQ(boxes_.texts.size(), c.message ? 1u : 0u) << c.path;
    }
}

// A movie file with two movies and a menu: ids count the selected lists in
// file order, one arrangement loads by id or name equal to what was saved,
// the bin's folder entries come back unchanged, and saving what was loaded
// gives the same bytes.
TEST_F(ProjectFileTest, MovieFilesHoldSeveralArrangements) {
    MovieFileContents contents = TwoMoviesAndAMenu();
    ProjektInfo* first = contents.movies[0];
    contents.templateChoice[0] = 3;
    contents.templateName = "Hochzeit";
    contents.binFolders.push_back(OpaqueChunk{mmioFOURCC('B', 'D', 'I', 'R'), 0, {1, 2, 3}});
    const std::string mvp = TempPath("Disc.MVP");
    std::string error;
    ASSERT_TRUE(SaveMovieProjectFile(contents, mvp, 0, &error)) << error;

    std::vector<VipInformation> movies = ReadVipInformationList(mvp, kMovieListsMovies);
    ASSERT_EQ(movies.size(), 2u);
    EXPECT_EQ(movies[1].id, 1);
    EXPECT_EQ(movies[1].header.fph_FileName, "Zweiter.ZUZ");
    std::vector<VipInformation> all = ReadVipInformationList(mvp, kMovieListsMovies | kMovieListsMenus);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].header.fph_FileName, "Menu.ZUZ");
    EXPECT_TRUE(ReadVipInformationList(TempPath("none.MVP"), 3).empty());

    ProjektInfo* back = LoadVirtualProjectFromMovieFile(mvp, 0, 0, kMovieListsMovies, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_STREQ(back->pi_FileName, "Sink.ZUZ");
    ExpectSameArrangement(first, back);
    EXPECT_EQ(LoadVirtualProjectFromMovieFile(mvp, 2, 0, kMovieListsMovies), nullptr);  // the menu is not a movie
    ProjektInfo* second2 = LoadVirtualProjectByName(mvp, "zweiter.zuz");
    ASSERT_NE(second2, nullptr);
    EXPECT_EQ(second2->pi_SampleInfoCount, 2);
    ProjektInfo* menu2 = LoadVirtualProjectFromMovieFile(mvp, 2, 0, kMovieListsMovies | kMovieListsMenus);
    ASSERT_NE(menu2, nullptr);
    EXPECT_EQ(LoadVirtualProjectByName(mvp, "Dritter.ZUZ"), nullptr);

    MovieFileContents again;
    ASSERT_TRUE(ReadMovieFileSettings(mvp, again));
    EXPECT_EQ(again.templateChoice[0], 3);
    EXPECT_EQ(again.templateChoice[1], -1);
    EXPECT_EQ(again.templateName, "Hochzeit");
    EXPECT_TRUE(again.binFolders == contents.binFolders);
    again.movies = {back, second2};
    again.menus = {menu2};
    const std::string copy = TempPath("Copy.MVP");
    ASSERT_TRUE(SaveMovieProjectFile(again, copy));
    EXPECT_EQ(FirstDifference(riff_fixture::ReadBytes(mvp), riff_fixture::ReadBytes(copy)), std::string::npos);
}

// Opening a movie file brings every movie of it (not its menus), each equal
// to what was saved; a movie named like an open one asks for a new name or
// is closed; a damaged second movie loads none of them.
TEST_F(ProjectFileTest, OpeningAMovieFileLoadsAllItsMovies) {
    MovieFileContents contents = TwoMoviesAndAMenu();
    ProjektInfo* first = contents.movies[0];
    contents.templateName = "Hochzeit";
    const std::string mvp = TempPath("Disc.MVP");
    ASSERT_TRUE(SaveMovieProjectFile(contents, mvp));

    // "Sink.ZUZ" is open in the same folder: "Cancel" closes the loaded one.
    const ProjectCounts before = Counts();
    requesters_.Reset();
    requesters_.Script(RequesterAction::Press(2));
    std::vector<ProjektInfo*> movies = LoadMovieProjectFile(mvp);
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_STREQ(movies[0]->pi_FileName, "Zweiter.ZUZ");
    EXPECT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(Counts().virtualProjects, before.virtualProjects + 1);
    DeleteProjekt(movies[0]);

    MovieFileContents settings;
    std::string error;
    movies = LoadMovieProjectFile(mvp, kLoadAllowOpenDuplicate, &settings, &error);
    ASSERT_EQ(movies.size(), 2u) << error;
    EXPECT_EQ(settings.templateName, "Hochzeit");
    EXPECT_EQ(Counts().virtualProjects, before.virtualProjects + 2);
    EXPECT_EQ(Counts().wave, before.wave);  // the open media are used again
    ExpectSameArrangement(first, movies[0]);
    EXPECT_EQ(movies[1]->pi_SampleInfoCount, 2);
    for (ProjektInfo* pi : movies) DeleteProjekt(pi);
    const std::vector<ProjektInfo*> open = ListItems<ProjektInfo>(&GetSampleBase()->sb_PLProjektList);
    ProjektInfo* last = LoadVirtualProjectFile(mvp, kLoadAllowOpenDuplicate);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->pi_FileName, "Zweiter.ZUZ");
    for (ProjektInfo* pi : ListItems<ProjektInfo>(&GetSampleBase()->sb_PLProjektList))
        if (std::find(open.begin(), open.end(), pi) == open.end()) DeleteProjekt(pi);
    EXPECT_EQ(Counts().virtualProjects, before.virtualProjects);

    // The second movie's track record claims more than its list holds.
    std::string bytes = riff_fixture::ReadBytes(mvp);
    const size_t secondMovie = bytes.find("VIPL", bytes.find("VIPL") + 4);
    const size_t trci = bytes.find("trci", secondMovie);
    ASSERT_NE(trci, std::string::npos);
    file_fields::PutU32(reinterpret_cast<uint8_t*>(&bytes[trci + 4]), 0x7FFFFFF0u);
    const std::string damaged = TempPath("Damaged.MVP");
    riff_fixture::WriteBytes(damaged, bytes);
    const ProjectCounts counts = Counts();
    const ple_test::ObjectMemory memory = ple_test::TakeObjectMemory();
    error.clear();
    EXPECT_TRUE(LoadMovieProjectFile(damaged, kLoadAllowOpenDuplicate, nullptr, &error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(LoadVirtualProjectFile(damaged, kLoadAllowOpenDuplicate), nullptr);
    EXPECT_TRUE(Counts() == counts);
    EXPECT_TRUE(ple_test::TakeObjectMemory() == memory);
}

// A movie closed after "Cancel" takes the media only it opened with it; the
// movie kept holds none of them.
TEST_F(ProjectFileTest, AMovieClosedAfterCancelReleasesTheMediaOnlyItOpened) {
    MovieFileContents contents = TwoMoviesAndAMenu();
    const std::string mvp = TempPath("Cancelled.MVP");
    ASSERT_TRUE(SaveMovieProjectFile(contents, mvp));
    // The kitchen sink and its media go; an empty movie of its name and folder stays open.
    std::vector<ProjektInfo*> media;
    for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
        media.push_back(pi);
    DeleteProjekt(contents.movies[0]);
    for (ProjektInfo* pi : media) DeleteProjekt(pi);
    ProjektParams p = VirtualParams("Sink.ZUZ");
    const std::string folder = TempFolder();
    p.pp_DirName = folder.c_str();
    ASSERT_NE(CreateProjekt(&p, 0), nullptr);
    const ProjectCounts before = Counts();
    const ple_test::ObjectMemory memory = ple_test::TakeObjectMemory();

    requesters_.Reset();
    requesters_.Script(RequesterAction::Press(2));
    std::vector<ProjektInfo*> movies = LoadMovieProjectFile(mvp);
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_STREQ(movies[0]->pi_FileName, "Zweiter.ZUZ");
    EXPECT_EQ(Counts().virtualProjects, before.virtualProjects + 1);
    EXPECT_EQ(Counts().wave, before.wave);
    DeleteProjekt(movies[0]);
    EXPECT_TRUE(ple_test::TakeObjectMemory() == memory);

    // With "New name" the movie stays, and so do its media.
    requesters_.Script(RequesterAction::Press(1));
    movies = LoadMovieProjectFile(mvp);
    ASSERT_EQ(movies.size(), 2u);
    EXPECT_EQ(Counts().wave, before.wave + 2);
}

// A header record too short for the fields a project is made from is a cut
// file, not a project of defaults.
TEST_F(ProjectFileTest, AHeaderRecordCutShortLoadsNothing) {
    const ProjectCounts counts = Counts();
    const std::string cut = TempPath("Short.ZUZ");
    for (size_t size : {5u, 19u}) {
        riff_fixture::WriteBytes(cut, riff_fixture::Form("KTRV", riff_fixture::Chunk("SVIP", std::string(size, '\x01'))));
        std::string error;
        EXPECT_EQ(LoadVirtualProjectFile(cut, 0, &error), nullptr) << size;
        EXPECT_NE(error.find("cut short"), std::string::npos) << size << ": " << error;
        EXPECT_TRUE(Counts() == counts) << size;
    }
}

// A movie that is open already is not loaded a second time under its name
// without asking: "Cancel" loads nothing, "New name" loads it.
TEST_F(ProjectFileTest, AnOpenMovieAsksForANewNameBeforeLoadingAgain) {
    ASSERT_TRUE(SaveProjectFile(KitchenSink(), path_));
    const ProjectCounts counts = Counts();
    requesters_.Reset();
    requesters_.Script(RequesterAction::Press(2));
    std::string error;
    EXPECT_EQ(LoadVirtualProjectFile(path_, 0, &error), nullptr);
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find("\"Sink.ZUZ\""), std::string::npos);
    EXPECT_TRUE(Counts() == counts);
    requesters_.Script(RequesterAction::Press(1));
    ProjektInfo* again = LoadVirtualProjectFile(path_);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(requesters_.Shown().size(), 2u);
    // Asked not to ask, it loads at once.
    EXPECT_NE(LoadVirtualProjectFile(path_, kLoadAllowOpenDuplicate), nullptr);
    EXPECT_EQ(requesters_.Shown().size(), 2u);
}

// The project's texts, tempo record and DSP markers travel in its file; its
// markers stay in their own list and are not doubled by cue points.
TEST_F(ProjectFileTest, TextsTempoAndDspMarkersComeBackWithTheProject) {
    ProjektInfo* vip = KitchenSink();
    SetProjectInfoText(vip, INFO_NAME, "Sommerfest");
    SetProjectInfoText(vip, INFO_COMMENT, "Schnitt 3");
    SetTempoInfoBPM(vip, 128.25, false);
    std::strcpy(vip->tuvo_KeyText, "G");
    DspMarkerEntry* dsp = CreateDspMarkerEntry(__FILE__, __LINE__);
    ASSERT_NE(dsp, nullptr);
    dsp->dme_Position = 4410;
    dsp->dme_KindBits = DSP_MARKER_BEAT;
    InsertDspMarkerSorted(vip, dsp);
    std::string error;
    ASSERT_TRUE(SaveProjectFile(vip, path_, 0, &error)) << error;
    ProjektInfo* back = LoadVirtualProjectFile(path_, kLoadAllowOpenDuplicate, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_STREQ(GetProjectInfoText(back, INFO_NAME), "Sommerfest");
    EXPECT_STREQ(GetProjectInfoText(back, INFO_COMMENT), "Schnitt 3");
    EXPECT_DOUBLE_EQ(GetTempoInfoBPM(back, 0), 128.25);
    EXPECT_DOUBLE_EQ(GetEffectiveBPM(back, 0.0), 128.25);
    EXPECT_EQ(back->pi_KeyNumber, 6);
    ASSERT_EQ(back->pi_DspMarkerCount, 1);
    EXPECT_EQ(ListFirstAs<DspMarkerEntry>(&back->pi_DspMarkerList)->dme_Position, 4410u);
    EXPECT_EQ(back->pi_CursorCount, vip->pi_CursorCount);
}

// A load writes one log line for its media list: the count opened, then
// every file that was not, by the folder and name the list gives.
TEST(ProjectFileLogLine, NamesTheMediaThatWereNotOpened) {
    auto record = [](const char* folder, const char* name) {
        FilePhysical r;
        r.folder = folder;
        r.fileName = name;
        return r;
    };
    ProjektInfo* some = reinterpret_cast<ProjektInfo*>(&some);  // any non-null entry
    const std::vector<FilePhysical> three = {record("/media", "a.wav"), record("/media/", "b.wav"), record("", "c.wav")};
    struct Case {
        PhysicalProjectTable opened;
        std::string line;
    } cases[] = {
        {{some, some, some}, "3 of 3 media files opened\n"},
        {{some, nullptr, some}, "2 of 3 media files opened; missing: /media/b.wav\n"},
        {{nullptr, some, nullptr}, "1 of 3 media files opened; missing: /media/a.wav, c.wav\n"},
        {{some}, "1 of 3 media files opened; missing: /media/b.wav, c.wav\n"},  // a table cut short
    };
    for (const Case& c : cases) EXPECT_EQ(MediaOpenedLine(three, c.opened), c.line);
    EXPECT_EQ(MediaOpenedLine({}, {}), "0 of 0 media files opened\n");

    // A long list names its first 32 missing files and counts the rest.
    std::vector<FilePhysical> many;
    for (int i = 0; i < 40; ++i) many.push_back(record("/m", ("f" + std::to_string(i) + ".wav").c_str()));
    PhysicalProjectTable none(many.size(), nullptr);
    none[0] = some;
    const std::string line = MediaOpenedLine(many, none);
    EXPECT_EQ(line.rfind("1 of 40 media files opened; missing: /m/f1.wav, /m/f2.wav, ", 0), 0u) << line;
    EXPECT_NE(line.find(", /m/f32.wav and 7 more\n"), std::string::npos) << line;
    EXPECT_EQ(line.find("f33.wav"), std::string::npos) << line;
}

// The mode's host as the model sees it: what the project looked like when
// the load asked it to leave multicam mode.
class LeavingHost : public projekt_test::RecordingHost {
public:
    void LeaveMulticamMode(ProjektInfo* pi) override {
        ++multicamLeaves;
        bitWhenLeft = (pi->pi_Flags2 & PI_FLAG2_MULTICAM) != 0;
        objectsWhenLeft = pi->pi_SampleInfoCount > 0 &&
                          ListFirst(&ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)->si_PlayListEntryList) != nullptr;
    }
    bool bitWhenLeft = false;
    bool objectsWhenLeft = false;
};

TEST_F(ProjectFileTest, AMovieSavedInMulticamModeIsLeftThroughTheHostOnceItsObjectsAreIn) {
    ProjektInfo* vip = KitchenSink();
    LeavingHost leaving;
    SetProjectServices(&leaving);
    std::string error;
    ASSERT_TRUE(SaveProjectFile(vip, path_, 0, &error)) << error;
    ProjektInfo* plain = LoadVirtualProjectFile(path_, 0, &error);
    ASSERT_NE(plain, nullptr) << error;
    EXPECT_EQ(leaving.multicamLeaves, 0) << "a movie saved outside the mode is not touched";

    vip->pi_Flags2 |= PI_FLAG2_MULTICAM;
    ASSERT_TRUE(SaveProjectFile(vip, path_, 0, &error)) << error;
    vip->pi_Flags2 &= ~PI_FLAG2_MULTICAM;
    ProjektInfo* back = LoadVirtualProjectFile(path_, 0, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(leaving.multicamLeaves, 1);
    EXPECT_TRUE(leaving.bitWhenLeft) << "the host leaves a mode that is on";
    EXPECT_TRUE(leaving.objectsWhenLeft) << "after the lists are read";
    EXPECT_EQ(back->pi_Flags2 & PI_FLAG2_MULTICAM, 0u) << "off even where the host does nothing";
    EXPECT_EQ(GetChangeCount(back), 0);
    ExpectSameArrangement(vip, back);
    SetProjectServices(&host_);
}

}  // namespace project_file_load_test
