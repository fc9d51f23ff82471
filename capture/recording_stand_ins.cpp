// The recording dialogs' answers while they are not built: nothing records,
// no hot key is theirs.

#include "capture/recording_services.h"

#include "core/log/absent_note.h"
#include "core/messages/service_slot.h"

namespace {

class RecordingStandIn final : public IRecordingServices {
public:
    bool AudioRecordingActive() override {
        NoteAbsentOnce(noted_, "Recording", "AudioRecordingActive");
        return false;
    }
    bool HandleRecordingKeys(MSG*) override {
        NoteAbsentOnce(noted_, "Recording", "HandleRecordingKeys");
        return false;
    }

private:
    std::atomic<bool> noted_{false};
};

constinit RecordingStandIn g_standIn;
constinit ServiceSlot<IRecordingServices> g_slot{g_standIn};

}  // namespace

IRecordingServices& RecordingServices() { return g_slot.Get(); }
void SetRecordingServices(IRecordingServices* services) { g_slot.Set(services); }
