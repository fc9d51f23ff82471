#pragma once
// Finding a file of the program's own data. The data names its files in
// mixed case ("bitmaps\MainFrameBkg.bmp", "MainFrameBkg.BMP"), so inside the
// program folder a file is taken by its exact spelling first and else by the
// one entry of each folder that matches without regard to case. Two entries
// that differ only in case leave the name ambiguous: an error, never a guess.
// Paths outside the program folder are the user's and match exactly.

#include <cstdint>
#include <string>

// The installation setting kind of the skin file "Bitmaps/Default/surface.ini"
// (its default file only).
inline constexpr uint32_t kSkinFileSettingKind = 1;

enum class DataFileLookup { Found, Missing, Ambiguous };

// The path as written with '/' (a '\' of the data read as '/'). Found puts
// the spelling on disc into *found (when given).
DataFileLookup FindProgramDataFile(const std::string& path, std::string* found);
// The same for a name relative to the program folder.
DataFileLookup FindInProgramFolder(const std::string& relative, std::string* found);
// A name the data may give for one of its files: relative, no ".." part,
// and short enough for a path field.
bool IsPlainDataName(const std::string& name);
// Found, else false with a log line naming an ambiguous file.
bool ProgramDataFileExists(const std::string& path, std::string* found = nullptr);
