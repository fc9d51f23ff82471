#pragma once
// The caption a project's windows show: a movie's title ("Holiday" for
// "Holiday.ZUZ", as its windows show it after every change); a wave
// project's name, then in brackets its sample rate, its channel layout
// and the format of a compressed file it is read from ("voice.wav (44100 Hz,
// Stereo, MP3)"). The text is kept in the project.

#include <string>

struct ProjektInfo;

// A project file's title: its name without folder and extension.
std::string ProjectTitleOfName(const char* name);

// Builds the caption into pi_Caption (cut to fit) and returns it; "" for null.
const char* BuildProjectCaption(ProjektInfo* pi);
// The built caption, or the project's name while none is built; "" for null.
const char* ProjectCaptionText(const ProjektInfo* pi);
