/*
 * Passes the command line and standard streams to RunProgram, whose result becomes the exit code.
 */
#include <iostream>

#include "app/startup.h"

int main(int argc, char** argv) { return vidcraft::RunProgram(argc, argv, std::cout, std::cerr); }
