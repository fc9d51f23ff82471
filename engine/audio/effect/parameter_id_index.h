#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/audio/effect/audio_effect.h"

// The index of the first parameter of each id of one effect, so that a pass
// over many parameters asks by index instead of walking the list per id
// (a question by id answers from the first parameter of that id). Built on
// the first question and again whenever parameters were added or removed
// since.
class ParameterIdIndex {
public:
    explicit ParameterIdIndex(CAudioEffect* effect) : effect_(effect) {}

    // The first index of id; -1 when the effect has no parameter of that id.
    int32_t FirstIndexOf(int32_t id) {
        if (!built_ || effect_->ParameterListVersion() != version_) Build();
        const auto found = firstOfId_.find(id);
        return found != firstOfId_.end() ? found->second : -1;
    }

private:
    void Build() {
        // Taken under one hold of the lock so the list cannot change halfway.
        effect_->Lock(0, true);
        const int32_t count = effect_->GetParameterCount();
        firstOfId_.clear();
        firstOfId_.reserve(static_cast<size_t>(count > 0 ? count : 0));
        for (int32_t i = 0; i < count; ++i) firstOfId_.try_emplace(effect_->GetParameterId(i), i);
        version_ = effect_->ParameterListVersion();
        effect_->Unlock(0);
        built_ = true;
    }

    CAudioEffect* effect_;
    std::unordered_map<int32_t, int32_t> firstOfId_;
    uint32_t version_ = 0;
    bool built_ = false;
};
