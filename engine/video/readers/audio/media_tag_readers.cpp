/*
 * Adapts the Ogg, ID3v2 and ID3v1 readers to one tag interface, copying title, artist and album
 * into the caller's record.
 */
#include "engine/video/readers/audio/media_tag_readers.h"

#include "engine/video/readers/audio/id3_tags.h"
#include "engine/video/readers/audio/ogg_import.h"
#include "model/media/media_tag_services.h"

namespace {

class MediaTagReadersImpl final : public IMediaTagServices {
public:
    bool ReadOggTags(const char* path, MediaTags* tags) override { return OggTagServices().ReadOggTags(path, tags); }
    bool HasId3v2Tag(const char* path) override { return HasID3v2Tag(path); }
    bool ReadId3v2Tags(const char* path, MediaTags* tags) override {
        if (path == nullptr || tags == nullptr) return false;
        // One parse of the file serves all three texts; a missing frame is no failure.
        const ID3V2Tags read(path);
        if (!read.HasTag()) return false;
        tags->title = read.Tag().FindText("TIT2");
        tags->artist = read.Tag().FindText("TPE1");
        tags->album = read.Tag().FindText("TALB");
        return true;
    }
    bool ReadId3v1Tag(const char* path, MediaTags* tags) override {
        Id3v1Fields fields;
        // Read into a local record first, so the caller's tags stay untouched on failure.
        if (tags == nullptr || !ReadID3v1(path, &fields)) return false;
        tags->title = fields.title;
        tags->artist = fields.artist;
        tags->album = fields.album;
        return true;
    }
};

}  // namespace

IMediaTagServices& MediaTagReaders() {
    // Built on the first call and shared by all callers; it holds no state.
    static MediaTagReadersImpl readers;
    return readers;
}
