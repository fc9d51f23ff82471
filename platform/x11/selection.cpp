// The CLIPBOARD selection and XDND drops: the X side of our clipboard and of
// drag and drop, for text and file lists only (the program's own formats
// carry pointers and never leave the process).

#include <algorithm>
#include <cstring>

#include "platform/desktop/dragdrop.h"
#include "platform/text/utf16.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/window_tree.h"
#include "platform/x11/uri_list.h"
#include "platform/x11/x11_internal.h"

// Xlib after our headers: its macros (None, Bool, CursorShape) would reach them.
// clang-format off
#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
// clang-format on

namespace plat::x11 {

// Walks the list line by line and keeps the decoded paths of local files. A line may end in LF or
// CRLF; empty lines, '#' comments, other schemes, other hosts and broken escapes are skipped one
// by one, so a bad line does not spoil the rest. The result can therefore be empty for a list that
// is not.
std::vector<std::string> ParseUriList(std::string_view list) {
    std::vector<std::string> paths;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        if (end == std::string_view::npos) end = list.size();
        std::string_view line = list.substr(at, end - at);
        // When the last line has no newline, end was set to the size, so this goes one past it and
        // the loop condition ends the walk.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (line.substr(0, 5) != "file:") continue;
        line.remove_prefix(5);
        if (line.substr(0, 2) == "//") {
            line.remove_prefix(2);
            const size_t slash = line.find('/');
            if (slash == std::string_view::npos) continue;
            const std::string_view host = line.substr(0, slash);
            if (!host.empty() && host != "localhost") continue;
            line.remove_prefix(slash);
        }
        if (line.empty() || line.front() != '/') continue;
        std::string path;
        bool good = true;
        for (size_t i = 0; i < line.size() && good; ++i) {
            char c = line[i];
            if (c == '%') {
                auto hex = [](char h) {
                    if (h >= '0' && h <= '9') return h - '0';
                    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                    return -1;
                };
                // Both digits must lie inside the line, otherwise the escape counts as malformed
                // and the whole path is dropped. "%4A" gives 4 * 16 + 10 = 74, the letter J; "%4"
                // at the end of the line gives -1.
                const int hi = i + 2 < line.size() ? hex(line[i + 1]) : -1;
                const int lo = i + 2 < line.size() ? hex(line[i + 2]) : -1;
                if (hi < 0 || lo < 0) {
                    good = false;
                    break;
                }
                c = static_cast<char>(hi * 16 + lo);
                // Skips the two digits; the loop's own increment then steps over the last
                // character of the escape.
                i += 2;
            }
            // An embedded NUL, raw or written as %00, would cut the path short in the C-string
            // calls it later goes through, so such a path is refused.
            if (c == '\0') good = false;
            path.push_back(c);
        }
        if (good) paths.push_back(std::move(path));
    }
    return paths;
}

std::string MakeUriList(const std::vector<std::string>& paths) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const std::string& p : paths) {
        out += "file://";
        // The unsigned type matters: with a signed char, bytes from 0x80 up would give a negative
        // index into kHex. UTF-8 is escaped byte by byte, so 0xC3 becomes "%C3" and a space "%20".
        for (const unsigned char c : p) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' ||
                               c == '.' || c == '~';
            if (plain) {
                out.push_back(static_cast<char>(c));
            } else {
                out.push_back('%');
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
            }
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace plat::x11

namespace plat::x11::detail {

namespace {

// A property another client put on one of our windows, taken off it. False
// (with a log line) for data beyond the limit. An incremental transfer's
// start comes as one INCR item: its announced size.
bool TakeProperty(::Window w, Atom property, Atom* type, int* format, std::string* bytes,
                  unsigned long* items, bool take = true) {
    State& s = S();
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for zero units first, which transfers no data but reports the property's full size in
    // `after`, so the limit can be checked before anything is copied.
    if (XGetWindowProperty(s.dpy, w, property, 0, 0, False, AnyPropertyType, type, format, &count,
                           &after, &data) != Success)
        return false;
    if (data) XFree(data);
    if (after > kMaxSelectionBytes) {
        Log("selection data of " + std::to_string(after) + " bytes refused (too large)");
        // Even refused data is taken off, so that it does not stay on the window in the server's
        // memory.
        if (take) XDeleteProperty(s.dpy, w, property);
        return false;
    }
    data = nullptr;
    // The length counts 4-byte units, rounded up: 10 bytes ask for 3 units. With `take` the server
    // deletes the property as it is read to the end, and in an incremental transfer that deletion
    // is what asks the sender for the next piece.
    if (XGetWindowProperty(s.dpy, w, property, 0, static_cast<long>((after + 3) / 4),
                           take ? True : False, AnyPropertyType, type, format, &count, &after,
                           &data) != Success)
        return false;
    // Xlib hands out 32-bit items as C longs, whatever a long's size. Three atoms are 12 bytes on
    // the server but 24 bytes here where a long has 8, so sizing the copy by the format alone
    // would lose half of it.
    const size_t unit = *format == 32 ? sizeof(long) : *format == 16 ? sizeof(short) : 1;
    bytes->assign(reinterpret_cast<const char*>(data), data ? count * unit : 0);
    *items = count;
    if (data) XFree(data);
    return true;
}

// Expects the bytes as TakeProperty stores them, one C long for each item, and gives an empty list
// for other formats.
std::vector<Atom> AtomsOf(const std::string& bytes, int format, unsigned long items) {
    std::vector<Atom> atoms;
    if (format != 32) return atoms;
    const long* v = reinterpret_cast<const long*>(bytes.data());
    for (unsigned long i = 0; i < items; ++i) atoms.push_back(static_cast<Atom>(v[i]));
    return atoms;
}

bool Has(const std::vector<Atom>& atoms, Atom a) {
    for (Atom x : atoms)
        if (x == a) return true;
    return false;
}

// ---- Our clipboard on CLIPBOARD -------------------------------------------

// Text and files on our clipboard now; the clipboard must be closed.
void ReadOurClipboard(std::string* text, std::vector<std::string>* files) {
    // The clipboard data read below still belongs to the clipboard: the handles are locked and
    // copied from, not freed.
    if (!OpenClipboard(nullptr)) return;
    // CF_TEXT is preferred and its bytes are taken unchanged; CF_UNICODETEXT is converted to UTF-8
    // when there is no CF_TEXT. Both reads stop at the terminator or at the end of the block,
    // because a block need not contain a terminator.
    if (HGLOBAL b = GetClipboardData(CF_TEXT)) {
        const char* p = static_cast<const char*>(GlobalLock(b));
        if (p) text->assign(p, strnlen(p, GlobalSize(b)));
        GlobalUnlock(b);
    } else if (HGLOBAL u = GetClipboardData(CF_UNICODETEXT)) {
        const char16_t* p = static_cast<const char16_t*>(GlobalLock(u));
        if (p) {
            size_t n = 0;
            while (n < GlobalSize(u) / 2 && p[n]) ++n;
            *text = Utf16ToUtf8(std::u16string_view(p, n));
        }
        GlobalUnlock(u);
    }
    if (HGLOBAL d = GetClipboardData(CF_HDROP)) {
        const HDROP drop = static_cast<HDROP>(d);
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // The length reported without a buffer leaves out the terminator, hence the extra
            // byte; the resize below takes it off again.
            std::string name(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
            DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size()));
            name.resize(std::strlen(name.c_str()));
            if (!name.empty()) files->push_back(name);
        }
    }
    CloseClipboard();
}

// Replaces our clipboard with what another program copied. If the clipboard is open at that moment
// the copy is dropped with a log line and is not tried again later.
void WriteOurClipboard(const Incoming& in) {
    State& s = S();
    if (plat::ui::ClipboardIsOpen() || !OpenClipboard(nullptr)) {
        Log("the clipboard is busy: another program's copy is not taken");
        return;
    }
    EmptyClipboard();
    if (in.gotText) {
        HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, in.text.size() + 1);
        if (char* p = b ? static_cast<char*>(GlobalLock(b)) : nullptr) {
            // Copies the terminator along with the text, since readers of CF_TEXT look for it.
            std::memcpy(p, in.text.c_str(), in.text.size() + 1);
            GlobalUnlock(b);
            // From here the block belongs to the clipboard and must not be freed in this function.
            SetClipboardData(CF_TEXT, b);
        }
    }
    if (in.gotFiles && !in.files.empty())
        if (HDROP d = plat::ui::MakeDropFiles(in.files, POINT{0, 0})) SetClipboardData(CF_HDROP, d);
    CloseClipboard();
    // Taken after the writes so that the number covers them. SyncClipboard then sees nothing new
    // and does not claim the selection back from the program the data just came from.
    s.importedSequence = s.clipboardSequence = GetClipboardSequenceNumber();
}

// Answers another program that asks for our selection: the data is put into a property on the
// requestor's window, then a SelectionNotify names that property. Each request gets its notify,
// also when it is refused, because the requestor waits for one.
void Answer(const XSelectionRequestEvent& r) {
    State& s = S();
    const Atoms& a = s.atoms;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = r.display;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    // Older clients may leave the property unset; the convention is to use the target atom as the
    // property's name then.
    const Atom property = r.property ? r.property : r.target;
    // Zero means refused and stays in place unless a branch below stores something, as for an
    // unknown target or when we no longer own the selection.
    reply.xselection.property = 0;
    // Larger data goes in pieces (INCR): one request could not carry it, and
    // a few megabytes at once would stall the server for other programs.
    const long requestLimit =
        (XExtendedMaxRequestSize(s.dpy) ? XExtendedMaxRequestSize(s.dpy) : XMaxRequestSize(s.dpy)) *
            4 -
        256;
    // Request sizes are counted in 4-byte units: a maximum of 65535 units allows 65535 * 4 - 256 =
    // 261884 bytes, the 256 leaving room for the request's own fields. The smaller of that and
    // kPieceBytes is both the threshold for INCR and the size of a piece.
    const auto limit = static_cast<size_t>(std::min<long>(requestLimit, kPieceBytes));
    if (r.selection == a.clipboard && s.ownSelection) {
        if (r.target == a.targets) {
            // Format 32 data is passed to Xlib as C longs, so a vector of 32-bit integers would be
            // misread where a long has 8 bytes.
            std::vector<long> offered = {static_cast<long>(a.targets)};
            if (!s.offeredText.empty())
                for (Atom t : {a.utf8, a.string, a.text, a.textPlain})
                    offered.push_back(static_cast<long>(t));
            if (!s.offeredFiles.empty()) offered.push_back(static_cast<long>(a.uriList));
            XChangeProperty(s.dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered.data()),
                            static_cast<int>(offered.size()));
            reply.xselection.property = property;
        } else {
            std::string data;
            Atom type = r.target;
            if ((r.target == a.utf8 || r.target == a.string || r.target == a.text ||
                 r.target == a.textPlain) &&
                !s.offeredText.empty()) {
                data = s.offeredText;
                // TEXT leaves the encoding to the owner, so the reply names the type really sent.
                if (r.target == a.text) type = a.utf8;
            } else if (r.target == a.uriList && !s.offeredFiles.empty()) {
                data = plat::x11::MakeUriList(s.offeredFiles);
            }
            if (data.size() > limit) {
                const long size = static_cast<long>(data.size());
                // The events must be selected before the requestor can react: its deletion of the
                // INCR property starts the first piece, and its DestroyNotify ends an abandoned
                // transfer.
                XSelectInput(s.dpy, r.requestor, PropertyChangeMask | StructureNotifyMask);
                XChangeProperty(s.dpy, r.requestor, property, a.incr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
                // Keeps its own copy of the data, so a later change of our clipboard does not
                // alter a transfer under way.
                s.outgoing.push_back(
                    Outgoing{r.requestor, property, type, std::move(data), 0, limit});
                reply.xselection.property = property;
            } else if (!data.empty()) {
                XChangeProperty(s.dpy, r.requestor, property, type, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
                reply.xselection.property = property;
            }
        }
    }
    XSendEvent(s.dpy, r.requestor, False, NoEventMask, &reply);
}

// One of our asks answered (`got` false: refused); the clipboard takes what
// came once all are in.
void Received(Atom target, bool got, int format, const std::string& bytes) {
    State& s = S();
    Incoming& in = s.incoming;
    // Whatever the outcome, the answer still counts: the callers have already lowered `pending`,
    // and the check at the end has to run even when this answer brought nothing, so that the other
    // one is not lost.
    if (got && format != 8) {
        Log("selection data in a format other than bytes is not taken");
    } else if (got && target == s.atoms.uriList) {
        in.files = plat::x11::ParseUriList(bytes);
        in.gotFiles = true;
    } else if (got) {
        // Cuts at the first NUL, as some programs send the terminator along.
        in.text = bytes.substr(0, std::strlen(bytes.c_str()));
        in.gotText = true;
    }
    if (in.pending == 0 && (in.gotText || in.gotFiles)) WriteOurClipboard(in);
}

// The requestor took the last piece off: the next one, an empty one at the end.
void NextOutgoing(const XPropertyEvent& e) {
    State& s = S();
    for (auto it = s.outgoing.begin(); it != s.outgoing.end(); ++it) {
        if (it->requestor != e.window || it->property != e.atom) continue;
        // With pieces of 100 bytes and 250 bytes of data the calls send 100, 100, 50 and then 0.
        // The empty property tells the requestor that the transfer is complete, so it has to be
        // sent before the entry is dropped.
        const size_t n = std::min(it->piece, it->data.size() - it->sent);
        XChangeProperty(s.dpy, it->requestor, it->property, it->type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(it->data.data() + it->sent),
                        static_cast<int>(n));
        it->sent += n;
        if (n == 0) {
            XSelectInput(s.dpy, it->requestor, NoEventMask);
            // The erase invalidates the iterator; the return right after keeps the loop from using
            // it.
            s.outgoing.erase(it);
        }
        return;
    }
}

// Another program's selection came (or was refused) for one of our asks.
void Arrived(const XSelectionEvent& e) {
    State& s = S();
    const Atoms& a = s.atoms;
    Incoming& in = s.incoming;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    std::string bytes;
    const bool got =
        e.property != 0 && TakeProperty(s.helper, e.property, &type, &format, &bytes, &items);
    if (e.target == a.targets) {
        in = Incoming{};
        // An empty or refused answer tries UTF8_STRING; otherwise UTF8_STRING is preferred to
        // STRING. A list offering files but neither text target leaves textTarget 0, and only the
        // files are asked for.
        const std::vector<Atom> offered = got ? AtomsOf(bytes, format, items) : std::vector<Atom>{};
        // Programs that answer no TARGETS still usually give UTF8_STRING.
        const Atom textTarget = offered.empty() || Has(offered, a.utf8) ? a.utf8
                                : Has(offered, a.string)                ? a.string
                                                                        : 0;
        // Files and text go to different properties, so the two answers cannot overwrite each
        // other. `pending` counts them, and the clipboard is written once when it reaches 0.
        if (Has(offered, a.uriList)) {
            XConvertSelection(s.dpy, a.clipboard, a.uriList, a.ourUris, s.helper, e.time);
            ++in.pending;
        }
        if (textTarget) {
            XConvertSelection(s.dpy, a.clipboard, textTarget, a.ourText, s.helper, e.time);
            ++in.pending;
        }
        return;
    }
    // An answer nobody is waiting for is ignored; counting it would push `pending` below zero.
    if (in.pending <= 0) return;
    if (got && type == a.incr) {
        // Sent in pieces: taking the INCR property off asked for the first one.
        const unsigned long announced =
            items ? static_cast<unsigned long>(reinterpret_cast<const long*>(bytes.data())[0]) : 0;
        // One incremental transfer is tracked at a time. Returning without lowering `pending`
        // keeps the clipboard waiting until NextPiece sees the end. The announced size is only the
        // sender's word, which is why NextPiece checks the running total too.
        if (announced <= kMaxSelectionBytes && !in.incrProperty) {
            in.incrProperty = e.property;
            in.incrTarget = e.target;
            in.incrData.clear();
            return;
        }
        Log("selection data of " + std::to_string(announced) + " bytes refused (too large)");
        bytes.clear();
        // Format 0 makes the call below report this answer as refused.
        format = 0;
    }
    --in.pending;
    Received(e.target, got && format != 0, format, bytes);
}

// The next piece of an incremental transfer; an empty one ends it.
void NextPiece() {
    // Reading a piece also deletes it, which prompts the sender for the next. The transfer ends on
    // an empty piece, a failed read or too much data, and the last two are passed on as refused.
    State& s = S();
    Incoming& in = s.incoming;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    std::string piece;
    const bool got = TakeProperty(s.helper, in.incrProperty, &type, &format, &piece, &items);
    const bool tooMuch = in.incrData.size() + piece.size() > kMaxSelectionBytes;
    if (got && !piece.empty() && !tooMuch) {
        in.incrData += piece;
        return;
    }
    if (tooMuch)
        Log("selection data beyond " + std::to_string(kMaxSelectionBytes) +
            " bytes refused (too large)");
    // Cleared before Received so that later changes of this property are no longer taken for
    // pieces.
    in.incrProperty = 0;
    --in.pending;
    Received(in.incrTarget, got && !tooMuch, format, in.incrData);
    in.incrData.clear();
}

// ---- XDND -----------------------------------------------------------------

void SendToSource(::Window source, Atom type, long l1, long l4, long l2 = 0) {
    State& s = S();
    XEvent m{};
    m.xclient.type = ClientMessage;
    m.xclient.display = s.dpy;
    m.xclient.window = source;
    m.xclient.message_type = type;
    m.xclient.format = 32;
    m.xclient.data.l[0] = static_cast<long>(s.drag.over);
    m.xclient.data.l[1] = l1;
    m.xclient.data.l[2] = l2;
    m.xclient.data.l[4] = l4;
    XSendEvent(s.dpy, source, False, NoEventMask, &m);
}

// The data object the positions of one drag show our targets, made at the
// first answered position and kept until the drag ends, so that a hover does
// not build the file list anew for every pointer move. Its drop point is the
// first position's; targets take the point of each position from the call.
IDataObject*& HoverObject() {
    static IDataObject* object = nullptr;
    return object;
}

// The drag is over: the target a hover reached hears that it left.
void ResetDrag() {
    // The target is told before the object it was shown is released.
    plat::desktop::DragLeaveFromOutside();
    if (IDataObject*& hover = HoverObject()) {
        hover->Release();
        hover = nullptr;
    }
    S().drag = DragIn{};
}

// Tells the source that the drop is over, so that it can let go of its data, and then clears the
// drag. The message needs the source and window kept in s.drag, so it has to go out before the
// reset.
void Finish(bool accepted) {
    State& s = S();
    if (s.drag.source)
        SendToSource(s.drag.source, s.atoms.xdndFinished, accepted ? 1 : 0, 0,
                     accepted ? static_cast<long>(s.atoms.xdndActionCopy) : 0);
    ResetDrag();
}

// The effects an outside drag of files offers our targets: the source keeps
// its files either way (the answer to it is always a copy).
constexpr DWORD kOutsideEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE;

// Wraps the paths as CF_HDROP in a new data object that the caller must release. Null comes back
// for an empty list or a failure, which the callers treat as nothing to drop.
IDataObject* FilesObject(const std::vector<std::string>& files, POINT at) {
    IDataObject* object = nullptr;
    if (files.empty() || FAILED(plat::desktop::CreateDataObject(&object))) return nullptr;
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{TYMED_HGLOBAL, plat::ui::MakeDropFiles(files, at), nullptr};
    // The TRUE hands the memory block to the object when SetData succeeds; only after a failure is
    // it still ours to free.
    if (!m.hGlobal || FAILED(object->SetData(&f, &m, TRUE))) {
        if (m.hGlobal) GlobalFree(m.hGlobal);
        object->Release();
        return nullptr;
    }
    return object;
}

// The last position answered: our target there says what a drop would do,
// and that goes back to the source (accepted with a copy, or refused).
void AnswerPosition() {
    State& s = S();
    DWORD effect = DROPEFFECT_NONE;
    IDataObject*& hover = HoverObject();
    // With no files the object stays null, the effect stays NONE and the source hears a refusal.
    if (!hover) hover = FilesObject(s.drag.files, s.drag.at);
    if (hover) plat::desktop::DragOverFromOutside(hover, s.drag.at, kOutsideEffects, &effect);
    const bool accepted = effect != DROPEFFECT_NONE;
    // Bit 1: positions keep coming even inside this window.
    SendToSource(s.drag.source, s.atoms.xdndStatus, (accepted ? 1 : 0) | 2,
                 accepted ? static_cast<long>(s.atoms.xdndActionCopy) : 0);
}

// `files` may be s.drag.files itself, which Finish empties through ResetDrag. Everything that
// reads the list has to come before that call.
void Deliver(const std::vector<std::string>& files) {
    State& s = S();
    DWORD effect = DROPEFFECT_NONE;
    if (IDataObject* object = FilesObject(files, s.drag.at)) {
        plat::desktop::DropFromOutside(object, s.drag.at, kOutsideEffects, &effect);
        object->Release();
    }
    if (files.empty()) Log("a drop from another program named no local files");
    Finish(effect != DROPEFFECT_NONE);
}

// Handles the drag messages and returns true for those it consumed. The order is Enter, Positions,
// then Leave or Drop; the file list is fetched at the first Position, or at the Drop if none came,
// and arrives later in HandleSelectionEvent.
bool HandleDnd(const XClientMessageEvent& e) {
    State& s = S();
    const Atoms& a = s.atoms;
    const auto type = static_cast<Atom>(e.message_type);
    const auto source = static_cast<::Window>(e.data.l[0]);
    if (type == a.xdndEnter) {
        // A new drag drops whatever an earlier one left behind, even if that one never sent its
        // Leave or Drop.
        ResetDrag();
        s.drag.source = source;
        s.drag.over = e.window;
        std::vector<Atom> types;
        // Bit 0 says the source has more than three types and lists them in a property on its own
        // window. That property is read without deleting it, since it is the source's; otherwise
        // up to three types are in the message, with 0 for unused places.
        if (e.data.l[1] & 1) {
            Atom t = 0;
            int format = 0;
            unsigned long items = 0;
            std::string bytes;
            if (TakeProperty(source, a.xdndTypeList, &t, &format, &bytes, &items, false))
                types = AtomsOf(bytes, format, items);
        } else {
            for (int i = 2; i < 5; ++i) types.push_back(static_cast<Atom>(e.data.l[i]));
        }
        s.drag.offersFiles = Has(types, a.uriList);
        return true;
    }
    // Messages from a source that is not the current one are swallowed without effect.
    if (source != s.drag.source || !s.drag.source)
        return type == a.xdndPosition || type == a.xdndDrop || type == a.xdndLeave;
    if (type == a.xdndPosition) {
        s.drag.over = e.window;
        // The pointer's root position is packed into one value: 0x00640032 is x = 100, y = 50.
        const int x = static_cast<int>((e.data.l[2] >> 16) & 0xFFFF),
                  y = static_cast<int>(e.data.l[2] & 0xFFFF);
        int wx = 0, wy = 0;
        ::Window child = 0;
        XTranslateCoordinates(s.dpy, s.root, e.window, x, y, &wx, &wy, &child);
        RECT r{};
        GetWindowRect(WindowOfX(e.window), &r);
        // The point is made relative to the X window and then added to our own window's rectangle,
        // so it fits our tree's coordinates: 20 pixels into a window whose left edge is at 300
        // gives 320.
        s.drag.at = POINT{r.left + wx, r.top + wy};
        if (!s.drag.offersFiles) {
            SendToSource(source, a.xdndStatus, 2, 0);
            return true;
        }
        if (!s.drag.filesKnown) {
            // Not known yet: asked for once; this position is answered when they come.
            if (!s.drag.fetching) {
                s.drag.fetching = true;
                XConvertSelection(s.dpy, a.xdndSelection, a.uriList, a.ourDrop, e.window,
                                  static_cast<Time>(e.data.l[3]));
            }
            SendToSource(source, a.xdndStatus, 2, 0);
            return true;
        }
        AnswerPosition();
        return true;
    }
    if (type == a.xdndLeave) {
        ResetDrag();
        return true;
    }
    if (type == a.xdndDrop) {
        if (!s.drag.offersFiles) {
            Finish(false);
            return true;
        }
        // Set before the list is looked at: if it is still on its way, the SelectionNotify sees
        // the flag and delivers the drop instead of answering a position.
        s.drag.dropping = true;
        if (s.drag.filesKnown) {
            Deliver(s.drag.files);
            return true;
        }
        // A request already made for a position serves the drop as well, so a second one is not
        // sent.
        if (!s.drag.fetching)
            XConvertSelection(s.dpy, a.xdndSelection, a.uriList, a.ourDrop, e.window,
                              static_cast<Time>(e.data.l[2]));
        return true;
    }
    return false;
}

}  // namespace

void SetUpSelections() {
    State& s = S();
    // Starting from the present number means that what is on our clipboard already is not offered
    // until it changes.
    s.clipboardSequence = GetClipboardSequenceNumber();
    if (s.fixes)
        XFixesSelectSelectionInput(s.dpy, s.helper, s.atoms.clipboard,
                                   XFixesSetSelectionOwnerNotifyMask);
    else
        Log("no XFixes: copies made in other programs are not taken into the clipboard");
}

void TearDownSelections() {
    State& s = S();
    if (IDataObject*& hover = HoverObject()) {
        hover->Release();
        hover = nullptr;
    }
    if (s.ownSelection) XSetSelectionOwner(s.dpy, s.atoms.clipboard, 0, CurrentTime);
    s.ownSelection = false;
}

// Offers a new copy made in our program to the others. The sequence number makes repeated calls
// cheap, and while the clipboard is open nothing is recorded, so a later call picks the change up
// once it is closed.
void SyncClipboard() {
    State& s = S();
    const DWORD sequence = GetClipboardSequenceNumber();
    if (sequence == s.clipboardSequence || plat::ui::ClipboardIsOpen()) return;
    s.clipboardSequence = sequence;
    // This content was imported from another program by WriteOurClipboard; offering it would take
    // the selection away from its real owner.
    if (sequence == s.importedSequence) return;
    std::string text;
    std::vector<std::string> files;
    ReadOurClipboard(&text, &files);
    if (text.empty() && files.empty()) return;
    s.offeredText = std::move(text);
    s.offeredFiles = std::move(files);
    XSetSelectionOwner(s.dpy, s.atoms.clipboard, s.helper, CurrentTime);
    // XSetSelectionOwner reports no result, so the server is asked who owns the selection now.
    s.ownSelection = XGetSelectionOwner(s.dpy, s.atoms.clipboard) == s.helper;
    if (!s.ownSelection) Log("the CLIPBOARD selection could not be taken");
}

// Returns true for events that belong to the selections or to a drag; the others are left to the
// caller.
bool HandleSelectionEvent(const XEvent& e) {
    State& s = S();
    const Atoms& a = s.atoms;
    if (s.fixes && e.type == s.fixesEvent + XFixesSelectionNotify) {
        const auto& n = reinterpret_cast<const XFixesSelectionNotifyEvent&>(e);
        // Our own claims also raise this event and are skipped, as otherwise we would import our
        // own copy. For another owner the list of targets is asked for first, and Arrived chooses
        // from it.
        if (n.selection == a.clipboard && n.owner != s.helper && n.owner != 0) {
            s.ownSelection = false;
            XConvertSelection(s.dpy, a.clipboard, a.targets, a.ourText, s.helper,
                              n.selection_timestamp);
        }
        return true;
    }
    switch (e.type) {
        case SelectionRequest: Answer(e.xselectionrequest); return true;
        case PropertyNotify:
            // The helper window receives data and other windows are requestors we send to, so a
            // deletion elsewhere means a piece was taken. On the helper a new value is the signal,
            // and our own deletions there are ignored.
            if (e.xproperty.state == PropertyDelete && e.xproperty.window != s.helper) {
                NextOutgoing(e.xproperty);
                return true;
            }
            if (e.xproperty.window != s.helper) return false;
            if (e.xproperty.atom == s.incoming.incrProperty &&
                e.xproperty.state == PropertyNewValue)
                NextPiece();
            return true;
        case DestroyNotify:
            // A requestor gone in the middle of a transfer.
            std::erase_if(s.outgoing, [&](const Outgoing& o) {
                return o.requestor == e.xdestroywindow.window;
            });
            // Left unhandled on purpose, since the event may concern more than transfers.
            return false;
        case SelectionClear:
            if (e.xselectionclear.selection == a.clipboard) s.ownSelection = false;
            return true;
        case SelectionNotify:
            // Clipboard requests name the helper as requestor and drag requests name the window
            // under the pointer, which tells the two kinds of answer apart.
            if (e.xselection.requestor == s.helper) {
                Arrived(e.xselection);
            } else if ((s.drag.dropping || s.drag.fetching) && e.xselection.selection == a.xdndSelection) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0;
                std::string bytes;
                const bool got = e.xselection.property != 0 &&
                                 TakeProperty(e.xselection.requestor, e.xselection.property, &type,
                                              &format, &bytes, &items) &&
                                 format == 8;
                std::vector<std::string> files = got ? plat::x11::ParseUriList(bytes) : std::vector<std::string>{};
                // A drop that came while the list was being fetched is finished here, also when
                // the fetch was refused: the empty list makes Deliver answer that nothing was
                // accepted, so the source is not left waiting.
                if (s.drag.dropping) {
                    Deliver(files);
                } else {
                    s.drag.fetching = false;
                    // Set even for an empty list, so that later positions are refused at once
                    // instead of asking the source again.
                    s.drag.filesKnown = true;
                    s.drag.files = std::move(files);
                    if (s.drag.files.empty()) Log("a drag from another program names no local files");
                    AnswerPosition();
                }
            }
            return true;
        case ClientMessage: return HandleDnd(e.xclient);
        default: return false;
    }
}

}  // namespace plat::x11::detail
