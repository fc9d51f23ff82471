// Document templates: a template knows the classes of a document, its frame
// and its view (classes with dynamic creation) and a string resource whose
// parts, split at line breaks, name the frame and the document type.
// OpenDocumentFile makes the three together: the document (new, or read from
// a file), a frame loaded with the template's resource, the view inside it,
// then the initial update that shows the frame. Whatever fails along the way
// is taken down again and the answer is null.
#pragma once

#include <vector>

#include "platform/afx/frame.h"

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    // Part `index` of the template's string; false (and empty) when missing.
    bool GetDocString(CString& out, DocStringIndex index) const;
    // `path` null: a new document. Null when anything could not be made.
    virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE);
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
    void AddDocument(CDocument* document);
    void RemoveDocument(CDocument* document);
    const std::vector<CDocument*>& Documents() const { return documents_; }
    UINT m_nIDResource;

protected:
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

private:
    std::vector<CDocument*> documents_;
};

// Many documents at a time, each in its own (MDI child) frame.
class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    using CDocTemplate::CDocTemplate;
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;

private:
    int untitled_ = 0;
};
