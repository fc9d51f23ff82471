#pragma once
// XML documents read and written through libxml2. Documents come from
// outside (play-lists downloaded by the user), so parsing never touches the
// network, substitutes no entities and loads no DTD: an external entity
// stays an unexpanded reference and names no file that is ever read.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat::xml {

// One element as the walk meets it: its name and attributes in document order.
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Element> children;  // only for documents being written
};

// Why a document did not load: the parser's message and where (line 0 when unknown).
struct ParseError {
    std::string reason;
    int line = 0;
    int column = 0;
};

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // False (and the error) when the file cannot be read or is not
    // well-formed. `path` names a local file (never an address to fetch).
    bool Load(const std::string& path);
    bool LoadMemory(const void* data, size_t size);
    bool Loaded() const;
    const ParseError& Error() const { return error_; }

    // Every element from the root down, in document order (parents before
    // their children); children of the visited element are not filled in.
    void Walk(const std::function<void(const Element&)>& visit) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    ParseError error_;
};

// Writes `root` with its children as a UTF-8 XML file; false when it cannot be written.
bool SaveDocument(const std::string& path, const Element& root);

}  // namespace plat::xml
