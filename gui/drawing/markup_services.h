#pragma once
// What the drawing layer takes of the markup text engine (the news feed and
// markup subsystem, above the GUI library): the document text built from a
// button's text, the language mapper and entity builder that parse it into
// an entity tree, formatting entities that lay a tree out, and the render
// target over a device context. The engine throws DefaultException on
// errors; callers catch it by reference.
//
// Until the engine installs its services, a plain-text engine answers: a
// text without markup is drawn with DrawText in the document's font and
// alignment; markup it cannot parse is refused with DefaultException.

#include <cstdint>
#include <string>

#include "core/memory/smart_pointer.h"
#include "platform/gdi/gdi.h"

// The exception object of the markup engine.
class DefaultException {
public:
    explicit DefaultException(std::string message) : message_(std::move(message)) {}
    const std::string& GetMessage() const { return message_; }

private:
    std::string message_;
};

// Where entities are drawn.
class IRenderTarget {
public:
    virtual ~IRenderTarget() = default;
};

// A render target over a device context.
class GDIRenderTarget : public IRenderTarget {
public:
    explicit GDIRenderTarget(HDC dc) : dc_(dc) {}
    HDC GetDC() const { return dc_; }

private:
    HDC dc_;
};

// A node of the markup entity tree.
class IGraphicalEntity {
public:
    virtual ~IGraphicalEntity() = default;
    // Draws the entity onto the target within the rectangle.
    virtual void Render(IRenderTarget& target, const RECT& rect) = 0;
};

// How a formatting entity arranges content.
class IFormatter {
public:
    virtual ~IFormatter() = default;
};

// An entity that arranges another entity's content with its formatter.
class FormattingEntity : public IGraphicalEntity {
public:
    // Null for an entity without formatter.
    virtual IFormatter* GetFormatter() const = 0;
    // Arranges the root's content for the target and the rectangle; may throw DefaultException.
    virtual void Layout(IRenderTarget& target, IGraphicalEntity& root, const RECT& rect) = 0;
};

// The keyword mapper of the markup language.
class XAMLLanguageMapper {
public:
    virtual ~XAMLLanguageMapper() = default;
};

class IMarkupServices {
public:
    virtual ~IMarkupServices() = default;
    // The document text: a root element whose attributes carry the font
    // family (the font's face name, the engine's default family for a null
    // font) and size (its height), the alignment of flag bits 0x1 (centre),
    // 0x2 (right, only without 0x1) and 0x8 (bottom), and the text as content.
    virtual std::string BuildMarkupDocument(const std::string& text, uint32_t flags,
                                            const SmartPointer<LOGFONT>& font, int value) = 0;
    virtual SmartPointer<XAMLLanguageMapper> CreateXAMLLanguageMapper() = 0;
    // The entity builder over the mapper with the character set: the tree of
    // the markup text. Throws DefaultException for a text it cannot parse.
    virtual SmartPointer<IGraphicalEntity> BuildEntities(XAMLLanguageMapper& mapper, int charset,
                                                         const std::string& markup) = 0;
    // A formatter made from the settings of another one.
    virtual SmartPointer<IFormatter> MakeSimpleFormatter(const IFormatter& settingsFrom) = 0;
    // A formatting entity with the formatter (null: the default entity).
    virtual SmartPointer<IGraphicalEntity> MakeFormattingEntity(const SmartPointer<IFormatter>& formatter) = 0;
};

// The services in use: the installed ones, else the plain-text engine.
IMarkupServices& GetMarkupServices();
// Installs the engine (null: the plain-text engine again); answers the one replaced.
IMarkupServices* SetMarkupServices(IMarkupServices* services);
