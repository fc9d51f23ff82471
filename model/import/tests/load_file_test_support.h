#pragma once
// Shared by the tests of loading files as objects and of what builds on it
// (the add-file operations, model/insert/tests/add_file_test_support.h): a shown movie with four tracks and a play cursor,
// wave file fixtures written into the temporary folder, and recording fakes
// of the services around the loader (snapping to a grid of 1000 samples,
// the object broadcasts, the media import).

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/messages/app_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_services.h"
#include "model/markers/cursor_entries.h"
#include "model/media/wave_import_services.h"
#include "model/placement/insert_position_services.h"
#include "model/records/file_access.h"

namespace load_test {

inline constexpr int32_t kGrid = 1000;

inline int32_t SnapUp(int32_t position, double rounding) {
    const int64_t p = position;
    if (rounding == 1.0) return static_cast<int32_t>((p + kGrid - 1) / kGrid * kGrid);
    if (rounding == 0.0) return static_cast<int32_t>(p / kGrid * kGrid);
    return static_cast<int32_t>((p + kGrid / 2) / kGrid * kGrid);
}

class GridArranger : public IArrangerServices {
public:
    int32_t SnapToGridInActiveView(ProjektInfo*, int32_t position, double rounding, int) override {
        return SnapUp(position, rounding);
    }
};

class GridInsertServices : public IInsertPositionServices {
public:
    int32_t SnapPositionInView(ProjektInfo*, SampleViewRecord*, int32_t position, double rounding,
                               uint32_t) override {
        return SnapUp(position, rounding);
    }
};

// Records the object events the loader sends (and lets them through), and
// answers the transition questions as a test sets them.
class RecordingLoadServices : public ILoadFileServices {
public:
    void BroadcastObjectEvent(ProjektInfo* pi, PlayListEntry* ple, int event) override {
        events.emplace_back(event, ple);
        ILoadFileServices::BroadcastObjectEvent(pi, ple, event);
    }
    bool FindTransitionPair(ProjektInfo*, int32_t, int32_t, PlayListEntry** left,
                            PlayListEntry** right) override {
        *left = pairLeft;
        *right = pairRight;
        return pairLeft != nullptr;
    }
    int32_t GetSoundFileLength(const char*) override { return soundFileLength; }
    double GetSoundFileTempo(const char*) override { return soundFileTempo; }
    int32_t GetTransitionLength(PlayListEntry*) override { return transitionLength; }

    std::vector<std::pair<int, PlayListEntry*>> events;
    PlayListEntry* pairLeft = nullptr;
    PlayListEntry* pairRight = nullptr;
    int32_t soundFileLength = -1;
    double soundFileTempo = 0.0;
    int32_t transitionLength = 0;
};

// The media import: wave files as the model opens them; other media only
// when a test says how, and the tempo fit as a test wants it.
class FakeWaveImport : public IWaveImportServices {
public:
    ProjektInfo* ImportFileNameOldStyle(const std::string& path, ProjektInfo* target,
                                        double tempo) override {
        otherMedia.push_back(path);
        if (loadOther) return loadOther(path.c_str());
        return IWaveImportServices::ImportFileNameOldStyle(path, target, tempo);
    }
    ProjektInfo* AdaptWaveProjektToTempo(ProjektInfo* target, ProjektInfo* wave,
                                         float tempo) override {
        if (adapt) adapt(wave);
        return IWaveImportServices::AdaptWaveProjektToTempo(target, wave, tempo);
    }
    int BuildSubSampleDataForProjekt(ProjektInfo* pi, int64_t first, int64_t count,
                                     bool progress) override {
        overviews.push_back(pi);
        return IWaveImportServices::BuildSubSampleDataForProjekt(pi, first, count, progress);
    }
    std::function<ProjektInfo*(const char*)> loadOther;
    std::function<void(ProjektInfo*)> adapt;
    std::vector<std::string> otherMedia;
    std::vector<ProjektInfo*> overviews;
};

// A wave file: header fields and sample data that tests may bend.
struct WavSpec {
    int channels = 1;
    int rate = 44100;
    int bits = 16;
    int32_t frames = 4410;
    int formatTag = 1;
};

inline void PutLe(std::string& s, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string Chunk(const char* id, const std::string& data) {
    std::string s(id, 4);
    PutLe(s, data.size(), 4);
    s += data;
    if (data.size() % 2 != 0) s.push_back('\0');
    return s;
}

inline std::string FormatChunkData(const WavSpec& w) {
    const int bytes = (w.bits + 7) / 8;
    std::string fmt;
    PutLe(fmt, static_cast<uint16_t>(w.formatTag), 2);
    PutLe(fmt, static_cast<uint16_t>(w.channels), 2);
    PutLe(fmt, static_cast<uint32_t>(w.rate), 4);
    PutLe(fmt, static_cast<uint32_t>(w.rate) * w.channels * bytes, 4);
    PutLe(fmt, static_cast<uint16_t>(w.channels * bytes), 2);
    PutLe(fmt, static_cast<uint16_t>(w.bits), 2);
    return fmt;
}

inline std::string SampleData(const WavSpec& w) {
    const int bytes = (w.bits + 7) / 8;
    std::string data(static_cast<size_t>(w.frames) * w.channels * bytes, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7) & 0x7F);
    return data;
}

inline std::string RiffForm(const char* form, const std::string& body) {
    std::string s = "RIFF";
    PutLe(s, body.size() + 4, 4);
    s += form;
    return s + body;
}

inline std::string WavBytes(const WavSpec& w) {
    return RiffForm("WAVE", Chunk("fmt ", FormatChunkData(w)) + Chunk("data", SampleData(w)));
}

// A file of the program's own "KTRV" form with one chunk.
inline std::string KtrvBytes(const char* chunkId) {
    return RiffForm("KTRV", Chunk(chunkId, std::string(16, '\1')));
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Open file descriptors of the process (every file the code opened and not
// closed). The logger's writer thread opens and closes its file for each
// batch of lines at moments of its own, so a descriptor on a ".log" file is
// not counted, nor one that is gone by the time it is looked at (a file left
// open stays open).
inline int CountOpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            char link[320];
            char target[4096];
            std::snprintf(link, sizeof link, "/proc/self/fd/%s", e->d_name);
            const ssize_t n = readlink(link, target, sizeof target - 1);
            if (n <= 0) continue;
            if (std::string_view(target, static_cast<size_t>(n)).ends_with(".log")) continue;
            ++count;
        }
        closedir(dir);
    }
    return count;
}

class LoadFileFixture : public projekt_test::ProjektFixture {
protected:
    static constexpr int32_t kTrackCount = 4;
    static constexpr int32_t kMovieLength = 10000000;
    static constexpr int32_t kPlayCursor = 12345;

    void SetUp() override {
        ProjektFixture::SetUp();
        SetArrangerServices(&arranger_);
        SetInsertPositionServices(&insertServices_);
        SetLoadFileServices(&loadServices_);
        SetWaveImportServices(&waveImport_);
        movie_ = MakeMovie("Movie.VIP", kTrackCount);
        ASSERT_NE(movie_, nullptr);
        host_.current = movie_;
    }
    void TearDown() override {
        if (SampleBase* root = GetSampleBase()) {
            for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr;
                 pi = ListNextAs(pi))
                pi->pi_View = nullptr;
        }
        ProjektFixture::TearDown();
        SetWaveImportServices(nullptr);
        SetLoadFileServices(nullptr);
        SetInsertPositionServices(nullptr);
        SetArrangerServices(nullptr);
    }

    // A shown virtual project with a range from the play cursor to its middle.
    ProjektInfo* MakeMovie(const char* name, int32_t tracks) {
        ProjektParams p = VirtualParams(name);
        p.pp_TrackCount = tracks;
        ProjektInfo* pi = CreateProjekt(&p, 0);
        if (pi == nullptr) return nullptr;
        pi->pi_View = &viewToken_;
        pi->pi_Size = kMovieLength;
        SetCursorEntry(pi, nullptr, MARKER_START, 0, 0);
        SetCursorEntry(pi, nullptr, MARKER_END, kMovieLength, 0);
        SetRangeCursors(pi, kPlayCursor, kMovieLength / 2);
        return pi;
    }

    std::string Wav(const std::string& name, const WavSpec& spec = WavSpec{}) {
        const std::string path = TempPath(name);
        WriteBytes(path, WavBytes(spec));
        return path;
    }

    SampleInfo* Track(ProjektInfo* pi, int32_t n) { return GetTrack(pi, n); }
    std::vector<PlayListEntry*> Objects(ProjektInfo* pi, int32_t track) {
        std::vector<PlayListEntry*> list;
        SampleInfo* t = GetTrack(pi, track);
        for (auto* o = t != nullptr ? ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList)
                                    : nullptr;
             o != nullptr; o = ListNextAs(o))
            list.push_back(o);
        return list;
    }
    std::vector<std::pair<int32_t, int32_t>> Spans(ProjektInfo* pi, int32_t track) {
        std::vector<std::pair<int32_t, int32_t>> spans;
        for (PlayListEntry* o : Objects(pi, track))
            spans.emplace_back(o->ple_StartZeit, o->ple_EndZeit);
        return spans;
    }
    int32_t ObjectCount(ProjektInfo* pi) {
        int32_t n = 0;
        for (int32_t t = 0; t < pi->pi_SampleInfoCount; ++t)
            n += static_cast<int32_t>(Objects(pi, t).size());
        return n;
    }
    // Texts of every message box and requester shown so far.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts = boxes_.texts;
        for (const ShownRequester& r : requesters_.Shown()) texts.push_back(r.text);
        return texts;
    }

    // Everything a failed load must leave as it was.
    struct Unchanged {
        int32_t objects;
        int32_t changeCount;
        int32_t undoCount;
        int32_t waveProjects;
        int32_t virtualProjects;
        int32_t openFiles;
        int descriptors;
        bool operator==(const Unchanged&) const = default;
    };
    Unchanged Observe(ProjektInfo* pi) {
        SampleBase* root = GetSampleBase();
        return {ObjectCount(pi),       GetChangeCount(pi),      pi->pi_UndoCount,
                root->sb_ProjektCount, root->sb_PLProjektCount, OpenFileCount.load(),
                CountOpenDescriptors()};
    }

    // The media import gives every other file as a one-sample picture
    // project of its own; files that `refuse` names cannot be read.
    void ImportOtherMediaAsPictures(std::function<bool(const std::string&)> refuse = {}) {
        waveImport_.loadOther = [this, refuse](const char* path) -> ProjektInfo* {
            if (refuse && refuse(path)) return nullptr;
            const std::string name = "Picture" + std::to_string(++pictures_) + ".jpg";
            const std::string folder = TempFolder();
            ProjektParams p =
                WaveParams(name.c_str(), folder.c_str(), SI_FLAG_RAM | SI_FLAG_PICTURE, 1, 100);
            ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
            if (pi != nullptr)
                std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", path);
            return pi;
        };
    }

    GridArranger arranger_;
    GridInsertServices insertServices_;
    RecordingLoadServices loadServices_;
    FakeWaveImport waveImport_;
    ProjektInfo* movie_ = nullptr;
    int viewToken_ = 0;
    int pictures_ = 0;
};

// Answers the temporary audio folder (folder kind 6) with `folder`, nothing else.
class AudioTempFolder : public IProjectLookupServices {
public:
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 6 ? folder : std::string(); }
    std::string folder;
};

}  // namespace load_test
