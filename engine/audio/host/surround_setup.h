#pragma once
// The surround information record that channel groupers and DSP plug-ins are
// handed: version 1000, capacity 32, two header words, then 32 speaker names,
// 32 values and the channel table of 32 speaker codes, each array whole, so
// that the channel table is one run of 32 words.

#include <cstdint>

inline constexpr int32_t kSurroundInfoVersion = 1000;
inline constexpr int32_t kSurroundSpeakers = 32;
inline constexpr int32_t kSurroundNameBytes = 32;

// One speaker of a project's surround set-up.
struct AfxSpeakerEntry {
    char name[kSurroundNameBytes];
    int32_t value;
    int32_t code;  // its channel-table entry
};

struct AfxSurroundInfo {
    int32_t version = kSurroundInfoVersion;
    int32_t capacity = kSurroundSpeakers;
    int32_t headerA = 0;
    int32_t headerB = 0;
    char names[kSurroundSpeakers][kSurroundNameBytes] = {};
    int32_t values[kSurroundSpeakers] = {};
    int32_t channelTable[kSurroundSpeakers] = {};
};

// Fills a record of version 1000 from the 32 speakers of a set-up: header
// words 5 and 1, every name (cut to 31 bytes and terminated), value and
// code. False (logged, record untouched) for another version or a null
// argument.
bool CopySurroundSetup(const AfxSpeakerEntry* speakers, AfxSurroundInfo* record);
