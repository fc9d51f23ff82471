#pragma once
// The status-bar progress DSP plug-ins show while they work (host directory
// slot 3).

#include <cstdint>

class IWorkSimpleAccess {
public:
    virtual ~IWorkSimpleAccess() = default;
    // Opens the progress from start to end; caption mode 0 "Creating noise
    // sample...", 1 "Analyzing...", any other none.
    virtual void OpenProgress(int64_t start, int64_t end, int32_t captionMode, int32_t index, int32_t count) = 0;
    virtual void CloseProgress() = 0;
    // A position of 0 or more, or a negative step; with the finish flag the
    // bar is repainted first.
    virtual void SetProgress(int64_t position, int32_t unused, int32_t finish) = 0;
    virtual int32_t Reserved4() = 0;
};

class CWorkSimpleAccess final : public IWorkSimpleAccess {
public:
    void OpenProgress(int64_t start, int64_t end, int32_t captionMode, int32_t index, int32_t count) override;
    void CloseProgress() override;
    void SetProgress(int64_t position, int32_t unused, int32_t finish) override;
    int32_t Reserved4() override { return 0; }
};
