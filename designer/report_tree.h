#pragma once
// The report tree window: the report, its pages, their bands and objects as a tree that follows
// the designer's selection and sets it when the user picks a node.

#include <cstdint>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/ui/form.h"
#include "platform/ui/tree_view.h"
#include "platform/ui/ui_types.h"

class TpgwComponent;
class TpgwCustomDesigner;
class TpgwReport;

// Node images of the object image list.
inline constexpr int rtiReport = 34;
inline constexpr int rtiReportPage = 35;
inline constexpr int rtiDialogPage = 36;
inline constexpr int rtiDataPage = 37;
inline constexpr int rtiBand = 40;

class TpgwReportTreeForm : public TForm {
    LUMETRA_CLASS(TpgwReportTreeForm, TForm)
public:
    // The designer and its report come from the owner (none when the owner is no designer).
    explicit TpgwReportTreeForm(TComponent* owner);
    ~TpgwReportTreeForm() override;

    void RebuildReportTree();
    // Moves to the node of the designer's first selected object; nothing when it has none.
    void SelectCurrentObject();
    void SetReportTreeColor(TColor color);

    // The designer's PropagateSelection goes here.
    TNotifyEvent OnSelectionChanged;

    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
    void TreeChange(TObject* sender, TTreeNode* node);
    void TreeKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);

    TTreeView* Tree() const { return tree_; }
    TpgwCustomDesigner* Designer() const { return designer_; }
    TpgwReport* Report() const { return report_; }
    // The node of an object, or none.
    TTreeNode* NodeOf(const TpgwComponent* object) const;

    // The image a node of the object gets; -1 for none.
    static int ImageIndexOf(const TpgwComponent* object);

private:
    void AddObject(TTreeNode* parent, TpgwComponent* object);

    TpgwCustomDesigner* designer_ = nullptr;
    TpgwReport* report_ = nullptr;
    TTreeView* tree_ = nullptr;
    // Filled together while building: an object's node sits at the object's index.
    std::vector<TpgwComponent*> objects_;
    std::vector<TTreeNode*> nodes_;
    bool selecting_ = false;
};

// What the designer's selection propagation does for a pick in the report tree: an object on
// another page than the one shown switches the designer to that page (ShowPage) and becomes the
// only selected object again. True when the page changed.
bool ShowPageOfTreeSelection(TpgwCustomDesigner& designer);
