/*
 * Turns a text with its format and font into a parsed entity tree, lays that tree out once and
 * renders the layout on later draws. SetText builds the markup and passes it to Parse, which swaps
 * in the new root; clearing the laid-out flag then makes the next Draw call Layout again. Root,
 * layout and flags sit in one state record without a lock, so SetText and Draw have to run in
 * turn. Callers get their documents through a replaceable maker function.
 */
#include "gui/drawing/objects/markup_text_document.h"

#include <utility>

#include "core/log/logger.h"
#include "gui/library/library_settings.h"
#include "gui/rendering/memory_render_context.h"

namespace {
// Set at start-up or by a test, read on the user-interface thread only.
MarkupTextDocumentMaker& Maker() {
    // Built on the first call, so the maker exists even when start-up code in another source file
    // asks for it early.
    static MarkupTextDocumentMaker maker = [] { return std::make_unique<CQZMarkupTextDocument>(0); };
    return maker;
}
}  // namespace

CQZMarkupTextDocument::CQZMarkupTextDocument(int32_t kind) : state_(new QZMarkupDocumentState()) {
    state_->kind = kind;
}

int CQZMarkupTextDocument::SetText(const std::string& text, uint32_t flags, SmartPointer<LOGFONT> font) {
    const int result = Parse(GetMarkupServices().BuildMarkupDocument(text, flags, font, 0));
    if (result == 0) {
        state_->flags |= kParsed;
        // The new root is laid out on the next draw, or the old text would show for ever.
        state_->flags &= ~kLaidOut;
    }
    return result;
}

int CQZMarkupTextDocument::Parse(const std::string& markup) {
    IMarkupServices& services = GetMarkupServices();
    try {
        SmartPointer<XAMLLanguageMapper> mapper = services.CreateXAMLLanguageMapper();
        if (!mapper) return 1;
        // The root is assigned after BuildEntities has returned, so an exception leaves the old
        // tree in place.
        state_->root = services.BuildEntities(*mapper, GetGuiLibraryCharset(), markup);
    } catch (const DefaultException& refused) {
        if (!state_->rejectionLogged) {
            TraceLine("Markup text refused: %s", refused.GetMessage().c_str());
            state_->rejectionLogged = true;
        }
        return 1;
    }
    return 0;
}

void CQZMarkupTextDocument::Draw(IQZMemoryRC& context, const RECT& rect) {
    CDC* dc = context.GetDC();
    if (dc == nullptr || dc->GetSafeHdc() == nullptr) return;
    GDIRenderTarget target(dc->GetSafeHdc());
    QZMarkupDocumentState& state = *state_;
    if ((state.flags & kLaidOut) == 0) {
        state.layout = Layout(target, state.root, rect);
        // Set even when Layout gave null, so a root that yields no layout is not tried again on
        // every draw; the next accepted SetText clears the flag.
        state.flags |= kLaidOut;
    }
    if (state.layout) state.layout->Render(target, rect);
}

SmartPointer<IGraphicalEntity> CQZMarkupTextDocument::Layout(IRenderTarget& target,
                                                             const SmartPointer<IGraphicalEntity>& root,
                                                             const RECT& rect) {
    if (!root) return {};
    IMarkupServices& services = GetMarkupServices();
    SmartPointer<IGraphicalEntity> made;
    try {
        if (auto* formatting = dynamic_cast<FormattingEntity*>(root.get())) {
            if (formatting->GetFormatter() == nullptr) return {};
            made = services.MakeFormattingEntity(services.MakeSimpleFormatter(*formatting->GetFormatter()));
        } else {
            made = services.MakeFormattingEntity({});
        }
        if (auto* entity = dynamic_cast<FormattingEntity*>(made.get())) entity->Layout(target, *root, rect);
    } catch (const DefaultException&) {
        // The engine could not arrange it: the entity stays as made.
    }
    return made;
}

MarkupTextDocumentMaker SetMarkupTextDocumentMaker(MarkupTextDocumentMaker maker) {
    return std::exchange(Maker(), std::move(maker));
}

std::unique_ptr<CQZMarkupTextDocument> CreateMarkupTextDocument() {
    // Calling an empty std::function would throw, hence the test.
    return Maker() ? Maker()() : nullptr;
}
