// Media information texts of objects from their files' tags.

#include "model/media/object_media_info.h"

#include <atomic>
#include <cstring>

#include "model/arrangement/play_list_entry.h"
#include "model/media/file_kinds.h"
#include "model/media/media_tag_services.h"
#include "model/records/model_text.h"

namespace {

// Fills an object's album, artist and title from the tags of its media file and hands them out
// again. SetObjectMediaInfo picks one tag reader by file kind, fills gaps with the caller's
// defaults and the file name, and stores all three texts together. The readers sit behind a
// replaceable service object whose defaults find no tags.
IMediaTagServices g_defaults;
std::atomic<IMediaTagServices*> g_installedMediaTagServices{nullptr};

// The part behind the last separator (files written on Windows use '\').
std::string FilePart(const std::string& name) {
    // "C:\music\a.ogg" gives "a.ogg"; a name ending in a separator gives an empty text.
    const size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The pointer belongs to the given string and is good only while that string lives unchanged.
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

bool SameText(const char* a, const char* b) {
    // Two nulls count as equal, a null and an empty text do not.
    if (a == nullptr || b == nullptr) return a == b;
    return std::strcmp(a, b) == 0;
}

void StoreTexts(PlayListEntry* ple, const char* album, const char* artist, const char* title) {
    ReplaceModelText(ple->ple_Album, album);
    ReplaceModelText(ple->ple_Artist, artist);
    ReplaceModelText(ple->ple_Title, title);
}

// Without an ID3v2 tag: the defaults and the file name, which an ID3v1 tag
// may replace; defaults nothing replaced are no information at all.
void StoreDefaultsOrId3v1(PlayListEntry* ple, const char* path, const char* album0,
                          const char* artist0, const std::string& name) {
    const std::string title = FilePart(name);
    StoreTexts(ple, album0, artist0, title.c_str());
    MediaTags v1;
    // A tag replaces all three texts at once, its empty fields included; they are not filled from
    // the defaults.
    if (MediaTagServices().ReadId3v1Tag(path, &v1))
        StoreTexts(ple, v1.album.c_str(), v1.artist.c_str(), v1.title.c_str());
    // Compares the stored texts, not whether a tag was found, so a tag that repeats the defaults
    // exactly is cleared too.
    if (SameText(ple->ple_Album, album0) && SameText(ple->ple_Artist, artist0) &&
        SameText(ple->ple_Title, title.c_str()))
        StoreTexts(ple, nullptr, nullptr, nullptr);
}

}  // namespace

IMediaTagServices& MediaTagServices() {
    IMediaTagServices* s = g_installedMediaTagServices.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetMediaTagServices(IMediaTagServices* services) {
    g_installedMediaTagServices.store(services, std::memory_order_release);
}

// True says only that both pointers were given; the texts may still be missing.
bool GetObjectMediaInfo(const PlayListEntry* ple, ObjectMediaTexts* out) {
    if (ple == nullptr || out == nullptr) return false;
    out->album = ple->ple_Album;
    out->artist = ple->ple_Artist;
    out->title = ple->ple_Title;
    return true;
}

void SetObjectMediaInfo(PlayListEntry* ple, const char* path, const char* album0,
                        const char* artist0, const char* name) {
    if (ple == nullptr || path == nullptr) return;
    std::string shownName = name != nullptr ? name : path;
    const int32_t kind = GetFileKind(path, __FILE__, __LINE__);
    // Files of this kind keep whatever texts the object already has.
    if (kind == kFileKindImportModule) return;
    IMediaTagServices& services = MediaTagServices();
    MediaTags tags;
    if (kind == kFileKindCodecAudio) {
        // The reader's result is not looked at: what counts below is which texts are filled.
        services.ReadOggTags(path, &tags);
    } else if (services.HasId3v2Tag(path)) {
        services.ReadId3v2Tags(path, &tags);
    } else {
        StoreDefaultsOrId3v1(ple, path, album0, artist0, shownName);
        return;
    }
    const char* album = OrNull(tags.album);
    const char* artist = OrNull(tags.artist);
    // Any one tag is enough to store texts; with none the object stays as it was. If only the
    // artist "X" is found, with default album "Mix" and name "d/a.ogg", the object gets "Mix", "X"
    // and "a.ogg".
    if (!tags.title.empty()) {
        shownName = tags.title;
    } else if (album == nullptr) {
        if (artist == nullptr) return;
        album = album0;
    }
    if (album == nullptr) album = album0;
    if (artist == nullptr) artist = artist0;
    StoreTexts(ple, album, artist, FilePart(shownName).c_str());
}
