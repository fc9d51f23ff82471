/*
 * Makes a document, its frame and its view as one set and keeps a list of the documents that
 * belong to a template. OpenDocumentFile drives it: CreateNewDocument makes and lists the
 * document, CreateNewFrame hands it to the frame through a creation context, then the content is
 * loaded and the first update shows the window. The list and each document's m_pDocTemplate change
 * together.
 */
#include "platform/afx/doctemplate.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

// The documents live on. Clearing their back pointer keeps CDocument::RemoveView from calling into
// a template that is gone.
CDocTemplate::~CDocTemplate() {
    for (CDocument* d : documents_) d->m_pDocTemplate = nullptr;
}

bool CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
    out.Empty();
    CString all;
    if (!all.LoadString(m_nIDResource)) return false;
    int at = 0;
    // Each pass steps just behind the next line break. With "Main\nDoc\nNew" and index 1, `at`
    // goes from 0 to 5, the next break is at 8, and Mid(5, 3) gives "Doc". An empty part answers
    // false, just like a missing one.
    for (int i = 0; i < index; ++i) {
        at = all.Find('\n', at);
        if (at < 0) return false;
        ++at;
    }
    const int end = all.Find('\n', at);
    out = end < 0 ? all.Mid(at) : all.Mid(at, end - at);
    return !out.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* document) {
    if (!document || std::find(documents_.begin(), documents_.end(), document) != documents_.end()) return;
    documents_.push_back(document);
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document) {
    auto it = std::find(documents_.begin(), documents_.end(), document);
    if (it == documents_.end()) return;
    documents_.erase(it);
    document->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
    CObject* made = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    CDocument* document = DYNAMIC_DOWNCAST(CDocument, made);
    // The downcast is null for an object of another class too, so `made` is what has to be
    // deleted.
    if (!document) {
        delete made;
        return nullptr;
    }
    document->m_bAutoDelete = true;
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = other;
    CObject* made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    // The context lives on this stack frame; that is enough because WM_CREATE, which reads it, is
    // handled before LoadFrame returns.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, nullptr, &context)) {
        // A window made and refused went with PostNcDestroy only if it was tied.
        if (frame->m_hWnd) frame->DestroyWindow();
        delete frame;
        return nullptr;
    }
    // Set only after success: until here PostNcDestroy leaves the object alone and the failure
    // path above deletes it, so setting it earlier would delete the frame twice.
    frame->m_bAutoDelete = true;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
    if (frame) frame->InitialUpdateFrame(document, makeVisible);
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    CDocument* document = CreateNewDocument();
    if (!document) return nullptr;
    // Held until a view holds it: a frame failing half way must not take it along.
    document->m_bAutoDelete = false;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = true;
    if (!frame) {
        // The document's destructor does not take it off the list, so this must come before the
        // delete.
        RemoveDocument(document);
        delete document;
        return nullptr;
    }
    const BOOL ok = path ? document->OnOpenDocument(path) : document->OnNewDocument();
    if (!ok) {
        frame->DestroyWindow();  // takes the view, and with it the document
        return nullptr;
    }
    if (path) document->SetPathName(path);
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    CDocument* document = CDocTemplate::OpenDocumentFile(path, makeVisible);
    if (document && !path) {
        CString name;
        if (!GetDocString(name, docName)) name = "Untitled";
        // The counter moves only once a new document was really made, so a failure uses up no
        // number: with the name "Doc" the titles run "Doc1", "Doc2".
        name.AppendFormat("%d", ++untitled_);
        document->SetTitle(name);
    }
    return document;
}
