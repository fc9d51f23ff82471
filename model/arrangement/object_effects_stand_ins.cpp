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
IVideoPluginChainCopies g_noChainCopies;
std::atomic<IVideoPluginChainCopies*> g_chainCopies{&g_noChainCopies};
}  // namespace
void IVideoPluginChainCopies::DuplicateChain(const PlayListEntry*, PlayListEntry*) {}
void IVideoPluginChainCopies::ReleaseChain(PlayListEntry*, int) {}
void SetVideoPluginChainCopies(IVideoPluginChainCopies* copies) {
    g_chainCopies.store(copies != nullptr ? copies : &g_noChainCopies);
}
void DuplicateVideoPluginChain(const PlayListEntry* source, PlayListEntry* target) {
    g_chainCopies.load()->DuplicateChain(source, target);
}
void ReleaseObjectVideoPlugins(PlayListEntry* ple, int flag) { g_chainCopies.load()->ReleaseChain(ple, flag); }

namespace {
IVideoPluginChainNamer g_noChainNamer;
std::atomic<IVideoPluginChainNamer*> g_chainNamer{&g_noChainNamer};
}  // namespace
std::vector<std::string> IVideoPluginChainNamer::ChainNames(const PlayListEntry*) { return {}; }
void SetVideoPluginChainNamer(IVideoPluginChainNamer* namer) {
    g_chainNamer.store(namer != nullptr ? namer : &g_noChainNamer);
}
std::vector<std::string> VideoPluginChainNames(const PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_VideoPluginCount <= 0) return {};
    return g_chainNamer.load()->ChainNames(ple);
}

namespace {
ITitleProjectDuplicator g_noTitleDuplicator;
std::atomic<ITitleProjectDuplicator*> g_titleProjectDuplicator{&g_noTitleDuplicator};
}  // namespace
ProjektInfo* ITitleProjectDuplicator::DuplicateTitleProject(ProjektInfo*) { return nullptr; }
void SetTitleProjectDuplicator(ITitleProjectDuplicator* duplicator) {
    g_titleProjectDuplicator.store(duplicator != nullptr ? duplicator : &g_noTitleDuplicator);
}
ProjektInfo* DuplicateTTLProject(ProjektInfo* titleProjekt) {
    return g_titleProjectDuplicator.load()->DuplicateTitleProject(titleProjekt);
}

void* DuplicateDirectXPluginData(const void* /*data*/) { return nullptr; }
void FreeDirectXPluginData(void* /*data*/) {}

void* DuplicateSynthData(const void* /*data*/, int /*mode*/) { return nullptr; }
void FreeSynthData(void* /*data*/) {}
void RetimeMidiData(ProjektInfo* /*midiProjekt*/, double /*oldTempo*/, double /*newTempo*/) {}

void RegisterPictureObjectCopy(PlayListEntry* /*ple*/) {}
