#pragma once
// The progress, status and question callback that the export framework hands
// to its modules (writers, readers that rebuild a file, the level file
// writer). The host implements it over its progress display and message
// boxes; headless code passes none.

#include <cstddef>
#include <cstdint>

namespace video_export {

// Status message codes.
inline constexpr uint32_t kStatusPeakLevels = 1019;  // data: PeakLevelMessage
// Question codes.
inline constexpr uint32_t kQuestionRepairQzvFile = 0x4000E;  // may a QZV file with a rebuilt table be repaired on disk

// The peak message of a level meter.
struct PeakLevelMessage {
    uint32_t size;  // 12
    int32_t peak1;
    int32_t peak2;  // in mono the first channel's peak again
};
static_assert(sizeof(PeakLevelMessage) == 12);

class IQZUserInterfaceCallback2;

class IQZUserInterfaceCallback {
public:
    virtual ~IQZUserInterfaceCallback() = default;
    // A progress display with the text, running from `start` over `range` steps.
    virtual void OpenProgress(const char* text, int32_t start, int32_t range) = 0;
    virtual void SetProgress(int32_t value) = 0;
    virtual void CloseProgress() = 0;
    virtual void StatusMessage(uint32_t code, const void* data, size_t size) = 0;
    // The extended interface with questions, when the host offers it.
    virtual IQZUserInterfaceCallback2* QueryCallback2() { return nullptr; }
};

class IQZUserInterfaceCallback2 : public IQZUserInterfaceCallback {
public:
    // 0 for yes, a positive value for no, a negative one to refuse the whole
    // operation.
    virtual int32_t Question(uint32_t code, int32_t value1, int32_t value2) = 0;
    IQZUserInterfaceCallback2* QueryCallback2() override { return this; }
};

}  // namespace video_export
