#pragma once
// Snapping arithmetic that needs no view: positions rounded to video frames
// and fields, to bars and beats at the project's tempo, and limited to the
// project's length. Rounding modes are those of RoundToInt: 0.0 down, 1.0
// up, anything else nearest. Nothing here keeps state; a missing project
// gives the program's defaults (44100 samples, 25 frames, 120 beats a
// minute). The one frame snap of a project is SnapToFrame
// (object_stretch_frame_snap.h).

#include <cstdint>

struct ProjektInfo;

// n x L with n the position / L rounded by the mode, L = sampleRate /
// frameRate; never past 2,147,483,647 (then the last whole frame below it).
// The position unchanged when a rate is not above 0.
double SnapToFrameAtRate(int32_t sampleRate, double position, double frameRate, double mode);
// SnapToFrameAtRate with the project's rates (a null project: the current
// project's, else 48000 samples and 25 frames).
double SnapToFrameExact(const ProjektInfo* pi, double position, double mode);
// The first frame boundary after the position.
int32_t NextFrameBoundary(const ProjektInfo* pi, int32_t position);
// The position snapped to a half-frame (field) boundary; mode 1.0 keeps a
// position on a boundary, or one sample past it, on that boundary.
int32_t SnapToField(const ProjektInfo* pi, int32_t position, double mode);
// The time rounded to a whole number of frame durations; 0.0 at frame rate 0.
double SnapMillisecondsToFrame(double ms, double frameRate, double mode);
// The position rounded to a multiple of the length of that many beats.
double RoundToBeatMultiple(double position, double sampleRate, double tempo, double beats, double mode);
// The position rounded to whole bars of four beats, then up to int32.
int32_t SnapToBar(double position, const ProjektInfo* pi, double mode);
// Four beats in samples of the project, else of the current project, else 88200.
double GetBarLengthSamples(const ProjektInfo* pi);
// The position limited to 0 .. pi_Size; -1 without a project.
int32_t ClampToProjectLength(const ProjektInfo* pi, int32_t position);
// The beat length (GetBeatLengthSamples) is declared with the arranger
// services (model/arrangement/arranger_services.h).
