#include "model/track_speaker_mask.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "model/sample_info.h"

namespace {

struct MaskEntry {
    uint32_t mask;
    std::string dataFile;  // the sample's data file when the mask was set
};

std::mutex g_masksLock;  // guards g_masks
std::unordered_map<const SampleInfo*, MaskEntry> g_masks;

}  // namespace

void SetTrackSpeakerMask(SampleInfo* si, uint32_t mask) {
    if (si == nullptr) return;
    std::lock_guard<std::mutex> hold(g_masksLock);
    if (mask == 0)
        g_masks.erase(si);
    else
        g_masks[si] = MaskEntry{mask, SampleDataFileName(si)};
}

uint32_t GetTrackSpeakerMask(const SampleInfo* si) {
    if (si == nullptr) return 0;
    const std::string dataFile = SampleDataFileName(si);
    std::lock_guard<std::mutex> hold(g_masksLock);
    auto it = g_masks.find(si);
    if (it == g_masks.end()) return 0;
    // Another sample now lives at this address: the mask was not set on it.
    if (it->second.dataFile != dataFile) {
        g_masks.erase(it);
        return 0;
    }
    return it->second.mask;
}
