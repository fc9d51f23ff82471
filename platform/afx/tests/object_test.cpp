/*
 * Tests the run-time class information: walking from an object's class to its bases, checked
 * downcasts, and finding or creating classes by name. A test-made chain of two classes is used
 * beside the framework's CDialog chain, and one class of the pair supports creation by name while
 * the other has class information alone.
 */
#include "platform/afx/object.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/afx/dialog.h"

namespace {

// Dynamic but not creatable, so its name is one for which CreateObject must return null.
class CAfxTestShape : public CObject {
    DECLARE_DYNAMIC(CAfxTestShape)
};
class CAfxTestCircle : public CAfxTestShape {
    DECLARE_DYNCREATE(CAfxTestCircle)
};

}  // namespace

IMPLEMENT_DYNAMIC(CAfxTestShape, CObject)
IMPLEMENT_DYNCREATE(CAfxTestCircle, CAfxTestShape)

TEST(AfxObject, IsKindOfFollowsTheBaseChainOnly) {
    CAfxTestCircle circle;
    CAfxTestShape shape;
    CDialog dialog;
    // The last row pins that a null class gives false.
    struct Case {
        const CObject* object;
        const CRuntimeClass* cls;
        bool expected;
    } const cases[] = {
        {&circle, RUNTIME_CLASS(CAfxTestCircle), true},  {&circle, RUNTIME_CLASS(CAfxTestShape), true},
        {&circle, RUNTIME_CLASS(CObject), true},  {&shape, RUNTIME_CLASS(CAfxTestCircle), false},
        {&circle, RUNTIME_CLASS(CWnd), false},    {&dialog, RUNTIME_CLASS(CWnd), true},
        {&dialog, RUNTIME_CLASS(CCmdTarget), true}, {&dialog, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.object->IsKindOf(c.cls), c.expected) << c.object->GetRuntimeClass()->m_lpszClassName;
    EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "CDialog");
    // The pointer's static type is CObject in both downcasts, so only the object's run-time class
    // can decide the result.
    CObject* base = &circle;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CAfxTestShape, base), &circle);
    base = &dialog;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CAfxTestShape, base), nullptr);
}

TEST(AfxObject, ClassesAreMadeByNameOnlyWhenTheyAllowIt) {
    // The caller owns the object CreateObject returns, hence the unique_ptr.
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CAfxTestCircle"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CAfxTestCircle)));
    EXPECT_EQ(CRuntimeClass::CreateObject("CAfxTestShape"), nullptr);  // no dynamic creation
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject(nullptr), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CDialog"), RUNTIME_CLASS(CDialog));
    EXPECT_EQ(CRuntimeClass::FromName("cdialog"), nullptr);  // exact names
}
