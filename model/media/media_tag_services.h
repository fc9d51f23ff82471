#pragma once
// The media tag seam: the tag readers of the media import (Ogg comments, ID3v2, ID3v1).

#include <string>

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
