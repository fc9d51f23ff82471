// The font resolution the desktop set in the resource manager text, which
// another client (xrdb, the desktop's settings daemon) stores on the X root
// window: read by our own small scanner, since the text is another
// program's.
#pragma once

namespace plat::x11 {

inline constexpr double kLowestDpi = 24;
inline constexpr double kHighestDpi = 1200;

// The "Xft.dpi" value of the text ("Xft*dpi" and "*dpi" count when nothing
// more particular names it; of one name the last line holds), rounded; 0
// when there is none, or when the line that holds is not a number from
// kLowestDpi to kHighestDpi. Lines are "name: value", blanks around both.
int DpiFromResources(const char* resources);

}  // namespace plat::x11
