#pragma once
// The band pictures of the shuttle and jog controls, which are the
// program's own: drawn here and written as 24-bit JPEGs into a data folder
// (the build writes them into the program's data, the tests into theirs).

#include <string>

#include "platform/image/picture.h"

// Relative to the program's data folder.
inline constexpr const char* kShuttleBandFile = "Bitmaps\\newtrako\\shuttle-band.jpg";
inline constexpr const char* kJogBandFile = "Bitmaps\\newtrako\\jog-band.jpg";
inline constexpr int kBandPictureWidth = 600;
inline constexpr int kBandPictureHeight = 24;

// The shuttle's band: a grey strip with a tick every 10 pixels (a longer
// one every 50) and a light centre mark. The jog's: ridges every 12 pixels
// with a shading as on a knurled wheel.
vidcraft::image::Picture MakeShuttleBandPicture();
vidcraft::image::Picture MakeJogBandPicture();

// The folder "Bitmaps/newtrako" under dataFolder, made as needed; empty
// with a reason when it cannot be made.
std::string MakeNewtrakoFolder(const std::string& dataFolder, std::string* error);

// Writes both pictures under dataFolder (Bitmaps/newtrako made as needed).
// False with a reason when a folder or file cannot be written.
bool WriteBandPictures(const std::string& dataFolder, std::string* error);
