// The markup text document against a fake markup engine of a fixed grammar
// (it throws DefaultException for anything else), and against the
// plain-text engine that answers until the markup engine is installed.
#include "gui/drawing/objects/markup_text_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/log/logger.h"
#include "gui/rendering/memory_render_context.h"

namespace markup_document_test {

// Size of the drawing context in pixels. Both fixtures allocate it and walk it as one block of 120
// * 30 = 3600 values, so a pixel sits at y * kW + x.
constexpr int kW = 120, kH = 30;

// The fake engine's documents: "[text]" is the whole grammar. A text in
// braces, "{text}", parses to an entity of another kind whose layout throws.
struct FakeState {
    // Counts attempts, not successes: Layout raises it before it can throw.
    int layouts = 0;
    std::vector<std::string> rendered;
    std::vector<RECT> laidOutFor;
    std::vector<RECT> renderedIn;
    std::string lastDocument;
};

struct FakeText : IGraphicalEntity {
    std::string text;
    void Render(IRenderTarget&, const RECT&) override {}
};

struct FakeFormatter : IFormatter {
    int settings = 0;
};

// Holds a reference to the engine's state, so an entity must not be laid out or rendered after its
// engine is gone. The fixture owns the engine and the documents are locals of the test body, which
// go first.
struct FakeFormatting : FormattingEntity {
    FakeState& state;
    SmartPointer<IFormatter> formatter;
    std::string text;
    FakeFormatting(FakeState& s, SmartPointer<IFormatter> f) : state(s), formatter(std::move(f)) {}
    IFormatter* GetFormatter() const override { return formatter.get(); }
    // The attempt and its rectangle are recorded before the root is checked, so a layout that
    // throws still shows in the counters while the text stays empty.
    // TheLayoutFollowsTheKindOfTheRoot relies on this.
    void Layout(IRenderTarget&, IGraphicalEntity& root, const RECT& rect) override {
        ++state.layouts;
        state.laidOutFor.push_back(rect);
        auto* t = dynamic_cast<FakeText*>(&root);
        if (t == nullptr) throw DefaultException("cannot lay this out");
        text = t->text;
    }
    void Render(IRenderTarget& target, const RECT& rect) override {
        state.rendered.push_back(text);
        state.renderedIn.push_back(rect);
        // DrawText takes a rectangle it may write to, hence the copy. Format 0 is left and top
        // aligned, and -1 lets it find the terminating null itself.
        RECT r = rect;
        ::DrawText(dynamic_cast<GDIRenderTarget&>(target).GetDC(), text.c_str(), -1, &r, 0);
    }
};

struct FakeEngine : IMarkupServices {
    FakeState state;
    // Installs this engine during construction and keeps the one that was active. The destructor
    // puts that one back, so nested engines have to be destroyed in reverse order, and the
    // PlainMarkup tests depend on the restoring.
    IMarkupServices* before = SetMarkupServices(this);
    // What the next parse answers as its root: a fake text, or this entity.
    SmartPointer<IGraphicalEntity> rootOverride;
    ~FakeEngine() override { SetMarkupServices(before); }

    // Hands the text on unwrapped and ignores flags and font, so the string given to SetText is
    // exactly what BuildEntities checks against the grammar.
    std::string BuildMarkupDocument(const std::string& text, uint32_t, const SmartPointer<LOGFONT>&, int) override {
        return state.lastDocument = text;
    }
    SmartPointer<XAMLLanguageMapper> CreateXAMLLanguageMapper() override {
        return SmartPointer<XAMLLanguageMapper>(new XAMLLanguageMapper());
    }
    SmartPointer<IGraphicalEntity> BuildEntities(XAMLLanguageMapper&, int, const std::string& markup) override {
        // Comes before the grammar check, so with an override set even a text such as "anything"
        // parses.
        if (rootOverride) return rootOverride;
        // The size test must stay first: front and back of an empty string are undefined. "[one]"
        // passes; "[broken" fails because its last character is n and not the closing bracket.
        if (markup.size() < 2 || (markup.front() != '[' && markup.front() != '{') ||
            markup.back() != (markup.front() == '[' ? ']' : '}')) {
            throw DefaultException("XMLReader::XMLReader () Could not parse.\n");
        }
        // Whatever stands between the braces is dropped. The entity gets a null formatter, the
        // case in which the document has nothing to build a layout from.
        if (markup.front() == '{') return SmartPointer<IGraphicalEntity>(new FakeFormatting(state, {}));
        auto* text = new FakeText();
        // Cuts off both brackets: "[one]" has 5 characters, so 3 are taken from index 1, giving
        // "one".
        text->text = markup.substr(1, markup.size() - 2);
        return SmartPointer<IGraphicalEntity>(text);
    }
    SmartPointer<IFormatter> MakeSimpleFormatter(const IFormatter& from) override {
        auto* copy = new FakeFormatter();
        // The cast is to a reference, so a formatter of another type throws std::bad_cast instead
        // of being copied wrongly.
        copy->settings = dynamic_cast<const FakeFormatter&>(from).settings;
        return SmartPointer<IFormatter>(copy);
    }
    SmartPointer<IGraphicalEntity> MakeFormattingEntity(const SmartPointer<IFormatter>& formatter) override {
        return SmartPointer<IGraphicalEntity>(new FakeFormatting(state, formatter));
    }
};

class MarkupDocument : public ::testing::Test {
protected:
    CQZControlRC rc;
    FakeEngine engine;
    // The two rectangles differ on all four sides, so one recorded edge is enough to tell which
    // draw it came from: left 0 or 5, right 100 or 60.
    const RECT first{0, 0, 100, 20}, second{5, 5, 60, 25};
    void SetUp() override {
        rc.SetSize(kW, kH);
        // A fatal assertion leaves SetUp here, before the loop writes through Pixels.
        ASSERT_NE(rc.GetDC(), nullptr);
        for (int i = 0; i < kW * kH; ++i) rc.Pixels()[i] = 0xFFFFFF;
    }
    int Inked() const {
        int n = 0;
        // The mask ignores the top byte, so a pixel whose colour is still white counts as blank
        // whatever that byte holds.
        for (int i = 0; i < kW * kH; ++i) n += (rc.Pixels()[i] & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }
};

TEST_F(MarkupDocument, TheFirstDrawLaysOutAndLaterDrawsReuseThatLayout) {
    CQZMarkupTextDocument document;
    EXPECT_EQ(document.GetKind(), 0);
    ASSERT_EQ(document.SetText("[one]", 0x1, {}), 0);
    EXPECT_EQ(document.GetFlags(), CQZMarkupTextDocument::kParsed);
    document.Draw(rc, first);
    document.Draw(rc, second);
    EXPECT_EQ(engine.state.layouts, 1);
    ASSERT_EQ(engine.state.laidOutFor.size(), 1u);
    EXPECT_EQ(engine.state.laidOutFor[0].right, 100);  // the first draw's rectangle
    EXPECT_EQ(engine.state.rendered, (std::vector<std::string>{"one", "one"}));
    EXPECT_EQ(engine.state.renderedIn[1].left, 5);
    EXPECT_EQ(document.GetFlags(), CQZMarkupTextDocument::kParsed | CQZMarkupTextDocument::kLaidOut);
    EXPECT_GT(Inked(), 0);
}

TEST_F(MarkupDocument, ANewTextShowsOnTheNextDraw) {
    CQZMarkupTextDocument document(3);
    EXPECT_EQ(document.GetKind(), 3);
    ASSERT_EQ(document.SetText("[one]", 0, {}), 0);
    document.Draw(rc, first);
    ASSERT_EQ(document.SetText("[two]", 0, {}), 0);
    EXPECT_EQ(document.GetFlags() & CQZMarkupTextDocument::kLaidOut, 0u);
    document.Draw(rc, second);
    // The counter runs on over both texts: one layout for "[one]", and a second because the
    // accepted new text cleared the laid-out bit.
    EXPECT_EQ(engine.state.layouts, 2);
    EXPECT_EQ(engine.state.rendered.back(), "two");
}

TEST_F(MarkupDocument, ARefusedTextAnswersOneKeepsTheOldRootAndDrawsNothingNew) {
    CQZMarkupTextDocument fresh;
    EXPECT_EQ(fresh.SetText("<b>not the grammar</b>", 0, {}), 1);  // no exception leaves
    EXPECT_FALSE(fresh.HasRoot());
    EXPECT_EQ(fresh.GetFlags(), 0u);
    fresh.Draw(rc, first);
    EXPECT_EQ(engine.state.layouts, 0);
    EXPECT_TRUE(engine.state.rendered.empty());
    EXPECT_EQ(Inked(), 0);

    CQZMarkupTextDocument document;
    ASSERT_EQ(document.SetText("[kept]", 0, {}), 0);
    document.Draw(rc, first);
    EXPECT_EQ(document.SetText("[broken", 0, {}), 1);
    // The laid-out bit stays: the old layout goes on showing.
    EXPECT_NE(document.GetFlags() & CQZMarkupTextDocument::kLaidOut, 0u);
    document.Draw(rc, first);
    // Both documents write to the same engine state. The list holds just these two entries because
    // the fresh document, having no root, rendered nothing.
    EXPECT_EQ(engine.state.rendered, (std::vector<std::string>{"kept", "kept"}));
}

TEST_F(MarkupDocument, AContextWithoutDeviceContextDrawsNothingAndKeepsTheLaidOutBitClear) {
    CQZMarkupTextDocument document;
    ASSERT_EQ(document.SetText("[one]", 0, {}), 0);
    CQZControlRC empty;
    empty.ResetState();  // no device context
    ASSERT_EQ(empty.GetDC(), nullptr);
    document.Draw(empty, first);
    EXPECT_EQ(document.GetFlags(), CQZMarkupTextDocument::kParsed);
    EXPECT_EQ(engine.state.layouts, 0);
    document.Draw(rc, second);  // the layout is made on the first real draw
    // Left 5 belongs to the second rectangle, which shows that the draw without a device context
    // did not use up the first layout.
    EXPECT_EQ(engine.state.laidOutFor.at(0).left, 5);
}

TEST_F(MarkupDocument, TheLayoutFollowsTheKindOfTheRoot) {
    // A formatting root with a formatter: a new entity over a copy of its settings.
    auto* formatter = new FakeFormatter();
    formatter->settings = 7;
    auto* withFormatter = new FakeFormatting(engine.state, SmartPointer<IFormatter>(formatter));
    engine.rootOverride = SmartPointer<IGraphicalEntity>(withFormatter);
    CQZMarkupTextDocument document;
    ASSERT_EQ(document.SetText("anything", 0, {}), 0);
    document.Draw(rc, first);
    EXPECT_EQ(engine.state.layouts, 1);  // the new entity laid out over the root (which throws: swallowed)
    EXPECT_EQ(engine.state.rendered.size(), 1u);  // the new entity is kept and rendered
    // A formatting root without formatter: nothing is made, nothing drawn, the bit is set.
    engine.rootOverride.reset();
    CQZMarkupTextDocument bare;
    ASSERT_EQ(bare.SetText("{}", 0, {}), 0);
    bare.Draw(rc, first);
    // Still 1, carried over from the first document: the bare one added no layout.
    EXPECT_EQ(engine.state.layouts, 1);
    EXPECT_EQ(engine.state.rendered.size(), 1u);
    EXPECT_NE(bare.GetFlags() & CQZMarkupTextDocument::kLaidOut, 0u);
}

TEST_F(MarkupDocument, ARefusalIsLoggedOnce) {
    // The process id keeps test runs going on at the same time from sharing a log file.
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("vidcraft_markup_refused_" + std::to_string(::getpid()) + ".log");
    const std::string oldLog = GetGlobalLogger().GetLogFile();
    const int oldLevel = GetLoggerLevel();
    GetGlobalLogger().SetLogFile(log.c_str());
    SetLoggerLevel(1);
    CQZMarkupTextDocument document;
    EXPECT_EQ(document.SetText("bad one", 0, {}), 1);
    EXPECT_EQ(document.SetText("bad two", 0, {}), 1);
    // Waits while the logger still points at the test's file. It is an EXPECT so that a failure
    // does not skip the lines restoring the global log file and level, which outlive this test.
    EXPECT_TRUE(GetGlobalLogger().WaitUntilWritten(10000));
    GetGlobalLogger().SetLogFile(oldLog.c_str());
    SetLoggerLevel(oldLevel);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(log);
    const std::string all = text.str();
    const size_t first = all.find("Markup text refused");
    // Has to be fatal: npos + 1 wraps to 0, so the search below would start over, find nothing and
    // pass.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(all.find("Markup text refused", first + 1), std::string::npos);
}

// The plain-text engine: no fake installed.
class PlainMarkup : public ::testing::Test {
protected:
    CQZControlRC rc;
    void SetUp() override {
        rc.SetSize(kW, kH);
        ASSERT_NE(rc.GetDC(), nullptr);
        for (int i = 0; i < kW * kH; ++i) rc.Pixels()[i] = 0xFFFFFF;
    }
    RECT Inked() const {
        // Starts inside out, so a blank picture gives right -1. The bounds include the last inked
        // pixel: a single one at (3, 4) gives 3, 4, 3, 4.
        RECT r{kW, kH, -1, -1};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if ((rc.Pixels()[y * kW + x] & 0xFFFFFF) != 0xFFFFFF) {
                    r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x), r.bottom = std::max<LONG>(r.bottom, y);
                }
        return r;
    }
};

TEST_F(PlainMarkup, TextWithoutMarkupIsDrawnInTheDocumentsFontAndAlignment) {
    SmartPointer<LOGFONT> font(new LOGFONT{});
    font->lfHeight = -12;
    std::snprintf(font->lfFaceName, sizeof font->lfFaceName, "%s", "Arial");
    const std::string document = GetMarkupServices().BuildMarkupDocument("Save & <Exit>", 0x2, font, 0);
    EXPECT_NE(document.find("FontFamily=\"Arial\""), std::string::npos);
    EXPECT_NE(document.find("FontSize=\"-12\""), std::string::npos);
    EXPECT_NE(document.find("TextAlignment=\"Right\""), std::string::npos);
    // Without a font the engine's default family (a button handing no font description).
    EXPECT_NE(GetMarkupServices().BuildMarkupDocument("x", 0x3, {}, 0).find("FontFamily=\"Tahoma\""),
              std::string::npos);
    // 0x3 holds both DT_CENTER (0x1) and DT_RIGHT (0x2) and is expected to centre, while 0x2 alone
    // gave Right above.
    EXPECT_NE(GetMarkupServices().BuildMarkupDocument("x", 0x3, {}, 0).find("TextAlignment=\"Center\""),
              std::string::npos);

    CQZMarkupTextDocument left, right;
    ASSERT_EQ(left.SetText("Save & Exit", 0, font), 0);
    left.Draw(rc, RECT{0, 0, kW, kH});
    const RECT l = Inked();
    EXPECT_GE(l.left, 0);
    EXPECT_LT(l.left, 10);
    // Back to white, or the bounds measured next would also take in the left-aligned text.
    for (int i = 0; i < kW * kH; ++i) rc.Pixels()[i] = 0xFFFFFF;
    // An escaped ampersand is accepted here just as the bare one was for the left document.
    ASSERT_EQ(right.SetText("Save &amp; Exit", DT_RIGHT, SmartPointer<LOGFONT>()), 0);
    right.Draw(rc, RECT{0, 0, kW, kH});
    EXPECT_GT(Inked().right, kW - 10);
}

TEST_F(PlainMarkup, MarkupItCannotParseIsRefused) {
    CQZMarkupTextDocument document;
    EXPECT_EQ(document.SetText("<Bold>one</Bold>", 0, {}), 1);
    // A bare ">" is enough for a refusal, unlike a bare "&".
    EXPECT_EQ(document.SetText("a > b", 0, {}), 1);
    document.Draw(rc, RECT{0, 0, kW, kH});
    EXPECT_EQ(Inked().right, -1);
    // A broken document from elsewhere is refused too.
    EXPECT_EQ(document.Parse("<QZMarkup FontFamily=\"x>text</QZMarkup>"), 1);
    // Parse takes a finished document, so text without the QZMarkup element is refused, though
    // SetText accepts plain text. The element needs no attributes, as the next line shows.
    EXPECT_EQ(document.Parse("plain"), 1);
    EXPECT_EQ(document.Parse("<QZMarkup>fine</QZMarkup>"), 0);
}

}  // namespace markup_document_test
