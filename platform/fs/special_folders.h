#pragma once
// The user's and the program's well-known folders, after the XDG base
// directory and user-dirs conventions. Results never end with '/'.

#include <string>

namespace plat {

enum class UserDirKind { Desktop, Documents, Pictures, Music, Videos, Download };

std::string HomeFolder();  // $HOME, else the password database entry
std::string ConfigHome();  // $XDG_CONFIG_HOME (absolute) or ~/.config
std::string DataHome();    // $XDG_DATA_HOME (absolute) or ~/.local/share
std::string CacheHome();   // $XDG_CACHE_HOME (absolute) or ~/.cache
// From ConfigHome()/user-dirs.dirs ("$HOME/..." expanded), else the
// XDG_<KIND>_DIR environment variable, else the home folder's conventional
// subfolder ("Videos", ...) when it exists, else the home folder itself.
std::string UserDir(UserDirKind kind);
// $VIDCRAFT_DATA_DIR, else share/vidcraft beside the executable's folder.
std::string ProgramDataFolder();
std::string TempFolder();  // $TMPDIR (absolute) or /tmp
// ConfigHome() + "/Tovek/vidcraft": the program's own settings folder.
std::string ProgramConfigFolder();

}  // namespace plat
