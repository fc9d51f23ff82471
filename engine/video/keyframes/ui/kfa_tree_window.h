#pragma once
// The effect tree's window in the key-frame dialog: a skinned tree control
// at the skin's "treectrl" place that shows the rows the effect tree keeps
// (their names, their curve-on or curve-off pictures from the skin's
// "tree.dib", the selection) and hands the user's clicks on an icon, the
// selection and the keys to the rows.

#include <map>
#include <string>
#include <vector>

#include "engine/video/keyframes/ui/effect_tree.h"
#include "gui/widgets/skin_dialog/skinned_controls.h"
#include "platform/afx/gdi_objects.h"

namespace vidcraft::video::keyframes {

class CKfaEffectTreeWindow final : public CSkinTreeCtrl {
public:
    explicit CKfaEffectTreeWindow(CKfaEffectTreeControl& rows) : CSkinTreeCtrl("treectrl"), rows_(rows) {}

    // The four pictures of the skin's tree bitmap (magenta is transparent);
    // false when the file is missing or damaged (the rows show no pictures).
    bool LoadImages(const std::string& path);
    // Shows the rows again: the items are made anew only when the rows
    // changed; pictures and the selection follow every time.
    void Sync();
    // The row an item shows (0 for none) and the item of a row (null for none).
    int RowOfItem(HTREEITEM item) const;
    HTREEITEM ItemOfRow(int row) const;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    struct Shown {
        int row;
        int parent;
        std::string text;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> Rows() const;
    void OnClick(bool doubleClick);

    CKfaEffectTreeControl& rows_;
    CImageList images_;
    std::vector<Shown> shown_;
    std::map<int, HTREEITEM> items_;
    bool syncing_ = false;
};

}  // namespace vidcraft::video::keyframes
