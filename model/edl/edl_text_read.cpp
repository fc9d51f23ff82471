// Reading an edit decision list: the header scan, the source table and the
// sections of tracks, curves and markers. Every line is cut to 359 characters
// and every field is read into a bounded text.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <utility>

#include "model/edl/edl_text.h"

namespace {

constexpr const char* kEdlFormatNames[] = {"D-Vision Audio Project File Format Version",
                                           "KTRV EDL File Format Version",
                                           "Ostrand EDL File Format Version"};

// A line of the file without its CRs, ending before a zero byte the lines
// share a buffer with (so its data() is a C string for the field readers).
struct EdlLine {
    int number;
    std::string_view text;
};

struct EdlLines {
    std::string buffer;
    std::vector<EdlLine> lines;
};

bool EdlStartsWith(std::string_view line, const char* word) {
    return strncasecmp(line.data(), word, std::strlen(word)) == 0;
}

// Lines end at LF, CRs are dropped, empty lines and comments are left out.
void SplitEdlLines(std::string_view text, EdlLines& out, std::vector<EdlLineProblem>& problems) {
    struct Place {
        int number;
        size_t at, size;
    };
    std::vector<Place> places;
    std::string& buffer = out.buffer;
    buffer.reserve(text.size() + text.size() / 16 + 1);
    int number = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        const std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        const size_t start = buffer.size();
        bool cut = false;
        // The usual line: at most one CR, at its end.
        const std::string_view body = !raw.empty() && raw.back() == '\r' ? raw.substr(0, raw.size() - 1) : raw;
        if (body.size() <= kEdlMaxLineChars && body.find('\r') == std::string_view::npos) {
            buffer.append(body);
        } else {
            for (const char c : raw) {
                if (c == '\r') continue;
                if (buffer.size() - start == kEdlMaxLineChars) {
                    cut = true;
                    break;
                }
                buffer += c;
            }
        }
        // A zero byte would end the line for the field readers; keep it visible instead.
        if (std::memchr(buffer.data() + start, '\0', buffer.size() - start) != nullptr)
            std::replace(buffer.begin() + std::ptrdiff_t(start), buffer.end(), '\0', ' ');
        if (cut) problems.push_back({number, "line longer than 359 characters was cut"});
        const size_t size = buffer.size() - start;
        if (size == 0 || buffer[start] == '#') {
            buffer.resize(start);
            continue;
        }
        buffer += '\0';
        places.push_back({number, start, size});
    }
    // Views are taken once the buffer has stopped growing.
    out.lines.reserve(places.size());
    for (const Place& place : places) out.lines.push_back({place.number, std::string_view(buffer).substr(place.at, place.size)});
}

// Reads fields as sscanf reads "%ld", "%lf" and "%<width>s": blanks before a
// field are skipped, a field that does not convert ends the reading. Object
// lines are the bulk of a file, and sscanf sets up a stream for each call.
class FieldScanner {
public:
    explicit FieldScanner(const char* text) : at_(text) {}
    // strtol's reading in base 10: blanks, a sign, digits; a value beyond
    // the range gives its end of the range.
    bool Long(long& out) {
        const char* p = at_;
        while (IsBlank(*p)) ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        if (!IsDigit(*p)) return false;
        unsigned long magnitude = 0;
        const unsigned long limit = negative ? 0ul - static_cast<unsigned long>(LONG_MIN) : static_cast<unsigned long>(LONG_MAX);
        bool over = false;
        for (; IsDigit(*p); ++p) {
            const unsigned digit = static_cast<unsigned>(*p - '0');
            if (over || magnitude > (limit - digit) / 10) {
                over = true;
                continue;
            }
            magnitude = magnitude * 10 + digit;
        }
        if (over) out = negative ? LONG_MIN : LONG_MAX;
        else out = negative ? static_cast<long>(0ul - magnitude) : static_cast<long>(magnitude);
        at_ = p;
        return true;
    }
    bool Double(double& out) {
        char* end = nullptr;
        const double value = std::strtod(at_, &end);
        if (end == at_) return false;
        out = value;
        at_ = end;
        return true;
    }
    // At most `width` characters up to the next blank into out[width + 1].
    bool Word(char* out, size_t width) {
        while (IsBlank(*at_)) ++at_;
        size_t n = 0;
        while (n < width && at_[n] != '\0' && !IsBlank(at_[n])) ++n;
        if (n == 0) return false;
        std::memcpy(out, at_, n);
        out[n] = '\0';
        at_ += n;
        return true;
    }

private:
    // The blanks of the "C" locale, which the files are written in.
    static bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    const char* at_;
};

bool ReadLongAfter(std::string_view line, size_t from, long& out) {
    return from <= line.size() && std::sscanf(line.data() + from, "%ld", &out) == 1;
}

bool IsEdlKeywordLine(std::string_view line) {
    for (const char* word : {"Track", "Gain", "Volume", "Pan", "Markerlist"})
        if (EdlStartsWith(line, word)) return true;
    return false;
}

enum class EdlState { None, Entries, Gain, Volume, Pan, Markers };

void ReadEntry(const EdlLine& line, EdlReadResult& result) {
    long n[6] = {};
    double db = 0;
    long mt = 0, lk = 0, fadeIn = 0, fadeInPct = 0, fadeOut = 0, fadeOutPct = 0;
    char inCurve[kEdlMaxCurveTypeChars + 1] = {}, outCurve[kEdlMaxCurveTypeChars + 1] = {};
    char name[kEdlMaxEntryNameChars + 1] = {};
    // The fields of "%ld" x6, "%lf", "%ld" x4, "%99s", "%ld" x2, "%99s", "%255s";
    // the first one that does not convert ends the reading.
    FieldScanner scan(line.text.data());
    int fields = 0;
    auto next = [&](bool converted) {
        if (converted) ++fields;
        return converted;
    };
    for (long& value : n)
        if (!next(scan.Long(value))) break;
    (void)(fields == 6 && next(scan.Double(db)) && next(scan.Long(mt)) && next(scan.Long(lk)) &&
           next(scan.Long(fadeIn)) && next(scan.Long(fadeInPct)) && next(scan.Word(inCurve, kEdlMaxCurveTypeChars)) &&
           next(scan.Long(fadeOut)) && next(scan.Long(fadeOutPct)) &&
           next(scan.Word(outCurve, kEdlMaxCurveTypeChars)) && next(scan.Word(name, kEdlMaxEntryNameChars)));
    if (fields < 6) {
        result.problems.push_back({line.number, "object line without its six positions was skipped"});
        return;
    }
    EdlDocument& doc = result.document;
    if (n[0] < 0 || n[1] < 1) {
        result.problems.push_back({line.number, "object line with a source or track number out of range was skipped"});
        return;
    }
    // Object positions and fades are 32-bit in the arrangement.
    for (long value : {n[2], n[3], n[4], n[5]})
        if (value < INT32_MIN || value > INT32_MAX) {
            result.problems.push_back({line.number, "object line with a position out of range was skipped"});
            return;
        }
    EdlEntry entry;
    entry.fieldsRead = fields;
    entry.source = n[0];
    // An object of a track beyond the last one goes to the last track.
    entry.track = std::min<int64_t>(n[1], int64_t(doc.tracks.size()));
    entry.playIn = n[2];
    entry.playOut = n[3];
    entry.recordIn = n[4];
    entry.recordOut = n[5];
    if (fields >= 7) entry.volume = ObjectVolumeFromEdlDb(db);
    if (fields >= 9) entry.locked = lk != 0;
    if (fields == 16) {
        std::string inType = inCurve, outType = outCurve, text = name;
        if (doc.version >= 130) {
            // Quoted texts may hold blanks: they are taken from their columns.
            ExtractQuotedText(line.text, 96, kEdlMaxCurveTypeChars, inType);
            if (line.text.size() > 129) {
                FieldScanner columns(line.text.data() + 129);
                if (columns.Long(fadeOut)) columns.Long(fadeOutPct);
            }
            ExtractQuotedText(line.text, 148, kEdlMaxCurveTypeChars, outType);
            ExtractQuotedText(line.text, 181, kEdlMaxEntryNameChars, text);
        }
        entry.fadeIn = std::clamp<long>(fadeIn, 0, INT32_MAX);
        entry.fadeOut = std::clamp<long>(fadeOut, 0, INT32_MAX);
        if (entry.playIn + entry.fadeIn > entry.playOut - entry.fadeOut)
            entry.fadeIn = entry.fadeOut = std::max<int64_t>(0, (entry.playOut - entry.playIn) / 2);
        entry.fadeInPercent = ClampEdlFadePercent(fadeInPct);
        entry.fadeOutPercent = ClampEdlFadePercent(fadeOutPct);
        auto second = [](const std::string& type) {
            return strcasecmp(type.c_str(), "*default") != 0 && strcasecmp(type.c_str(), "*default2") == 0;
        };
        entry.fadeInCurve2 = second(inType);
        entry.fadeOutCurve2 = second(outType);
        entry.name = text.substr(0, 29);
    }
    doc.tracks[size_t(entry.track - 1)].entries.push_back(std::move(entry));
}

void ReadTrackLine(const EdlLine& line, EdlReadResult& result) {
    EdlDocument& doc = result.document;
    long number = 0;
    if (!ReadLongAfter(line.text, 5, number) || number < 1 || number > long(doc.tracks.size())) {
        result.problems.push_back({line.number, "track line with a track number out of range"});
        return;
    }
    EdlTrack& track = doc.tracks[size_t(number - 1)];
    track.hasTrackLine = true;
    std::string name;
    if (ExtractQuotedText(line.text, 0, kEdlMaxTrackNameChars, name)) {
        if (const size_t mark = name.find("###"); mark != std::string::npos) {
            // Each speaker test is made on its own; a later match wins.
            const std::string speaker = name.substr(mark);
            const std::pair<const char*, int> placements[] = {{"FL", 256},  {"FR", 512},  {"C", 4096},
                                                              {"SL", 1024}, {"SR", 2048}, {"LFE", 8192}};
            for (const auto& [text, placement] : placements)
                if (speaker.find(text) != std::string::npos) track.surroundPlacement = placement;
            if (track.surroundPlacement) result.document.surround = true;
            name.resize(mark);
        }
        if (!name.empty()) track.name = name;
    }
    if (doc.version >= 130) {
        const size_t open = line.text.find('"');
        const size_t close = open == std::string::npos ? open : line.text.find('"', open + 1);
        if (close != std::string::npos) {
            char soloWord[16] = {}, muteWord[16] = {};
            int solo = 0, mute = 0;
            if (std::sscanf(line.text.data() + close + 1, "%15s %d %15s %d", soloWord, &solo, muteWord, &mute) == 4) {
                track.solo = solo != 0;
                track.mute = mute != 0;
            }
        }
    }
}

void ReadCurvePoint(const EdlLine& line, EdlTrack& track, bool pan, EdlReadResult& result) {
    long position = 0;
    float value = 0;
    if (std::sscanf(line.text.data(), "%ld %g", &position, &value) != 2) {
        result.problems.push_back({line.number, "curve point without position and value was skipped"});
        return;
    }
    EdlPoint point{position, pan ? CurveValueFromEdlPan(value) : TrackVolumeFromEdlDb(value)};
    (pan ? track.pan : track.volume).push_back(point);
}

void ReadMarker(const EdlLine& line, EdlReadResult& result) {
    long position = 0, typeId = 0;
    if (std::sscanf(line.text.data(), "%ld %ld", &position, &typeId) != 2 || position < 0) {
        result.problems.push_back({line.number, "marker line without a position was skipped"});
        return;
    }
    EdlMarker marker;
    marker.position = position;
    if (typeId == 1) {
        marker.typeId = 1;
        ExtractQuotedText(line.text, 0, 19, marker.isrc);
        const size_t open = line.text.find('"');
        const size_t close = line.text.find('"', open + 1);
        if (close != std::string::npos) ExtractQuotedText(line.text, close + 1, 29, marker.name);
    } else if (typeId > 100 && typeId != 116 && typeId <= 100 + 255) {
        marker.typeId = int(typeId);
        ExtractQuotedText(line.text, 0, 29, marker.name);
    } else {
        return;  // play markers (116) and other ids are not taken over
    }
    result.document.markers.push_back(std::move(marker));
}

// A source row: its number before the path, the quoted path and the rest.
bool ReadSourceRow(const EdlLine& line, EdlReadResult& result) {
    const size_t open = line.text.find('"');
    const size_t close = open == std::string::npos ? open : line.text.find('"', open + 1);
    if (close == std::string::npos || close + 1 > kEdlMaxLineChars - 1) {
        if (line.text.size() >= kEdlMaxLineChars) return false;
        result.problems.push_back({line.number, "source row without a quoted path was skipped"});
        return true;
    }
    const std::string before(line.text.substr(0, std::min<size_t>(open, 99)));
    long number = -1;
    if (std::sscanf(before.c_str(), "%ld", &number) != 1 || number < 0) number = -1;
    if (close - open - 1 > kEdlMaxPathChars) {
        result.problems.push_back({line.number, "source path longer than 259 characters was skipped"});
        return true;
    }
    EdlSource source;
    source.number = number;
    source.path.assign(line.text.substr(open + 1, close - open - 1));
    source.rest.assign(line.text.substr(close + 1));
    result.document.sources.push_back(std::move(source));
    return true;
}

}  // namespace

EdlReadResult ParseEdlText(std::string_view text) {
    EdlReadResult result;
    EdlDocument& doc = result.document;
    EdlLines split;
    SplitEdlLines(text, split, result.problems);
    const std::vector<EdlLine>& lines = split.lines;

    // Header scan: the number behind the last "Track" line and the rate.
    long tracks = 0, rate = 0;
    bool haveTracks = false, haveRate = false;
    for (const EdlLine& line : lines) {
        long n = 0;
        if (EdlStartsWith(line.text, "Track") && ReadLongAfter(line.text, 5, n)) {
            tracks = n;
            haveTracks = true;
        }
        if (EdlStartsWith(line.text, "Sample Rate:") && ReadLongAfter(line.text, 12, n)) {
            rate = n;
            haveRate = true;
        }
    }
    if (!haveTracks || !haveRate) {
        result.error = "The file has no track or no sample rate line.";
        return result;
    }
    if (tracks < 1 || rate < 8000) {
        result.error = "The file has no tracks or a sample rate below 8000.";
        return result;
    }
    doc.tracks.resize(size_t(std::min<long>(tracks, kEdlMaxTracks)));
    doc.sampleRate = rate;
    doc.version = 0;

    // Version: the first line must name one of the known formats.
    for (const EdlLine& line : lines) {
        const char* format = nullptr;
        for (const char* name : kEdlFormatNames)
            if (line.text.compare(0, std::strlen(name), name) == 0) format = name;
        if (!format) {
            result.problems.push_back({line.number, "Unknown EDL-Format"});
            break;
        }
        float version = 0;
        std::sscanf(line.text.data() + std::strlen(format), "%f", &version);
        doc.version = std::isfinite(version) ? int(std::clamp(std::trunc(version * 100.0f + 0.5f), -1.0f, 10000.0f)) : 0;
        if (doc.version < 100) result.problems.push_back({line.number, "Unknown EDL-Version"});
        break;
    }

    std::string title;
    bool inTable = false;
    for (const EdlLine& line : lines) {
        if (EdlStartsWith(line.text, "Title:") && ExtractQuotedText(line.text, 0, kEdlMaxPathChars, title))
            doc.title = title;
        if (EdlStartsWith(line.text, "Output Channels:")) doc.surround = std::atoi(line.text.data() + 16) == 6;
        if (EdlStartsWith(line.text, "Track")) {
            inTable = false;
        } else if (EdlStartsWith(line.text, "Source Table Entries:")) {
            inTable = true;
        } else if (inTable && !ReadSourceRow(line, result)) {
            result.error = "A source row is longer than a line.";
            result.document = {};
            return result;
        }
    }

    EdlState state = EdlState::None;
    EdlTrack* curveTrack = nullptr;
    for (const EdlLine& line : lines) {
        // A keyword line ends the section before it; it is not one of its rows.
        if (!IsEdlKeywordLine(line.text)) switch (state) {
            case EdlState::Entries: ReadEntry(line, result); break;
            case EdlState::Volume:
            case EdlState::Pan: ReadCurvePoint(line, *curveTrack, state == EdlState::Pan, result); break;
            case EdlState::Markers: ReadMarker(line, result); break;
            case EdlState::Gain:
            case EdlState::None: break;
        }
        long number = 0;
        if (EdlStartsWith(line.text, "Track")) {
            ReadTrackLine(line, result);
            state = EdlState::Entries;
        } else if (EdlStartsWith(line.text, "Gain")) {
            state = EdlState::Gain;
        } else if (EdlStartsWith(line.text, "Volume") || EdlStartsWith(line.text, "Pan")) {
            const bool pan = EdlStartsWith(line.text, "Pan");
            const int scanned = std::sscanf(line.text.data(), pan ? "Pan for Track %ld" : "Volume for Track %ld", &number);
            if (scanned == 1 && number >= 1) {
                curveTrack = &doc.tracks[size_t(std::min<long>(number, long(doc.tracks.size())) - 1)];
                state = pan ? EdlState::Pan : EdlState::Volume;
            } else if (scanned == 1) {
                result.problems.push_back({line.number, "curve of a track number out of range"});
                state = EdlState::None;
            }
        } else if (EdlStartsWith(line.text, "Markerlist")) {
            state = EdlState::Markers;
        }
    }
    result.ok = true;
    return result;
}
