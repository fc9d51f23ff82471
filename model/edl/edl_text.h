#pragma once
// Edit decision lists as plain text: the sources, the objects on numbered
// tracks, the track curves and the marker list of an arrangement, one line
// each. FormatEdlText writes a document; ParseEdlText reads one back, keeps
// every field inside its bound and reports each line it had to skip.
// All positions are sample positions (arrangement rate, or source rate for
// Record-In/Out); the format has no frame timecodes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Lines are kept to this many characters when read; the rest is dropped.
inline constexpr size_t kEdlMaxLineChars = 359;
// Buffers of the fields (characters, the terminating zero not counted).
inline constexpr size_t kEdlMaxPathChars = 259;
inline constexpr size_t kEdlMaxTrackNameChars = 259;
inline constexpr size_t kEdlMaxEntryNameChars = 255;
inline constexpr size_t kEdlMaxCurveTypeChars = 99;
inline constexpr int kEdlMaxTracks = 99;

struct EdlSource {
    int64_t number = 0;
    std::string path;
    std::string rest;  // the text behind the path ("VIDEO", "AUDIO" or nothing)
    bool IsAudioRow() const { return rest.find("AUDIO") != std::string::npos; }
    bool IsVideoRow() const { return rest.find("VIDEO") != std::string::npos; }
};

// One object. volume uses the object scale (65535 is 0 dB).
struct EdlEntry {
    int64_t source = 0;
    int64_t track = 1;  // 1-based
    int64_t playIn = 0, playOut = 0, recordIn = 0, recordOut = 0;
    uint32_t volume = 65535;
    bool locked = false;
    int64_t fadeIn = 0, fadeOut = 0;
    int8_t fadeInPercent = 0, fadeOutPercent = 0;
    bool fadeInCurve2 = false, fadeOutCurve2 = false;  // "*default2" instead of "*default"
    std::string name;
    // On reading: how many columns were found (6 positions only, 7 with the
    // volume, 9 with the lock, 16 with fades and name).
    int fieldsRead = 16;
};

// A curve point: volume points use the track volume scale (32767 unity),
// pan points the curve scale ((pan - 1) * 32768).
struct EdlPoint {
    int64_t position = 0;
    int32_t value = 0;
};

struct EdlTrack {
    std::string name;
    bool solo = false, mute = false;
    bool hasTrackLine = false;  // reading: a "Track" line named this track
    // Reading: a name "FL###FL" gives the name "FL" and the speaker placement
    // of the text behind "###" (FL 256, FR 512, C 4096, SL 1024, SR 2048,
    // LFE 8192); 0 for a name without "###".
    int surroundPlacement = 0;
    std::vector<EdlEntry> entries;
    std::vector<EdlPoint> volume, pan;
};

struct EdlMarker {
    int64_t position = 0;
    int typeId = 0;  // marker kind + 100; 1 for a CD track marker with an ISRC
    std::string isrc;
    std::string name;
};

struct EdlDocument {
    int version = 170;  // format version times 100
    std::string title;
    int64_t sampleRate = 44100;
    bool surround = false;
    std::vector<EdlSource> sources;
    std::vector<EdlTrack> tracks;  // tracks[0] is track 1
    std::vector<EdlMarker> markers;
};

struct EdlLineProblem {
    int line = 0;  // 1-based line number in the text
    std::string reason;
};

struct EdlReadResult {
    bool ok = false;
    std::string error;  // why nothing could be read (ok false)
    EdlDocument document;
    std::vector<EdlLineProblem> problems;  // skipped or cut lines; messages
};

// The text with CR LF line ends; false with *error when a number is wider
// than its column or a text does not fit its line (nothing is cut silently).
bool FormatEdlText(const EdlDocument& document, std::string& out, std::string* error);
EdlReadResult ParseEdlText(std::string_view text);

// The text between the first double quote and the next one (or the end of
// the text), at most limit - 1 characters of it (limit 0: no limit). Returns
// the offset one past the character behind the closing quote, at most the
// text's length; 0 with an empty text when there is no quote.
size_t ExtractQuotedText(std::string_view text, std::string& out, size_t limit);
// The text between the first double quote at or after `from` and the next
// one, at most maxChars of it; false when there is no opening quote.
bool ExtractQuotedText(std::string_view line, size_t from, size_t maxChars, std::string& out);

// Conversions of the file's columns.
double EdlDbFromObjectVolume(int64_t volume);
uint32_t ObjectVolumeFromEdlDb(double db);
double EdlDbFromTrackVolume(int32_t value);
int32_t TrackVolumeFromEdlDb(double db);
double EdlPanFromCurveValue(int32_t value);
int32_t CurveValueFromEdlPan(double pan);
// The reader's -200..200 limit, then the object's signed 8-bit field: values
// outside -128..127 are held at the nearer end.
int8_t ClampEdlFadePercent(int64_t percent);
