#pragma once

#include <iosfwd>
#include <string>

namespace vidcraft {

// The program's entry: parses the command line, runs what exists of start-up and
// shut-down, and returns the process exit code.
int RunProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The two halves RunProgram runs around the program's life. Start-up installs
// the program's settings file as the settings store, creates the model's root
// (which takes the project folders from it) and loads the folder settings; false
// (with a message on err and everything released again) when the model cannot be
// created. Shut-down saves the folder settings, releases the model and writes the
// settings file back.
bool StartProgram(std::ostream& err);
void ShutDownProgram();

// Loads the file named on the command line (a movie or media file) and says
// on out what was loaded; false with the reason and the loader's result code
// on err when it cannot be loaded.
bool LoadStartFile(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace vidcraft
