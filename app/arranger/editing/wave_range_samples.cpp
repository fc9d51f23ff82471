/*
 * Walks the channels of a wave project and the objects of the loaded arrangements, to tell whether
 * samples are in use and to keep objects aligned when samples move. An object holds a pointer to
 * its channel and positions inside that channel, so a change to the media has to be followed by a
 * walk over the objects that play it. The functions keep no state between calls. The object walks
 * start at the global sample base and find nothing while there is none.
 */
#include "app/arranger/editing/wave_range_samples.h"

#include <algorithm>
#include <cstring>

#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_block_moves.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"

namespace {

// Every object of every loaded arrangement (its tracks).
template <class Visit>
void ForEachWaveUserObject(Visit visit) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                visit(o);
}

bool PlaysWaveChannelOf(const PlayListEntry* o, ProjektInfo* wave) {
    if (o->ple_SampleInfo == nullptr) return false;
    for (auto* si = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (o->ple_SampleInfo == si) return true;
    return false;
}

// Each position is tested on its own against the threshold, so one object can have some of them
// moved and others left.
void ShiftWaveMediaPositions(PlayListEntry* o, int32_t threshold, int32_t delta) {
    for (int32_t* field : {&o->ple_StartSample, &o->ple_EndSample, &o->ple_LoopStart, &o->ple_LoopEnd,
                           &o->ple_OrigStartSample, &o->ple_OrigEndSample, &o->ple_OrigLoopStart,
                           &o->ple_OrigLoopEnd})
        if (*field >= threshold) *field += delta;
    o->ple_Flags |= PLE_NEEDS_REDRAW;
}

}  // namespace

SampleInfo* WaveChannelAt(ProjektInfo* pi, int32_t index) {
    if (pi == nullptr || index < 0) return nullptr;
    auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (int32_t i = 0; si != nullptr && i < index; ++i) si = ListNextAs(si);
    return si;
}

int32_t WaveChannelIndex(ProjektInfo* pi, const SampleInfo* channel) {
    if (pi == nullptr) return -1;
    int32_t i = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++i)
        if (si == channel) return i;
    return -1;
}

bool CopyChannelValues(SampleInfo* source, SampleInfo* target, int64_t from, int64_t to, int64_t count,
                       bool backward) {
    return CopySampleSpan(source, target, from, to, count, backward, VP_WRITE_OVERVIEW, 0);
}

bool IsSampleRangeUsed(const SampleInfo* channel, int32_t a, int32_t b) {
    bool used = false;
    ForEachWaveUserObject([&](PlayListEntry* o) {
        // Both spans are half open: an object playing 0 to 100 does not use 100 to 200, because
        // its end of 100 is not greater than a.
        if (o->ple_SampleInfo == channel && o->ple_StartSample < b && o->ple_EndSample > a) used = true;
    });
    return used;
}

bool IsWaveRangeUsed(ProjektInfo* pi, int32_t a, int32_t b) {
    if (pi == nullptr) return false;
    // A channel whose user count is zero is passed over without the walk over all objects.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (si->si_Users > 0 && IsSampleRangeUsed(si, a, b)) return true;
    return false;
}

int32_t ShiftWaveObjects(ProjektInfo* pi, int32_t a, int32_t b, bool cut) {
    if (pi == nullptr || a == b) return 0;
    int32_t moved = 0;
    ForEachWaveUserObject([&](PlayListEntry* o) {
        if (!PlaysWaveChannelOf(o, pi)) return;
        // With a = 100 and b = 150, a cut moves a position of 200 to 150 and leaves 99 alone; an
        // insertion moves 100 to 150.
        ShiftWaveMediaPositions(o, cut ? b : a, cut ? a - b : b - a);
        ++moved;
    });
    return moved;
}

bool SetWaveProjectLength(ProjektInfo* pi, int32_t frames) {
    if (pi == nullptr || frames < 0) return false;
    // The size is given in values, so 1000 frames of a stereo channel become 2000. A channel count
    // of zero is taken as one.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (SetSampleSize(pi, si, int64_t{frames} * std::max(1, si->si_Channels)) == 0) return false;
    // Reached only when every channel was resized, so after a failure pi_Size still holds the old
    // length.
    pi->pi_Size = frames;
    return true;
}

int32_t RepointObjectsToProject(ProjektInfo* clip, ProjektInfo* pi, int32_t shift) {
    if (clip == nullptr || pi == nullptr || clip == pi) return 0;
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return 0;
    int32_t moved = 0;
    bool trouble = false;
    for (auto* movie = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); movie != nullptr; movie = ListNextAs(movie)) {
        bool changed = false;
        for (auto* si = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                // An index of -1 means that the object plays other media and is left alone.
                const int32_t index = WaveChannelIndex(clip, o->ple_SampleInfo);
                if (index < 0) continue;
                SampleInfo* channel = WaveChannelAt(pi, index);
                if (channel == nullptr) {
                    trouble = true;  // the object keeps its channel
                    continue;
                }
                // The object holds a lock on the channel it plays, so the lock has to move
                // together with the pointer, and ple_Projekt has to name the project that owns the
                // new channel.
                UnLockSample(o->ple_SampleInfo);
                o->ple_SampleInfo = LockSample(channel);
                o->ple_Projekt = pi;
                // No position lies below INT32_MIN, so this threshold shifts all eight fields.
                ShiftWaveMediaPositions(o, INT32_MIN, shift);
                changed = true;
                ++moved;
            }
        if (changed) MarkProjektChanged(movie);
    }
    // Shown after the walk, so that many objects without a counterpart still give one message.
    if (trouble) ShowMessage("Trouble while Changing Objects");
    return moved;
}
