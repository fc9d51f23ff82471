#pragma once
// The host's surround access (slot 6), over the project's surround settings.

#include <cstdint>

#include "engine/audio/host/surround_interface.h"

struct ProjektInfo;
struct AfxSurroundInfo;

class CSurroundAccess final : public ISurroundAccess {
public:
    int32_t GetSpeakerCount(ProjektInfo* project, int32_t unused) override;
    int32_t GetSpeakerCount2(ProjektInfo* project) override;
    int32_t GetSpeakerValue(ProjektInfo* project, int32_t index) override;
    double DecodeLevel(int32_t code, int32_t mask) override;
    bool TestCode(int32_t code, int32_t mask) override;
    int32_t MapChannel(ProjektInfo* project, int32_t index) override;
    int32_t UnmapChannel(ProjektInfo* project, int32_t value) override;
    bool GetSpeakerShortName(ProjektInfo* project, int32_t index, char* buffer, int32_t length) override;
    int32_t Reserved9() override { return 0; }
    int32_t Reserved10() override { return 0; }
    bool Reserved11() override { return false; }
    bool GetSurroundInfo(AfxSurroundInfo* record) override;
    int32_t Reserved13() override { return 0; }
};
