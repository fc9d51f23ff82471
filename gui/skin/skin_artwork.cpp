/*
 * Turns a line-based description into 24-bit pictures in two passes. The first splits each line
 * into words and stores it: colours in the palette or the latest bitmap, drawing statements in the
 * open group or the latest bitmap. The second lets one Painter run each bitmap's statements in
 * order, so later ones paint over earlier ones. Errors in either pass are thrown as a Failure and
 * caught in DrawSkinArtwork, which then empties its result.
 */
#include "gui/skin/skin_artwork.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/image/picture_file.h"

namespace vidcraft::skin {
namespace {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// Holds at least one word, since the parser drops blank lines; Expect and Run read words[0]
// without testing. The line is the statement's own, so an error inside a group names the line in
// the group and not the "use" that led there.
struct Statement {
    int line = 0;
    std::vector<std::string> words;
};

// The fill stays a name until drawing, because the colour lines that override it come after the
// bitmap line.
struct Bitmap {
    std::string fileName;
    int width = 0;
    int height = 0;
    std::string fill;
    std::map<std::string, Rgb> colours;  // overrides of the palette
    std::vector<Statement> statements;
};

struct Failure {
    int line;
    std::string reason;
};

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        if (end > at) words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Index 0 is the statement's word, so fields count from 1. The whole word must be consumed: "1x"
// parses as 1 but stops at "x" and is refused. A value too large for int fails in from_chars and
// gets the same "is not a number" message.
int Number(const Statement& s, size_t index, int low, int high) {
    if (index >= s.words.size()) throw Failure{s.line, "a number is missing"};
    const std::string& word = s.words[index];
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size())
        throw Failure{s.line, "\"" + word + "\" is not a number"};
    if (value < low || value > high)
        throw Failure{s.line, word + " is outside " + std::to_string(low) + ".." + std::to_string(high)};
    return value;
}

// The count includes the statement's word, the message leaves it out: Expect(s, 6) reports "takes
// 5 fields".
void Expect(const Statement& s, size_t count) {
    if (s.words.size() != count)
        throw Failure{s.line, "\"" + s.words[0] + "\" takes " + std::to_string(count - 1) + " fields"};
}

// The length test must come first, as the comparison starts at size - 4. The shortest accepted
// name is like "a.bmp", and the ending is compared by case, so "a.BMP" is refused. The name is
// later joined to the output folder: a leading "/" would replace that folder and ".." could climb
// out of it, so both are refused, ".." even within a longer part such as "a..bmp".
bool PlainBmpName(const std::string& name) {
    if (name.size() < 5 || name.size() > 200 || name.front() == '/' || name.compare(name.size() - 4, 4, ".bmp") != 0)
        return false;
    if (name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.' || c == '/';
    });
}

// Keeps references to the palette and groups, so both must outlive it. The two pointers are set by
// Draw and refer to its argument and its local picture; Colour, Put, Fill and Run depend on them
// and may run only during a Draw call.
class Painter {
public:
    Painter(const std::map<std::string, Rgb>& palette, const std::map<std::string, std::vector<Statement>>& groups)
        : palette_(palette), groups_(groups) {}

    image::Picture Draw(const Bitmap& bitmap) {
        bitmap_ = &bitmap;
        image::Picture picture;
        if (image::AllocatePicture(picture, bitmap.width, bitmap.height, image::Layout::Bgr24, uint64_t{1} << 24) !=
            image::Status::Ok)
            throw Failure{0, "no memory for " + bitmap.fileName};
        picture_ = &picture;
        // Colour needs bitmap_ and Fill needs picture_, so both are set before these two lines.
        const Rgb fill = Colour(0, bitmap.fill);
        Fill(0, 0, bitmap.width, bitmap.height, fill);
        std::set<std::string> active;
        Run(bitmap.statements, active);
        return picture;
    }

private:
    // The bitmap's own colours win over the palette. The lookup happens at drawing time, after the
    // whole description is parsed, so an override counts for all of its bitmap's statements, even
    // those written above it.
    Rgb Colour(int line, const std::string& name) const {
        if (const auto own = bitmap_->colours.find(name); own != bitmap_->colours.end()) return own->second;
        if (const auto global = palette_.find(name); global != palette_.end()) return global->second;
        throw Failure{line, "unknown colour \"" + name + "\""};
    }
    // Drops points outside the picture, which "line" relies on because it does not clip its ends.
    // The bytes of a pixel lie in the order blue, green, red.
    void Put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= picture_->width || y >= picture_->height) return;
        uint8_t* p = picture_->Row(y) + static_cast<size_t>(x) * 3;
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
    }
    // Clips before looping, so the parts outside cost no time. Left -5 and right 1 paint only
    // column 0; a rectangle whose right is not beyond its left, or bottom not below its top,
    // paints nothing.
    void Fill(int left, int top, int right, int bottom, Rgb c) {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, picture_->width);
        bottom = std::min(bottom, picture_->height);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) Put(x, y, c);
    }
    // `active` holds the groups being expanded at this moment, from the bitmap's own "use" down to
    // the current depth.
    void Run(const std::vector<Statement>& statements, std::set<std::string>& active) {
        for (const Statement& s : statements) {
            const std::string& word = s.words[0];
            if (word == "use") {
                Expect(s, 2);
                const auto group = groups_.find(s.words[1]);
                if (group == groups_.end()) throw Failure{s.line, "unknown group \"" + s.words[1] + "\""};
                // A failed insert means the group is already open further up, and running it again
                // would never end. The name is erased after the run, so the same group can be used
                // several times in a row.
                if (!active.insert(s.words[1]).second)
                    throw Failure{s.line, "group \"" + s.words[1] + "\" is used inside itself"};
                Run(group->second, active);
                active.erase(s.words[1]);
                continue;
            }
            const bool gradient = word == "gradient";
            Expect(s, gradient ? 7 : 6);
            // The bound keeps the sums of the gradient and line steps far within int and limits
            // how long their loops can run outside the picture.
            const int a = Number(s, 1, -4096, 4096);
            const int b = Number(s, 2, -4096, 4096);
            const int c = Number(s, 3, -4096, 4096);
            const int d = Number(s, 4, -4096, 4096);
            const Rgb colour = Colour(s.line, s.words[5]);
            if (word == "fill") {
                Fill(a, b, c, d, colour);
            } else if (word == "frame") {
                // Right and bottom are excluded, hence the - 1: "frame 0 0 6 4" paints rows 0 and
                // 3 and columns 0 and 5.
                Fill(a, b, c, b + 1, colour);
                Fill(a, d - 1, c, d, colour);
                Fill(a, b, a + 1, d, colour);
                Fill(c - 1, b, c, d, colour);
            } else if (gradient) {
                const Rgb to = Colour(s.line, s.words[6]);
                // Counts the steps from the first row to the last, so the last row gets exactly
                // the second colour. A gradient one row high would give 0 and divide by zero; with
                // 1 it shows just the first colour.
                const int rows = std::max(1, d - b - 1);
                for (int y = b; y < d; ++y) {
                    const int t = y - b;
                    auto mix = [&](uint8_t from, uint8_t end) {
                        // Adding rows / 2 rounds to the nearest value. From 0 to 255 over three
                        // rows, rows is 2 and the middle row gets (0 * 1 + 255 * 1 + 1) / 2 = 128.
                        return static_cast<uint8_t>((from * (rows - t) + end * t + rows / 2) / rows);
                    };
                    Fill(a, y, c, y + 1, Rgb{mix(colour.red, to.red), mix(colour.green, to.green),
                                             mix(colour.blue, to.blue)});
                }
            } else if (word == "line") {
                // Bresenham, both ends drawn.
                int x = a, y = b;
                // dx is kept positive and dy negative, so one error term serves all directions.
                // From (0,0) to (3,1), dx = 3, dy = -1 and err starts at 2; the points drawn are
                // (0,0), (1,0), (2,1) and (3,1).
                const int dx = std::abs(c - a), sx = a < c ? 1 : -1;
                const int dy = -std::abs(d - b), sy = b < d ? 1 : -1;
                int err = dx + dy;
                for (;;) {
                    Put(x, y, colour);
                    // Tested after drawing, so a line whose ends coincide still paints one pixel.
                    if (x == c && y == d) break;
                    // Both tests must see the same doubled error, so it is taken before either
                    // changes err; when both hold, the step is diagonal.
                    const int e2 = 2 * err;
                    if (e2 >= dy) err += dy, x += sx;
                    if (e2 <= dx) err += dx, y += sy;
                }
            } else {
                throw Failure{s.line, "unknown statement \"" + word + "\""};
            }
        }
    }

    const std::map<std::string, Rgb>& palette_;
    const std::map<std::string, std::vector<Statement>>& groups_;
    const Bitmap* bitmap_ = nullptr;
    image::Picture* picture_ = nullptr;
};

}  // namespace

// Bitmaps are drawn only after the last line is read, so a group may be defined below the bitmap
// that uses it. An empty description succeeds with no bitmaps.
bool DrawSkinArtwork(std::string_view description, std::vector<ArtworkBitmap>& out, std::string* error) {
    out.clear();
    std::map<std::string, Rgb> palette;
    std::map<std::string, std::vector<Statement>> groups;
    std::vector<Bitmap> bitmaps;
    std::set<std::string> names;
    try {
        // Points into the groups map, whose entries keep their place when others are added.
        // Non-null means that a group is open.
        std::vector<Statement>* group = nullptr;
        int groupLine = 0;
        std::string groupName;
        int lineNumber = 0;
        size_t at = 0;
        // With "<=" an empty last line is visited after a final line end; it has no words and is
        // skipped.
        while (at <= description.size()) {
            size_t end = description.find('\n', at);
            if (end == std::string_view::npos) end = description.size();
            std::string_view text = description.substr(at, end - at);
            at = end + 1;
            ++lineNumber;
            // The cut is made at the first "#" wherever it stands, so no name can contain one.
            if (const size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
            Statement s{lineNumber, Words(text)};
            if (s.words.empty()) continue;
            const std::string& word = s.words[0];
            if (word == "colour") {
                if (group != nullptr) throw Failure{s.line, "a colour cannot stand in a group"};
                // Once a bitmap has started, colour lines go to the latest bitmap and can no
                // longer reach the palette.
                std::map<std::string, Rgb>& target = bitmaps.empty() ? palette : bitmaps.back().colours;
                if (s.words.size() == 3) {  // another name of a palette entry
                    const auto own = target.find(s.words[2]);
                    const auto global = palette.find(s.words[2]);
                    if (own == target.end() && global == palette.end())
                        throw Failure{s.line, "unknown colour \"" + s.words[2] + "\""};
                    // Copies the value found now: changing the other name later does not change
                    // this one. The bitmap's own entry is preferred, as in Painter::Colour.
                    target[s.words[1]] = own != target.end() ? own->second : global->second;
                    continue;
                }
                Expect(s, 5);
                target[s.words[1]] = Rgb{static_cast<uint8_t>(Number(s, 2, 0, 255)),
                                         static_cast<uint8_t>(Number(s, 3, 0, 255)),
                                         static_cast<uint8_t>(Number(s, 4, 0, 255))};
            } else if (word == "group") {
                Expect(s, 2);
                if (group != nullptr) throw Failure{s.line, "a group cannot stand in a group"};
                if (groups.count(s.words[1]) != 0) throw Failure{s.line, "group \"" + s.words[1] + "\" twice"};
                // Creates the entry at once, so a group with no statements is still known to
                // "use".
                group = &groups[s.words[1]];
                groupLine = s.line;
                groupName = s.words[1];
            } else if (word == "end") {
                Expect(s, 1);
                if (group == nullptr) throw Failure{s.line, "\"end\" without a group"};
                group = nullptr;
            } else if (word == "bitmap") {
                Expect(s, 5);
                if (group != nullptr) throw Failure{s.line, "a bitmap cannot stand in a group"};
                if (!PlainBmpName(s.words[1])) throw Failure{s.line, "\"" + s.words[1] + "\" is not a plain .bmp name"};
                if (!names.insert(s.words[1]).second) throw Failure{s.line, "bitmap \"" + s.words[1] + "\" twice"};
                bitmaps.push_back(Bitmap{s.words[1], Number(s, 2, 1, 4096), Number(s, 3, 1, 4096), s.words[4], {}, {}});
            } else if (group != nullptr) {
                // Stored unchecked; the word and fields are looked at when a bitmap draws the
                // group.
                group->push_back(std::move(s));
            } else if (bitmaps.empty()) {
                throw Failure{s.line, "\"" + word + "\" before the first bitmap"};
            } else {
                bitmaps.back().statements.push_back(std::move(s));
            }
        }
        // Names the line that opened the group, as the end of the text would tell little.
        if (group != nullptr) throw Failure{groupLine, "group \"" + groupName + "\" has no \"end\""};
        Painter painter(palette, groups);
        for (const Bitmap& bitmap : bitmaps) out.push_back(ArtworkBitmap{bitmap.fileName, painter.Draw(bitmap)});
    } catch (const Failure& failure) {
        // Drops the bitmaps finished before the failure, so the caller never gets a partial set.
        out.clear();
        if (error != nullptr) *error = "line " + std::to_string(failure.line) + ": " + failure.reason;
        return false;
    }
    return true;
}

// All bitmaps are drawn before the first is saved, so a bad description writes nothing, while a
// failed save leaves the earlier files in place.
bool WriteSkinArtwork(const std::string& descriptionFile, const std::string& folder, std::string* error) {
    std::ifstream in(descriptionFile, std::ios::binary);
    if (!in) {
        if (error != nullptr) *error = "cannot read " + descriptionFile;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<ArtworkBitmap> bitmaps;
    if (!DrawSkinArtwork(text.str(), bitmaps, error)) {
        if (error != nullptr) *error = descriptionFile + ", " + *error;
        return false;
    }
    for (const ArtworkBitmap& bitmap : bitmaps) {
        const std::filesystem::path path = std::filesystem::path(folder) / bitmap.fileName;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (image::SaveBmpFile(path.string(), bitmap.picture) != image::Status::Ok) {
            if (error != nullptr) *error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace vidcraft::skin
