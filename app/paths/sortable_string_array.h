#pragma once
// A string array with sorted insertion, stable sorting and searching without
// regard to case (ASCII letters; other bytes compare exactly), and a sort of
// file names by their file type that keeps the names' folder entries in step.

#include <string>
#include <vector>

#include "platform/afx/collections.h"
#include "platform/afx/text.h"
#include "platform/fs/folders.h"

class CSortableStringArray : public CStringArray {
public:
    CString GetString(INT_PTR index) const { return GetAt(index); }
    // Inserts before the first element that compares greater; its index.
    INT_PTR InsertSorted(const char* text);
    INT_PTR InsertSorted(const CString& text) { return InsertSorted(text.GetString()); }
    // Neighbour-swap passes until nothing moves (stable); fewer than two
    // elements are left alone.
    void Sort();
    // The first element from start on that equals (exact) or contains the
    // text without case; -1 when there is none or start is not below the count.
    INT_PTR FindString(INT_PTR start, const char* text, bool exact) const;
    // Sorts the names alphabetically, then by extension number, larger first,
    // folders ahead of all. Without patterns or with exactly one, the numbers
    // are the indexes of the names' extensions among all extensions (sorted,
    // no extension 0); with several patterns a name's number is the index of
    // the first pattern of its extension and a name matching none is removed.
    // findData, when given, holds one entry per name and moves with it; one of
    // another size is traced and nothing is changed.
    void SortByFileTypeTooWithWFD(const CStringArray* patterns, std::vector<const plat::FolderEntry*>* findData);
};
