/*
 * Reads XML into a libxml2 tree, hands its elements to a visitor and writes Element trees back to
 * disk. Load checks the file and reads it whole, then LoadMemory parses the bytes and replaces
 * both the kept tree and the error record. Walk goes over the kept tree, so it needs a successful
 * load first and otherwise visits nothing. SaveDocument builds and frees a tree of its own and
 * shares no state with a Document.
 */
#include "platform/xml/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <sys/stat.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <mutex>

namespace plat::xml {

namespace {

// Play-lists and shortcuts are small; anything larger is not one.
constexpr off_t kMaxDocumentBytes = 16 << 20;

// No network, no entity substitution (XML_PARSE_NOENT stays off), no DTD
// loading or validation; parser messages go to our error record, not stderr.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

void Quiet(void*, const char*, ...) {}

std::string Text(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : std::string(); }

// Siblings are taken by the loop and children by recursion, so a parent is visited before its
// descendants and the stack grows with nesting depth only. The Element passed on has its name and
// attributes filled in, but its children stay empty.
void WalkNode(const xmlNode* node, const std::function<void(const Element&)>& visit) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        Element e;
        e.name = Text(node->name);
        for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
            // libxml2 allocates this string for the caller, so it is freed with xmlFree once Text
            // has copied it.
            xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
            e.attributes.emplace_back(Text(a->name), Text(value));
            xmlFree(value);
        }
        visit(e);
        WalkNode(node->children, visit);
    }
}

xmlNode* Build(xmlDoc* doc, const Element& e) {
    xmlNode* node = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>(e.name.c_str()), nullptr);
    if (node == nullptr) return nullptr;
    // Values go in raw and are escaped when the tree is written: "b=1&c" ends up in the file as
    // "b=1&amp;c".
    for (const auto& [name, value] : e.attributes)
        xmlNewProp(node, reinterpret_cast<const xmlChar*>(name.c_str()),
                   reinterpret_cast<const xmlChar*>(value.c_str()));
    for (const Element& child : e.children) {
        xmlNode* c = Build(doc, child);
        if (c != nullptr) xmlAddChild(node, c);
    }
    return node;
}

}  // namespace

struct Document::Impl {
    xmlDoc* doc = nullptr;
    ~Impl() {
        if (doc != nullptr) xmlFreeDoc(doc);
    }
};

Document::Document() : impl_(std::make_unique<Impl>()) {}
Document::~Document() = default;

bool Document::Load(const std::string& path) {
    // Only a local file, read here: libxml2 would fetch an "http://" name itself.
    struct stat st {};
    // A failed load also drops the former tree, so Loaded() and Walk can't go on answering for the
    // previous document.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (impl_->doc != nullptr) xmlFreeDoc(impl_->doc);
        impl_->doc = nullptr;
        error_ = {"cannot read " + path, 0, 0};
        return false;
    }
    // Checked before reading, so that a huge file is not pulled into memory; exactly 16777216
    // bytes still passes.
    if (st.st_size > kMaxDocumentBytes) {
        if (impl_->doc != nullptr) xmlFreeDoc(impl_->doc);
        impl_->doc = nullptr;
        error_ = {path + " is too large for a document", 0, 0};
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadMemory(bytes.data(), bytes.size());
}

bool Document::LoadMemory(const void* data, size_t size) {
    InitOnce();
    xmlSetGenericErrorFunc(nullptr, Quiet);
    if (impl_->doc != nullptr) xmlFreeDoc(impl_->doc);
    impl_->doc = nullptr;
    // The parser takes the length as an int, so a larger size would be mangled by the cast below.
    if (size > static_cast<size_t>(INT_MAX)) {
        error_ = {"document too large", 0, 0};
        return false;
    }
    xmlParserCtxtPtr ctx = xmlNewParserCtxt();
    if (ctx == nullptr) {
        error_ = {"out of memory", 0, 0};
        return false;
    }
    impl_->doc = xmlCtxtReadMemory(ctx, static_cast<const char*>(data), static_cast<int>(size), "memory.xml",
                                   nullptr, kParseOptions);
    const xmlError* err = xmlCtxtGetLastError(ctx);
    // The error belongs to the context, so its text is copied here, before the context is freed. A
    // successful parse clears the record even if the parser noted something on the way.
    error_ = impl_->doc != nullptr ? ParseError{}
             : err != nullptr && err->message ? ParseError{err->message, err->line, err->int2}
                                              : ParseError{"not a document", 0, 0};
    while (!error_.reason.empty() && error_.reason.back() == '\n') error_.reason.pop_back();
    xmlFreeParserCtxt(ctx);
    return impl_->doc != nullptr;
}

bool Document::Loaded() const { return impl_->doc != nullptr; }

void Document::Walk(const std::function<void(const Element&)>& visit) const {
    if (impl_->doc == nullptr) return;
    WalkNode(xmlDocGetRootElement(impl_->doc), visit);
}

bool SaveDocument(const std::string& path, const Element& root) {
    InitOnce();
    xmlDoc* doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (doc == nullptr) return false;
    xmlNode* top = Build(doc, root);
    bool ok = false;
    if (top != nullptr) {
        // From here the document owns the nodes, and xmlFreeDoc releases them with it.
        xmlDocSetRootElement(doc, top);
        // The call returns the number of bytes written, or -1 on failure.
        ok = xmlSaveFormatFileEnc(path.c_str(), doc, "UTF-8", 1) >= 0;
    }
    xmlFreeDoc(doc);
    return ok;
}

}  // namespace plat::xml
