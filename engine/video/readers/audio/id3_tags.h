#pragma once
// ID3 tags of MP3 files: the 128-byte version 1 trailer at the end of a file
// and the version 2 tag (2.2, 2.3, 2.4) at its start, which name the objects
// made from the file; and the repair of a file whose version 2 tag does not
// end where its audio begins. Reading never changes a file and never reads
// beyond the tag or the file; a tag that does not agree with its file reads
// as no tag.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct PlayListEntry;
class ID3V2Tag;

// The text of a text frame's data: the first byte names the encoding (0
// Latin-1, 1 UTF-16 with byte-order mark, 2 UTF-16 big-endian, 3 UTF-8), the
// text runs to its first zero character or the end of the data. UTF-8 out;
// Latin-1 and unknown encodings are read as CP1252.
std::string DecodeId3Text(const uint8_t* data, size_t size);

// Whether `id` (3 characters for version 2, else 4) names a frame of the
// tag version, or begins with "X", "Y" or "Z".
bool IsValidId3FrameIdentifier(int majorVersion, std::string_view id);

class ID3V2Frame {
public:
    virtual ~ID3V2Frame() = default;
    std::string identifier;
    uint32_t key = 0;  // the identifier's characters, first one highest
    uint16_t flags = 0;  // kept, not interpreted
    uint32_t size = 0;
    std::vector<uint8_t> data;  // `size` bytes
    const ID3V2Tag* tag = nullptr;
    int64_t TotalLength() const { return int64_t{size} + 10; }
};
class TextFrame : public ID3V2Frame {
public:
    std::string Text() const { return DecodeId3Text(data.data(), data.size()); }
};
class TimeStampFrame : public TextFrame {};
class CommentFrame : public ID3V2Frame {};

class ID3V2Tag {
public:
    // A tag made without a file: version 3.0, no flags, size 0, no frames.
    uint8_t majorVersion = 3;
    uint8_t revision = 0;
    uint8_t flags = 0;
    uint32_t size = 0;  // without the 10-byte header
    // Frames by identifier key; duplicates stay in tag order.
    std::multimap<uint32_t, std::unique_ptr<ID3V2Frame>> frames;

    int64_t TotalLength() const { return int64_t{size} + 10; }
    // The first frame with the identifier, or null.
    const ID3V2Frame* FindFrame(std::string_view identifier) const;
    // The text of the first frame with the identifier when it is a text frame.
    std::string FindText(std::string_view identifier) const;
};

class ID3V2Tags {
public:
    explicit ID3V2Tags(const std::string& path);
    const std::string& Path() const { return path_; }
    const ID3V2Tag& Tag() const { return *tag_; }
    bool HasTag() const { return hasTag_; }

private:
    std::string path_;
    std::unique_ptr<ID3V2Tag> tag_;
    bool hasTag_ = false;
};

bool HasID3v2Tag(const char* path);
// The text of the first "TIT2", "TPE1" or "TALB" frame, or an empty text.
std::string GetID3v2Title(const char* path);
std::string GetID3v2Artist(const char* path);
std::string GetID3v2Album(const char* path);

// The version 1 trailer's fields (CP1252 in the file, UTF-8 here), each up
// to its first zero byte. False when the file has no trailer.
struct Id3v1Fields {
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string comment;
    uint8_t genre = 0;
};
bool ReadID3v1(const char* path, Id3v1Fields* fields);
// Replaces the object's title, artist and album texts by those of the file's
// version 1 trailer, when it has one.
void LookupID3v1(const char* path, PlayListEntry* ple);

// The first position at or after `start` where an MPEG audio frame header
// lies whose length leads to another one; -1 when there is none.
int64_t FindFirstAudioFrame(const std::string& path, int64_t start);

// 1 when the tag was read and, where the audio does not start where the tag
// ends, the user agreed (never asked when silent) and the bytes in front of
// the audio were removed; 0 when the tag cannot be read, the user declined,
// no audio was found or the file could not be rewritten (it is then as it was).
int CheckAndRepair(const char* path, bool silent);

// Replaces the file's first `oldLength` bytes by `newLength` bytes of
// `newData`. The new file is written beside the old one, flushed and renamed
// over it, so the old file stays whole until the new one is complete.
bool RewriteHead(const std::string& path, int64_t oldLength, const void* newData, int64_t newLength);
