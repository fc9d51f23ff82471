/*
 * Keeps a tempo factor, a pitch and a transpose value per project in a map keyed by the project's
 * address, with one mutex held around each access to it. The setters create an entry on first use;
 * the getters copy the values out, or give 1.0, 0 and 0 where there is no entry.
 * ForgetLoaderState, also registered as a release hook, erases the entry, so that a later project
 * at the same address does not inherit old values.
 */
#include "model/arrangement/media_tempo_state.h"

#include <map>
#include <mutex>

#include "model/arrangement/project_teardown.h"

namespace {

struct LoaderState {
    double tempoFactor = 1.0;
    double pitch = 0.0;
    int32_t transpose = 0;
};

std::mutex g_stateLock;  // guards g_states
std::map<const ProjektInfo*, LoaderState> g_states;

[[maybe_unused]] const bool g_statesReleased = AddProjektReleaseHook(ForgetLoaderState);

}  // namespace

void SetLoaderTempoPitch(ProjektInfo* pi, double tempoFactor, double pitch) {
    if (pi == nullptr) return;
    std::lock_guard<std::mutex> hold(g_stateLock);
    LoaderState& state = g_states[pi];
    state.tempoFactor = tempoFactor;
    state.pitch = pitch;
}

void GetLoaderTempoPitch(const ProjektInfo* pi, double* tempoFactor, double* pitch) {
    LoaderState state;
    {
        std::lock_guard<std::mutex> hold(g_stateLock);
        auto it = g_states.find(pi);
        if (it != g_states.end()) state = it->second;
    }
    if (tempoFactor != nullptr) *tempoFactor = state.tempoFactor;
    if (pitch != nullptr) *pitch = state.pitch;
}

void SetMediaTranspose(ProjektInfo* pi, int32_t semitones) {
    if (pi == nullptr) return;
    std::lock_guard<std::mutex> hold(g_stateLock);
    g_states[pi].transpose = semitones;
}

int32_t GetMediaTranspose(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> hold(g_stateLock);
    auto it = g_states.find(pi);
    return it != g_states.end() ? it->second.transpose : 0;
}

void ResetLoaderTempoPitch(ProjektInfo* pi) {
    std::lock_guard<std::mutex> hold(g_stateLock);
    auto it = g_states.find(pi);
    if (it == g_states.end()) return;
    it->second.tempoFactor = 1.0;
    it->second.pitch = 0.0;
    // An entry holding nothing but defaults reads the same as no entry, so it goes; a transpose of
    // 3 keeps it.
    if (it->second.transpose == 0) g_states.erase(it);
}

void ForgetLoaderState(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> hold(g_stateLock);
    g_states.erase(pi);
}
