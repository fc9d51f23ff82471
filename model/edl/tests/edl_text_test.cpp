// Edit decision lists written as text and read back line by line, old format
// versions, and lines that are damaged, too long or out of range.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/edl/edl_text.h"

namespace edl_text_test {

// Fixture that most tests below start from, so its values are tied to their expectations. The
// first object must keep source 1 and track 1, because the column check finds its row by those two
// numbers, and the 1.2 test needs the blank in "verse one".
EdlDocument TwoTrackDocument() {
    EdlDocument doc;
    doc.title = "Song \"live\"";
    doc.sampleRate = 48000;
    doc.sources = {{1, "/media/take one.wav", "AUDIO"}, {2, "/media/clip.mp4", "VIDEO"}};
    EdlTrack first;
    first.name = "Lead vocal";
    first.solo = true;
    EdlEntry a;
    a.source = 1;
    a.track = 1;
    a.playIn = 0;
    a.playOut = 96000;
    a.recordIn = 4410;
    a.recordOut = 100410;
    a.volume = 32768;  // about -6.02 dB
    a.locked = true;
    a.fadeIn = 4800;
    a.fadeInPercent = -40;
    a.fadeInCurve2 = true;
    a.fadeOut = 9600;
    a.fadeOutPercent = 100;
    a.name = "verse one";
    // The second object copies the first, so its track, record range and both fade percentages
    // stay the same. Only the fields set below differ.
    EdlEntry b = a;
    b.source = 2;
    b.playIn = 2147483000;
    // The largest signed 32-bit value has to survive the round trip unchanged.
    b.playOut = 2147483647;
    b.volume = 0;
    b.locked = false;
    b.fadeIn = b.fadeOut = 0;
    b.fadeInCurve2 = false;
    b.fadeOutCurve2 = true;
    // An empty name must come back empty. Unlike a track without a name, an object gets no
    // replacement text.
    b.name = "";
    first.entries = {a, b};
    first.volume = {{0, 32767}, {48000, 16384}, {96000, -32768}};
    first.pan = {{0, 0}, {1000, -16384}, {2000, 32767}};
    EdlTrack empty;  // no objects, no name
    empty.mute = true;
    empty.volume = {{0, 32767}};
    empty.pan = {{0, 0}};
    doc.tracks = {first, empty};
    doc.markers = {{0, 101, "", "S"}, {500, 1, "DEABC1200001", "Intro"}, {700, 116, "", "play"},
                   {900, 106, "", "Chapter two"}, {96000, 102, "", "E"}};
    return doc;
}

// Uses EXPECT because the ASSERT macros only work in functions returning void. After a failed
// write the caller still gets a string, and its own checks then fail too.
std::string Written(const EdlDocument& doc) {
    std::string text, error;
    EXPECT_TRUE(FormatEdlText(doc, text, &error)) << error;
    return text;
}

TEST(EdlText, WrittenDocumentReadsBackEventByEvent) {
    const EdlDocument doc = TwoTrackDocument();
    const std::string text = Written(doc);
    // rfind with start position 0 can match only at the very beginning, so this checks a prefix
    // without searching the whole text.
    EXPECT_EQ(text.rfind("Ostrand EDL File Format Version 1.7 \r\n", 0), 0u);
    // Every line ends with CR LF and the columns the reader relies on hold.
    const size_t row = text.find("\r\n      1     1");
    ASSERT_NE(row, std::string::npos);
    // Adding 2 steps over the CR LF matched by the search, and the length leaves out the row's own
    // CR LF. The indexes below therefore count from 0 at the row's first column.
    const std::string entry = text.substr(row + 2, text.find("\r\n", row + 2) - row - 2);
    EXPECT_EQ(entry[96], '"');
    EXPECT_EQ(entry[150], '"');
    EXPECT_EQ(entry[185], '"');
    // 32768 of 65535 is about half, and 20 * log10(0.5) gives -6.02. The 0 and 1 after it are the
    // eighth and ninth fields, and the ninth is the lock flag set in the fixture.
    EXPECT_NE(entry.find("   -6.02  0  1"), std::string::npos) << entry;

    const EdlReadResult read = ParseEdlText(text);
    ASSERT_TRUE(read.ok) << read.error;
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front().reason;
    const EdlDocument& back = read.document;
    // The version is held as a whole number, a hundred times the one in the header: 1.7 becomes
    // 170 and 1.2 becomes 120.
    EXPECT_EQ(back.version, 170);
    // Double quotes in a title come back as single quotes, so a title holding them does not round
    // trip exactly.
    EXPECT_EQ(back.title, "Song 'live'");
    EXPECT_EQ(back.sampleRate, 48000);
    ASSERT_EQ(back.sources.size(), 2u);
    EXPECT_EQ(back.sources[0].path, "/media/take one.wav");
    EXPECT_TRUE(back.sources[0].IsAudioRow());
    EXPECT_TRUE(back.sources[1].IsVideoRow());
    ASSERT_EQ(back.tracks.size(), 2u);
    EXPECT_EQ(back.tracks[0].name, "Lead vocal");
    EXPECT_TRUE(back.tracks[0].solo);
    EXPECT_FALSE(back.tracks[0].mute);
    // The writer puts "Track:" in place of a missing name, and the reader takes it as an ordinary
    // name. The empty name is not restored.
    EXPECT_EQ(back.tracks[1].name, "Track:");  // a track without a name
    EXPECT_TRUE(back.tracks[1].mute);
    EXPECT_TRUE(back.tracks[1].entries.empty());

    ASSERT_EQ(back.tracks[0].entries.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const EdlEntry& want = doc.tracks[0].entries[i];
        const EdlEntry& got = back.tracks[0].entries[i];
        SCOPED_TRACE(i);
        // 16 is the full count of fields in an object line, so nothing was left at its default.
        EXPECT_EQ(got.fieldsRead, 16);
        EXPECT_EQ(got.source, want.source);
        EXPECT_EQ(got.track, 1);
        EXPECT_EQ(got.playIn, want.playIn);
        EXPECT_EQ(got.playOut, want.playOut);
        EXPECT_EQ(got.recordIn, want.recordIn);
        EXPECT_EQ(got.recordOut, want.recordOut);
        // Silence is compared exactly because it has its own decibel value, -100, which reads back
        // as 0. Other volumes are rounded to 0.01 dB, hence a tolerance of half that step.
        if (want.volume == 0)
            EXPECT_EQ(got.volume, 0u);
        else  // the file keeps 0.01 dB
            EXPECT_NEAR(EdlDbFromObjectVolume(got.volume), EdlDbFromObjectVolume(want.volume), 0.005);
        EXPECT_EQ(got.locked, want.locked);
        EXPECT_EQ(got.fadeIn, want.fadeIn);
        EXPECT_EQ(got.fadeOut, want.fadeOut);
        EXPECT_EQ(got.fadeInPercent, want.fadeInPercent);
        EXPECT_EQ(got.fadeOutPercent, want.fadeOutPercent);
        EXPECT_EQ(got.fadeInCurve2, want.fadeInCurve2);
        EXPECT_EQ(got.fadeOutCurve2, want.fadeOutCurve2);
        EXPECT_EQ(got.name, want.name);
    }
    // Curve points: volume within a step of the 0.001 dB column, pan exact.
    ASSERT_EQ(back.tracks[0].volume.size(), 3u);
    EXPECT_EQ(back.tracks[0].volume[0].value, 32767);
    EXPECT_NEAR(back.tracks[0].volume[1].value, 16384, 8);  // 0.001 dB is about 6 steps here
    EXPECT_EQ(back.tracks[0].volume[1].position, 48000);
    // -90 dB is 65535 * 10^(-4.5), about 2.07 steps above the bottom, so the lowest curve value
    // returns as -32766 and not as -32768.
    EXPECT_EQ(back.tracks[0].volume[2].value, -32768 + 2);  // -90 dB is the floor of the column
    ASSERT_EQ(back.tracks[0].pan.size(), 3u);
    EXPECT_EQ(back.tracks[0].pan[1].value, -16384);
    EXPECT_EQ(back.tracks[0].pan[2].value, 32767);
    EXPECT_EQ(back.tracks[1].volume.size(), 1u);
    // Markers: the play marker (116) is not taken over.
    ASSERT_EQ(back.markers.size(), 4u);
    // Five markers were written and one is dropped, so from index 2 on the positions are one lower
    // than in the fixture.
    EXPECT_EQ(back.markers[0].typeId, 101);
    EXPECT_EQ(back.markers[1].typeId, 1);
    EXPECT_EQ(back.markers[1].isrc, "DEABC1200001");
    EXPECT_EQ(back.markers[1].name, "Intro");
    EXPECT_EQ(back.markers[2].name, "Chapter two");
    EXPECT_EQ(back.markers[3].position, 96000);
}

TEST(EdlText, WriterRefusesNumbersWiderThanTheirColumns) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(EdlEntry&);
    };
    // Each value needs more characters than its column offers. Source and track take up 7 and 6
    // places at the start of a row, while these have 8 and 7 digits; for the fade the minus sign
    // counts as well.
    const Case cases[] = {
        {"source", [](EdlEntry& e) { e.source = 12345678; }},
        {"track", [](EdlEntry& e) { e.track = 1234567; }},
        {"position", [](EdlEntry& e) { e.recordOut = 1234567890123LL; }},
        {"fade", [](EdlEntry& e) { e.fadeOut = -123456789012LL; }},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps one oversized value from causing the next refusal.
        EdlDocument doc = TwoTrackDocument();
        c.change(doc.tracks[0].entries[0]);
        // The preset text shows that a refused write leaves the caller's string as it was, without
        // a half-written list in it.
        std::string text = "kept", error;
        EXPECT_FALSE(FormatEdlText(doc, text, &error)) << c.what;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(text, "kept") << c.what;
    }
}

TEST(EdlText, VersionOneTwoCutsNamesAtTheFirstBlankAndKeepsPlainCurves) {
    std::string text = Written(TwoTrackDocument());
    // The first "1.7" is in the header line, so only the version changes. The rows keep their 1.7
    // layout, quotes included, and are then read by the 1.2 rules.
    text.replace(text.find("1.7"), 3, "1.2");
    const EdlReadResult read = ParseEdlText(text);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.document.version, 120);
    const EdlEntry& first = read.document.tracks[0].entries[0];
    EXPECT_EQ(first.name, "\"verse");  // the field keeps its opening quote
    EXPECT_FALSE(first.fadeInCurve2);  // and so does the curve type
    // The fixture sets solo on this track and the text still says so; the older version makes the
    // reader pass over it.
    EXPECT_FALSE(read.document.tracks[0].solo);  // solo and mute are read from 1.3 on
}

TEST(EdlText, OtherFormatNamesAndSurroundHeader) {
    EdlDocument doc = TwoTrackDocument();
    doc.surround = true;
    std::string text = Written(doc);
    EXPECT_NE(text.find("Output Channels: 6 \r\nSurround Preset: \"5_1 ITU\" \r\n"), std::string::npos);
    // Only the format name is swapped. The rest of the header, with its version 1.7, stays and
    // must still be understood after the other name.
    text.replace(0, std::string("Ostrand EDL").size(), "KTRV EDL");
    const EdlReadResult read = ParseEdlText(text);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.document.version, 170);
    EXPECT_TRUE(read.document.surround);
}

// Files that are refused whole, and lines that are skipped or cut.
TEST(EdlText, DamagedTextsAreRefusedOrSkippedLineByLine) {
    // These lines end in a bare LF, while the writer uses CR LF. The reader has to accept both.
    const std::string head = "Ostrand EDL File Format Version 1.7\nSample Rate: 44100\n";
    const std::string track = "Track 1: \"A\" Solo: 0 Mute: 0\n";
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        size_t problems;
        size_t entries;
    };
    // A refused text mostly reports through its error alone, with 0 problems, while a skipped or
    // cut line counts as a problem and reading goes on. The rate limit is tested from both sides:
    // 7999 is refused, 8000 is read. A source path of 300 characters costs one problem, but one of
    // 400 overruns the line and the whole text is refused.
    const Case cases[] = {
        {"empty", "", false, 0, 0},
        {"no track line", head, false, 0, 0},
        {"no rate", "Track 1: \"A\"\n", false, 0, 0},
        {"rate below 8000", "Sample Rate: 7999\nTrack 1:\n", false, 0, 0},
        {"track zero", head + "Track 0:\n", false, 0, 0},
        {"unknown format goes on", "EDL 1.0\nSample Rate: 8000\n" + track + "1 1 0 10 0 10\n", true, 1, 1},
        {"unknown version goes on", "KTRV EDL File Format Version 0.5\nSample Rate: 8000\n" + track, true, 1, 0},
        {"short object line", head + track + "1 1 0 10 0\n", true, 1, 0},
        {"negative source", head + track + "-1 1 0 10 0 10\n", true, 1, 0},
        {"track number zero", head + track + "1 0 0 10 0 10\n", true, 1, 0},
        {"track beyond the last goes to the last", head + track + "1 7 0 10 0 10\n", true, 0, 1},
        {"position beyond 32 bits", head + track + "1 1 9223372036854775807 10 0 10 0 0 0 5 0 x 5 0 x y\n", true, 1, 0},
        {"positions only", head + track + "1 1 0 10 0 10\n", true, 0, 1},
        {"garbage in entries", head + track + "\x01\x02 zz\n" + std::string(3, '\0') + "\n", true, 2, 0},
        {"curve point without value", head + track + "Volume for Track 1:\n100\n", true, 1, 0},
        {"marker before start", head + track + "Markerlist:\n-5 101 \"S\"\n", true, 1, 0},
        {"long line cut", head + track + std::string(500, '7') + "\n", true, 2, 0},
        {"source row over a line", head + "Source Table Entries: 1\n 1 \"" + std::string(400, 'p') + "\"\n" + track,
         false, 1, 0},
        {"source path over 259", head + "Source Table Entries: 1\n 1 \"" + std::string(300, 'p') + "\"\n" + track, true,
         1, 0},
        {"cr and unterminated quote", head + "\r\nSource Table Entries: 1\r\n 1 \"/a\r\n" + track, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EdlReadResult read = ParseEdlText(c.text);
        EXPECT_EQ(read.ok, c.ok) << read.error;
        // The error text must be empty exactly when the read succeeded, so callers can rely on
        // either one.
        EXPECT_EQ(read.ok, read.error.empty());
        EXPECT_EQ(read.problems.size(), c.problems);
        size_t entries = 0;
        // Objects are summed over all tracks, so one that was moved to the last track is still
        // counted.
        for (const EdlTrack& t : read.document.tracks) entries += t.entries.size();
        EXPECT_EQ(entries, c.entries);
    }
}

TEST(EdlText, FieldsStayInsideTheirBounds) {
    const std::string longName(300, 'n');
    // Track 150 lies beyond the limit of 99 tracks, and the name is far longer than its field.
    // Both must be held back without refusing the text.
    std::string text = "Ostrand EDL File Format Version 1.7\nSample Rate: 44100\nTrack 150: \"" + longName + "\"\n";
    text += "1 1 0 100 0 100 999999 0 1 900 -300 \"*DEFAULT2\" 80 300 \"x\" \"" + longName + "\"\n";
    text += "Volume for Track 200:\n0 nan\n10 inf\nPan for Track 1:\n0 -inf\n5 7\n";
    const EdlReadResult read = ParseEdlText(text);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.document.tracks.size(), 99u);  // at most 99 tracks
    const EdlEntry& e = read.document.tracks[0].entries.at(0);
    // A volume of 999999 dB would overflow any integer, so it has to end at a fixed ceiling.
    EXPECT_EQ(e.volume, 2147418112u);
    EXPECT_EQ(e.fadeInPercent, -128);  // -300 held at the int8 end
    // The object is 100 long and asks for fades of 900 and 80. Each gets half, 50, and not a share
    // by ratio, which would be about 92 and 8.
    EXPECT_EQ(e.fadeIn, 50);  // fades longer than the object share it
    EXPECT_EQ(e.fadeOut, 50);
    EXPECT_LE(e.name.size(), 29u);
    const EdlTrack& last = read.document.tracks[98];
    // The heading named track 200, so its points land on the last track. A value that is not a
    // number is kept as a point with value 0, and infinity goes to the top of the range.
    ASSERT_EQ(last.volume.size(), 2u);
    EXPECT_EQ(last.volume[0].value, 0);
    EXPECT_EQ(last.volume[1].value, 32767);
    ASSERT_EQ(read.document.tracks[0].pan.size(), 2u);
    EXPECT_EQ(read.document.tracks[0].pan[0].value, -32768);
    // Pan runs from 0 to 2 in the file, so 7 is held at the upper end.
    EXPECT_EQ(read.document.tracks[0].pan[1].value, 32767);
}

TEST(EdlText, SpeakerSuffixOfTrackNames) {
    const struct {
        const char* line;
        const char* name;
        int placement;
    } cases[] = {
        {"Track 1: \"FL###FL\"", "FL", 256}, {"Track 1: \"Bass###LFE\"", "Bass", 8192},
        {"Track 1: \"Mid###C\"", "Mid", 4096}, {"Track 1: \"###SR\"", "", 2048},
        {"Track 1: \"Plain\"", "Plain", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EdlDocument doc;
        // The document is otherwise left at its defaults, so the default sample rate has to be one
        // that the reader accepts.
        doc.tracks.resize(1);
        std::string text;
        ASSERT_TRUE(FormatEdlText(doc, text, nullptr));
        // Replaces the start of the line written for a nameless track and keeps the solo and mute
        // part after it. If the writer's wording changed, find would return npos and replace would
        // throw.
        text.replace(text.find("Track 1: \"Track:\""), std::strlen("Track 1: \"Track:\""), c.line);
        const EdlReadResult read = ParseEdlText(text);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.document.tracks[0].name, c.name);
        EXPECT_EQ(read.document.tracks[0].surroundPlacement, c.placement);
        // A speaker suffix alone switches the document to surround, even without the surround
        // header lines.
        EXPECT_EQ(read.document.surround, c.placement != 0);
    }
}

TEST(EdlText, ColumnConversions) {
    EXPECT_DOUBLE_EQ(EdlDbFromObjectVolume(65535), 0.0);
    EXPECT_DOUBLE_EQ(EdlDbFromObjectVolume(0), -100.0);
    // One step of 65535 is really about -96.3 dB; the result is held at -90, which keeps it apart
    // from the -100 used for silence.
    EXPECT_DOUBLE_EQ(EdlDbFromObjectVolume(1), -90.0);
    // -95.01 dB still works out to about 1.2 steps, so this 0 comes from a cut near -95 dB and not
    // from rounding.
    EXPECT_EQ(ObjectVolumeFromEdlDb(-95.01), 0u);
    EXPECT_EQ(ObjectVolumeFromEdlDb(-94.9), 1u);
    EXPECT_EQ(ObjectVolumeFromEdlDb(0.0), 65535u);
    EXPECT_DOUBLE_EQ(EdlPanFromCurveValue(-32768), 0.0);
    EXPECT_DOUBLE_EQ(EdlPanFromCurveValue(32767), 2.0);
    EXPECT_EQ(CurveValueFromEdlPan(1.0), 0);
    // Values are held at the int8 limits. A plain cast would turn 200 into -56.
    EXPECT_EQ(ClampEdlFadePercent(200), 127);
    EXPECT_EQ(ClampEdlFadePercent(-5), -5);
}

// Object lines are read field by field the way sscanf reads them with
// "%ld" x6 "%lf" "%ld" x4 "%99s" "%ld" x2 "%99s" "%255s": signs, blanks of
// every kind, numbers beyond the range, words longer than their field and
// fields that stop converting halfway give what sscanf gives.
TEST(EdlText, ObjectFieldsAreReadAsTheScanFormatReadsThem) {
    // Longer than the 99 characters of a "%99s" field. The remaining 21 letters are left for the
    // next number, which fails, so the count stops at 12.
    const std::string word120(120, 'w');
    // Numbers need no blank between them: in "10-5" the sixth field takes 10 and the volume takes
    // -5, which gives 9 fields in all.
    const std::string lines[] = {
        "1 1 0 10 0 10",
        "+1 1 -0 10 0 10 -6.02 0 1 5 7 *default2 3 4 *default name",
        "1\t1\v0\f10 0 10 -1.5 0 1",  // (CRs are dropped with the line ends)
        "1 1 0 10 0 10 1e1x 0 1",
        "1 1 0 10 0 10 abc",
        "1 1 0 10 0 10 .5e-3 0 1",
        "1 1 0 10 0 10 0x10 0 1",
        "1 1 0 10 0 10 0 99999999999999999999 1",
        "1 1 0 10 0 10 0 0 -99999999999999999999",
        "1 1 0 10 0 10 0 0 1 2 3 " + word120 + " 4 5 x y",
        "1 1 0 10 0 10 0 0 1 2 3 ab 4 - x y",
        "1 1 0 10 0 10 0 0 1 2 3 ab 4 5 *DEFAULT2 " + std::string(300, 'n'),
        "1 1 0 10 0 10 0 0 1 -2 -300 ab 9 +300 cd",
        "12345678901234567890 1 0 10 0 10",
        "1 1 0 10 0 10-5 0 1",
        "1 1 0 10 0 10 +-5 0 1",
        "  7 1 4 10 0 6   0.0   0   0   ",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        long n[6] = {}, mt = 0, lk = 0, fadeIn = 0, fadeInPct = 0, fadeOut = 0, fadeOutPct = 0;
        double db = 0;
        // Each buffer is one byte larger than its width in the format, for the terminating zero.
        char inCurve[100] = {}, outCurve[100] = {}, name[256] = {};
        // sscanf itself supplies the expected values, and its return value is what fieldsRead must
        // equal.
        const int fields = std::sscanf(line.c_str(), "%ld %ld %ld %ld %ld %ld %lf %ld %ld %ld %ld %99s %ld %ld %99s %255s",
                                       &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &db, &mt, &lk, &fadeIn, &fadeInPct,
                                       inCurve, &fadeOut, &fadeOutPct, outCurve, name);
        // Version 1.2 is used because there words end at the first blank, as they do for "%s".
        const EdlReadResult read =
            ParseEdlText("Ostrand EDL File Format Version 1.2\nSample Rate: 44100\nTrack 1: \"A\"\n" + line + "\n");
        ASSERT_TRUE(read.ok) << read.error;
        const std::vector<EdlEntry>& entries = read.document.tracks[0].entries;
        // Such lines yield no object: fewer than the six required numbers, a negative source, or a
        // play start beyond 32 bits.
        if (fields < 6 || n[0] < 0 || n[2] > INT32_MAX) {
            EXPECT_TRUE(entries.empty());
            continue;
        }
        ASSERT_EQ(entries.size(), 1u);
        const EdlEntry& e = entries[0];
        EXPECT_EQ(e.fieldsRead, fields);
        EXPECT_EQ(e.source, n[0]);
        EXPECT_EQ(e.playIn, n[2]);
        EXPECT_EQ(e.playOut, n[3]);
        EXPECT_EQ(e.recordIn, n[4]);
        EXPECT_EQ(e.recordOut, n[5]);
        // Compared only if it was converted. Otherwise db is still the 0 set above, which would
        // mean full volume.
        if (fields >= 7) {
            EXPECT_EQ(e.volume, ObjectVolumeFromEdlDb(db));
        }
        if (fields >= 9) {
            EXPECT_EQ(e.locked, lk != 0);
        }
        // Fade lengths are not compared, since the reader may shorten them to fit the object and
        // they need not equal the scanned numbers.
        if (fields == 16) {
            EXPECT_EQ(e.fadeInPercent, ClampEdlFadePercent(fadeInPct));
            EXPECT_EQ(e.fadeOutPercent, ClampEdlFadePercent(fadeOutPct));
            EXPECT_EQ(e.fadeInCurve2, std::strcmp(inCurve, "*default2") == 0 || std::strcmp(inCurve, "*DEFAULT2") == 0);
            // The scan keeps up to 255 characters, the object at most 29.
            EXPECT_EQ(e.name, std::string(name).substr(0, 29));
        }
    }
}

}  // namespace edl_text_test
