#pragma once
// The time of what a key-frame timeline shows: one object of an arrangement
// (PLERangeObject) or a whole arrangement (VIPRangeObject). Local time is a
// sample position inside the object's media (for an arrangement, the
// arrangement position); global time a position in the arrangement. Neither
// class owns what it points to or keeps any state of its own: every answer is
// read from the model at the call.

#include <cstdint>

#include "model/timecode/time_units.h"  // FramesToSamples

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Where the object's own part begins is the model's GetObjectInnerStart
// (model/objects/object_queries.h).
// Where the object's own part ends: the next object's start when joined to
// it, else its end minus its end offset; -1 without object.
int32_t GetObjectInnerEnd(PlayListEntry* object);

class IRangeObject {
public:
    virtual ~IRangeObject() = default;
    virtual int32_t GetLocalStart() = 0;
    virtual int32_t GetLocalEnd() = 0;
    virtual int32_t GetInnerStart() = 0;
    virtual int32_t GetInnerEnd() = 0;
    virtual int32_t GetGlobalStart() = 0;
    virtual int32_t GetGlobalEnd() = 0;
    virtual int32_t LocalToGlobal(int32_t local) = 0;
    virtual int32_t GlobalToLocal(int32_t global) = 0;
    // Moves the play cursor to a global position.
    virtual void SetCursor(int32_t global, bool notify, bool skip, bool extended) = 0;
    virtual int32_t GetCursor() = 0;
    // Draws the arrangement frame at the play cursor to the preview.
    virtual void ShowFrameAtCursor() = 0;
    virtual ProjektInfo* GetProject() = 0;
};

class PLERangeObject : public IRangeObject {
public:
    // The track is looked up only when both are given.
    PLERangeObject(PlayListEntry* object, ProjektInfo* project);

    int32_t GetLocalStart() override;
    int32_t GetLocalEnd() override;
    int32_t GetInnerStart() override;
    int32_t GetInnerEnd() override;
    int32_t GetGlobalStart() override;
    int32_t GetGlobalEnd() override;
    int32_t LocalToGlobal(int32_t local) override;
    int32_t GlobalToLocal(int32_t global) override;
    void SetCursor(int32_t global, bool notify, bool skip, bool extended) override;
    int32_t GetCursor() override;
    void ShowFrameAtCursor() override;
    ProjektInfo* GetProject() override { return project_; }
    PlayListEntry* GetPlayListEntry() { return object_; }
    SampleInfo* GetTrack() { return track_; }

private:
    bool Bound() const { return object_ != nullptr && project_ != nullptr; }
    int32_t LessOneFrame(int32_t position) const;

    PlayListEntry* object_;
    SampleInfo* track_ = nullptr;
    ProjektInfo* project_;
};

class VIPRangeObject : public IRangeObject {
public:
    explicit VIPRangeObject(ProjektInfo* project) : project_(project) {}

    int32_t GetLocalStart() override { return 0; }
    int32_t GetLocalEnd() override;
    int32_t GetInnerStart() override;
    int32_t GetInnerEnd() override;
    int32_t GetGlobalStart() override { return GetLocalStart(); }
    int32_t GetGlobalEnd() override { return GetLocalEnd(); }
    int32_t LocalToGlobal(int32_t local) override { return local; }
    int32_t GlobalToLocal(int32_t global) override { return global; }
    void SetCursor(int32_t global, bool notify, bool skip, bool extended) override;
    // While this project plays, the position the playback has reached.
    int32_t GetCursor() override;
    void ShowFrameAtCursor() override;
    ProjektInfo* GetProject() override { return project_; }

private:
    ProjektInfo* project_;
};
