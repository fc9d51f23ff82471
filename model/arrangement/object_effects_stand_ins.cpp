// The side records of other subsystems that an object may carry. None of
// them is made anywhere in this build yet: duplicates are null, so that a
// copy never shares its source's record, and frees take null. The owning
// subsystems replace these bodies.

#include "model/arrangement/object_effects.h"

#include <atomic>

#include "model/arrangement/play_list_entry.h"

void* DuplicateBeatMarkers(const void* /*markers*/, int32_t /*count*/, uint32_t /*copyFlags*/) { return nullptr; }
void FreeBeatMarkers(void* /*markers*/, int32_t /*count*/) {}

namespace {
VideoPluginChainDuplicator g_chainDuplicator = nullptr;
VideoPluginChainReleaser g_chainReleaser = nullptr;
}  // namespace
void SetVideoPluginChainHooks(VideoPluginChainDuplicator duplicate, VideoPluginChainReleaser release) {
    g_chainDuplicator = duplicate;
    g_chainReleaser = release;
}
void DuplicateVideoPluginChain(const PlayListEntry* source, PlayListEntry* target) {
    if (g_chainDuplicator != nullptr) g_chainDuplicator(source, target);
}
void ReleaseObjectVideoPlugins(PlayListEntry* ple, int flag) {
    if (g_chainReleaser != nullptr) g_chainReleaser(ple, flag);
}

namespace {
std::atomic<VideoPluginChainNamer> g_chainNamer{nullptr};
}  // namespace
void SetVideoPluginChainNamer(VideoPluginChainNamer namer) { g_chainNamer.store(namer); }
std::vector<std::string> VideoPluginChainNames(const PlayListEntry* ple) {
    const VideoPluginChainNamer namer = g_chainNamer.load();
    if (namer == nullptr || ple == nullptr || ple->ple_VideoPluginCount <= 0) return {};
    return namer(ple);
}

namespace {
TitleProjectDuplicator g_titleProjectDuplicator = nullptr;
}  // namespace
void SetTitleProjectDuplicator(TitleProjectDuplicator duplicator) { g_titleProjectDuplicator = duplicator; }
ProjektInfo* DuplicateTTLProject(ProjektInfo* titleProjekt) {
    return g_titleProjectDuplicator != nullptr ? g_titleProjectDuplicator(titleProjekt) : nullptr;
}

void* DuplicateDirectXPluginData(const void* /*data*/) { return nullptr; }
void FreeDirectXPluginData(void* /*data*/) {}

void* DuplicateSynthData(const void* /*data*/, int /*mode*/) { return nullptr; }
void FreeSynthData(void* /*data*/) {}
void RetimeMidiData(ProjektInfo* /*midiProjekt*/, double /*oldTempo*/, double /*newTempo*/) {}

void RegisterPictureObjectCopy(PlayListEntry* /*ple*/) {}
