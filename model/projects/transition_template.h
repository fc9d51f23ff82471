#pragma once
// Transition templates (".TRP"): a RIFF form "KTRV" with the header of the
// project the transition was saved from ("trns"), the transition's record in
// milliseconds ("trni", 304 bytes) and, for plug-in transitions, the
// plug-in's effect data ("vfx "). Reading is bounded: chunks that run past
// the file, a record path without terminator or a file larger than any
// template are reported, never read beyond.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/records/file_project_header.h"

inline constexpr size_t kTransitionFileInfoSize = 304;
inline constexpr size_t kTransitionFilePathSize = 260;
// The bit pattern of the largest finite double: "no value stored". Only this
// exact pattern counts; any other value is a length to be checked.
inline constexpr uint64_t kTransitionMsNotStoredBits = 0x7FEFFFFFFFFFFFFFull;

struct TransitionFileInfo {
    int32_t tfi_Kind = 9;
    double tfi_LengthMs;   // the marker when not stored
    double tfi_OffsetMs;   // start inside an alpha video (kind 6)
    std::string tfi_Path;  // at most 259 bytes
    int32_t tfi_Options = 0;
    double tfi_FadeInMs;
    double tfi_FadeOutMs;
    TransitionFileInfo();
};

// The "not stored" marker as a double, and the exact test for it.
double TransitionMsNotStored();
bool IsTransitionMsNotStored(double ms);

// The record's bytes; a path longer than 259 bytes is refused (false).
bool EncodeTransitionFileInfo(const TransitionFileInfo& info, uint8_t out[kTransitionFileInfoSize]);
// Reads min(size, 304) bytes over the defaults; the path is taken up to its
// terminator inside its 260-byte field, or refused (false) without one.
bool DecodeTransitionFileInfo(const uint8_t* data, size_t size, TransitionFileInfo& info);

struct TransitionTemplate {
    FileProjectHeader header;
    bool hasHeader = false;
    TransitionFileInfo info;
    bool hasInfo = false;  // without "trni" the kind stays 9
    std::string effectData;  // the "vfx " chunk's bytes; empty when none
    bool hasEffectData = false;
};

// The file's bytes; false (with the reason, nothing in `out`) when a field
// cannot hold its value: a header path or the record's path too long.
bool TransitionTemplateBytes(const TransitionTemplate& tmpl, std::string& out, std::string* error = nullptr);
bool ReadTransitionTemplateBytes(std::string_view bytes, TransitionTemplate& out, std::string* error);
bool ReadTransitionTemplateFile(const std::string& path, TransitionTemplate& out, std::string* error);
bool WriteTransitionTemplateFile(const std::string& path, const TransitionTemplate& tmpl, std::string* error);
