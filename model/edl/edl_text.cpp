/*
 * Writes an EdlDocument as text and converts levels and pan between the arrangement's scales and
 * the file's columns. FormatEdlText builds header, source table, track tables, curves and markers
 * in that order in a local string, and hands it over once every check has passed. Object rows have
 * fixed columns because ReadEntry finds the quoted texts by offset, so widths here and offsets
 * there must change together. The conversions come in pairs, one half used for writing and the
 * other by ParseEdlText, which also relies on ExtractQuotedText. No state is kept between calls.
 */
#include "model/edl/edl_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/system/version_info.h"

namespace {

constexpr const char* kFormatNames[] = {"D-Vision Audio Project File Format Version",
                                        "KTRV EDL File Format Version",
                                        "Ostrand EDL File Format Version"};

// Texts are written between double quotes, which they cannot hold.
std::string Unquoted(std::string_view text) {
    // A quote inside a text would end it early for the reader, and a line break would split the
    // row, so they become an apostrophe and blanks. The length stays the same.
    std::string out(text);
    std::replace(out.begin(), out.end(), '"', '\'');
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

std::string Printf(const char* format, auto... args) {
    char buffer[512];
    // snprintf returns the length the full text would have had, so the result is limited to the
    // 511 characters that are in the buffer; a negative return gives an empty string.
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, n < 0 ? 0 : std::min<size_t>(size_t(n), sizeof buffer - 1));
}

// Right-aligned in exactly `width` columns; false when it is wider.
bool AppendRightAligned(std::string& out, int64_t number, size_t width) {
    // The sign counts as a column: -42 in 7 columns gets 4 blanks.
    const std::string digits = std::to_string(number);
    if (digits.size() > width) return false;
    out.append(width - digits.size(), ' ');
    out += digits;
    return true;
}

const char* CurveType(bool second) { return second ? "\"*default2\"" : "\"*default\""; }

}  // namespace

// text must not be a view of out, which is cleared before the search. For "ab" in quotes followed
// by a blank and x, the closing quote is at 3 and the result is 5, the offset of x. A limit
// shortens the copied text but not the returned offset.
size_t ExtractQuotedText(std::string_view text, std::string& out, size_t limit) {
    out.clear();
    const size_t open = text.find('"');
    if (open == std::string_view::npos) return 0;
    size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) close = text.size();
    size_t length = close - open - 1;
    if (limit != 0) length = std::min(length, limit - 1);
    out.assign(text.substr(open + 1, length));
    // One past the character behind the closing quote, never past the end.
    return std::min(close + 2, text.size());
}

bool ExtractQuotedText(std::string_view line, size_t from, size_t maxChars, std::string& out) {
    out.clear();
    // The size test comes first because substr throws for an offset beyond the end. An empty pair
    // of quotes still counts as found.
    if (from >= line.size() || line.find('"', from) == std::string_view::npos) return false;
    // The other overload counts a terminating zero in its limit, hence the + 1: 29 characters need
    // a limit of 30.
    ExtractQuotedText(line.substr(from), out, maxChars + 1);
    return true;
}

double EdlDbFromObjectVolume(int64_t volume) {
    // Silence gets -100 dB, below the -95 dB at which ObjectVolumeFromEdlDb returns 0, so it reads
    // back as 0. Volume 1 would be about -96.3 dB; holding it at -90 keeps it above that
    // threshold, and it reads back as 2.
    if (volume <= 0) return -100.0;
    const double db = 20.0 * std::log10(double(volume) / 65535.0);
    return db < -90.0 ? -90.0 : db;
}

uint32_t ObjectVolumeFromEdlDb(double db) {
    if (std::isnan(db) || db < -95.0) return 0;
    // Capping the exponent keeps pow finite, and the clamp below keeps the value within uint32_t
    // before the cast. 0 dB gives 65535.
    double v = std::pow(10.0, std::min(db, 200.0) * 0.05) * 65535.0;
    v = std::clamp(v, 1.0, 2147418112.0);
    return uint32_t(v);
}

// The track scale is not centred on unity: 0 is half the amplitude (about
// -6.02 dB), so it is written as its level like every other value (writing
// it as 0 dB would read back as full volume).
double EdlDbFromTrackVolume(int32_t value) {
    // The lowest value has no amplitude, and the formula below would divide by zero.
    if (value <= -32768) return -90.0;
    return -20.0 * std::log10(65536.0 / (double(value) + 32768.0));
}

int32_t TrackVolumeFromEdlDb(double db) {
    // The result for NaN is 0, which on this scale is half amplitude, not silence.
    if (std::isnan(db)) return 0;
    // The track scale ends at 32767; beyond it the value is held there.
    const double v = std::trunc(std::pow(10.0, std::clamp(db, -200.0, 200.0) * 0.05) * 65535.0);
    // 0 dB gives 65535 - 32768 = 32767. At +6 dB the difference is about 97991 and is held at
    // 32767.
    return int32_t(std::clamp(v - 32768.0, -32768.0, 32767.0));
}

double EdlPanFromCurveValue(int32_t value) {
    // The centre value 0 takes the lower branch and gives exactly 1.0. At 32767 this branch yields
    // 65535 / 32767, slightly more than 2, which min holds at 2.0.
    if (value > 0) return std::min((double(value) + 32768.0) / 32767.0, 2.0);
    return std::max((double(value) + 32768.0) / 32768.0, 0.0);
}

int32_t CurveValueFromEdlPan(double pan) {
    if (std::isnan(pan)) return 0;
    // 0.5 becomes -16384 and 1.0 becomes 0; 2.0 would give 32768, one more than the curve scale
    // holds, so the next line lowers it to 32767.
    const double c = std::trunc((std::clamp(pan, 0.0, 2.0) - 1.0) * 32768.0);
    return int32_t(std::clamp(c, -32768.0, 32767.0));
}

int8_t ClampEdlFadePercent(int64_t percent) {
    // The outer clamp has to come before the cast: 150 ends as 127 instead of wrapping to -106.
    return int8_t(std::clamp<int64_t>(std::clamp<int64_t>(percent, -200, 200), -128, 127));
}

bool FormatEdlText(const EdlDocument& document, std::string& out, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::string text;
    auto line = [&](std::string_view body) {
        text.append(body);
        text += "\r\n";
    };
    // The reader turns 1.7 into version 170. From 130 on it takes quoted texts by their columns
    // and reads solo and mute from the track line.
    line(Printf("%s %.1f ", kFormatNames[2], 1.7));
    const std::string title = "Title: \"" + Unquoted(document.title) + "\" ";
    // The reader cuts lines at 359 characters. Ten go to the label, quotes and blanks, which
    // leaves 349 for the title.
    if (title.size() > kEdlMaxLineChars) return fail("The title is too long for one line.");
    line(title);
    line(Printf("Sample Rate: %lld ", (long long)document.sampleRate));
    if (document.surround) {
        line("Output Channels: 6 ");
        line("Surround Preset: \"5_1 ITU\" ");
    } else {
        line("Output Channels: 2 ");
    }
    line("Software KasoStudio ");
    line("Softversion " + GetProductVersion() + " ");
    line("");
    // ParseEdlText ignores the count; for it the table runs up to the first line that starts with
    // "Track".
    line(Printf("Source Table Entries: %lld ", (long long)document.sources.size()));
    for (const EdlSource& source : document.sources) {
        if (source.path.size() > kEdlMaxPathChars) return fail("A source path is longer than 259 characters.");
        std::string row = "   " + std::to_string(source.number) + " \"" + Unquoted(source.path) + "\" " + source.rest;
        if (row.size() > kEdlMaxLineChars) return fail("A source row does not fit one line.");
        line(row);
    }
    // ParseEdlText sizes its track list by the number in the last track line, so the highest
    // number has to come last.
    for (size_t t = 0; t < document.tracks.size(); ++t) {
        const EdlTrack& track = document.tracks[t];
        line("");
        std::string name = Unquoted(track.name.empty() ? std::string("Track:") : track.name);
        if (name.size() > kEdlMaxTrackNameChars) name.resize(kEdlMaxTrackNameChars);
        // The reader scans word, number, word, number behind the closing quote without checking
        // the words, so solo must stay in front of mute.
        line(Printf("Track %zu: \"%s\" Solo: %1d Mute: %1d ", t + 1, name.c_str(), track.solo ? 1 : 0,
                    track.mute ? 1 : 0));
        // Lines starting with # are dropped by the reader, so these headings serve people only.
        line("#Source Track Play-In     Play-Out    Record-In   Record-Out  Vol(dB)  MT LK FadeIn       %     "
             "CurveType                          FadeOut      %     CurveType                          Name");
        line("#------ ----- ----------- ----------- ----------- ----------- -------- -- -- ------------ ----- "
             "---------------------------------- ------------ ----- ---------------------------------- -----");
        for (const EdlEntry& entry : track.entries) {
            std::string row;
            if (!AppendRightAligned(row, entry.source, 7) || !AppendRightAligned(row, entry.track, 6))
                return fail("A source or track number is wider than its column.");
            for (int64_t value : {entry.playIn, entry.playOut, entry.recordIn, entry.recordOut})
                if (!AppendRightAligned(row, value, 12)) return fail("A position is wider than its column.");
            // A printf width pads but doesn't cut, so a longer number would shift the columns
            // behind it; it is refused before the row is formatted.
            if (std::to_string(entry.fadeIn).size() > 12 || std::to_string(entry.fadeOut).size() > 12)
                return fail("A fade length is wider than its column.");
            // The row has 61 characters so far. The first curve type then starts at offset 96, the
            // second at 150 and the name's quote at 185; ReadEntry searches for these from 96, 148
            // and 181.
            row += Printf(" %8.2lf %2d %2d %12lld %5d %-34s %12lld %5d %-34s ", EdlDbFromObjectVolume(entry.volume), 0,
                          entry.locked ? 1 : 0, (long long)entry.fadeIn, int(entry.fadeInPercent),
                          CurveType(entry.fadeInCurve2), (long long)entry.fadeOut, int(entry.fadeOutPercent),
                          CurveType(entry.fadeOutCurve2));
            row += "\"" + Unquoted(entry.name.substr(0, kEdlMaxEntryNameChars)) + "\"";
            // With 185 characters in front and two quotes, names up to 172 characters fit.
            if (row.size() > kEdlMaxLineChars) return fail("An object name does not fit its line.");
            line(row);
        }
    }
    line("");
    line("");
    line("#Volume/Pan curves");
    line("");
    auto curve = [&](const char* title, size_t number, const char* columns, const std::vector<EdlPoint>& points,
                     bool pan) {
        line("");
        // The reader scans for the exact words "Volume for Track" and "Pan for Track", so these
        // titles are part of the format.
        line(Printf(title, number));
        line(columns);
        line("#----------- ---------");
        for (const EdlPoint& p : points)
            line(pan ? Printf("%12lld %9.5f", (long long)p.position, EdlPanFromCurveValue(p.value))
                     : Printf("%12lld %9.3f", (long long)p.position, EdlDbFromTrackVolume(p.value)));
    };
    for (size_t t = 0; t < document.tracks.size(); ++t) {
        curve("Volume for Track %zu:", t + 1, "#Play-In       Vol(dB)", document.tracks[t].volume, false);
        curve("Pan for Track %zu:", t + 1, "#Play-In      Pan(0...2)", document.tracks[t].pan, true);
    }
    if (!document.markers.empty()) {
        line("");
        line("");
        line("Markerlist:");
        line("#Play-In     Type-ID CP EM ISRC           Name");
        line("#----------- ------- -- -- -------------- ----");
        for (const EdlMarker& m : document.markers) {
            const std::string name = Unquoted(m.name);
            // The fixed parts add at most 44 characters here for type ids of up to 7 digits, so
            // 300 characters of text stay within the 359 of a line.
            if (name.size() + m.isrc.size() > 300) return fail("A marker name does not fit its line.");
            if (m.typeId == 1)
                line(Printf("%12lld %7d %2d %2d \"%12s\" \"%s\"", (long long)m.position, 1, 0, 0,
                            Unquoted(m.isrc).c_str(), name.c_str()));
            else
                line(Printf("%12lld %7d%22s\"%s\"", (long long)m.position, m.typeId, "", name.c_str()));
        }
    }
    // Assigned last, so out keeps its old content when any check above fails.
    out = std::move(text);
    return true;
}
