#include "app/views/project_view.h"

#include "app/frame/current_project.h"

IMPLEMENT_DYNCREATE(CWem4View, CView)

ProjektInfo* CWem4View::GetProject() const { return FindProjectOfView(this); }

void CWem4View::SetMyViews(int) {}
