#pragma once
// Aspect ratios as the program shows and knows them: the text of a ratio
// ("4:3", "16:9" ...) and the table of known frame sizes whose pixels are
// not square.

#include <string>

// "1:1", "4:3", "16:9", "16:10" or "2.21" for those ratios, else the first
// "j:i" with a denominator i up to 16 and a numerator up to 30, else "%.6f";
// "???" for a ratio that is not positive. Ratios compare equal within the
// tolerance.
std::string FormatExportAspectRatio(double ratio, double tolerance);

// The display aspect ratio of a frame size from the table of known frame
// sizes (720x576 and 720x480 are 4:3, 1440x1080 is 16:9 ...). False, and
// *aspect unchanged, when the size is not in the table or aspect is null.
bool LookUpFrameAspect(int width, int height, double* aspect);
