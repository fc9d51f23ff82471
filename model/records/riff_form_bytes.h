#pragma once
// Small RIFF forms held in memory (title and transition files): writing
// chunks into a form and walking a form's chunks without reading past the
// bytes given.

#include <functional>
#include <string>
#include <string_view>

// Appends a chunk (id, little-endian size, bytes, pad byte to an even size).
void AppendRiffChunk(std::string& out, const char* id, std::string_view bytes);
// "RIFF" + size + body, where the body starts with the form type.
std::string WrapRiffForm(const std::string& body);

// Whether the bytes open a RIFF form of the type ("KTRV").
bool IsRiffFormOf(std::string_view bytes, std::string_view form);
// Visits the form's chunks in order. The form ends where its size says or at
// the end of the bytes, whichever comes first; a chunk that claims more than
// is there ends the walk with false and a message in *error.
bool ForEachRiffFormChunk(std::string_view bytes,
                          const std::function<void(std::string_view id, std::string_view chunk)>& visit,
                          std::string* error);
