/*
 * Builds the scene the effect tests run in: the fixture places one object, installs a recording
 * service object and attaches a log to the object events, so a test can drive effect code and then
 * read what was reported. Both recorders are members of the fixture and are registered by address,
 * so they have to be unregistered before the fixture goes away. Recorded values pile up over a
 * test, and a test that wants only later events clears them first.
 */
#pragma once
// Shared by the effect user interface tests: an object of 300 samples on a
// track of the test movie (media from sample 500), its range object, and a
// recording stand-in for the subsystems above the engine.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/events/program_listener.h"
#include "platform/com/unknown.h"
#include "engine/video/effects/effect_ui_services.h"
#include "engine/video/effects/range_objects.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/markers/cursor_entries.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/undo/program_event_model.h"

namespace effects_test {

inline constexpr int32_t kStart = 1000;
inline constexpr int32_t kLength = 300;
inline constexpr int32_t kMediaStart = 500;

class RecordingUi : public vidcraft::video::effects::IEffectUiServices {
public:
    // The count goes up and the base class runs before onRedraw, so the callback already sees the
    // new count.
    void RedrawObject(PlayListEntry* object, ProjektInfo* project) override {
        ++redraws;
        IEffectUiServices::RedrawObject(object, project);
        if (onRedraw) onRedraw();
    }
    // Follows the COM rule for returned interfaces: the caller receives a reference of its own and
    // has to release it. Without an instance the answer is null.
    IUnknown* FindColourCorrectionInstance(PlayListEntry*) override {
        if (instance != nullptr) instance->AddRef();
        return instance;
    }
    bool IsDecorationGroup(PlayListEntry*, ProjektInfo*) override { return group; }
    double GetDecorationGroupStart(PlayListEntry*, ProjektInfo*) override { return from; }
    double GetDecorationGroupEnd(PlayListEntry*, ProjektInfo*) override { return to; }
    // Fills the same fields the two getters read, so a written range can be read back. The counter
    // also shows a write that leaves the values unchanged.
    void SetDecorationGroupRange(PlayListEntry*, ProjektInfo*, double s, double e) override {
        from = s;
        to = e;
        ++rangeWrites;
    }
    void SetHoverCursor(vidcraft::video::effects::HoverCursor c) override { cursors.push_back(c); }

    int redraws = 0;
    std::function<void()> onRedraw;
    IUnknown* instance = nullptr;
    bool group = false;
    double from = -1.0;
    double to = -1.0;
    int rangeWrites = 0;
    std::vector<vidcraft::video::effects::HoverCursor> cursors;
};

// Parameter events (34) heard by the object listeners.
class ParameterLog : public IObjectListener {
public:
    void OnObjectParameter34(ProjektInfo*, PlayListEntry*, int value) override { changed.push_back(value); }
    void OnObjectParameter35(ProjektInfo*, PlayListEntry*, int value) override { switchedOff.push_back(value); }
    std::vector<int> changed;
    std::vector<int> switchedOff;
};

// Gives the project a play range 0..end (the test projects have no cursors).
inline void AddPlayRange(ProjektInfo* project, int32_t end) {
    // The length differs from the range end so that tests can tell them apart: with end 50000, the
    // range stops at 50000 and the project at 100000.
    project->pi_Size = 100000;
    CursorDescription first{0, 0, 0x7FFF, -0x8000, nullptr};
    CursorDescription last{end, end, 0x7FFF, -0x8000, nullptr};
    NewCursorEntry(project, MARKER_START, &first, nullptr);
    NewCursorEntry(project, MARKER_END, &last, nullptr);
}

class EffectFixture : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        InstallProgramEventModel();  // broadcasts reach the listeners
        object_ = AddObject(kStart, kStart + kLength, kMediaStart);
        ASSERT_NE(object_, nullptr);
        vidcraft::video::effects::SetEffectUiServices(&ui_);
        GetSampleBase()->sb_ListenerAccu->AddObjectListener(&log_);
    }
    void TearDown() override {
        // Both registrations hold plain pointers to members, so they are undone here, before the
        // base fixture is torn down.
        GetSampleBase()->sb_ListenerAccu->RemoveObjectListener(&log_);
        vidcraft::video::effects::SetEffectUiServices(nullptr);
        ObjectFixture::TearDown();
    }

    PlayListEntry* object_ = nullptr;
    RecordingUi ui_;
    ParameterLog log_;
};

}  // namespace effects_test
