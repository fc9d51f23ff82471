#pragma once
// The surround set-up of a project for DSP plug-ins (host directory slot 6):
// over the project's surround settings (the given project, else the one the
// mixer plays). A speaker is named by its entry of the record's name table;
// its value (the speaker code) is its entry of the fourth value table and its
// channel-map entry that of the fifth; the speaker count is the number of
// named speakers. A speaker code holds the horizontal position in its low
// byte and the vertical in its second byte (signed hundredths) and a third
// class in bit 24.

#include <cstdint>

struct ProjektInfo;
struct AfxSurroundInfo;

class ISurroundAccess {
public:
    virtual ~ISurroundAccess() = default;
    virtual int32_t GetSpeakerCount(ProjektInfo* project, int32_t unused) = 0;
    virtual int32_t GetSpeakerCount2(ProjektInfo* project) = 0;
    // 0 outside 0..31 and without settings.
    virtual int32_t GetSpeakerValue(ProjektInfo* project, int32_t index) = 0;
    // Masks 15, 240, 255: the low byte (signed) x 0.01; 3840, 61440, 65280:
    // the second byte (signed) x 0.01; other masks 0.
    virtual double DecodeLevel(int32_t code, int32_t mask) = 0;
    virtual bool TestCode(int32_t code, int32_t mask) = 0;
    // The map entry of the index; the index itself outside the map.
    virtual int32_t MapChannel(ProjektInfo* project, int32_t index) = 0;
    // The index whose entry is the value; when none the map is reset to
    // identity and the value returned.
    virtual int32_t UnmapChannel(ProjektInfo* project, int32_t value) = 0;
    // First character, every character after a blank, every capital and
    // digit; at most length - 1 characters. True when one was taken.
    virtual bool GetSpeakerShortName(ProjektInfo* project, int32_t index, char* buffer, int32_t length) = 0;
    virtual int32_t Reserved9() = 0;
    virtual int32_t Reserved10() = 0;
    virtual bool Reserved11() = 0;
    // Fills a record of version 1000 from the playing project's settings.
    virtual bool GetSurroundInfo(AfxSurroundInfo* record) = 0;
    virtual int32_t Reserved13() = 0;
};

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
