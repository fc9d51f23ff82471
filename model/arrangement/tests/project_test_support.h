#pragma once
// Shared fixture of the project tests: a fresh root record, a recording host
// in place of the user interface, headless requesters and message boxes that
// record what they were asked to show, and a temporary folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <algorithm>
#include <system_error>

#include "core/dialogs/requester_ui.h"
#include "core/files/file_system_limits.h"
#include "core/memory/entry_pool.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/app_services_memory.h"
#include "core/messages/message_box.h"
#include "core/messages/message_box_ui.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/records/ntsc_country.h"
#include "model/records/project_services.h"

namespace projekt_test {

class RecordingHost : public IProjectServices {
public:
    ProjektInfo* GetCurrentPI() override { return current; }
    void SetProjektWindowTitles(ProjektInfo*, const std::string& title) override { titles.push_back(title); }
    void UpdateMainFrameTitle() override { ++captionUpdates; }
    void SetMainFrameRefreshBit(int bit) override { refreshBits.push_back(bit); }
    void AddToRecentFileList(const std::string& path) override { recentFiles.push_back(path); }
    ProjektInfo* GetDiscProject() override { return disc; }
    void RedrawArrangement(ProjektInfo*, int) override { ++redraws; }
    void RefreshGridDisplays(ProjektInfo*) override { ++gridRefreshes; }
    void RefreshProjectBinWindows() override { ++binRefreshes; }
    void LeaveMulticamMode(ProjektInfo*) override { ++multicamLeaves; }

    ProjektInfo* current = nullptr;
    ProjektInfo* disc = nullptr;
    std::vector<std::string> titles;
    std::vector<int> refreshBits;
    std::vector<std::string> recentFiles;
    int captionUpdates = 0;
    int redraws = 0;
    int gridRefreshes = 0;
    int binRefreshes = 0;
    int multicamLeaves = 0;
};

class RecordingBoxes : public IMessageBoxUi {
public:
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    std::vector<std::string> texts;
};

// A volume with a given amount of free space (or one that cannot be asked),
// installed for the lifetime of the object.
class FakeFreeSpace : public IFreeSpaceSource {
public:
    explicit FakeFreeSpace(int64_t bytes, bool answers = true) : free(bytes), answers(answers) {
        SetFreeSpaceSource(this);
    }
    ~FakeFreeSpace() override { SetFreeSpaceSource(nullptr); }
    bool GetFreeSpace(const std::string& path, plat::FreeSpace& out) override {
        asked.push_back(path);
        if (!answers) return false;
        out.availableToUser = out.totalFree = static_cast<uint64_t>(free);
        out.totalSize = out.totalFree * 2;
        return true;
    }
    int64_t free;
    bool answers;
    std::vector<std::string> asked;
};

// Counted memory and pool elements that projects use.
struct MemorySnapshot {
    int64_t types[5];
    int32_t pools[6];
    bool operator==(const MemorySnapshot&) const = default;
};

inline MemorySnapshot TakeMemorySnapshot() {
    static constexpr int32_t kTypes[5] = {7, 8, 9, 11, 43};
    static constexpr int32_t kPools[6] = {1, 3, 27, 46, 51, 54};
    MemorySnapshot s{};
    for (int i = 0; i < 5; ++i) s.types[i] = MemTypeBytes[kTypes[i]].load();
    for (int i = 0; i < 6; ++i) s.pools[i] = CommonEntryPool()->Stats(kPools[i]).elementsInUse;
    return s;
}

// An object of the media project's first track on `track` over [start, end)
// of its project, playing the media from its start; its working end is its
// end. Null when an argument is missing or no object could be made.
inline PlayListEntry* AddObjectOfMedia(SampleInfo* track, ProjektInfo* media, int32_t start, int32_t end) {
    if (track == nullptr || media == nullptr) return nullptr;
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    if (ple == nullptr) return nullptr;
    ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
    ple->ple_Projekt = media;
    ple->ple_StartZeit = start;
    ple->ple_EndZeit = end;
    ple->ple_TempEndZeit = end;
    ple->ple_EndSample = ple->ple_OrigEndSample = end - start;
    InsertObjectSorted(ple, track, true);
    return ple;
}

class ProjektFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Default parameters for a virtual project named `name`.
    static ProjektParams VirtualParams(const char* name);
    // A wave project: flags as given, `channels` tracks, `frames` long.
    static ProjektParams WaveParams(const char* name, const char* folder, uint32_t flags, int32_t channels,
                                    int32_t frames);
    std::string TempPath(const std::string& name) const { return (folder_ / name).string(); }
    std::string TempFolder() const { return folder_.string(); }
    std::vector<std::string> FilesInTempFolder() const;

    RecordingHost host_;
    RecordingBoxes boxes_;
    HeadlessRequesterUi requesters_;
    MemorySnapshot before_{};

private:
    std::filesystem::path folder_;
};

inline void ProjektFixture::SetUp() {
    InMemoryAppServices().Reset();
    SetLocaleTerritoryOverride("DE");
    ASSERT_TRUE(CreateSampleBase());
    SetProjectServices(&host_);
    SetMessageBoxUi(&boxes_);
    SetRequesterUi(&requesters_);
    // Media insertion reads a tempo from any run of three digits in a folder's path:
    // the fixture's own folder has none, so only the names a test chooses carry one.
    for (;;) {
        std::string templ = (std::filesystem::temp_directory_path() / "projekt-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        const bool threeDigits = std::regex_search(templ, std::regex("[0-9]{3}"));
        if (!threeDigits) {
            folder_ = templ;
            break;
        }
        std::filesystem::remove(templ);
    }
    before_ = TakeMemorySnapshot();
}

inline void ProjektFixture::TearDown() {
    if (SampleBase* root = GetSampleBase()) {
        // Arrangements first: their objects hold the wave projects' samples.
        while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
        while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
    }
    ReleaseSampleBase();
    SetRequesterUi(nullptr);
    SetMessageBoxUi(nullptr);
    SetProjectServices(nullptr);
    SetLocaleTerritoryOverride(std::nullopt);
    InMemoryAppServices().Reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

inline ProjektParams ProjektFixture::VirtualParams(const char* name) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = name;
    return p;
}

inline ProjektParams ProjektFixture::WaveParams(const char* name, const char* folder, uint32_t flags, int32_t channels,
                                         int32_t frames) {
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_FileName = name;
    p.pp_DirName = folder;
    p.pp_TrackCount = channels;
    p.sp_Flags = flags;
    p.sp_Size = frames;
    return p;
}

inline std::vector<std::string> ProjektFixture::FilesInTempFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Every byte of a channel sample in its memory layout: from its memory
// blocks, or read through its pages for a file-backed one.
inline std::vector<uint8_t> SampleBytes(SampleInfo* si) {
    std::vector<uint8_t> out(static_cast<size_t>(si->si_Size * si->si_MemBytesPerSample));
    if ((si->si_Flags & SI_FLAG_DISK) != 0) {
        EXPECT_TRUE(ReadSampleBytes(si, out.data(), static_cast<int64_t>(out.size()), 0));
        return out;
    }
    for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be))
        std::memcpy(&out[static_cast<size_t>(be->be_FirstSample) * si->si_MemBytesPerSample], be->be_Memory,
                    static_cast<size_t>(be->be_ByteCount));
    return out;
}

// The entries of a list, in order.
template <typename T>
std::vector<T*> ListItems(NodeList* list) {
    std::vector<T*> out;
    for (auto* x = ListFirstAs<T>(list); x != nullptr; x = ListNextAs(x)) out.push_back(x);
    return out;
}

// A new object [start, start + length) of the media's first track, playing
// it from `mediaStart`, inserted into `track` by its start (none: the
// caller places it).
inline PlayListEntry* PlaceObject(ProjektInfo* media, SampleInfo* track, int32_t start, int32_t length,
                                  int32_t mediaStart) {
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
    ple->ple_Projekt = media;
    ple->ple_StartZeit = start;
    ple->ple_EndZeit = start + length;
    ple->ple_StartSample = ple->ple_OrigStartSample = mediaStart;
    ple->ple_EndSample = ple->ple_OrigEndSample = mediaStart + length;
    if (track != nullptr) InsertObjectSorted(ple, track, true);
    return ple;
}

}  // namespace projekt_test
