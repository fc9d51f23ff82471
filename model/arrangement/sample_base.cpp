#include "model/arrangement/sample_base.h"

#include <cstring>
#include <new>
#include <string>

#include "core/audio/dither_noise.h"
#include "core/audio/sample_conversion_settings.h"
#include "core/config/program_folders.h"
#include "core/events/program_listener.h"
#include "core/log/logger.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/app_services.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_pages.h"
#include "model/records/loading_hint.h"
#include "model/records/ntsc_country.h"
#include "model/records/program_settings.h"
#include "model/records/root_objects.h"
#include "model/records/vfx_plugin_host.h"
#include "platform/fs/special_folders.h"
#include "platform/text/utf8.h"

std::atomic<SampleBase*> g_SampleBase{nullptr};

namespace {

constexpr int32_t kMaxPages = 8;
constexpr int32_t kDefaultRate = 44100;
constexpr int kDitherMode = 3;
constexpr double kDitherLevel = 2.0;

// Copies UTF-8 text into a fixed field, cut only at a character boundary.
void CopyToField(char* field, size_t size, const std::string& text) {
    const size_t n = plat::Utf8CutPoint(text, size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

void InitLists(SampleBase* root) {
    ListInitLocked(&root->sb_ProjektList, &root->sb_ProjektCount, kListLockGlobal);
    ListInitLocked(&root->sb_PLProjektList, &root->sb_PLProjektCount, kListLockGlobal);
    ListInitLocked(&root->sb_EntryList, &root->sb_EntryCount, kListLockGlobal);
    ListInitLocked(&root->sb_PageList, &root->sb_PageCount, kListLockGlobal);
    for (CountedNodeList& l : root->sb_AudioOutLists) ListInitLocked(&l.list, &l.count, kListLockGlobal);
    ListInitLocked(&root->sb_OutCacheList, &root->sb_OutCacheCount, kListLockGlobal);
    ListInitLocked(&root->sb_OutCacheFreeList, &root->sb_OutCacheFreeCount, kListLockGlobal);
    ListInitLocked(&root->sb_InCacheList, &root->sb_InCacheCount, kListLockGlobal);
    ListInitLocked(&root->sb_InCacheFreeList, &root->sb_InCacheFreeCount, kListLockGlobal);
    ListInitLocked(&root->sb_PictureCacheList, &root->sb_PictureCacheCount, kListLockGlobal);
    ListInitLocked(&root->sb_EngineList, &root->sb_EngineCount, kListLockGlobal);
    ListInitLocked(&root->sb_WidgetList, &root->sb_WidgetCount, kListLockGlobal);
}

void FillOsVersion(OsVersionRecord& v) {
    v.dwMajorVersion = 6;
    v.dwMinorVersion = 1;
    v.dwBuildNumber = 7601;
    v.dwPlatformId = 2;
    v.szCSDVersion[0] = '\0';
}

// The frame cache count shown in the memory report.
int32_t VideoCacheEntries() {
    SampleBase* root = GetSampleBase();
    return root != nullptr ? root->sb_OutCacheCount : 0;
}

// The working folders of a new root: the export, take, capture and user import
// folders start as the project folder, the first import folder as the audio
// temp folder.
void InitFolders(ProgramSettings& s, const std::string& project, const std::string& audioTemp) {
    s.ssb_PlayListDirectory = project;
    s.ssb_HDDirectory = audioTemp;
    s.ssb_ExportDirectory = project;
    s.ssb_TakeDirectory = project;
    s.ssb_CaptureDirectory = project;
    s.ssb_CustomImportDirectory0 = project;
    s.ssb_CustomImportDirectory1 = project;
    s.ssb_CustomImportDirectory2 = project;
    s.ssb_ImportDirectory0 = audioTemp;
    s.ProjectPath = project;
}

}  // namespace

std::string ProgramDataDirectory() { return plat::DataHome() + "/Tovek/vidcraft/"; }

bool CreateSampleBase() {
    if (GetSampleBase() != nullptr) {
        TraceLevel(5, "CreateSampleBase: the root record exists already\n");
        return false;
    }
    void* block = TrackedAlloc(sizeof(SampleBase), kSampleBaseMemType);
    if (block == nullptr) return false;
    // Type 1 is not a zero-filled type: value-initialise every field.
    SampleBase* root = new (block) SampleBase();

    InitLists(root);
    root->sb_MaxPages = kMaxPages;
    root->sb_WaveInDevices = 0;   // no audio back end in this build: no devices
    root->sb_WaveOutDevices = 0;
    root->sb_ViewValue = 22;
    root->sb_DefaultRate = kDefaultRate;
    std::memset(root->sb_EngineMaps, 255, sizeof root->sb_EngineMaps);
    root->sb_EngineValue = 1;
    root->sb_Reserved4[0] = 1;
    root->sb_Reserved4[1] = 1000;
    root->sb_AppState[1] = 0;
    root->sb_RenderSequence = -1;

    root->sb_3dManager = NewRoot3dManager();
    root->sb_ListenerAccu = new CGeneralProgramListenerAccu;
    ShowLoadingHint("RunningOnWindows_dot_NET_Server", __FILE__, __LINE__, 0);
    FillOsVersion(root->sb_OsVersion);
    root->sb_VfxPluginHost = new CVFXPluginHost;
    root->sb_EffectPageCenter = new EffectPageMessagingCenter;
    g_SampleBase.store(root, std::memory_order_release);
    SetVideoCacheEntriesSource(VideoCacheEntries);

    const std::string projectName = AppServices().GetDefaultProjectName();
    // The project and audio temp folders from the profile ("Paths"/"VipDirectory",
    // "HDDirectory"), made by the core folder settings; the program's data folder
    // only when there is no configuration manager. Read outside the settings lock.
    std::string project;
    std::string audioTemp;
    if (InitProjectFolderSettings(project, audioTemp) == 0) {
        project = ProgramDataDirectory() + "My Audio Video/";
        audioTemp = project + "AudioTemp/";
    }
    {
        ProgramSettingsAccess settings;
        InitFolders(*settings, project, audioTemp);
    }

    bool result = true;
    for (int i = 0; i < 2; ++i) {
        if (NewPageEntry(1) == nullptr) result = false;
    }

    {
        ProgramSettingsAccess settings;
        SetProgramSettingsDefaults(*settings, IsNtscCountry());
        settings->PlaySessionFileName = ProgramDataDirectory() + "HDP/PlaySession.wav";
        for (int32_t& v : settings->AntiCroppingPercent) v = 0;
    }
    SetDitherSettings(kDitherMode, kDitherLevel);
    InitDitherNoise();
    PublishConversionDither();  // the audio conversions read the new table without a lock
    CopyToField(root->sb_NewProjectName, sizeof root->sb_NewProjectName, projectName);
    ShowLoadingHint("Initializing vip templates...", __FILE__, __LINE__, 0);
    // The project style table belongs to the application; nothing to set up here yet.
    return result;
}

void ReleaseSampleBase() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    if (root->sb_ProjektCount != 0 || root->sb_PLProjektCount != 0) {
        TraceLevel(5, "ReleaseSampleBase: %d wave and %d virtual projects still loaded\n", root->sb_ProjektCount,
                   root->sb_PLProjektCount);
    }
    // What parts keep for this root (a copied effect set) goes first, while
    // the root's effect hosts still exist, so nothing outlives its root.
    ReleaseRootParts();
    SetVideoCacheEntriesSource(nullptr);
    g_SampleBase.store(nullptr, std::memory_order_release);

    delete root->sb_3dManager;
    delete root->sb_ListenerAccu;
    root->sb_VfxPluginHost->Release();
    delete root->sb_EffectPageCenter;
    while (ListNode* node = ListRemoveHead(&root->sb_PageList, &root->sb_PageCount, kListLockGlobal)) {
        FreePageEntry(reinterpret_cast<PageEntry*>(node));
    }
    root->~SampleBase();
    TrackedFree(root, sizeof(SampleBase), kSampleBaseMemType);
}
