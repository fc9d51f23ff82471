#pragma once
// The duration dialog as logic: the display duration of a still picture
// (mode 0) or the length of the transition at an object (mode 1), the
// slider's range in frames and its link with the typed time, and what OK
// and "Apply to all" do to the object, the objects between the START and
// END markers or every object of the first track. A length of 0 or less is
// refused and changes nothing.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

inline constexpr int kLengthModePicture = 0;
inline constexpr int kLengthModeTransition = 1;

struct LengthSetup {
    int32_t length = 0;        // samples the edit starts with (at most twenty seconds)
    int32_t defaultLength = 0; // the slider's default (ten seconds, or the transition's preset)
    long sliderMaximum = 1;    // frames
    long sliderPosition = 1;
    long sliderDefault = 1;
};

// The project's sample rate for the dialog: pi_Periods, 44100 without one.
int32_t LengthDialogRate(const ProjektInfo* pi);
// Frames per second of the slider (the project's frame rate, 25 without one).
double LengthDialogFramesPerSecond(const ProjektInfo* pi);

LengthSetup LengthSetupOf(ProjektInfo* pi, PlayListEntry* ple, int mode);
// Twenty seconds of frames, grown tenfold while the length or the default
// would not fit, never beyond one hour of frames.
long LengthSliderMaximum(const ProjektInfo* pi, long lengthFrames, long defaultFrames);
// The slider position of a typed length (frames, rounded half up), and the
// samples a slider position stands for.
long SliderPositionOfLength(const ProjektInfo* pi, int64_t samples);
int64_t LengthOfSliderPosition(const ProjektInfo* pi, long position);

// OK: the length to the object, or with inRange to the objects of the first
// track between START and END (the length snapped to the grid first). False
// when refused (no project, a length of 0 or less, or the edit failed).
bool ApplyLength(ProjektInfo* pi, PlayListEntry* ple, int mode, int64_t length, bool inRange);
// The same for one object of the dialog's further objects.
bool ApplyLengthToObject(ProjektInfo* pi, PlayListEntry* ple, int mode, int64_t length);
// "Apply to all": every object of the first track; false when refused.
bool ApplyLengthToAll(ProjektInfo* pi, int mode, int64_t length);
