#pragma once
// A stand-in for the mixer above the kit: records its boxes and hands out
// the control groups of a scripted list of tracks.

#include <map>
#include <string>
#include <vector>

#include "gui/NewStyleMixer/mixer_kit_services.h"
#include "gui/NewStyleMixer/sctrl_records.h"

struct MixerFixture : IMixerKitServices {
    std::vector<std::string> warnings, errors;
    std::vector<SctrlContainer*> groups;   // the tracks' groups in track order
    std::map<void*, SctrlContainer*> trackGroups;
    int editorCloses = 0;
    void* context = nullptr;
    SctrlPanel* mixerPanel = nullptr;
    SctrlMixerLayout layout;
    std::map<int32_t, SctrlContainer*> sections;
    std::vector<SctrlTrack> tracks;
    bool surround = false;
    int32_t mode = 0;
    void* meter = nullptr;  // the one meter object every level meter finds
    std::vector<RECT> meterPlaces;
    int meterDraws = 0;
    int editorOpens = 0;
    int stripReloads = 0;
    bool editorAvailable = false;
    std::string editorText;
    MixerFixture() { SetMixerKitServices(this); }
    ~MixerFixture() override { SetMixerKitServices(nullptr); }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void* PanelProject(SctrlPanel*) override { return context; }
    std::vector<SctrlContainer*> TrackGroups(SctrlPanel*) override { return groups; }
    SctrlContainer* TrackControlGroup(void* track, int) override {
        auto it = trackGroups.find(track);
        return it != trackGroups.end() ? it->second : nullptr;
    }
    void CloseValueEditor(SctrlControl*, bool) override { ++editorCloses; }
    SctrlPanel* MixerPanel(void*, int) override { return mixerPanel; }
    const SctrlMixerLayout* MixerLayout(SctrlPanel*) override { return mixerPanel != nullptr ? &layout : nullptr; }
    SctrlContainer* MixerSection(SctrlPanel*, int32_t id) override {
        auto it = sections.find(id);
        return it != sections.end() ? it->second : nullptr;
    }
    std::vector<SctrlTrack> ProjectTracks(void*) override { return tracks; }
    bool IsSurroundActive(void*) override { return surround; }
    bool ReloadStripLayout(void*, SctrlContainer*) override {
        ++stripReloads;
        return true;
    }
    int32_t ProjectMode(void*) override { return mode; }
    void* FindMeter(void*, bool, int32_t, int32_t) override { return meter; }
    void PlaceMeter(void*, const RECT& rect) override { meterPlaces.push_back(rect); }
    void DrawMeter(void*, SctrlControl*, HDC) override { ++meterDraws; }
    bool OpenValueEditor(SctrlControl*, const char* text) override {
        ++editorOpens;
        editorText = text != nullptr ? text : "";
        return editorAvailable;
    }
};

// A panel owned by the kit, at (0, 0) of the given size.
inline SctrlPanel* NewPanel(int w = 800, int h = 600) {
    auto* panel = static_cast<SctrlPanel*>(SctrlAlloc(SCTRL_PANEL));
    SctrlInit(panel, SCTRL_PANEL, 0, 0, w, h);
    return panel;
}

// A track group (kept by its track, so the test owns and frees it).
inline SctrlContainer* NewTrackGroup(SctrlPanel* panel, int32_t sub1) {
    auto* g = static_cast<SctrlContainer*>(SctrlAlloc(SCTRL_TRACK_GROUP));
    SctrlInit(g, SCTRL_TRACK_GROUP, 0, 0, 60, 300);
    g->panel = panel;
    g->sub1 = sub1;
    return g;
}
