#pragma once
// The markup text renderer a button draws its text with when its extended
// style asks for markup: parsed once from the text, a text format and a font
// description, then drawn into a memory render context.
//
// The renderer itself belongs to the drawing layer's text kit, which is not
// part of this build yet: until a maker is installed, CreateMarkupTextDocument
// answers null and callers draw no markup text (and say so in the log).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/memory/smart_pointer.h"
#include "platform/gdi/gdi.h"

class IQZMemoryRC;

class CQZMarkupTextDocument {
public:
    virtual ~CQZMarkupTextDocument() = default;
    virtual bool Parse(const std::string& text, uint32_t textFormat, SmartPointer<LOGFONT> font) = 0;
    virtual void Draw(IQZMemoryRC& context, const RECT& rect) = 0;
};

using MarkupTextDocumentMaker = std::function<std::unique_ptr<CQZMarkupTextDocument>()>;
// Installs the maker (null: none); answers the one it replaces.
MarkupTextDocumentMaker SetMarkupTextDocumentMaker(MarkupTextDocumentMaker maker);
// A new document from the installed maker; null without one.
std::unique_ptr<CQZMarkupTextDocument> CreateMarkupTextDocument();
