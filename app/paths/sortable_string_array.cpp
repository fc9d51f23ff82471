/*
 * Keeps string lists in order without regard to case and orders file names by type. Sorted
 * insertion, the plain sort and the first step of the file type sort share one comparison, so they
 * agree on which names are equal. InsertSorted relies on the order Sort leaves behind. The file
 * type sort ends in a different order, grouped by extension, which InsertSorted does not keep.
 */
#include "app/paths/sortable_string_array.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/log/logger.h"
#include "platform/text/nocase.h"

namespace {

int Compare(const CString& a, const CString& b) { return plat::CompareNoCase(a.GetString(), b.GetString()); }

// The dot belongs to the result: "a.tar.gz" gives ".gz", and "name" gives an empty view. The view
// points into the caller's text and must not outlive it.
std::string_view ExtensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// Used when there are no folder entries to ask: a name like "Music" then counts as a file without
// an extension.
bool NamesFolder(std::string_view name) { return name.empty() || name == "." || name == ".."; }

}  // namespace

INT_PTR CSortableStringArray::InsertSorted(const char* text) {
    const CString value(text != nullptr ? text : "");
    // Stepping past equal elements puts a duplicate behind those already there: "b" inserted into
    // "a", "B", "c" gets index 2. The scan stops at the first greater element, so the array must
    // already be sorted.
    INT_PTR index = 0;
    while (index < GetSize() && Compare(GetAt(index), value) <= 0) ++index;
    InsertAt(index, value);
    return index;
}

void CSortableStringArray::Sort() {
    if (GetSize() < 2) return;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (INT_PTR i = 0; i + 1 < GetSize(); ++i) {
            // The strict comparison keeps equal names in their order and also ends the loop:
            // swapping equal neighbours would set the flag on every pass.
            if (Compare(GetAt(i), GetAt(i + 1)) > 0) {
                std::swap(ElementAt(i), ElementAt(i + 1));
                swapped = true;
            }
        }
    }
}

INT_PTR CSortableStringArray::FindString(INT_PTR start, const char* text, bool exact) const {
    // A negative start also finds nothing. An empty text, by contrast, is contained in every
    // string, so a search that is not exact returns start itself.
    if (start < 0 || start >= GetSize() || text == nullptr) return -1;
    const std::string wanted = plat::AsciiToLower(text);
    for (INT_PTR i = start; i < GetSize(); ++i) {
        const std::string element = plat::AsciiToLower(GetAt(i).GetString());
        if (exact ? element == wanted : element.find(wanted) != std::string::npos) return i;
    }
    return -1;
}

void CSortableStringArray::SortByFileTypeTooWithWFD(const CStringArray* patterns,
                                                    std::vector<const plat::FolderEntry*>* findData) {
    // The steps below index findData by name position, so the sizes must agree before anything
    // moves.
    if (findData != nullptr && static_cast<INT_PTR>(findData->size()) != GetSize()) {
        TraceLine("CSortableStringArray::SortByFileTypeTooWithWFD   Too many or too few extension numbers\n");
        TraceLine("CSortableStringArray::SortByFileTypeTooWithWFD   dwaExtensionNumbers.GetSize() = %ld\n",
                  static_cast<long>(findData->size()));
        TraceLine("CSortableStringArray::SortByFileTypeTooWithWFD   GetSize() = %ld\n", static_cast<long>(GetSize()));
        return;
    }
    const auto swapRecords = [&](INT_PTR i) {
        if (findData != nullptr) std::swap((*findData)[static_cast<size_t>(i)], (*findData)[static_cast<size_t>(i + 1)]);
    };
    // 1. Alphabetically, the records along.
    for (bool swapped = GetSize() >= 2; swapped;) {
        swapped = false;
        for (INT_PTR i = 0; i + 1 < GetSize(); ++i) {
            if (Compare(GetAt(i), GetAt(i + 1)) > 0) {
                std::swap(ElementAt(i), ElementAt(i + 1));
                swapRecords(i);
                swapped = true;
            }
        }
    }
    const auto isFolder = [&](INT_PTR i) {
        // A null entry counts as a file.
        if (findData != nullptr) return (*findData)[static_cast<size_t>(i)] != nullptr && (*findData)[static_cast<size_t>(i)]->isFolder;
        return NamesFolder(GetAt(i).GetString());
    };
    // 2. The extension numbers; folders -1.
    constexpr uint32_t kFolderNumber = UINT32_MAX;
    std::vector<uint32_t> numbers;
    // A single pattern does not filter: it takes the same branch as no patterns, and no name is
    // removed.
    const bool byPatterns = patterns != nullptr && patterns->GetSize() != 1;
    if (!byPatterns) {
        // The empty first entry reserves number 0 for names without an extension; the sort and the
        // search below start behind it. For "a.mp3", "b.wav" and "c.mp3" the numbers are 1, 2 and
        // 1, so the final order is "b.wav", "a.mp3", "c.mp3".
        std::vector<std::string> known{std::string()};
        for (INT_PTR i = 0; i < GetSize(); ++i) {
            const std::string extension(ExtensionOf(GetAt(i).GetString()));
            if (isFolder(i) || extension.empty()) continue;
            if (std::none_of(known.begin(), known.end(),
                             [&](const std::string& k) { return plat::EqualsNoCase(k, extension); }))
                known.push_back(extension);
        }
        std::sort(known.begin() + 1, known.end(), [](const std::string& a, const std::string& b) {
            return plat::CompareNoCase(a, b) < 0;
        });
        for (INT_PTR i = 0; i < GetSize(); ++i) {
            if (isFolder(i)) {
                // The largest possible value, so the last step moves folders to the front.
                numbers.push_back(kFolderNumber);
                continue;
            }
            const std::string_view extension = ExtensionOf(GetAt(i).GetString());
            const auto at = std::find_if(known.begin() + 1, known.end(),
                                         [&](const std::string& k) { return plat::EqualsNoCase(k, extension); });
            numbers.push_back(at == known.end() ? 0u : static_cast<uint32_t>(at - known.begin()));
        }
    } else {
        // The index advances only past a kept name, because a removal shifts the next name into
        // the same place. Each kept name adds one number, so numbers and names stay in step.
        for (INT_PTR i = 0; i < GetSize();) {
            if (isFolder(i)) {
                numbers.push_back(kFolderNumber);
                ++i;
                continue;
            }
            const std::string_view extension = ExtensionOf(GetAt(i).GetString());
            INT_PTR match = -1;
            for (INT_PTR p = 0; p < patterns->GetSize() && !extension.empty(); ++p) {
                // Only the pattern's extension counts. With "*.wav" and "*.mp3", an mp3 name gets
                // 1 and a wav name 0, so the later pattern's files are listed first.
                if (plat::EqualsNoCase(ExtensionOf(patterns->GetAt(p).GetString()), extension)) {
                    match = p;
                    break;
                }
            }
            if (match < 0) {
                RemoveAt(i);
                // Drops the pointer; the entry itself is not freed.
                if (findData != nullptr) findData->erase(findData->begin() + i);
                continue;
            }
            numbers.push_back(static_cast<uint32_t>(match));
            ++i;
        }
    }
    // 3. Larger numbers first, stable.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (INT_PTR i = 0; i + 1 < GetSize(); ++i) {
            // Equal numbers are not swapped, so the alphabetical order of the first step survives
            // within each file type.
            if (numbers[static_cast<size_t>(i)] < numbers[static_cast<size_t>(i + 1)]) {
                std::swap(ElementAt(i), ElementAt(i + 1));
                std::swap(numbers[static_cast<size_t>(i)], numbers[static_cast<size_t>(i + 1)]);
                swapRecords(i);
                swapped = true;
            }
        }
    }
}
