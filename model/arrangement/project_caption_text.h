#pragma once
// The caption a project's windows show: a movie's name ("Holiday.ZUZ"); a
// wave project's name, then in brackets its sample rate, its channel layout
// and the format of a compressed file it is read from ("voice.wav (44100 Hz,
// Stereo, MP3)"). The text is kept in the project.

struct ProjektInfo;

// Builds the caption into pi_Caption (cut to fit) and returns it; "" for null.
const char* BuildProjectCaption(ProjektInfo* pi);
// The built caption, or the project's name while none is built; "" for null.
const char* ProjectCaptionText(const ProjektInfo* pi);
