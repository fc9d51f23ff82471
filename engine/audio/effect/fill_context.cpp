/*
 * Manages the record handed to a fill callback, together with the markers, work block and owner
 * data it holds. A record is first set to its empty state, then prepared for use, filled with
 * markers and finally cleared, and it can be prepared again after that. Markers can be moved
 * between contexts and rescaled on the way when the audio is resampled. The list calls take no
 * lock of their own, so the effect that owns the context has to hold its lock around them.
 */
#include "engine/audio/effect/fill_context.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/memory/audio_memory.h"
#include "engine/audio/effect/owner_data.h"
#include "model/markers/cursor_entries.h"

namespace {
// The context's list belongs to its effect, which guards it with its lock.
constexpr int kOwnLock = -2;
}  // namespace

void NewFillContext(AudioFillContext* context) {
    if (context == nullptr) return;
    // Zeroing overwrites the pointers without freeing what they refer to, so a record in use must
    // go through ClearFillContext first. The list is set up afterwards because the zeroing would
    // wipe it.
    std::memset(static_cast<void*>(context), 0, sizeof *context);
    ListInit(&context->markers, &context->markerCount);
    context->fillStartPosition = -1;
    context->positions[0] = context->positions[1] = -1.0;
    context->factors[0] = context->factors[1] = 1.0;
}

namespace {
void FreeMarkers(AudioFillContext* context) {
    while (ListNode* n = ListRemoveHead(&context->markers, &context->markerCount, kOwnLock)) {
        // The cast from node to entry relies on the node being the first member of
        // MarkerListEntry.
        FreeCursorEntry(reinterpret_cast<MarkerListEntry*>(n));
    }
}
}  // namespace

void ClearFillContext(AudioFillContext* context) {
    if (context == nullptr) return;
    FreeMarkers(context);
    FreeAudioMemory(context->workBlock, context->workBytes);
    // Pointer and size are reset together, so a later InitFillContext sees no block and allocates
    // a new one. The kind and the size callback stay in place for that.
    context->workBlock = nullptr;
    context->workBytes = 0;
    FreeOwnerData(&context->ownerData);
}

bool InitFillContext(AudioFillContext* context, int32_t /*mode*/) {
    if (context == nullptr) return false;
    FreeMarkers(context);
    if (context->kind != 1) return true;
    const int32_t bytes = context->sizeCallback != nullptr ? context->sizeCallback(context) : 0;
    // A block of the right size is reused, and a size of 0 or less keeps whatever block is there.
    // A change from 4096 to 8192 bytes frees the old block first, so its content is lost.
    if (bytes > 0 && bytes != context->workBytes) {
        FreeAudioMemory(context->workBlock, context->workBytes);
        context->workBlock = AllocAudioMemory(bytes);
        // On a failed allocation the size drops to 0 to stay in step with the null pointer.
        context->workBytes = context->workBlock != nullptr ? bytes : 0;
    }
    if (context->workBlock == nullptr) {
        ClearFillContext(context);
        return false;
    }
    return true;
}

MarkerListEntry* AddMarkerEntry(AudioFillContext* holder, int64_t position, const char* name,
                                int64_t secondPosition) {
    if (holder == nullptr) return nullptr;
    MarkerListEntry* mle = AllocCursorEntry(__FILE__, __LINE__);
    if (mle == nullptr) return nullptr;
    mle->mle_StartSample = static_cast<int32_t>(position);
    const char* text = name != nullptr ? name : "Beat";
    const size_t length = std::min<size_t>(std::strlen(text), kMarkerNameMaxLength);
    std::memcpy(mle->mle_Name, text, length);
    mle->mle_Name[length] = '\0';
    if (secondPosition == -1) {
        // Without a second position the entry repeats its own: position 1000 with -1 stores 1000
        // twice, so -1 itself is not kept.
        mle->mle_PrevStartSample = static_cast<int32_t>(position);
    } else {
        mle->mle_PrevStartSample = static_cast<int32_t>(secondPosition);
        if (secondPosition == -2) mle->mle_Flags |= kMarkerFlagNamed;
    }
    ListAddTail(&holder->markers, &mle->mle_Node, &holder->markerCount, kOwnLock);
    return mle;
}

void FreeFillContextMarkers(AudioFillContext* context) {
    if (context != nullptr) FreeMarkers(context);
}

namespace {
// Rounds to the nearest whole frame, halves away from zero: 1001 at factor 2.0 is 500.5 and gives
// 501.
int32_t Rescaled(int32_t value, double factor) {
    return static_cast<int32_t>(std::llround(static_cast<double>(value) / factor));
}

// "LEN" then "F" or "O" then the number, underscores allowed between them.
void RescaleLengthName(char* name, double factor) {
    // The name is rebuilt from its start, so text before "LEN" or after the number is dropped. At
    // factor 2.0, "LEN_F_1000" and "LENF1000" both become "LEN_F_500".
    const char* at = std::strstr(name, "LEN");
    if (at == nullptr) return;
    at += 3;
    while (*at == '_') ++at;
    const char letter = *at;
    if (letter != 'F' && letter != 'O') return;
    ++at;
    while (*at == '_') ++at;
    const long number = std::strtol(at, nullptr, 10);
    // Missing digits read as 0, so such a name is left unchanged as well.
    if (number < 1 || number > INT32_MAX) return;
    char text[64];
    std::snprintf(text, sizeof text, "%s_%c_%d", "LEN", letter,
                  Rescaled(static_cast<int32_t>(number), factor));
    const size_t length = std::min<size_t>(std::strlen(text), kMarkerNameMaxLength);
    std::memcpy(name, text, length);
    name[length] = '\0';
}
}  // namespace

void ScaleMarkerByFactor(MarkerListEntry* marker, double factor) {
    // The negated comparison also turns away a NaN factor, which a plain test for 0 or less would
    // let through.
    if (marker == nullptr || !(factor > 0.0) || std::fabs(factor - 1.0) <= 1e-6) return;
    marker->mle_StartSample = Rescaled(marker->mle_StartSample, factor);
    // Only -2 sends the rescaling to the name; other negative values stay as they are.
    if (marker->mle_PrevStartSample >= 0) {
        marker->mle_PrevStartSample = Rescaled(marker->mle_PrevStartSample, factor);
    } else if (marker->mle_PrevStartSample == -2) {
        RescaleLengthName(marker->mle_Name, factor);
    }
}

void MoveFillMarkers(AudioFillContext* from, AudioFillContext* to, double factor) {
    // The same context on both sides must be refused: each marker taken from the head would return
    // at the tail and the loop would not end.
    if (from == nullptr || to == nullptr || from == to) return;
    while (ListNode* n = ListRemoveHead(&from->markers, &from->markerCount, kOwnLock)) {
        auto* marker = reinterpret_cast<MarkerListEntry*>(n);
        ScaleMarkerByFactor(marker, factor);
        // The entry itself is relinked, not copied, so from now on the target context frees it.
        ListAddTail(&to->markers, &marker->mle_Node, &to->markerCount, kOwnLock);
    }
}

int32_t MarkerSecondPosition(const MarkerListEntry* marker) {
    return marker == nullptr ? 0 : marker->mle_PrevStartSample;
}

int32_t MarkerKindOfName(const MarkerListEntry* marker) {
    if (marker == nullptr) return 0;
    // The flag is tested before the text, so a named marker called "Bar" gives 32 and not 8.
    if ((marker->mle_Flags & kMarkerFlagNamed) != 0) return 32;
    const char* name = marker->mle_Name;
    if (name[0] == '\0') return 0x8000;
    if (strcasecmp(name, "Data end") == 0) return 2;
    if (strcasecmp(name, "Loop end") == 0) return 4;
    if (strcasecmp(name, "Beat") == 0) return 1;
    if (strcasecmp(name, "Quar") == 0) return 16;
    // The whole-name test ignores case but the search inside the name does not: "bar" and "Bar 12"
    // give 8, while "bar 12" gives 0x8000.
    if (strcasecmp(name, "Bar") == 0 || std::strstr(name, "Bar") != nullptr) return 8;
    return 0x8000;
}

int32_t ReadFromSourceCallback(void* context) {
    auto* c = static_cast<AudioFillContext*>(context);
    if (c == nullptr || c->ownerData == nullptr) return -3;
    if (c->ownerData->kind != 5) return -16;
    IAudioEffect* source = nullptr;
    if (c->ownerData->data != nullptr && c->ownerData->size >= static_cast<int32_t>(sizeof source)) {
        // The owner data holds the effect's pointer as raw bytes, and copying them out avoids any
        // demand on their alignment. Data too short for a pointer leaves source null and ends in
        // -7.
        std::memcpy(&source, c->ownerData->data, sizeof source);
    }
    if (source == nullptr) return -7;
    return source->OnSubEffectRequest(context);
}
