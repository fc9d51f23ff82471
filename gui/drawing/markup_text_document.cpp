#include "gui/drawing/markup_text_document.h"

#include <utility>

namespace {
// Set at start-up or by a test, read on the user-interface thread only.
MarkupTextDocumentMaker& Maker() {
    static MarkupTextDocumentMaker maker;
    return maker;
}
}  // namespace

MarkupTextDocumentMaker SetMarkupTextDocumentMaker(MarkupTextDocumentMaker maker) {
    return std::exchange(Maker(), std::move(maker));
}

std::unique_ptr<CQZMarkupTextDocument> CreateMarkupTextDocument() {
    return Maker() ? Maker()() : nullptr;
}
