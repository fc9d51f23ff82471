#pragma once
// An object's media information texts (album, artist, title), taken from the
// tags of its file when it is put into an arrangement; the title code reads
// them. Each text is owned by the object (null when unset). The tag readers
// belong to the media import (IMediaTagServices); without them a file has
// no tags and only the defaults and the file name are used.
// User-interface thread only.

#include <string>

struct PlayListEntry;

// Read access to the three texts.
struct ObjectMediaTexts {
    const char* album = nullptr;
    const char* artist = nullptr;
    const char* title = nullptr;
};
// False (out untouched) for a null object or out.
bool GetObjectMediaInfo(const PlayListEntry* ple, ObjectMediaTexts* out);

// Sets the texts from the file's tags: a video (kind 45) gets none; an Ogg
// file its comment fields, another file its ID3v2 frames; missing album and
// artist become album0 and artist0, the title the file part of the tag's
// title or of `name` (null: the path). Without an ID3v2 tag the defaults are
// stored and an ID3v1 tag may replace them; when none did, the object ends
// up with no texts. Nothing for a null object or path.
void SetObjectMediaInfo(PlayListEntry* ple, const char* path, const char* album0,
                        const char* artist0, const char* name);
