#pragma once
// Sample positions as the texts the user reads and types: sample counts,
// milliseconds, time codes, bars, beats and ticks, CD minutes, seconds and
// frames, feet and frames, video frame counts; and those texts read back.
// Nothing is kept between calls. Texts are never refused: missing fields
// count as 0, a field that does not start with a number counts as 0 and
// extra fields are ignored; the results saturate instead of overflowing.
//
// Every formatter has a form that writes into the caller's buffer (always
// terminated, cut to fit; it returns the length written and allocates
// nothing; kPositionTextSize holds every text) and most a std::string form
// for callers off the hot paths. A temporary sample rate is handed down to
// the arithmetic: no formatter or parser ever writes the project record, so
// other threads may read its rate meanwhile.

#include <cstddef>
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

// A buffer this long holds the text of every format and position.
inline constexpr size_t kPositionTextSize = 48;

// Whether a time display format has a text form (1, 2, 3, 6, 7, 9 to 16, 18,
// 19 and 20). 4, 5, 8, 17 and 21 have none: they format as an empty text and
// parse as 0.
bool TimeFormatHasText(int format);

// The position in the given format. A null project writes nothing; a
// sample rate above 0 replaces the project's for this call. Format 6 takes
// only TIME_RELATIVE of the flags.
std::string FormatPositionTextAs(int format, const ProjektInfo* project, int32_t position, uint32_t flags,
                                 bool unitSuffix, int32_t sampleRate = 0);
size_t FormatPositionTextAs(int format, const ProjektInfo* project, int32_t position, char* text, size_t size,
                            uint32_t flags, bool unitSuffix, int32_t sampleRate = 0);
// The position in the project's own time display format, exactly as
// FormatPositionTextAs writes it: hundredths (19) have a text too, and bars
// take only TIME_RELATIVE of the flags, so a caller's TIME_FULL never makes
// them count from 0.
std::string FormatPositionText(const ProjektInfo* project, int32_t position, uint32_t flags, bool unitSuffix);
size_t FormatPositionText(const ProjektInfo* project, int32_t position, char* text, size_t size, uint32_t flags,
                          bool unitSuffix);
// The position a text in the given format stands for (the low 32 bits); 0
// with a null project, for format 20 and for formats without a text form.
int32_t ParsePositionTextAs(int format, const ProjektInfo* project, std::string_view text, uint32_t flags,
                            int32_t sampleRate = 0);
// A text in the project's own time display format.
int32_t ParsePositionText(const ProjektInfo* project, std::string_view text, uint32_t flags);
// As ParsePositionText; a leading '-' negates the result.
int32_t ParseSignedPositionText(const ProjektInfo* project, std::string_view text, uint32_t flags);

// The time code of a position; format 0 is the project's format. A null
// project writes nothing; a project whose sample rate is 0 "00:00:00:00".
std::string FormatTimecodeEx(const ProjektInfo* project, double position, uint32_t flags, int format);
size_t FormatTimecodeEx(const ProjektInfo* project, double position, char* text, size_t size, uint32_t flags,
                        int format);
// FormatTimecodeEx of a sample position.
std::string FormatTimecode(const ProjektInfo* project, int32_t position, uint32_t flags, int format);
size_t FormatTimecode(const ProjektInfo* project, int32_t position, char* text, size_t size, uint32_t flags,
                      int format);
// The position of a time code text, rounded to a sample; format 0 is the
// project's format. 0 with a null project.
int64_t ParseTimecodeSamples(const ProjektInfo* project, std::string_view text, uint32_t flags, int format);
// A position (or a length) as the rulers label it, a time code of all four
// fields, hours, minutes, seconds and frames: the project's time code format
// when it shows one, else frames at the project's frame rate. A null project
// writes nothing.
std::string FormatTimecode(const ProjektInfo* project, double position);
// The same read always from the frames field, the start offset taken off
// unless relative, unrounded.
double ParseTimecodeValue(const ProjektInfo* project, std::string_view text, bool relative, int format);

// "hh:mm:ss:ff" of a position at a sample rate alone, frames counted at the
// current project's frame rate unrounded ("hh:mm:ss:fff" at exactly 1000);
// the program's SMPTE type 6 scales the time by 0.999 and, while time code
// synchronisation is active, the start offset is added unless relative.
// "00:00:00:00" at a rate of 0 or less.
size_t FormatTimecodeAtRate(int32_t sampleRate, int32_t position, char* text, size_t size, bool relative);
// The reverse, truncated to a sample; TIME_HMS reads hours:minutes:seconds
// and leaves the offset alone.
int64_t ParseTimecodeAtRate(int32_t sampleRate, std::string_view text, uint32_t flags);

// The hours, minutes, seconds and frames of a position's full time code in
// the project's format (a project without a frame rate is counted at the
// current project's). Nothing is written when an output is null; all four
// are -1 for a null project, a rate of 0 or less, or a format whose text
// has other than four fields (hours:minutes:seconds).
void SplitTimecode(const ProjektInfo* project, int32_t position, int32_t* hours, int32_t* minutes,
                   int32_t* seconds, int32_t* frames);

// "%03ld:%02ld:%03ld" (bars, beats, ticks; from 1 unless zero-based), a
// negative position with '-' in front of its magnitude's text. Without a
// project 44100 samples per second, tempo 120, 384 ticks per beat; a bar
// always has four beats.
std::string FormatBarsBeatsTicks(const ProjektInfo* project, int64_t position, bool zeroBased,
                                 int32_t sampleRate = 0);
size_t FormatBarsBeatsTicks(const ProjektInfo* project, int64_t position, char* text, size_t size, bool zeroBased,
                            int32_t sampleRate = 0);
// The position of a bars, beats and ticks text in the project's metre (4/4
// without a project); never negative.
int64_t ParseBarsBeatsTicks(const ProjektInfo* project, std::string_view text, bool zeroBased,
                            int32_t sampleRate = 0);

// CD minutes (not wrapped into hours), seconds and frames of 75 a second,
// "%02ld:%02ld:%02ld"; "00:00:00" at a rate of 0 or less. The project forms
// write nothing without a project.
size_t FormatCdTime(const ProjektInfo* project, int32_t position, char* text, size_t size);
size_t FormatCdTimeAtRate(int32_t sampleRate, int32_t position, char* text, size_t size);
// Feet and frames of film at 15 frames a second, 16 or 40 frames a foot:
// "93+12", from 1000 feet "1.125+00".
size_t FormatFeetFrames(const ProjektInfo* project, int32_t position, char* text, size_t size, bool sixteenPerFoot);
// Rounded milliseconds in groups of three digits, " ms" after them with the
// unit suffix.
size_t FormatMillisecondsText(const ProjektInfo* project, int32_t position, char* text, size_t size,
                              bool unitSuffix);
// Whole video frames in groups of three digits; a null project counts at
// the current project's rates.
size_t FormatVideoFramesText(const ProjektInfo* project, int32_t position, char* text, size_t size);

// Every decimal digit of the text appended to a 32-bit count; group dots,
// spaces and signs are passed over.
int32_t ParseSampleText(std::string_view text);
// The digits as milliseconds, truncated to a sample at the rate.
int64_t ParseMillisecondsTextAtRate(int32_t sampleRate, std::string_view text);
int64_t ParseMillisecondsText(const ProjektInfo* project, std::string_view text);
// A CD text: frames, seconds, minutes and hours from the right; 0 without a
// project.
int64_t ParseCdTime(const ProjektInfo* project, std::string_view text);
// A feet and frames text: every non-digit ends a field; frames, feet and
// thousands of feet from the right. 1 without a project (a millisecond then
// counts as one sample).
int64_t ParseFeetFrames(const ProjektInfo* project, std::string_view text, bool sixteenPerFoot);

// A count of seconds as "mm:ss", or "hh:mm:ss" with hours or from an hour
// on (hours wrapped at 24); a negative count reads as 0. The progress
// dialog's remaining time.
std::string FormatClockTime(int32_t seconds, bool withHours);
