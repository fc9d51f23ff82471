/*
 * Gives callers the installed event model and follow-ups, or a default object while none is
 * installed, so the getters never have to return null. The setters store the pointer without
 * taking ownership, and null brings the default back.
 */
#include "core/program_events_seams.h"

#include <atomic>

namespace {
// The defaults are objects of the interface classes themselves, so a function added there needs a
// body; a pure virtual one would stop this from compiling.
IProgramEventModel g_defaultModel;
IProgramEventFollowUps g_defaultFollowUps;
std::atomic<IProgramEventModel*> g_model{nullptr};
std::atomic<IProgramEventFollowUps*> g_followUps{nullptr};
}  // namespace

IProgramEventModel& ProgramEventModel() {
    IProgramEventModel* model = g_model.load(std::memory_order_acquire);
    return model != nullptr ? *model : g_defaultModel;
}

IProgramEventFollowUps& ProgramEventFollowUps() {
    IProgramEventFollowUps* followUps = g_followUps.load(std::memory_order_acquire);
    return followUps != nullptr ? *followUps : g_defaultFollowUps;
}

void SetProgramEventModel(IProgramEventModel* model) { g_model.store(model, std::memory_order_release); }

void SetProgramEventFollowUps(IProgramEventFollowUps* followUps) {
    g_followUps.store(followUps, std::memory_order_release);
}
