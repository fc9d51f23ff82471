/*
 * Sizes, fills and copies the data blocks of effect parameters, keeping every block as a pointer
 * paired with its byte count. The constructor checks the size, allocates the data and a private
 * copy of the initial values, then lets ResetToInitData fill the data. Later size changes of the
 * data and the pending block go through Remake, which swaps in a new block once its allocation has
 * worked. A pointer taken from Data is therefore stale after a size change.
 */
#include "engine/audio/parameters/audio_parameter_buffer.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/memory/audio_memory.h"
#include "engine/audio/trace/audio_trace.h"

// hasName_ keeps a missing name apart from an empty one, since name_ is an empty string in both
// cases.
CAudioParameter::CAudioParameter(int32_t effectType, int32_t id, const char* name, uint32_t flags)
    : name_(name != nullptr ? name : ""), hasName_(name != nullptr), id_(id), effectType_(effectType),
      flags_(flags) {}

CAudioParameter::~CAudioParameter() { ReleaseRegistration(); }

int32_t CAudioParameter::DecrementUseCount() {
    if (useCount_ > 0) --useCount_;
    return useCount_;
}

// No shared slots are handed out yet: the slot word only goes back to -1.
void CAudioParameter::ReleaseRegistration() { registration_ = -1; }

CAudioParameterBuffer::CAudioParameterBuffer(int32_t effectType, int32_t id, const char* name,
                                             int32_t elementCount, int32_t elementSize, const void* initData,
                                             int32_t initCount, uint32_t flags)
    : CAudioParameter(effectType, id, name, flags) {
    // A zero elementSize leaves the field at 0, which the next check refuses.
    if (elementSize != 0) elementSize_ = elementSize;
    // Dividing avoids the overflow a product could have: with 4-byte elements the limit is
    // 536870911, so 536870912 is refused. A valid element size stays set here, so EnsureCount can
    // still create the data later.
    if (elementCount <= 0 || elementSize_ <= 0 || 0x7FFFFFFF / elementSize_ < elementCount) return;
    size_ = elementCount * elementSize_;
    data_ = static_cast<char*>(AllocAudioMemory(size_));
    // The element size is cleared too, which makes later EnsureCount calls with a nonzero count
    // return null.
    if (data_ == nullptr) {
        size_ = 0;
        elementSize_ = 0;
        return;
    }
    // The initial data is copied at its own length and may be longer or shorter than the data;
    // ResetToInitData settles the difference.
    if (initData != nullptr && initCount > 0) {
        // Bounded like the data: never more initial bytes than fit in 32 bits.
        if (0x7FFFFFFF / elementSize_ >= initCount) {
            initSize_ = initCount * elementSize_;
            init_ = static_cast<char*>(AllocAudioMemory(initSize_));
        }
        if (init_ == nullptr) {
            initSize_ = 0;
        } else {
            std::memcpy(init_, initData, static_cast<size_t>(initSize_));
        }
    } else if (initCount > 0) {
        // Remembers that initial elements were announced without a pointer to them; the data then
        // starts as zeros.
        initCountWithoutData_ = true;
    }
    // Needed even without initial data, because it also zeroes the fresh block.
    ResetToInitData();
}

// Blocks are given back together with their byte counts, so a pointer and its size must change
// together everywhere.
CAudioParameterBuffer::~CAudioParameterBuffer() {
    FreeAudioMemory(data_, size_);
    FreeAudioMemory(init_, initSize_);
    FreeAudioMemory(pending_, pendingSize_);
}

// Both buffers share one element size, and a partial element at the end is not counted: 10 bytes
// of floats are 2 elements.
int32_t CAudioParameterBuffer::ElementCount(bool pending) const {
    return elementSize_ <= 0 ? 0 : BufferSize(pending) / elementSize_;
}

void CAudioParameterBuffer::FreePendingData() {
    FreeAudioMemory(pending_, pendingSize_);
    pending_ = nullptr;
    pendingSize_ = 0;
}

bool CAudioParameterBuffer::Remake(bool pending, int32_t newSize, bool keep) {
    // References let one body replace either buffer, pointer and size together.
    char*& block = pending ? pending_ : data_;
    int32_t& size = pending ? pendingSize_ : size_;
    char* fresh = static_cast<char*>(AllocAudioMemory(newSize));
    // The old block is still in place here, so a failed allocation loses nothing.
    if (fresh == nullptr) return false;
    std::memset(fresh, 0, static_cast<size_t>(newSize));
    // Must run before the old block is freed; the smaller size bounds the copy for both growing
    // and shrinking.
    if (keep && block != nullptr) std::memcpy(fresh, block, static_cast<size_t>(std::min(newSize, size)));
    FreeAudioMemory(block, size);
    block = fresh;
    size = newSize;
    return true;
}

// A zero delta, or a result of 0 or less or above 0x7FFFFFFF, changes nothing: 40 bytes with delta
// -40 stay 40. If growing an existing block fails, the block and its size also stay, so callers
// must compare the returned size with the one they asked for.
int32_t CAudioParameterBuffer::ChangeBufferSizeBytes(int32_t delta, bool pending) {
    char* block = pending ? pending_ : data_;
    const int64_t newSize = static_cast<int64_t>(BufferSize(pending)) + delta;
    if (delta != 0 && newSize > 0 && newSize <= 0x7FFFFFFF && !Remake(pending, static_cast<int32_t>(newSize), true) &&
        block == nullptr) {
        (pending ? pendingSize_ : size_) = 0;
        elementSize_ = 0;
        AudioTrace("CAudioParameterBuffer::ChangeBufferSizeBytes fatal error: memory allocation failed\n");
    }
    return BufferSize(pending);
}

char* CAudioParameterBuffer::EnsureCount(int32_t count, bool pending) {
    if (count == 0) return Data(pending);
    // Computed in 64 bits so that a large count cannot wrap; a negative count or an element size
    // of 0 is refused by the check below.
    const int64_t want = static_cast<int64_t>(count) * elementSize_;
    if (want <= 0 || want > 0x7FFFFFFF) return nullptr;
    if (BufferSize(pending) < want) ChangeBufferSizeBytes(static_cast<int32_t>(want - BufferSize(pending)), pending);
    return BufferSize(pending) == want ? Data(pending) : nullptr;
}

int32_t CAudioParameterBuffer::SetBufferData(const void* source, int32_t length, int32_t offset, int32_t unit,
                                             bool resize, bool pending) {
    if (source == nullptr || length <= 0) return 0;
    // The first pending write creates the block, zero-filled and length bytes long.
    if (pending && pending_ == nullptr) Remake(true, length, false);
    if (offset < 0) {
        AudioTrace("CAudioParameterBuffer::SetBufferData invalid parameter (lOffset<0)\n");
        offset = 0;
    }
    // The new size is length alone, without the offset. Remade data keeps its front, while a
    // remade pending buffer starts from zeros. If Remake fails, the old size remains and bounds
    // the copy below.
    if ((resize || BufferSize(pending) < length) && BufferSize(pending) != length) Remake(pending, length, !pending);
    // Fetched after the possible Remake, which frees the earlier block.
    char* block = Data(pending);
    const int32_t size = BufferSize(pending);
    // In 64 bits: offset × unit cannot overflow, and a negative unit is refused.
    int64_t at = static_cast<int64_t>(offset) * unit;
    if (at < 0 || at > 0x7FFFFFFF) {
        AudioTrace("CAudioParameterBuffer::SetBufferData overflow error: the offset in bytes extends range of long\n");
        return 0;
    }
    // Clamping to the size leaves no room, so nothing is copied. An offset exactly at the end
    // gives the same result without a trace line.
    if (at > size) {
        AudioTrace("CAudioParameterBuffer::SetBufferData: the offset is bigger than the buffer\n");
        at = size;
    }
    if (block == nullptr) return 0;
    // The copy stops at the end of the block: 40 bytes, offset 9 and unit 4 start at byte 36, so 4
    // of 8 bytes are written.
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(size - at, length));
    if (count <= 0) return 0;
    std::memcpy(block + at, source, static_cast<size_t>(count));
    return count;
}

// The current data stays as it is until the next ResetToInitData. A block of the same length is
// reused; for another length the old one is freed first, so a failed allocation leaves no initial
// data and a reset then gives zeros.
int32_t CAudioParameterBuffer::SetBufferInitData(const void* source, int32_t length) {
    if (init_ != nullptr && length > 0 && initSize_ != length) {
        FreeAudioMemory(init_, initSize_);
        init_ = nullptr;
        initSize_ = 0;
    }
    if (init_ == nullptr && length > 0) {
        init_ = static_cast<char*>(AllocAudioMemory(length));
        initSize_ = init_ != nullptr ? length : 0;
    }
    if (init_ == nullptr) {
        if (length > 0) AudioTrace("CAudioParameterBuffer::SetBufferInitData memory allocation failed\n");
        return 0;
    }
    if (source == nullptr) return 0;
    std::memset(init_, 0, static_cast<size_t>(initSize_));
    // A length of 0 or less copies nothing, which leaves an existing block zeroed at its old size.
    const int32_t count = std::min(initSize_, std::max(0, length));
    std::memcpy(init_, source, static_cast<size_t>(count));
    return count;
}

// Reads the data and not the pending buffer, with the same offset rules as SetBufferData. The
// result can be shorter than length, so callers must use the returned count.
int32_t CAudioParameterBuffer::GetBufferData(void* destination, int32_t length, int32_t offset, int32_t unit) const {
    if (data_ == nullptr) return 0;
    if (destination == nullptr || length <= 0) {
        AudioTrace("CAudioParameterBuffer::GetBufferData invalid parameter\n");
        return 0;
    }
    int64_t at = static_cast<int64_t>(offset) * unit;
    if (at < 0 || at > 0x7FFFFFFF) {
        AudioTrace("CAudioParameterBuffer::GetBufferData overflow error: the offset ion bytes extends range of long\n");
        return 0;
    }
    if (at > size_) {
        AudioTrace("CAudioParameterBuffer::GetBufferData: the offset bigger than the buffer\n");
        at = size_;
    }
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(size_ - at, length));
    if (count <= 0) return 0;
    std::memcpy(destination, data_ + at, static_cast<size_t>(count));
    return count;
}

// Returns the byte count when the initial data covers the whole block, else 0. A result of 0 is
// therefore no sign of failure: 16 initial bytes in a 40-byte block are restored, the other 24
// zeroed, and 0 returned.
int32_t CAudioParameterBuffer::ResetToInitData() {
    if (data_ == nullptr) return 0;
    if (init_ == nullptr || initSize_ <= 0) {
        std::memset(data_, 0, static_cast<size_t>(size_));
        return 0;
    }
    const int32_t copied = std::min(size_, initSize_);
    std::memcpy(data_, init_, static_cast<size_t>(copied));
    std::memset(data_ + copied, 0, static_cast<size_t>(size_ - copied));
    return copied == size_ ? copied : 0;
}
