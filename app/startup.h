#pragma once

#include <iosfwd>

namespace vidcraft {

// The program's entry: parses the command line, runs what exists of start-up and
// shut-down, and returns the process exit code.
int RunProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vidcraft
