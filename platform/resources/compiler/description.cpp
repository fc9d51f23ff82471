#include "platform/resources/compiler/description.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

namespace plat::res {
namespace {

// Flags of the binary menu and accelerator forms.
constexpr uint16_t kMenuGrayed = 0x0001;
constexpr uint16_t kMenuChecked = 0x0008;
constexpr uint16_t kMenuPopup = 0x0010;
constexpr uint16_t kMenuEnd = 0x0080;
constexpr uint16_t kMenuSeparator = 0x0800;
constexpr uint16_t kAccelVirtKey = 0x01;
constexpr uint16_t kAccelNoInvert = 0x02;
constexpr uint16_t kAccelShift = 0x04;
constexpr uint16_t kAccelControl = 0x08;
constexpr uint16_t kAccelAlt = 0x10;
constexpr uint16_t kAccelEnd = 0x80;
constexpr uint32_t kDsSetFont = 0x40;
constexpr uint32_t kWsChild = 0x40000000u;
constexpr uint32_t kWsVisible = 0x10000000u;
constexpr uint16_t kComboAddString = 0x0143;
constexpr uint16_t kListAddString = 0x0180;

// Style names the descriptions may use, and the ids every dialog knows.
const std::map<std::string, int64_t, std::less<>>& KnownNames() {
    static const auto* names =
        new std::map<std::string, int64_t, std::less<>>{{"WS_OVERLAPPED", 0},
                                                        {"WS_POPUP", 0x80000000},
                                                        {"WS_CHILD", 0x40000000},
                                                        {"WS_MINIMIZE", 0x20000000},
                                                        {"WS_VISIBLE", 0x10000000},
                                                        {"WS_DISABLED", 0x08000000},
                                                        {"WS_CLIPSIBLINGS", 0x04000000},
                                                        {"WS_CLIPCHILDREN", 0x02000000},
                                                        {"WS_MAXIMIZE", 0x01000000},
                                                        {"WS_CAPTION", 0x00C00000},
                                                        {"WS_BORDER", 0x00800000},
                                                        {"WS_DLGFRAME", 0x00400000},
                                                        {"WS_VSCROLL", 0x00200000},
                                                        {"WS_HSCROLL", 0x00100000},
                                                        {"WS_SYSMENU", 0x00080000},
                                                        {"WS_THICKFRAME", 0x00040000},
                                                        {"WS_GROUP", 0x00020000},
                                                        {"WS_TABSTOP", 0x00010000},
                                                        {"WS_MINIMIZEBOX", 0x00020000},
                                                        {"WS_MAXIMIZEBOX", 0x00010000},
                                                        {"WS_OVERLAPPEDWINDOW", 0x00CF0000},
                                                        {"WS_POPUPWINDOW", 0x80880000},
                                                        {"WS_EX_DLGMODALFRAME", 0x1},
                                                        {"WS_EX_NOPARENTNOTIFY", 0x4},
                                                        {"WS_EX_TOPMOST", 0x8},
                                                        {"WS_EX_TRANSPARENT", 0x20},
                                                        {"WS_EX_TOOLWINDOW", 0x80},
                                                        {"WS_EX_WINDOWEDGE", 0x100},
                                                        {"WS_EX_CLIENTEDGE", 0x200},
                                                        {"WS_EX_CONTROLPARENT", 0x10000},
                                                        {"WS_EX_STATICEDGE", 0x20000},
                                                        {"DS_3DLOOK", 0x4},
                                                        {"DS_FIXEDSYS", 0x8},
                                                        {"DS_SETFONT", 0x40},
                                                        {"DS_MODALFRAME", 0x80},
                                                        {"DS_SETFOREGROUND", 0x200},
                                                        {"DS_CONTROL", 0x400},
                                                        {"DS_CENTER", 0x800},
                                                        {"BS_PUSHBUTTON", 0x0},
                                                        {"BS_DEFPUSHBUTTON", 0x1},
                                                        {"BS_CHECKBOX", 0x2},
                                                        {"BS_AUTOCHECKBOX", 0x3},
                                                        {"BS_RADIOBUTTON", 0x4},
                                                        {"BS_3STATE", 0x5},
                                                        {"BS_AUTO3STATE", 0x6},
                                                        {"BS_GROUPBOX", 0x7},
                                                        {"BS_AUTORADIOBUTTON", 0x9},
                                                        {"BS_OWNERDRAW", 0xB},
                                                        {"BS_LEFTTEXT", 0x20},
                                                        {"BS_ICON", 0x40},
                                                        {"BS_BITMAP", 0x80},
                                                        {"BS_PUSHLIKE", 0x1000},
                                                        {"BS_MULTILINE", 0x2000},
                                                        {"BS_NOTIFY", 0x4000},
                                                        {"BS_FLAT", 0x8000},
                                                        {"ES_LEFT", 0x0},
                                                        {"ES_CENTER", 0x1},
                                                        {"ES_RIGHT", 0x2},
                                                        {"ES_MULTILINE", 0x4},
                                                        {"ES_UPPERCASE", 0x8},
                                                        {"ES_LOWERCASE", 0x10},
                                                        {"ES_PASSWORD", 0x20},
                                                        {"ES_AUTOVSCROLL", 0x40},
                                                        {"ES_AUTOHSCROLL", 0x80},
                                                        {"ES_NOHIDESEL", 0x100},
                                                        {"ES_READONLY", 0x800},
                                                        {"ES_WANTRETURN", 0x1000},
                                                        {"ES_NUMBER", 0x2000},
                                                        {"SS_LEFT", 0x0},
                                                        {"SS_CENTER", 0x1},
                                                        {"SS_RIGHT", 0x2},
                                                        {"SS_ICON", 0x3},
                                                        {"SS_BLACKRECT", 0x4},
                                                        {"SS_GRAYRECT", 0x5},
                                                        {"SS_WHITERECT", 0x6},
                                                        {"SS_BLACKFRAME", 0x7},
                                                        {"SS_GRAYFRAME", 0x8},
                                                        {"SS_WHITEFRAME", 0x9},
                                                        {"SS_SIMPLE", 0xB},
                                                        {"SS_LEFTNOWORDWRAP", 0xC},
                                                        {"SS_OWNERDRAW", 0xD},
                                                        {"SS_BITMAP", 0xE},
                                                        {"SS_ETCHEDHORZ", 0x10},
                                                        {"SS_ETCHEDVERT", 0x11},
                                                        {"SS_ETCHEDFRAME", 0x12},
                                                        {"SS_NOPREFIX", 0x80},
                                                        {"SS_NOTIFY", 0x100},
                                                        {"SS_CENTERIMAGE", 0x200},
                                                        {"SS_SUNKEN", 0x1000},
                                                        {"CBS_SIMPLE", 0x1},
                                                        {"CBS_DROPDOWN", 0x2},
                                                        {"CBS_DROPDOWNLIST", 0x3},
                                                        {"CBS_OWNERDRAWFIXED", 0x10},
                                                        {"CBS_OWNERDRAWVARIABLE", 0x20},
                                                        {"CBS_AUTOHSCROLL", 0x40},
                                                        {"CBS_SORT", 0x100},
                                                        {"CBS_HASSTRINGS", 0x200},
                                                        {"CBS_NOINTEGRALHEIGHT", 0x400},
                                                        {"LBS_NOTIFY", 0x1},
                                                        {"LBS_SORT", 0x2},
                                                        {"LBS_NOREDRAW", 0x4},
                                                        {"LBS_MULTIPLESEL", 0x8},
                                                        {"LBS_OWNERDRAWFIXED", 0x10},
                                                        {"LBS_OWNERDRAWVARIABLE", 0x20},
                                                        {"LBS_HASSTRINGS", 0x40},
                                                        {"LBS_USETABSTOPS", 0x80},
                                                        {"LBS_NOINTEGRALHEIGHT", 0x100},
                                                        {"LBS_MULTICOLUMN", 0x200},
                                                        {"LBS_WANTKEYBOARDINPUT", 0x400},
                                                        {"LBS_EXTENDEDSEL", 0x800},
                                                        {"LBS_DISABLENOSCROLL", 0x1000},
                                                        {"LBS_NODATA", 0x2000},
                                                        {"SBS_HORZ", 0x0},
                                                        {"SBS_VERT", 0x1},
                                                        {"IDOK", 1},
                                                        {"IDCANCEL", 2},
                                                        {"IDABORT", 3},
                                                        {"IDRETRY", 4},
                                                        {"IDIGNORE", 5},
                                                        {"IDYES", 6},
                                                        {"IDNO", 7},
                                                        {"IDC_STATIC", -1}};
    return *names;
}

const std::map<std::string, uint16_t, std::less<>>& VirtualKeys() {
    static const auto* keys = new std::map<std::string, uint16_t, std::less<>>{
        {"VK_BACK", 0x08},     {"VK_TAB", 0x09},      {"VK_RETURN", 0x0D},   {"VK_ESCAPE", 0x1B},
        {"VK_SPACE", 0x20},    {"VK_PRIOR", 0x21},    {"VK_NEXT", 0x22},     {"VK_END", 0x23},
        {"VK_HOME", 0x24},     {"VK_LEFT", 0x25},     {"VK_UP", 0x26},       {"VK_RIGHT", 0x27},
        {"VK_DOWN", 0x28},     {"VK_INSERT", 0x2D},   {"VK_DELETE", 0x2E},   {"VK_F1", 0x70},
        {"VK_F2", 0x71},       {"VK_F3", 0x72},       {"VK_F4", 0x73},       {"VK_F5", 0x74},
        {"VK_F6", 0x75},       {"VK_F7", 0x76},       {"VK_F8", 0x77},       {"VK_F9", 0x78},
        {"VK_F10", 0x79},      {"VK_F11", 0x7A},      {"VK_F12", 0x7B},      {"VK_ADD", 0x6B},
        {"VK_SUBTRACT", 0x6D}, {"VK_OEM_PLUS", 0xBB}, {"VK_OEM_MINUS", 0xBD}};
    return *keys;
}

const std::map<std::string, uint16_t, std::less<>>& CursorShapes() {
    static const auto* shapes = new std::map<std::string, uint16_t, std::less<>>{
        {"arrow", 32512},       {"ibeam", 32513},    {"wait", 32514},     {"cross", 32515},
        {"uparrow", 32516},     {"sizenwse", 32642}, {"sizenesw", 32643}, {"sizewe", 32644},
        {"sizens", 32645},      {"sizeall", 32646},  {"no", 32648},       {"hand", 32649},
        {"appstarting", 32650}, {"help", 32651}};
    return *shapes;
}

struct Token {
    enum Kind { kWord, kString, kBar } kind;
    std::string text;
};

class Bytes {
public:
    std::vector<uint8_t> out;
    void Byte(uint8_t b) { out.push_back(b); }
    void Word(uint32_t w) {
        Byte(static_cast<uint8_t>(w & 0xFF));
        Byte(static_cast<uint8_t>((w >> 8) & 0xFF));
    }
    void Dword(uint32_t d) {
        Word(d & 0xFFFF);
        Word(d >> 16);
    }
    void Align4() {
        while (out.size() % 4) Byte(0);
    }
    // A UTF-8 string as NUL-terminated UTF-16.
    void Utf16(const std::string& s) {
        for (char16_t c : plat::Utf8ToUtf16(s)) Word(c);
        Word(0);
    }
};

struct MenuNode {
    uint16_t flags = 0;
    uint16_t id = 0;
    std::string text;
    std::vector<MenuNode> children;
    int line = 0;
};

class Compiler {
public:
    Compiler(const std::string& file, const DescriptionFileReader& read)
        : file_(file), read_(read) {}

    void Predefine(const std::string& name, int64_t value) { defines_[name] = value; }

    CompileResult Run(std::string_view text) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++line_;
            std::string_view l = text.substr(start, end - start);
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            std::vector<Token> tokens;
            if (Tokenize(l, tokens) && !tokens.empty()) Statement(tokens);
            start = end + 1;
        }
        if (block_ != kNone) Error(blockLine_, "this block has no \"end\"");
        return std::move(result_);
    }

private:
    enum Block { kNone, kDialog, kMenu, kAccelerators };

    void Error(int line, const std::string& message) {
        result_.errors.push_back(file_ + ":" + std::to_string(line) + ": " + message);
    }
    void Error(const std::string& message) { Error(line_, message); }

    bool Tokenize(std::string_view l, std::vector<Token>& tokens) {
        for (size_t i = 0; i < l.size();) {
            const char c = l[i];
            if (c == ' ' || c == '\t') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '|') {
                tokens.push_back({Token::kBar, "|"});
                ++i;
            } else if (c == '"') {
                std::string s;
                bool closed = false;
                for (++i; i < l.size(); ++i) {
                    if (l[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    }
                    if (l[i] != '\\') {
                        s += l[i];
                        continue;
                    }
                    if (++i == l.size()) break;
                    switch (l[i]) {
                        case 'n': s += '\n'; break;
                        case 't': s += '\t'; break;
                        case 'r': s += '\r'; break;
                        case '\\': s += '\\'; break;
                        case '"': s += '"'; break;
                        default:
                            Error(std::string("unknown escape \\") + l[i] + " in a string");
                            return false;
                    }
                }
                if (!closed) {
                    Error("a string is not closed");
                    return false;
                }
                if (!plat::IsValidUtf8(s)) {
                    Error("a string is not valid UTF-8");
                    return false;
                }
                tokens.push_back({Token::kString, std::move(s)});
            } else {
                const size_t from = i;
                while (i < l.size() && l[i] != ' ' && l[i] != '\t' && l[i] != '"' && l[i] != '|' &&
                       l[i] != '#')
                    ++i;
                tokens.push_back({Token::kWord, std::string(l.substr(from, i - from))});
            }
        }
        return true;
    }

    std::optional<int64_t> Number(const Token& t) {
        if (t.kind != Token::kWord) {
            Error("expected a number, found \"" + t.text + "\"");
            return std::nullopt;
        }
        if (auto it = defines_.find(t.text); it != defines_.end()) return it->second;
        if (auto it = KnownNames().find(t.text); it != KnownNames().end()) return it->second;
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(t.text.c_str(), &end, 0);
        if (t.text.empty() || *end != '\0' || errno == ERANGE) {
            Error("\"" + t.text + "\" is not a number or a known name");
            return std::nullopt;
        }
        return v;
    }

    std::optional<int> Coordinate(const Token& t) {
        auto v = Number(t);
        if (v && (*v < -32768 || *v > 32767)) {
            Error("\"" + t.text + "\" is outside -32768..32767");
            return std::nullopt;
        }
        return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
    }

    // A resource or command id: 1..65535 (control ids may also be -1, IDC_STATIC).
    std::optional<uint16_t> Id(const Token& t, bool controlId = false) {
        auto v = Number(t);
        if (!v) return std::nullopt;
        if (controlId && *v == -1) return uint16_t{0xFFFF};
        if (*v < (controlId ? 0 : 1) || *v > 0xFFFF) {
            Error("id " + t.text + " is outside 1..65535");
            return std::nullopt;
        }
        return static_cast<uint16_t>(*v);
    }

    // NAME | number | ~NAME ... applied to `value`.
    // WS_EX_ names go to `ex` (the extended style).
    bool Style(const std::vector<Token>& t, size_t from, uint32_t& value, uint32_t& ex) {
        bool wantTerm = true;
        for (size_t i = from; i < t.size(); ++i) {
            if (t[i].kind == Token::kBar) {
                if (wantTerm) return Error("\"|\" without a style before it"), false;
                wantTerm = true;
                continue;
            }
            if (!wantTerm) return Error("styles are joined with \"|\""), false;
            Token term = t[i];
            const bool remove = !term.text.empty() && term.text[0] == '~';
            if (remove) term.text.erase(0, 1);
            auto v = Number(term);
            if (!v) return false;
            uint32_t& into = term.text.rfind("WS_EX_", 0) == 0 ? ex : value;
            if (remove)
                into &= ~static_cast<uint32_t>(*v);
            else
                into |= static_cast<uint32_t>(*v);
            wantTerm = false;
        }
        if (wantTerm && from < t.size()) return Error("a style ends in \"|\""), false;
        return true;
    }

    bool Count(const std::vector<Token>& t, size_t least, size_t most, const char* form) {
        if (t.size() < least || t.size() > most) {
            Error(std::string("expected: ") + form);
            return false;
        }
        return true;
    }

    bool IsString(const Token& t, const char* what) {
        if (t.kind == Token::kString) return true;
        Error(std::string("expected ") + what + " in quotes");
        return false;
    }

    void Add(uint16_t type, uint16_t id, std::vector<uint8_t> data, int line) {
        if (!seen_.insert({type, id}).second) {
            Error(line,
                  "a resource of this type with id " + std::to_string(id) + " is already defined");
            return;
        }
        result_.resources.push_back({type, id, std::move(data), line});
    }

    void Statement(const std::vector<Token>& t) {
        const std::string& key = t[0].kind == Token::kWord ? t[0].text : std::string();
        if (block_ == kDialog) return DialogLine(t, key);
        if (block_ == kMenu) return MenuLine(t, key);
        if (block_ == kAccelerators) return AcceleratorLine(t, key);
        if (key == "define") {
            if (!Count(t, 3, 3, "define NAME value")) return;
            const std::string& name = t[1].text;
            const bool word = t[1].kind == Token::kWord && !name.empty() &&
                              !std::isdigit(static_cast<unsigned char>(name[0])) &&
                              std::all_of(name.begin(), name.end(), [](char c) {
                                  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                              });
            if (!word)
                return Error(
                    "a defined name is a letter or \"_\" and then letters, digits or \"_\"");
            if (defines_.count(name) || KnownNames().count(name))
                return Error("\"" + name + "\" is defined already");
            if (auto v = Number(t[2])) {
                defines_[name] = *v;
                result_.defines.emplace_back(name, *v);
            }
        } else if (key == "string") {
            if (!Count(t, 3, 3, "string id \"text\"") || !IsString(t[2], "the text")) return;
            if (auto id = Id(t[1]))
                Add(kTypeString, *id, {t[2].text.begin(), t[2].text.end()}, line_);
        } else if (key == "cursor" && t.size() > 3) {
            PictureCursor(t);
        } else if (key == "cursor") {
            if (!Count(t, 3, 3, "cursor id shape")) return;
            auto id = Id(t[1]);
            auto shape = CursorShapes().find(t[2].text);
            if (shape == CursorShapes().end())
                return Error("unknown cursor shape \"" + t[2].text + "\"");
            Bytes b;
            b.Word(shape->second);
            if (id) Add(kTypeCursor, *id, std::move(b.out), line_);
        } else if (key == "bitmap") {
            if (!Count(t, 3, 3, "bitmap id \"file.bmp\"") || !IsString(t[2], "the file name"))
                return;
            auto id = Id(t[1]);
            std::vector<uint8_t> dib;
            if (id && ReadBmp(t[2].text, dib)) Add(kTypeBitmap, *id, std::move(dib), line_);
        } else if (key == "icon") {
            constexpr const char* form = "icon id \"file.bmp\" [transparent red green blue]";
            if (!Count(t, 3, 7, form) || !IsString(t[2], "the file name")) return;
            if (t.size() != 3 && (t.size() != 7 || t[3].text != "transparent")) return Error(std::string("expected: ") + form);
            // The see-through colour as a COLORREF; all ones for none.
            uint32_t colour = 0xFFFFFFFFu;
            if (t.size() == 7) {
                colour = 0;
                for (int i = 0; i < 3; ++i) {
                    auto v = Number(t[4 + i]);
                    if (!v) return;
                    if (*v < 0 || *v > 255) return Error("\"" + t[4 + i].text + "\" is outside 0..255");
                    colour |= static_cast<uint32_t>(*v) << (8 * i);
                }
            }
            auto id = Id(t[1]);
            std::vector<uint8_t> dib;
            if (!id || !ReadBmp(t[2].text, dib)) return;
            Bytes b;
            b.Dword(colour);
            b.out.insert(b.out.end(), dib.begin(), dib.end());
            Add(kTypeIcon, *id, std::move(b.out), line_);
        } else if (key == "dialog") {
            if (!Count(t, 7, 7, "dialog id x y cx cy \"title\"")) return;
            auto id = Id(t[1]);
            auto x = Coordinate(t[2]), y = Coordinate(t[3]), cx = Coordinate(t[4]),
                 cy = Coordinate(t[5]);
            if (!IsString(t[6], "the title")) return;
            Open(kDialog);
            dialog_ = DialogState{};
            dialog_.ok = id && x && y && cx && cy;
            if (dialog_.ok) {
                dialog_.id = *id;
                dialog_.rect[0] = *x, dialog_.rect[1] = *y, dialog_.rect[2] = *cx,
                dialog_.rect[3] = *cy;
            }
            dialog_.title = t[6].text;
        } else if (key == "menu") {
            if (!Count(t, 2, 2, "menu id")) return;
            auto id = Id(t[1]);
            Open(kMenu);
            menuId_ = id.value_or(0);
            menuStack_.assign(1, MenuNode{});
            menuStack_[0].line = line_;
        } else if (key == "accelerators") {
            if (!Count(t, 2, 2, "accelerators id")) return;
            auto id = Id(t[1]);
            Open(kAccelerators);
            accelId_ = id.value_or(0);
            accel_.out.clear();
        } else if (key == "end") {
            Error("\"end\" without a block");
        } else {
            Error("unknown statement \"" + t[0].text + "\"");
        }
    }

    // A cursor drawn as a picture: no shape (0), its size and hot spot, then
    // its pixels as 0xAARRGGBB, top row first; see-through where the .bmp has
    // the colour given, or (without one) where a 32-bit file's alpha is 0.
    void PictureCursor(const std::vector<Token>& t) {
        constexpr const char* form = "cursor id \"file.bmp\" hotspot x y [transparent red green blue]";
        if ((t.size() != 6 && t.size() != 10) || t[3].text != "hotspot" ||
            (t.size() == 10 && t[6].text != "transparent") || !IsString(t[2], "the file name"))
            return Error(std::string("expected: ") + form);
        auto id = Id(t[1]);
        auto hotX = Number(t[4]), hotY = Number(t[5]);
        std::optional<uint32_t> key;
        if (t.size() == 10) {
            uint32_t rgb = 0;
            for (int i = 0; i < 3; ++i) {
                auto v = Number(t[7 + i]);
                if (!v) return;
                if (*v < 0 || *v > 255) return Error("\"" + t[7 + i].text + "\" is outside 0..255");
                rgb = (rgb << 8) | static_cast<uint32_t>(*v);
            }
            key = rgb;
        }
        std::vector<uint8_t> dib;
        if (!id || !hotX || !hotY || !ReadBmp(t[2].text, dib)) return;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        if (!DecodeCursorPicture(PathOf(t[2].text), dib, key, width, height, pixels)) return;
        if (*hotX < 0 || *hotX >= width || *hotY < 0 || *hotY >= height)
            return Error("the hot spot " + t[4].text + " " + t[5].text + " is outside the " + std::to_string(width) +
                         " by " + std::to_string(height) + " picture");
        Bytes b;
        for (uint32_t w : {0u, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                           static_cast<uint32_t>(*hotX), static_cast<uint32_t>(*hotY)})
            b.Word(w);
        for (uint32_t p : pixels) b.Dword(p);
        Add(kTypeCursor, *id, std::move(b.out), line_);
    }

    // The pixels of an uncompressed 24- or 32-bit DIB of at most 64 by 64.
    bool DecodeCursorPicture(const std::string& name, const std::vector<uint8_t>& dib, std::optional<uint32_t> key,
                             int& width, int& height, std::vector<uint32_t>& pixels) {
        auto at = [&](size_t o, int bytes) {
            uint32_t v = 0;
            for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | dib[o + static_cast<size_t>(i)];
            return v;
        };
        const uint32_t header = at(0, 4);
        if (header < 40 || dib.size() < header)
            return Fail("\"" + name + "\" needs a Windows bitmap header for a cursor");
        width = static_cast<int32_t>(at(4, 4));
        const int32_t rawHeight = static_cast<int32_t>(at(8, 4));
        const bool topDown = rawHeight < 0;
        height = topDown ? -rawHeight : rawHeight;
        const uint32_t bpp = at(14, 2), compression = at(16, 4), colours = at(32, 4);
        if ((bpp != 24 && bpp != 32) || compression != 0)
            return Fail("\"" + name + "\" is not an uncompressed 24- or 32-bit picture");
        if (width < 1 || width > 64 || height < 1 || height > 64)
            return Fail("\"" + name + "\" is " + std::to_string(width) + " by " + std::to_string(height) +
                        "; a cursor is 1..64 by 1..64");
        const size_t stride = (static_cast<size_t>(width) * bpp / 8 + 3) & ~size_t{3};
        const size_t first = header + size_t{colours} * 4;
        if (colours > 256 || dib.size() < first + stride * static_cast<size_t>(height))
            return Fail("\"" + name + "\" is cut short");
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        for (int y = 0; y < height; ++y) {
            const size_t row = first + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
            for (int x = 0; x < width; ++x) {
                const size_t o = row + static_cast<size_t>(x) * bpp / 8;
                const uint32_t rgb = (uint32_t{dib[o + 2]} << 16) | (uint32_t{dib[o + 1]} << 8) | dib[o];
                uint32_t alpha = 0xFF;
                if (key) alpha = rgb == *key ? 0 : 0xFF;
                else if (bpp == 32) alpha = dib[o + 3];
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    alpha ? (alpha << 24) | rgb : 0;
            }
        }
        return true;
    }

    void Open(Block b) {
        block_ = b;
        blockLine_ = line_;
        blockErrors_ = result_.errors.size();
    }
    bool BlockHadErrors() const { return result_.errors.size() != blockErrors_; }

    bool Fail(const std::string& message) {
        Error(message);
        return false;
    }

    // A file the description names, relative to the description's folder.
    std::string PathOf(const std::string& name) const {
        if (name.empty() || name[0] == '/') return name;
        const size_t slash = file_.find_last_of('/');
        return slash == std::string::npos ? name : file_.substr(0, slash + 1) + name;
    }

    // A .bmp file named by the description, as the packed DIB behind its file header.
    bool ReadBmp(const std::string& name, std::vector<uint8_t>& dib) {
        const std::string path = PathOf(name);
        std::vector<uint8_t> bytes;
        if (!read_ || !read_(path, bytes))
            return Fail("cannot read the bitmap file \"" + path + "\"");
        // A .bmp file: a 14-byte file header starting "BM", then the packed DIB.
        if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M')
            return Fail("\"" + path + "\" is not a .bmp file");
        const uint32_t header =
            bytes[14] | (bytes[15] << 8) | (bytes[16] << 16) | (uint32_t{bytes[17]} << 24);
        if (header != 12 && header < 40)
            return Fail("\"" + path + "\" has an unknown bitmap header");
        if (bytes.size() < 14 + header) return Fail("\"" + path + "\" is cut short");
        dib.assign(bytes.begin() + 14, bytes.end());
        return true;
    }

    struct DialogItem {
        uint32_t style = kWsChild | kWsVisible;
        uint32_t exStyle = 0;
        int rect[4] = {};
        uint16_t id = 0;
        uint16_t atom = 0;
        std::string className;
        std::string text;
    };
    struct DialogState {
        bool ok = false;
        uint16_t id = 0;
        int rect[4] = {};
        std::string title;
        uint32_t style = 0;
        uint32_t exStyle = 0;
        bool font = false;
        uint16_t points = 0;
        std::string face;
        std::vector<DialogItem> items;
        Bytes init;
        std::vector<std::pair<uint16_t, int>> initFor;  // the items init lines name, and where
    };

    void DialogLine(const std::vector<Token>& t, const std::string& key) {
        if (key == "end") return CloseDialog();
        if (key == "style" || key == "exstyle") {
            if (t.size() < 2) return Error("expected: " + key + " FLAG | FLAG ...");
            Style(t, 1, key == "style" ? dialog_.style : dialog_.exStyle, dialog_.exStyle);
        } else if (key == "font") {
            if (!Count(t, 3, 3, "font points \"face\"") || !IsString(t[2], "the face name")) return;
            auto points = Number(t[1]);
            if (points && (*points < 1 || *points > 72))
                return Error("a font size is 1..72 points");
            if (points) dialog_.font = true, dialog_.points = static_cast<uint16_t>(*points);
            dialog_.face = t[2].text;
        } else if (key == "item") {
            if (t.size() < 8) return Error("expected: item class id \"text\" x y cx cy [style]");
            DialogItem item;
            static const char* const kAtoms[] = {"Button",  "Edit",      "Static",
                                                 "ListBox", "ScrollBar", "ComboBox"};
            item.className = t[1].text;
            for (uint16_t a = 0; a < 6; ++a)
                if (t[1].kind == Token::kWord && t[1].text == kAtoms[a])
                    item.atom = static_cast<uint16_t>(0x80 + a);
            if (item.className.empty()) return Error("an item needs a class");
            auto id = Id(t[2], true);
            if (!IsString(t[3], "the item text")) return;
            item.text = t[3].text;
            for (int k = 0; k < 4; ++k) {
                auto v = Coordinate(t[4 + static_cast<size_t>(k)]);
                if (!v) return;
                item.rect[k] = *v;
            }
            if (!id || !Style(t, 8, item.style, item.exStyle)) return;
            item.id = *id;
            dialog_.items.push_back(std::move(item));
        } else if (key == "init") {
            if (t.size() < 4 || (t[2].text != "combo" && t[2].text != "list"))
                return Error("expected: init id combo|list \"text\" ...");
            auto id = Id(t[1], true);
            if (!id) return;
            dialog_.initFor.emplace_back(*id, line_);
            for (size_t i = 3; i < t.size(); ++i) {
                if (!IsString(t[i], "each string")) return;
                dialog_.init.Word(*id);
                dialog_.init.Word(t[2].text == "combo" ? kComboAddString : kListAddString);
                dialog_.init.Dword(static_cast<uint32_t>(t[i].text.size() + 1));
                for (char c : t[i].text) dialog_.init.Byte(static_cast<uint8_t>(c));
                dialog_.init.Byte(0);
            }
        } else {
            Error("unknown dialog statement \"" + t[0].text + "\"");
        }
    }

    void CloseDialog() {
        block_ = kNone;
        for (const auto& [id, line] : dialog_.initFor)
            if (std::none_of(dialog_.items.begin(), dialog_.items.end(),
                             [id = id](const DialogItem& item) { return item.id == id; }))
                Error(line,
                      "the dialog has no item " + std::to_string(id) + " to take these strings");
        if (!dialog_.ok || BlockHadErrors()) return;
        if (dialog_.items.size() > 0xFFFF) return Error(blockLine_, "too many items");
        Bytes b;
        const uint32_t style = dialog_.style | (dialog_.font ? kDsSetFont : 0);
        b.Dword(style);
        b.Dword(dialog_.exStyle);
        b.Word(static_cast<uint32_t>(dialog_.items.size()));
        for (int v : dialog_.rect) b.Word(static_cast<uint16_t>(v));
        b.Word(0);  // no menu
        b.Word(0);  // the dialog class
        b.Utf16(dialog_.title);
        if (style & kDsSetFont) {
            b.Word(dialog_.points);
            b.Utf16(dialog_.face.empty() ? "Tahoma" : dialog_.face);
        }
        for (const DialogItem& item : dialog_.items) {
            b.Align4();
            b.Dword(item.style);
            b.Dword(item.exStyle);
            for (int v : item.rect) b.Word(static_cast<uint16_t>(v));
            b.Word(item.id);
            if (item.atom) {
                b.Word(0xFFFF);
                b.Word(item.atom);
            } else {
                b.Utf16(item.className);
            }
            b.Utf16(item.text);
            b.Word(0);  // no creation data
        }
        Add(kTypeDialog, dialog_.id, std::move(b.out), blockLine_);
        if (!dialog_.init.out.empty()) {
            dialog_.init.Word(0);
            Add(kTypeDialogInit, dialog_.id, std::move(dialog_.init.out), blockLine_);
        }
    }

    void MenuLine(const std::vector<Token>& t, const std::string& key) {
        MenuNode node;
        node.line = line_;
        if (key == "end") {
            MenuNode done = std::move(menuStack_.back());
            menuStack_.pop_back();
            if (done.children.empty()) Error(done.line, "a menu or popup needs at least one item");
            if (!menuStack_.empty()) {
                menuStack_.back().children.push_back(std::move(done));
                return;
            }
            block_ = kNone;
            if (BlockHadErrors() || !menuId_) return;
            Bytes b;
            b.Word(0);  // version
            b.Word(0);  // header size
            WriteMenu(done.children, b);
            Add(kTypeMenu, menuId_, std::move(b.out), blockLine_);
            return;
        }
        if (key == "separator") {
            if (!Count(t, 1, 1, "separator")) return;
            node.flags = kMenuSeparator;
            menuStack_.back().children.push_back(std::move(node));
        } else if (key == "popup") {
            if (!Count(t, 2, 4, "popup \"text\" [grayed]") || !IsString(t[1], "the popup text"))
                return;
            node.flags = kMenuPopup;
            node.text = t[1].text;
            if (!MenuFlags(t, 2, node.flags)) return;
            menuStack_.push_back(std::move(node));
        } else if (key == "item") {
            if (!Count(t, 3, 5, "item id \"text\" [grayed] [checked]") ||
                !IsString(t[2], "the item text"))
                return;
            auto id = Id(t[1]);
            if (!id || !MenuFlags(t, 3, node.flags)) return;
            node.id = *id;
            node.text = t[2].text;
            menuStack_.back().children.push_back(std::move(node));
        } else {
            Error("unknown menu statement \"" + t[0].text + "\"");
        }
    }

    bool MenuFlags(const std::vector<Token>& t, size_t from, uint16_t& flags) {
        for (size_t i = from; i < t.size(); ++i) {
            if (t[i].text == "grayed")
                flags |= kMenuGrayed;
            else if (t[i].text == "checked")
                flags |= kMenuChecked;
            else
                return Error("unknown menu item option \"" + t[i].text + "\""), false;
        }
        return true;
    }

    static void WriteMenu(const std::vector<MenuNode>& items, Bytes& b) {
        for (size_t i = 0; i < items.size(); ++i) {
            const MenuNode& n = items[i];
            b.Word(n.flags | (i + 1 == items.size() ? kMenuEnd : 0));
            if (!(n.flags & kMenuPopup)) b.Word(n.id);
            b.Utf16(n.text);
            if (n.flags & kMenuPopup) WriteMenu(n.children, b);
        }
    }

    void AcceleratorLine(const std::vector<Token>& t, const std::string& key) {
        if (key == "end") {
            block_ = kNone;
            if (accel_.out.empty() && !BlockHadErrors())
                Error(blockLine_, "an accelerator table needs an entry");
            if (BlockHadErrors() || !accelId_) return;
            accel_.out[accel_.out.size() - 8] |= kAccelEnd;
            Add(kTypeAccelerator, accelId_, std::move(accel_.out), blockLine_);
            return;
        }
        if (t.size() < 2) return Error("expected: \"K\"|VK_NAME|code command [ctrl] [shift] [alt] [noinvert]");
        uint16_t keyCode = 0;
        if (t[0].kind == Token::kString) {
            const std::string& k = t[0].text;
            const bool alnum =
                k.size() == 1 && ((k[0] >= 'A' && k[0] <= 'Z') || (k[0] >= 'a' && k[0] <= 'z') ||
                                  (k[0] >= '0' && k[0] <= '9'));
            if (!alnum) return Error("an accelerator key in quotes is one letter or digit");
            keyCode = static_cast<uint16_t>(k[0] >= 'a' ? k[0] - 'a' + 'A' : k[0]);
        } else if (auto vk = VirtualKeys().find(t[0].text); vk != VirtualKeys().end()) {
            keyCode = vk->second;
        } else if (!t[0].text.empty() && t[0].text[0] >= '0' && t[0].text[0] <= '9') {
            // A virtual-key code without a name of its own (the keys of the
            // punctuation marks differ between keyboard layouts).
            auto code = Number(t[0]);
            if (!code) return;
            if (*code < 1 || *code > 0xFF) return Error("a virtual-key code is 1..255");
            keyCode = static_cast<uint16_t>(*code);
        } else {
            return Error("unknown key \"" + t[0].text + "\"");
        }
        auto command = Id(t[1]);
        if (!command) return;
        uint16_t flags = kAccelVirtKey;
        for (size_t i = 2; i < t.size(); ++i) {
            if (t[i].text == "ctrl")
                flags |= kAccelControl;
            else if (t[i].text == "shift")
                flags |= kAccelShift;
            else if (t[i].text == "alt")
                flags |= kAccelAlt;
            else if (t[i].text == "noinvert")
                flags |= kAccelNoInvert;
            else
                return Error("unknown accelerator option \"" + t[i].text + "\"");
        }
        accel_.Word(flags);
        accel_.Word(keyCode);
        accel_.Word(*command);
        accel_.Word(0);
    }

    std::string file_;
    const DescriptionFileReader& read_;
    CompileResult result_;
    int line_ = 0;
    Block block_ = kNone;
    int blockLine_ = 0;
    size_t blockErrors_ = 0;
    std::map<std::string, int64_t, std::less<>> defines_;
    std::set<std::pair<uint16_t, uint16_t>> seen_;
    DialogState dialog_;
    uint16_t menuId_ = 0;
    std::vector<MenuNode> menuStack_;
    uint16_t accelId_ = 0;
    Bytes accel_;
};

}  // namespace

CompileResult CompileDescription(std::string_view text, const std::string& file,
                                 const DescriptionFileReader& read, const Defines& earlier) {
    Compiler c(file, read);
    for (const auto& [name, value] : earlier) c.Predefine(name, value);
    return c.Run(text);
}

namespace {

std::string Identifier(const std::string& setName) {
    std::string name;
    for (char c : setName)
        name +=
            ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ? c : '_';
    return name;
}

}  // namespace

std::string GenerateIdHeader(const std::vector<std::pair<std::string, int64_t>>& defines,
                             const std::string& setName) {
    std::string out = "// Generated from the resource descriptions of " + setName +
                      ": do not edit.\n#pragma once\n\nnamespace " + Identifier(setName) +
                      "_ids {\n\n";
    for (const auto& [name, value] : defines)
        out += "inline constexpr int " + name + " = " + std::to_string(value) + ";\n";
    out += "\n}  // namespace " + Identifier(setName) + "_ids\n";
    return out;
}

std::string GenerateSource(const std::vector<CompiledResource>& resources,
                           const std::string& setName, const Defines& defines) {
    const std::string name = Identifier(setName);
    std::string out = "// Generated from the resource descriptions of " + setName +
                      ": do not edit.\n"
                      "#include \"platform/resources/resource_set.h\"\n\nnamespace {\n\n";
    char buf[16];
    for (size_t i = 0; i < resources.size(); ++i) {
        out += "alignas(4) const unsigned char kData" + std::to_string(i) + "[] = {";
        const auto& data = resources[i].data;
        for (size_t k = 0; k < data.size(); ++k) {
            std::snprintf(buf, sizeof buf, "%s0x%02x,", k % 16 ? " " : "\n    ", data[k]);
            out += buf;
        }
        out += "\n    0x00};\n";  // never empty; not counted in the size
    }
    out += "\nconst plat::res::ResourceEntry kEntries[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i)
        out += "    {" + std::to_string(resources[i].type) + ", " +
               std::to_string(resources[i].id) + ", kData" + std::to_string(i) + ", " +
               std::to_string(resources[i].data.size()) + "},\n";
    out += "    {0, 0, nullptr, 0}};\n\n";
    out += "const plat::res::ResourceName kNames[] = {\n";
    for (const auto& [define, value] : defines)
        out += "    {\"" + define + "\", " + std::to_string(value) + "},\n";
    out += "    {nullptr, 0}};\n\n";
    out += "const HINSTANCE kSet = plat::res::AddResourceSet(\"" + name + "\", kEntries, " +
           std::to_string(resources.size()) + ", kNames, " + std::to_string(defines.size()) +
           ");\n\n}  // namespace\n\n";
    out += "extern \"C\" const void* const vidcraft_resources_" + name + " = &kSet;\n";
    return out;
}

}  // namespace plat::res
