/*
 * Makes, shares, copies and frees placeholder records. A new record starts with one reference,
 * which its creator gives back through ReleasePlaceHolder. Copying goes through the same
 * constructor function, so both paths use one allocation scheme and one clean-up.
 */
#include "model/records/placeholder_info.h"

#include <cstring>
#include <new>

#include "core/memory/tracked_alloc.h"
#include "model/records/model_text.h"

namespace {
constexpr int32_t kPlaceHolderMemType = 1;
}  // namespace

PlaceHolderInfo* NewPlaceHolderInfo(int32_t id, const char* description, int32_t kind) {
    void* memory = TrackedAlloc(sizeof(PlaceHolderInfo), kPlaceHolderMemType);
    if (memory == nullptr) return nullptr;
    std::memset(memory, 0, sizeof(PlaceHolderInfo));
    // Placement new starts the lifetime of the atomic counter in the raw memory; the release
    // function ends it with an explicit destructor call.
    auto* phi = new (memory) PlaceHolderInfo{};
    phi->phi_RefCount.store(1);
    phi->phi_Id = id;
    phi->phi_Kind = kind;
    phi->phi_Words[0] = phi->phi_Words[1] = -1;
    phi->phi_AspectRatio[0] = 0;
    phi->phi_AspectRatio[1] = 1;
    phi->phi_Description = DuplicateModelText(description);
    // A null result is a failure only if there was text to copy. Releasing the half-built record
    // works because its count is already 1.
    if (description != nullptr && phi->phi_Description == nullptr) {
        ReleasePlaceHolder(phi);
        return nullptr;
    }
    return phi;
}

PlaceHolderInfo* AddRefPlaceHolder(PlaceHolderInfo* phi) {
    if (phi != nullptr) phi->phi_RefCount.fetch_add(1, std::memory_order_relaxed);
    return phi;
}

void ReleasePlaceHolder(PlaceHolderInfo* phi) {
    if (phi == nullptr) return;
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder. The
    // acquire-release order makes the other holders' earlier writes visible before the record is
    // freed.
    if (phi->phi_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    FreeModelText(phi->phi_Description);
    FreeModelText(phi->phi_AudioName);
    phi->~PlaceHolderInfo();
    TrackedFree(phi, sizeof(PlaceHolderInfo), kPlaceHolderMemType);
}

PlaceHolderInfo* CopyPlaceHolder(const PlaceHolderInfo* source) {
    if (source == nullptr) return nullptr;
    PlaceHolderInfo* copy = NewPlaceHolderInfo(source->phi_Id, source->phi_Description, source->phi_Kind);
    if (copy == nullptr) return nullptr;
    copy->phi_Words[0] = source->phi_Words[0];
    copy->phi_Words[1] = source->phi_Words[1];
    copy->phi_AspectRatio[0] = source->phi_AspectRatio[0];
    copy->phi_AspectRatio[1] = source->phi_AspectRatio[1];
    copy->phi_Flags = source->phi_Flags;
    copy->phi_AudioName = DuplicateModelText(source->phi_AudioName);
    // The copy already owns its description here, so it is released as a whole.
    if (source->phi_AudioName != nullptr && copy->phi_AudioName == nullptr) {
        ReleasePlaceHolder(copy);
        return nullptr;
    }
    return copy;
}

void ClearPlaceHolderDescription(PlaceHolderInfo* phi) {
    if (phi != nullptr) FreeModelText(phi->phi_Description);
}

void ClearPlaceHolderAudioName(PlaceHolderInfo* phi) {
    if (phi != nullptr) FreeModelText(phi->phi_AudioName);
}
