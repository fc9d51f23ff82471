#pragma once
// What the host-calling test plug-in reports of its calls back through the
// host, for the test to check against the model.
#include <cstdint>

#include "engine/audio/host/access/dsp_host_handles.h"

class CAudioObject;
class IAudioEffect;
struct AudioFillContext;
struct ProjektInfo;

struct HostCallReport {
    DspProjectHandle wave;        // the wave project it opened
    float samples[4];             // its first four samples
    DspProjectHandle arrangement;
    int32_t tracks;               // tracks walked
    int32_t objects;              // objects walked on the first track
    DspObjectHandle firstObject;
    char firstObjectName[32];
    int32_t markersAdded;
    int32_t speakers;             // speaker count of the arrangement
    char shortName[8];            // short name of speaker 4
    double tempo;                 // the object's tempo (audio object value 1)
    bool parameterSet;
    int32_t missingSlots;         // directory slots that were null
    DspProjectHandle made;        // the wave project it made from the opened one
    char madeName[32];            // its file name (project property 11)
    bool copied;                  // the opened project's samples copied into it
    float madeSamples[4];         // the made project's samples 10..13
    int32_t closedTracked;        // projects closed by the tracking
    bool mixerMarked;             // the mixer's project marked changed
};

// Exported by the plug-in; the effect is one it made, whose host it calls.
using RunHostCallsFn = void (*)(IAudioEffect* self, const char* wavePath, ProjektInfo* arrangement,
                                AudioFillContext* markers, CAudioObject* object, int32_t index, float value,
                                HostCallReport* report);
