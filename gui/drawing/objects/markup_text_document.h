#pragma once
// The markup text a button draws its text with when its extended style asks
// for markup: the text, its text format and font become a markup document,
// parsed once by the markup engine (gui/drawing/markup_services.h), laid out
// for the text rectangle on the first draw and rendered from that layout on
// every draw. Engine errors (DefaultException) are caught: a text that does
// not parse is refused (1) and logged once, and the old root stays.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/memory/smart_pointer.h"
#include "gui/drawing/markup_services.h"
#include "platform/gdi/gdi.h"

class IQZMemoryRC;

// The document's state, shared by the pointers that hold it.
struct QZMarkupDocumentState {
    int32_t kind = 0;                       // the constructor's argument, no effect on the markup
    SmartPointer<IGraphicalEntity> layout;  // made on the first draw after a text
    SmartPointer<IGraphicalEntity> root;    // the parsed entity tree
    uint32_t flags = 0;                     // kParsed, kLaidOut
    bool rejectionLogged = false;
};

class CQZMarkupTextDocument {
public:
    static constexpr uint32_t kParsed = 0x1;
    static constexpr uint32_t kLaidOut = 0x2;

    explicit CQZMarkupTextDocument(int32_t kind = 0);
    virtual ~CQZMarkupTextDocument() = default;

    // Builds the document from the text, the text format and the font (null:
    // the engine's default family) and parses it: 0, or 1 when the engine
    // refuses it. A new text is laid out again on the next draw.
    virtual int SetText(const std::string& text, uint32_t flags, SmartPointer<LOGFONT> font);
    // The entity tree of the markup text replaces the root: 0, or 1.
    int Parse(const std::string& markup);
    // Lays the root out on the first draw (for this rectangle) and renders
    // the layout; a context without a device context draws nothing and
    // changes nothing.
    virtual void Draw(IQZMemoryRC& context, const RECT& rect);

    uint32_t GetFlags() const { return state_->flags; }
    int32_t GetKind() const { return state_->kind; }
    bool HasRoot() const { return static_cast<bool>(state_->root); }

protected:
    SmartPointer<IGraphicalEntity> Layout(IRenderTarget& target, const SmartPointer<IGraphicalEntity>& root,
                                          const RECT& rect);

private:
    SmartPointer<QZMarkupDocumentState> state_;
};

using MarkupTextDocumentMaker = std::function<std::unique_ptr<CQZMarkupTextDocument>()>;
// Installs the maker (null: none); answers the one it replaces. The real
// document is made until another maker is installed.
MarkupTextDocumentMaker SetMarkupTextDocumentMaker(MarkupTextDocumentMaker maker);
// A new document from the installed maker; null without one.
std::unique_ptr<CQZMarkupTextDocument> CreateMarkupTextDocument();
