#pragma once
// The media explorer's file entries as the program's drag code sees them: an
// item of the explorer's tree-list view whose explorer object is a file or a
// folder with a path. The explorer's view supplies the entries.

#include <string>

#include "gui/treelist/drop_container.h"

class CQZExplorerObject {
public:
    virtual ~CQZExplorerObject() = default;
    virtual bool IsFile() const = 0;
    virtual bool IsFolder() const = 0;
    // A UTF-8 path.
    virtual std::string GetPath() const = 0;
};

class CQZExplorerQztlcFileEntry : public CQZ_QZTLCViewItem {
public:
    // Null when the entry stands for no object.
    virtual const CQZExplorerObject* GetExplorerObject() const = 0;
};
