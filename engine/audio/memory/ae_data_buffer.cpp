/*
 * Stores one byte stream in a block and moves bytes only when a request or read cannot be met in
 * place. The pointers and the gap hold the layout; Sizes derives the read and unread bytes of each
 * region from them, and release, rewind and rebuild work from those counts. A write counts only
 * after ValidateBuffer accepts the position RequestBuffer chose. GetDataPointer remembers the
 * block it hands out, which ReturnUnread and GetMarkers then refer to.
 */
#include "engine/audio/memory/ae_data_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/text/numeric_helpers.h"
#include "core/text/round_to_int.h"
#include "engine/audio/memory/audio_memory.h"
#include "engine/audio/trace/audio_trace.h"

namespace {
constexpr double kNear = 1e-6;

int NonNegative(std::ptrdiff_t v) { return v < 0 ? 0 : static_cast<int>(v); }
bool IsSpecial(int32_t kind) { return (kind & (kAEMarkerBeat | kAEMarkerDataEnd | kAEMarkerLoopEnd)) != 0; }
}  // namespace

// Compares the whole kind, so a value with several flags set has no name. The name of a named
// marker points into the record and lasts only as long as it does.
const char* GetAEMarkerKindName(const TAEMarker* marker) {
    if (marker == nullptr) return nullptr;
    switch (marker->kind) {
        case kAEMarkerBeat: return "Beat";
        case kAEMarkerDataEnd: return "Data end";
        case kAEMarkerLoopEnd: return "Loop end";
        case kAEMarkerBar: return "Bar";
        case kAEMarkerQuarter: return "Quar";
        case kAEMarkerNamed: return marker->name;
        default: return nullptr;
    }
}

CAEDataBuffer::CAEDataBuffer(int initialSize) {
    if (initialSize != 0) RequestBuffer(initialSize, 0);
}

CAEDataBuffer::~CAEDataBuffer() {
    FreeMemory();
    DeleteMarkers();
}

// With all pointers null, Linear() holds and Sizes reports nothing kept. The capacity is cleared
// after the release, which needs the allocated size.
void CAEDataBuffer::FreeMemory() {
    ClearLastBlock();
    FreeAudioMemory(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
    freeGap_ = 0;
    write_ = read_ = dataEnd_ = nullptr;
}

void CAEDataBuffer::Reset() {
    FreeMemory();
    written_ = 0;
    read64_ = 0;
    keptStart_ = 0;
    DeleteMarkers();
}

// Splits the kept bytes by region and by whether they were read; linear bytes count as upper. With
// write_ at 20, gap 30, read_ at 70 and dataEnd_ at 100, upperRead is 20, upperUnread 30 and
// lowerUnread 20.
CAEDataBuffer::Regions CAEDataBuffer::Sizes() const {
    Regions r;
    if (data_ == nullptr) return r;
    char* const b = data_;
    if (Linear()) {
        r.upperUnread = NonNegative(dataEnd_ - read_);
        r.upperRead = NonNegative(read_ - b - freeGap_);
    } else if (ReadInUpper()) {
        r.upperUnread = NonNegative(dataEnd_ - read_);
        r.lowerUnread = NonNegative(write_ - b);
        r.upperRead = NonNegative(read_ - write_ - freeGap_);
    } else {
        r.lowerUnread = NonNegative(write_ - read_);
        r.upperRead = NonNegative(dataEnd_ - write_ - freeGap_);
        r.lowerRead = NonNegative(read_ - b);
    }
    return r;
}

int CAEDataBuffer::GetUnreadCount() const {
    const Regions r = Sizes();
    return r.upperUnread + r.lowerUnread;
}

int CAEDataBuffer::GetReadCount() const {
    const Regions r = Sizes();
    return r.upperRead + r.lowerRead;
}

int CAEDataBuffer::Kept() const {
    const Regions r = Sizes();
    return std::max(0, r.upperUnread + r.lowerUnread + r.upperRead + r.lowerRead);
}

// Tries in turn to restart an empty block, append behind linear data, write into the gap, and only
// then rebuild. It may move write_, so a pointer from an earlier request can be stale.
char* CAEDataBuffer::RequestBuffer(int size, int preferredSize) {
    if (size <= 0) return nullptr;
    const int kept = Kept();
    int want = size;
    // Once bytes were validated in the running cycle, the preferred size is ignored and a rebuild
    // asks for just what is needed.
    const bool counting = (cycleState_ & kAECycleCounting) != 0 && cycleValidated_ != 0;
    if (preferredSize > size && !counting) want = preferredSize;
    if (kept == 0 && capacity_ >= size) {
        freeGap_ = 0;
        write_ = read_ = dataEnd_ = data_;
        return data_;
    }
    if (data_ != nullptr && Linear() && TailRoom() >= size) return write_;
    // The gap must exceed the request: filling it completely could bring write_ up to read_,
    // ReadInUpper() would turn false and unread upper bytes would count as read.
    if (freeGap_ > size) {
        if (Linear()) write_ = data_;  // the writer starts again at the block start
        return write_;
    }
    // Added in 64 bits because the sum of two int sizes can overflow; a sum too large returns null
    // and leaves the data untouched.
    const int64_t minSize = static_cast<int64_t>(want) + kept;
    if (minSize > INT32_MAX) return nullptr;
    return Reorganize(static_cast<int>(minSize)) == 0 ? write_ : nullptr;
}

// Makes the kept bytes linear at the block start, oldest first. Lower 20, gap 30 and upper 50
// become upper at 0 to 50 and lower at 50 to 70, with write_ and dataEnd_ at 70. If a larger block
// cannot be allocated, the old one is freed too and its bytes are lost.
int CAEDataBuffer::Reorganize(int minSize) {
    const Regions r = Sizes();
    const int lower = r.lowerRead + r.lowerUnread;
    const int upper = r.upperRead + r.upperUnread;
    const int total = lower + upper;
    const int readCount = r.upperRead + r.lowerRead;
    char* const oldest = data_ == nullptr ? nullptr : (Linear() ? data_ + freeGap_ : write_ + freeGap_);
    const int newSize = std::max({minSize, total, capacity_});
    if (newSize > capacity_) {
        char* block = static_cast<char*>(AllocAudioMemory(newSize));
        if (block == nullptr) {
            FreeMemory();
            return -2;
        }
        if (upper > 0) std::memcpy(block, oldest, static_cast<size_t>(upper));
        if (lower > 0) std::memcpy(block + upper, data_, static_cast<size_t>(lower));
        FreeAudioMemory(data_, capacity_);
        data_ = block;
        capacity_ = newSize;
    } else if (upper > 0 && oldest != data_) {
        // [lower][gap][upper] becomes [upper][lower] in place: no temporary
        // block, so a steady stream never allocates here.
        std::rotate(data_, oldest, oldest + upper);
    }
    freeGap_ = 0;
    // Reading follows stream order, so the read bytes are the first ones after the rebuild.
    read_ = data_ + readCount;
    write_ = dataEnd_ = data_ + total;
    return 0;
}

// Accepts only the current write position. A length beyond the room is cut, so the return value,
// not the argument, tells what entered the stream.
int CAEDataBuffer::ValidateBuffer(char* pointer, int length) {
    if (pointer == nullptr || pointer != write_ || length <= 0) return 0;
    const bool linear = Linear();
    const int room = linear ? NonNegative(End() - write_) : std::max(0, freeGap_);
    if (length > room) {
        AudioTrace("CAEDataBuffer::ValidateBuffer error: you can not validate more bytes than you have "
                   "requested previously, check your code for buffer overflow!\n");
        length = room;
    }
    write_ += length;
    if (linear) {
        dataEnd_ += length;
    } else {
        freeGap_ = std::max(0, freeGap_ - length);
    }
    written_ += length;
    if ((cycleState_ & kAECycleCounting) != 0) cycleValidated_ = std::max(0, cycleValidated_) + length;
    return length;
}

int CAEDataBuffer::WriteData(const char* source, int length) {
    if (source == nullptr || length <= 0) return -3;
    char* at = RequestBuffer(length, 0);
    if (at == nullptr) return -2;
    std::memcpy(at, source, static_cast<size_t>(length));
    return ValidateBuffer(at, length) == length ? 0 : -2;
}

// Marks the run as read at once. Wrapped bytes are joined in one of three ways: upper bytes move
// to the front, lower bytes move to the tail, or Reorganize rebuilds all. An underrun also forgets
// the last block, so ReturnUnread then refuses.
char* CAEDataBuffer::GetDataPointer(int length) {
    if (read_ == nullptr) {
        ClearLastBlock();
        return nullptr;
    }
    if (length <= 0) {
        AudioTrace("CAEDataBuffer::GetDataPointer warning: zero length buffer requested\n");
        ClearLastBlock();
        return nullptr;
    }
    Regions r = Sizes();
    if (r.upperUnread + r.lowerUnread < length) {
        status_ |= kAEStatusUnderrun;
        ClearLastBlock();
        return nullptr;
    }
    if (r.upperUnread < length) {
        // The unread bytes wrap: bring them together.
        const int u = r.upperUnread;
        // The gap can take the upper unread bytes. With lower 40, gap 30 and 20 unread upper
        // bytes, the lower ones shift to 20 to 60 and the upper ones go to 0 to 20. The shift must
        // come first, or the copy would overwrite lower bytes.
        if (u <= freeGap_) {
            const bool wasUpper = ReadInUpper();
            if (u > 0) {
                std::memmove(data_ + u, data_, static_cast<size_t>(write_ - data_));
                write_ += u;
                freeGap_ = std::max(0, freeGap_ - u);
                std::memcpy(data_, read_, static_cast<size_t>(u));
                // Without read bytes in the upper region the buffer is linear again; otherwise
                // they stay there for Rewind, and dataEnd_ drops by the unread bytes moved away.
                if (r.upperRead == 0) {
                    dataEnd_ = write_;
                    freeGap_ = 0;
                } else {
                    dataEnd_ = std::max(data_, dataEnd_ - u);
                }
            }
            if (wasUpper) read_ = data_;
        } else {
            // Only the missing bytes move. For length 100 and u 80, the first 20 lower bytes go
            // behind dataEnd_, the rest shift down by 20 and the gap grows by 20.
            int n = length - u;
            if (n > TailRoom()) {
                if (Reorganize(0) != 0) return nullptr;
            } else {
                n = std::min(n, r.lowerUnread);
                std::memcpy(dataEnd_, data_, static_cast<size_t>(n));
                dataEnd_ += n;
                std::memmove(data_, data_ + n, static_cast<size_t>(write_ - data_ - n));
                write_ -= n;
                freeGap_ += n;
            }
        }
    }
    char* result = read_;
    read_ += length;
    read64_ += length;
    lastBlock_ = result;
    lastBlockLength_ = length;
    return result;
}

// Limits the request to the kept bytes and widens the gap over the oldest ones without copying
// data. Releasing unread bytes is allowed but traced, and read_ skips them.
int CAEDataBuffer::Invalidate(int length, const AEStretch* stretch, int frameBytes) {
    if (data_ == nullptr) return 0;
    const int kept = Kept();
    // Taken before the release, so the loop below deletes only markers older than the first byte
    // kept on entry.
    keptStart_ = written_ - kept;
    if (frameBytes < 1) frameBytes = 1;
    const double factor = stretch != nullptr ? stretch->factor : 1.0;
    const bool exact = stretch != nullptr && stretch->exact != 0;
    const bool unity = IsNearlyEqual(factor, 1.0, kNear);
    // -1 asks for the read bytes: it is not a length to stretch.
    if (!unity && length >= 0) {
        // What fills no whole frame is carried to the next call. With length 100, factor 0.75 and
        // 4-byte frames, x is 75, so length becomes 72 and 3 remain; the next such call has 78,
        // takes 76 and carries 2.
        const double x = length * factor + stretchRemainder_;
        const double frames = std::trunc(x / frameBytes);
        const double bytes = frames * frameBytes;
        length = bytes <= 0 ? 0 : bytes > INT32_MAX ? INT32_MAX : static_cast<int>(bytes);
        stretchRemainder_ = x - length;
    }
    const Regions r = Sizes();
    const int readCount = r.upperRead + r.lowerRead;
    int n = length < 0 ? readCount : std::min(length, kept);
    int loss = n - readCount;
    if (loss > 0 && length > 0) {
        if ((unity && !exact) || loss > frameBytes) {
            AudioTrace("CAEDataBuffer::Invalidate warning: some of the data you are about to invalidate has "
                       "not been read until now\n");
        } else {
            AudioTrace("CAEDataBuffer::Invalidate warning: one sample of the data you are about to invalidate "
                       "has not been read until now\nthis might be caused by rounding problems, but you should "
                       "check your effect\n");
            // An overshoot of at most one frame counts as rounding here, so one frame less is
            // released. With 96 bytes read, n 100 and 4-byte frames, n becomes 96 and loss 0.
            if (n > frameBytes) {
                n -= frameBytes;
                loss = std::max(0, n - readCount);
            }
        }
    }
    const int released = n;
    int rest = n;
    if (!Linear()) {
        const bool upperRead = ReadInUpper();
        const int upperSize = r.upperRead + r.upperUnread;
        // With the reader in the upper region, releasing exactly that region keeps the wrap: read_
        // may stand at dataEnd_ with no loss, and nothing below would move it to the block start.
        const bool endsUpper = upperRead ? n > upperSize : n >= r.upperRead;
        if (endsUpper) {
            // What exceeds the upper region comes from the lower one. With upper 30, lower 50 and
            // n 40, rest is 10 and bytes 10 to 50 remain in a linear buffer.
            rest = n - upperSize;
            if (loss > 0 && upperRead) {
                read_ = data_ + rest;
                loss = 0;
            }
            dataEnd_ = write_;
            freeGap_ = 0;
        }
    }
    freeGap_ += rest;
    if (loss > 0 && read_ + loss <= End() && read_ + loss <= dataEnd_) read_ += loss;
    ClearLastBlock();
    if (markers_ != nullptr) {
        markers_->PushCursor();
        for (TAEMarker* m = markers_->FindFirst(); m != nullptr && m->position < keptStart_; m = markers_->FindFirst()) {
            delete markers_->RemoveHead();
        }
        markers_->PopCursor();
    }
    // Both counters restart when nothing is left, so they count from the last time the buffer
    // drained.
    if (released == kept) {
        written_ = 0;
        read64_ = 0;
    }
    return released;
}

int CAEDataBuffer::ReturnUnread(char* pointer, int length) {
    if (pointer == nullptr || length <= 0) return -8;
    if (data_ == nullptr) return -4;
    if (lastBlock_ == nullptr || pointer < lastBlock_ || pointer > lastBlock_ + lastBlockLength_) return -3;
    if (lastBlock_ < data_ || lastBlock_ + lastBlockLength_ > End()) return -1;
    // The stream counter goes back by the bytes actually given back.
    const int tail = static_cast<int>(lastBlock_ + lastBlockLength_ - pointer);
    read_ = pointer;
    // The shortened block remains the last one, so a further tail can still be given back.
    lastBlockLength_ = static_cast<int>(pointer - lastBlock_);
    read64_ = std::max<int64_t>(0, read64_ - std::min(length, tail));
    return 0;
}

int CAEDataBuffer::Rewind() {
    const Regions r = Sizes();
    const int readCount = r.upperRead + r.lowerRead;
    if (data_ != nullptr) {
        // The reader is in the lower region while read bytes remain in the upper one, so the
        // oldest kept byte lies upperRead before dataEnd_. Otherwise the read bytes lie directly
        // before read_.
        if (!Linear() && !ReadInUpper() && r.lowerRead < readCount) {
            read_ = dataEnd_ - r.upperRead;
        } else {
            read_ = std::max(data_, read_ - readCount);
        }
    }
    read64_ = std::max<int64_t>(0, read64_ - readCount);
    ClearLastBlock();
    status_ &= ~kAEStatusUnderrun;
    status_ |= kAEStatusRewound;
    return readCount;
}

// Opens the count that ValidateBuffer adds to; EndCycle sets it back to -1 and clears the rewound
// status.
int CAEDataBuffer::BeginCycle() {
    keptStart_ = written_ - Kept();
    cycleValidated_ = 0;
    cycleState_ |= kAECycleCounting;
    return 0;
}

int CAEDataBuffer::EndCycle() {
    cycleValidated_ = -1;
    status_ &= ~kAEStatusRewound;
    cycleState_ &= ~kAECycleCounting;
    return 0;
}

int CAEDataBuffer::GetCycleValidated() const { return data_ == nullptr ? -1 : cycleValidated_; }

// Appends copies whose positions are made absolute with the stream offset of the block, so it must
// run before ValidateBuffer advances write_ and written_. Special markers, bars and quarters are
// each checked against the last of their own group; named markers pass regardless of position and
// other kinds are dropped.
int CAEDataBuffer::AddMarkers(char* writePointer, const TAEMarker* markers, int count, double factor) {
    int64_t base = written_;
    // A factor near 0 counts as none, which also avoids dividing by it. With written_ 1000 and
    // factor 2 the base is 500.
    if (!IsNearlyEqual(factor, 1.0, kNear) && !IsNearlyEqual(factor, 0.0, kNear)) {
        base = RoundToInt64(static_cast<double>(base) / factor, kRoundNearest);
    }
    if (writePointer == nullptr || markers == nullptr || count <= 0 || writePointer != write_) return 0;
    int64_t lastSpecial = -1, lastBar = -1, lastQuarter = -1;
    int32_t lastSpecialKind = 0;
    if (markers_ == nullptr) {
        markers_ = new CMRList<TAEMarker>(true);
    } else {
        markers_->PushCursor();
        bool closed = false;
        bool haveSpecial = false, haveBar = false, haveQuarter = false, checkBefore = false;
        // Backwards from the newest marker; the one visited after the last
        // special marker is the one just before it.
        for (TAEMarker* m = markers_->FindLast(); m != nullptr; m = markers_->FindPrev()) {
            if (checkBefore) {
                closed = closed || (m->kind & kAEMarkerDataEnd) != 0;
                checkBefore = false;
            }
            if (!haveSpecial && IsSpecial(m->kind)) {
                haveSpecial = true;
                checkBefore = true;
                lastSpecial = m->position;
                lastSpecialKind = m->kind;
                closed = (m->kind & kAEMarkerDataEnd) != 0;
            }
            if (!haveBar && (m->kind & kAEMarkerBar) != 0) {
                haveBar = true;
                lastBar = m->position;
            }
            if (!haveQuarter && (m->kind & kAEMarkerQuarter) != 0) {
                haveQuarter = true;
                lastQuarter = m->position;
            }
            if (haveSpecial && haveBar && haveQuarter && !checkBefore) break;
        }
        markers_->PopCursor();
        // Nothing is added once the last special marker, or the marker just before it, carries the
        // data end flag.
        if (closed) return 0;
    }
    int added = 0;
    for (int i = 0; i < count; ++i) {
        const TAEMarker& in = markers[i];
        const int64_t pos = in.position + base;
        bool accept = false;
        if (IsSpecial(in.kind)) {
            // At an equal position a beat may follow a data end or loop end, but not another beat.
            // The reverse order needs at least two markers already added by this call.
            accept = pos > lastSpecial ||
                     (pos == lastSpecial && ((in.kind == kAEMarkerBeat && lastSpecialKind != kAEMarkerBeat) ||
                                             (added >= 2 && lastSpecialKind == kAEMarkerBeat && in.kind != kAEMarkerBeat)));
        } else if ((in.kind & kAEMarkerBar) != 0) {
            accept = pos > lastBar;
        } else if ((in.kind & kAEMarkerQuarter) != 0) {
            accept = pos > lastQuarter;
        } else if ((in.kind & kAEMarkerNamed) != 0) {
            accept = true;
        }
        if (!accept) continue;
        TAEMarker* copy = new (std::nothrow) TAEMarker(in);
        // A failed allocation skips this marker alone and leaves the last positions as they were.
        if (copy == nullptr) continue;
        copy->position = pos;
        copy->name[sizeof copy->name - 1] = '\0';  // a name from outside ends inside its field
        markers_->AddTail(copy);
        ++added;
        if (IsSpecial(in.kind)) {
            lastSpecialKind = in.kind;
            lastSpecial = pos;
        } else if ((in.kind & kAEMarkerBar) != 0) {
            lastBar = pos;
        } else if ((in.kind & kAEMarkerQuarter) != 0) {
            lastQuarter = pos;
        }
    }
    return added;
}

int CAEDataBuffer::GetMarkers(char* blockPointer, TAEMarker* out, int max) {
    if (markers_ == nullptr || lastBlock_ == nullptr || lastBlockLength_ == 0) return 0;
    if (blockPointer != lastBlock_) {
        AudioTrace("CAEDataBuffer::GetMarkers: only markers belonging to the last data buffer can be provided\n");
        return 0;
    }
    // Stream position of the first byte of the block. With read64_ 1000 and a block of 200 it is
    // 800, and a marker at 850 is reported at 50.
    const int64_t start = std::max<int64_t>(0, read64_ - lastBlockLength_);
    if (out != nullptr && max > 0) std::memset(static_cast<void*>(out), 0, sizeof(TAEMarker) * static_cast<size_t>(max));
    int matches = 0;
    markers_->PushCursor();
    for (TAEMarker* m = markers_->FindFirst(); m != nullptr; m = markers_->FindNext()) {
        if (m->position < start) continue;
        if (out != nullptr && matches < max) {
            out[matches] = *m;
            out[matches].position = m->position - start;
        }
        ++matches;
    }
    markers_->PopCursor();
    return matches;
}

// The base list destructor frees neither data nodes nor the objects they hold, so the list is
// emptied first.
void CAEDataBuffer::DeleteMarkers() {
    if (markers_ == nullptr) return;
    markers_->RemoveAll(true);
    delete markers_;
    markers_ = nullptr;
}
