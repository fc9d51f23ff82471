#pragma once
// An object's media information texts (album, artist, title), taken from the
// tags of its file when it is put into an arrangement; the title code reads
// them. Each text is owned by the object (null when unset). The tag readers
// belong to the media import (IMediaTagServices); without them a file has
// no tags and only the defaults and the file name are used.
// User-interface thread only.

#include <string>

struct PlayListEntry;

// The tags a reader found; an empty text is "not found".
struct MediaTags {
    std::string album;
    std::string title;
    std::string artist;
};

class IMediaTagServices {
public:
    virtual ~IMediaTagServices() = default;
    // The comment fields "ALBUM", "TITLE" and "ARTIST" of an Ogg file; false when unreadable.
    virtual bool ReadOggTags(const char* /*path*/, MediaTags* /*tags*/) { return false; }
    // The file begins with an ID3v2 tag; its frames "TALB", "TIT2" and "TPE1".
    virtual bool HasId3v2Tag(const char* /*path*/) { return false; }
    virtual bool ReadId3v2Tags(const char* /*path*/, MediaTags* /*tags*/) { return false; }
    // The ID3v1 tag in the file's last 128 bytes; false when there is none.
    virtual bool ReadId3v1Tag(const char* /*path*/, MediaTags* /*tags*/) { return false; }
};

// The installed services, or the process-wide defaults (no tags).
IMediaTagServices& MediaTagServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetMediaTagServices(IMediaTagServices* services);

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
