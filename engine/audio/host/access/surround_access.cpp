/*
 * Answers speaker questions from a project's surround settings, which are fetched anew on each
 * call, so nothing is kept here between calls. Names, speaker codes and the channel map come from
 * parallel tables of one record, so one index serves all of them. Decoding and testing a code is
 * plain arithmetic and needs no project. The one write is the reverse channel lookup: when it
 * finds no match it resets the map, and later forward lookups see that.
 */
#include "engine/audio/host/access/surround_access.h"

#include <cctype>

#include "core/text/text_helpers.h"
#include "engine/audio/chains/surround_setup.h"
#include "engine/audio/services/mixer_services.h"
#include "model/records/surround_record.h"

namespace {
// The result can be null even after the fallback to the playing project, so callers check it
// before reading.
SurroundRecord* SettingsOf(ProjektInfo* project) {
    ProjektInfo* pi = project != nullptr ? project : GetMixerPlayingProject();
    return GetSurroundSettings(pi, 0, 0);
}

// The int8_t cast restores the sign: 0xC4 is 196 as a plain byte and becomes -60 here.
int32_t LowByte(int32_t code) { return static_cast<int8_t>(code & 0xFF); }
int32_t SecondByte(int32_t code) { return static_cast<int8_t>((code >> 8) & 0xFF); }
}  // namespace

int32_t CSurroundAccess::GetSpeakerCount(ProjektInfo* project, int32_t /*unused*/) { return GetSpeakerCount2(project); }

int32_t CSurroundAccess::GetSpeakerCount2(ProjektInfo* project) {
    const SurroundRecord* settings = SettingsOf(project);
    if (settings == nullptr) return 0;
    int32_t count = 0;
    for (const std::string& name : settings->names) {
        if (!name.empty()) ++count;
    }
    return count;
}

int32_t CSurroundAccess::GetSpeakerValue(ProjektInfo* project, int32_t index) {
    const SurroundRecord* settings = SettingsOf(project);
    if (settings == nullptr || index < 0 || index >= static_cast<int32_t>(kSurroundObjects)) return 0;
    return settings->valueD[static_cast<size_t>(index)];
}

// The mask only selects the byte, so code 0xC8 gives -0.56 for 15, 240 and 255 alike.
double CSurroundAccess::DecodeLevel(int32_t code, int32_t mask) {
    switch (mask) {
    case 15: case 240: case 255: return LowByte(code) * 0.01;
    case 3840: case 61440: case 65280: return SecondByte(code) * 0.01;
    default: return 0.0;
    }
}

// The signs run opposite ways in the two bytes: 15 asks for a positive low byte, but 3840 for a
// negative second byte.
bool CSurroundAccess::TestCode(int32_t code, int32_t mask) {
    switch (mask) {
    case 15: return LowByte(code) > 0;
    case 240: return LowByte(code) < 0;
    case 255: return LowByte(code) == 0;
    case 3840: return SecondByte(code) < 0;
    case 61440: return SecondByte(code) > 0;
    case 65280: return SecondByte(code) == 0;
    case 0x1000000: return (code & 0x1000000) != 0;
    default: return false;
    }
}

int32_t CSurroundAccess::MapChannel(ProjektInfo* project, int32_t index) {
    const SurroundRecord* settings = SettingsOf(project);
    if (settings == nullptr || index < 0 || index >= static_cast<int32_t>(kSurroundObjects)) return index;
    return settings->valueE[static_cast<size_t>(index)];
}

int32_t CSurroundAccess::UnmapChannel(ProjektInfo* project, int32_t value) {
    SurroundRecord* settings = SettingsOf(project);
    if (settings == nullptr) return value;
    // If several entries hold the value, the lowest index wins.
    for (size_t i = 0; i < kSurroundObjects; ++i) {
        if (settings->valueE[i] == value) return static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < kSurroundObjects; ++i) settings->valueE[i] = static_cast<int32_t>(i);
    return value;
}

// Rejected arguments leave the buffer untouched; missing settings leave it empty.
bool CSurroundAccess::GetSpeakerShortName(ProjektInfo* project, int32_t index, char* buffer, int32_t length) {
    if (buffer == nullptr || length <= 0 || index < 0 || index >= static_cast<int32_t>(kSurroundObjects)) return false;
    buffer[0] = '\0';
    const SurroundRecord* settings = SettingsOf(project);
    if (settings == nullptr) return false;
    const std::string& name = settings->names[static_cast<size_t>(index)];
    int32_t taken = 0;
    for (size_t i = 0; i < name.size() && taken < length - 1; ++i) {
        // std::isupper and std::isdigit need a non-negative value, which a plain char above 127
        // may not be.
        const auto c = static_cast<unsigned char>(name[i]);
        const bool afterBlank = i > 0 && name[i - 1] == ' ';
        if (c == ' ') continue;
        // "Low Frequency" gives "LF" and "Speaker 7" gives "S7".
        if (i == 0 || afterBlank || std::isupper(c) != 0 || std::isdigit(c) != 0) buffer[taken++] = name[i];
    }
    buffer[taken] = '\0';
    return taken > 0;
}

bool CSurroundAccess::GetSurroundInfo(AfxSurroundInfo* record) {
    const SurroundRecord* settings = GetSurroundSettings(GetMixerPlayingProject(), 0, 0);
    if (settings == nullptr || record == nullptr) return false;
    // Zeroed first, so entries the loop does not reach stay empty.
    AfxSpeakerEntry speakers[kSurroundSpeakers] = {};
    for (size_t i = 0; i < kSurroundObjects; ++i) {
        CopyStringTerminated(speakers[i].name, settings->names[i].c_str(), sizeof speakers[i].name);
        speakers[i].value = settings->valueD[i];
        speakers[i].code = settings->valueE[i];
    }
    return CopySurroundSetup(speakers, record);
}
