#pragma once
// Beat-marker lists for DSP plug-ins (host directory slot 9). A list is the
// marker list of a fill context, the record an effect's fill function is
// handed; its entries are the model's MarkerListEntry records.

#include <cstdint>

#include "engine/audio/host/access/dsp_host_handles.h"

struct AudioFillContext;
struct MarkerListEntry;

class IBeatMarkerAccess {
public:
    virtual ~IBeatMarkerAccess() = default;
    // Empties the target, then copies every source marker (position, name,
    // second position) into it; the source count.
    virtual int32_t CopyMarkers(AudioFillContext* source, AudioFillContext* target) = 0;
    // One export record per marker in a new array, consuming the list; false
    // (nothing allocated) for an empty list.
    virtual bool ExportMarkers(AudioFillContext* list, DspMarkerExport** array, int32_t* count) = 0;
    // Deletes the array of ExportMarkers and clears the pointer.
    virtual void FreeHostMemory(DspMarkerExport** array) = 0;
    virtual void FreeMarker(MarkerListEntry* marker) = 0;
    // Name "Beat" when none, cut to 29 characters; second position -1 keeps
    // the position, 0 or more sets it, -2 is stored and flags a named marker.
    virtual MarkerListEntry* AddMarker(AudioFillContext* list, int64_t position, int32_t unused, const char* name,
                                       int64_t secondPosition) = 0;
    virtual int32_t GetWindowValue(void* window) = 0;
    virtual bool GetMarkerName(const MarkerListEntry* marker, char* buffer, int32_t length) = 0;
    virtual int64_t GetMarkerPosition(const MarkerListEntry* marker) = 0;
    virtual int64_t GetMarkerSecondPosition(const MarkerListEntry* marker) = 0;
    virtual bool IsMarkerFlagged(const MarkerListEntry* marker) = 0;
    virtual MarkerListEntry* GetNextMarker(MarkerListEntry* marker) = 0;
    virtual int32_t Reserved12() = 0;
};

class CBeatMarkerAccess final : public IBeatMarkerAccess {
public:
    int32_t CopyMarkers(AudioFillContext* source, AudioFillContext* target) override;
    bool ExportMarkers(AudioFillContext* list, DspMarkerExport** array, int32_t* count) override;
    void FreeHostMemory(DspMarkerExport** array) override;
    void FreeMarker(MarkerListEntry* marker) override;
    MarkerListEntry* AddMarker(AudioFillContext* list, int64_t position, int32_t unused, const char* name,
                               int64_t secondPosition) override;
    // No tool window offers a value in this program: 0.
    int32_t GetWindowValue(void* /*window*/) override { return 0; }
    bool GetMarkerName(const MarkerListEntry* marker, char* buffer, int32_t length) override;
    int64_t GetMarkerPosition(const MarkerListEntry* marker) override;
    int64_t GetMarkerSecondPosition(const MarkerListEntry* marker) override;
    bool IsMarkerFlagged(const MarkerListEntry* marker) override;
    MarkerListEntry* GetNextMarker(MarkerListEntry* marker) override;
    int32_t Reserved12() override { return 0; }
};
