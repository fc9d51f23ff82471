/*
 * Keeps a soundtrack flag word for samples outside the sample record, in a mutex-guarded map keyed
 * by the sample's address. Because an address can be reused, the getter compares the sample's data
 * file name with the name stored at set time and drops an entry that no longer matches. The
 * surround mark functions read and write the word through that getter and setter.
 */
#include "model/sample_surround_marks.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/sample_info.h"

namespace {

struct SoundtrackEntry {
    uint32_t flags;
    std::string dataFile;  // the sample's data file when the word was set
};

std::mutex g_soundtrackLock;  // guards g_soundtrackFlags
std::unordered_map<const SampleInfo*, SoundtrackEntry> g_soundtrackFlags;

}  // namespace

uint32_t GetSampleSoundtrackFlags(const SampleInfo* si) {
    if (si == nullptr) return 0;
    // Fetched before the lock is taken, so the name lookup does not run with g_soundtrackLock
    // held.
    const std::string dataFile = SampleDataFileName(si);
    std::lock_guard<std::mutex> hold(g_soundtrackLock);
    auto it = g_soundtrackFlags.find(si);
    if (it == g_soundtrackFlags.end()) return 0;
    // Another sample now lives at this address: the word was not set on it.
    if (it->second.dataFile != dataFile) {
        g_soundtrackFlags.erase(it);
        return 0;
    }
    return it->second.flags;
}

void SetSampleSoundtrackFlags(SampleInfo* si, uint32_t flags) {
    if (si == nullptr) return;
    std::string dataFile = SampleDataFileName(si);
    std::lock_guard<std::mutex> hold(g_soundtrackLock);
    // A zero word reads the same as no entry, so it is erased and the map holds nonzero words
    // only.
    if (flags == 0)
        g_soundtrackFlags.erase(si);
    else
        g_soundtrackFlags[si] = SoundtrackEntry{flags, std::move(dataFile)};
}

bool HasSurroundMark(const SampleInfo* si) { return (GetSampleSoundtrackFlags(si) & kSoundtrackSurround) != 0; }

void SetSurroundMark(SampleInfo* si, bool on) {
    const uint32_t flags = GetSampleSoundtrackFlags(si);
    SetSampleSoundtrackFlags(si, on ? (flags | kSoundtrackSurround) : (flags & ~kSoundtrackSurround));
}
