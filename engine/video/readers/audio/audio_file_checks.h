#pragma once
// Which compressed audio and media files the program's decoding path takes,
// by extension: the question the import table's media row and the
// compressed audio import ask.

#include <string>

// The extensions of the media decoding path, "|"-separated.
inline constexpr const char* kDecodableAudioExtensions = "MP3|WMA|WMV|ASF|MPG|MPA|M2A|M1A|WAV|AVI|QMP|MP2|AAC|M4A|AC3";

// The extension is a whole item of the list (any case). A ".wma" file also
// needs the Windows Media Audio decoder; when it is missing the user is told
// (message 1728) and the answer is false.
bool CanDecodeAudioFile(const std::string& path);
// The same without telling the user, for content checks that run unasked.
bool IsDecodableAudioFile(const std::string& path);
