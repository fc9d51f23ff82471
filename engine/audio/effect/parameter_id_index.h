#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/audio/effect/audio_effect.h"

// The index of the first parameter of each id of one effect, so that a pass
// over many parameters asks by index instead of walking the list per id
// (a question by id answers from the first parameter of that id). Built on
// the first question and again whenever parameters were added or removed
// since.
//
// The table is a flat array of (id, first index) sorted by id; an effect of
// a few parameters keeps it inside the index (no allocation), a larger one
// in one block. A pass in list order asks for the entry after the last one
// found first, so the usual walk costs one comparison per question.
class ParameterIdIndex {
public:
    explicit ParameterIdIndex(CAudioEffect* effect) : effect_(effect) {}
    // For a caller that holds the effect's lock for as long as it asks: the
    // questions then read the list without entering the lock.
    struct CallerHoldsLock {};
    ParameterIdIndex(CAudioEffect* effect, CallerHoldsLock) : effect_(effect), callerHolds_(true) {}
    ParameterIdIndex(const ParameterIdIndex&) = delete;
    ParameterIdIndex& operator=(const ParameterIdIndex&) = delete;

    // The first index of id; -1 when the effect has no parameter of that id.
    int32_t FirstIndexOf(int32_t id) {
        if (!built_ || ListVersion() != version_) Build();
        if (count_ == 0) return -1;
        const Entry* const first = entries_;
        const Entry* const last = entries_ + count_;
        // A walk in list order asks for the ids in rising order, mostly.
        const Entry* hint = first + (next_ < count_ ? next_ : 0);
        if (hint->id != id) hint = std::lower_bound(first, last, id, [](const Entry& e, int32_t v) { return e.id < v; });
        if (hint == last || hint->id != id) return -1;
        next_ = static_cast<int32_t>(hint - first) + 1;
        return hint->index;
    }

private:
    struct Entry {
        int32_t id;
        int32_t index;
    };
    static constexpr int32_t kInline = 16;

    uint32_t ListVersion() { return callerHolds_ ? effect_->HeldParameterListVersion() : effect_->ParameterListVersion(); }

    void Build() {
        // Taken under one hold of the lock so the list cannot change halfway.
        if (!callerHolds_) effect_->Lock(0, true);
        const int32_t count = effect_->HeldParameterCount();
        if (count > kInline && count > capacity_) {
            heap_ = std::make_unique<Entry[]>(static_cast<size_t>(count));
            capacity_ = count;
        }
        entries_ = count > kInline ? heap_.get() : inline_;
        for (int32_t i = 0; i < count; ++i) entries_[i] = Entry{effect_->HeldParameterAt(i)->GetId(), i};
        version_ = effect_->HeldParameterListVersion();
        if (!callerHolds_) effect_->Unlock(0);
        // Of equal ids the lowest index sorts first, and is the one kept.
        std::sort(entries_, entries_ + count,
                  [](const Entry& a, const Entry& b) { return a.id != b.id ? a.id < b.id : a.index < b.index; });
        count_ = static_cast<int32_t>(
            std::unique(entries_, entries_ + count, [](const Entry& a, const Entry& b) { return a.id == b.id; }) -
            entries_);
        next_ = 0;
        built_ = true;
    }

    CAudioEffect* effect_;
    Entry inline_[kInline];
    std::unique_ptr<Entry[]> heap_;
    int32_t capacity_ = kInline;
    Entry* entries_ = inline_;
    int32_t count_ = 0;
    int32_t next_ = 0;
    uint32_t version_ = 0;
    bool built_ = false;
    bool callerHolds_ = false;
};
