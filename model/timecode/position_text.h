#pragma once
// Sample positions as the texts the user reads and types: sample counts,
// milliseconds, time codes, bars, beats and ticks, CD minutes, seconds and
// frames, feet and frames, video frame counts; and those texts read back.
// Nothing is kept between calls. Texts are never refused: missing fields
// count as 0, a field that does not start with a number counts as 0 and
// extra fields are ignored; the results saturate instead of overflowing.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/timecode/time_units.h"

struct ProjektInfo;

// Flags of the formatters and parsers.
inline constexpr uint32_t TIME_RELATIVE = 0x01;   // a length: no start offset, bars and beats from 0
inline constexpr uint32_t TIME_HMS = 0x02;        // hours:minutes:seconds; parsing skips the start offset
inline constexpr uint32_t TIME_FULL = 0x04;       // all four time code fields
inline constexpr uint32_t TIME_SHORTEST = 0x08;   // under one minute as seconds:frames
inline constexpr uint32_t TIME_HUNDREDTHS = 0x10; // hundredths in the last field; wins over TIME_HMS

// Whether a time display format has a text form (1, 2, 3, 6, 7, 9 to 16, 18,
// 19 and 20). 4, 5, 8, 17 and 21 have none: they format as an empty text and
// parse as 0.
bool TimeFormatHasText(int format);

// The position in the given format. A null project writes nothing; a
// sample rate above 0 replaces the project's for this call. Format 6 takes
// only TIME_RELATIVE of the flags.
std::string FormatPositionTextAs(int format, const ProjektInfo* project, int32_t position, uint32_t flags,
                                 bool unitSuffix, int32_t sampleRate = 0);
// The position a text in the given format stands for (the low 32 bits); 0
// with a null project, for format 20 and for formats without a text form.
int32_t ParsePositionTextAs(int format, const ProjektInfo* project, std::string_view text, uint32_t flags,
                            int32_t sampleRate = 0);

// The time code of a position; format 0 is the project's format. A null
// project writes nothing; a project whose sample rate is 0 "00:00:00:00".
std::string FormatTimecodeEx(const ProjektInfo* project, double position, uint32_t flags, int format);
// The position of a time code text, rounded to a sample; format 0 is the
// project's format. 0 with a null project.
int64_t ParseTimecodeSamples(const ProjektInfo* project, std::string_view text, uint32_t flags, int format);
// A position (or a length) as a time code of hours, minutes, seconds and
// frames: the project's time code format when it shows one, else frames at
// the project's frame rate. A null project writes nothing.
std::string FormatTimecode(const ProjektInfo* project, double position);

// "%03ld:%02ld:%03ld" (bars, beats, ticks; from 1 unless zero-based), a
// negative position with '-' in front of its magnitude's text. Without a
// project 44100 samples per second, tempo 120, 384 ticks per beat; a bar
// always has four beats.
std::string FormatBarsBeatsTicks(const ProjektInfo* project, int64_t position, bool zeroBased,
                                 int32_t sampleRate = 0);
// The position of a bars, beats and ticks text in the project's metre (4/4
// without a project); never negative.
int64_t ParseBarsBeatsTicks(const ProjektInfo* project, std::string_view text, bool zeroBased,
                            int32_t sampleRate = 0);
