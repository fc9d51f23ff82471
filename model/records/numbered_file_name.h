#pragma once
// Free numbered file names: "Movie.mvp", "Movie001.mvp", "Movie002.mvp" ...

#include <string>

// The first name of source's folder and title, numbered i = 0..999 ("%03d"
// after the title; i = 0 is the plain name unless forceNumber), with the
// given extension (".tak"; null keeps the source's) that no file has. False
// when all 1,000 names exist.
bool MakeNumberedFreeFileName(std::string& out, const std::string& source, const char* extension,
                              bool forceNumber);
// The same with the extension ".tak" and no forced number.
bool MakeNumberedTakFileName(std::string& out, const std::string& source);
