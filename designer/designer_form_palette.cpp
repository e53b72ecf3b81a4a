// The designer window's object palette: the surface's tools, one button per registered report
// object or category, the band menu; the insertion of what the surface reports drawn, of
// bands and of child bands; and the Extra Tools bar of toolbar wizards.

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/surface/report_workspace.h"
#include "platform/core/numbers.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "platform/ui/tool_bar.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/component.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/property_editors.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/view.h"

namespace {

constexpr int kToolTag = 1000;
constexpr int kVerticalTag = 100;

struct BandEntry {
    int Tag;
    const char* Name;
    const char* Caption;
};

constexpr BandEntry kBands[] = {
    {0, "ReportTitleMI", "Report Title"},
    {1, "ReportSummaryMI", "Report Summary"},
    {2, "PageHeaderMI", "Page Header"},
    {3, "PageFooterMI", "Page Footer"},
    {4, "HeaderMI", "Header"},
    {5, "FooterMI", "Footer"},
    {6, "MasterDataMI", "Master Data"},
    {7, "DetailDataMI", "Detail Data"},
    {8, "SubdetailDataMI", "Subdetail Data"},
    {9, "Data4levelMI", "Data 4th level"},
    {10, "Data5levelMI", "Data 5th level"},
    {11, "Data6levelMI", "Data 6th level"},
    {12, "GroupHeaderMI", "Group Header"},
    {13, "GroupFooterMI", "Group Footer"},
    {14, "ChildMI", "Child"},
    {15, "ColumnHeaderMI", "Column Header"},
    {16, "ColumnFooterMI", "Column Footer"},
    {17, "OverlayMI", "Overlay"},
};

constexpr BandEntry kVerticalBands[] = {
    {104, "HeaderMI1", "Header"},
    {105, "FooterMI1", "Footer"},
    {106, "MasterDataMI1", "Master Data"},
    {107, "DetailDataMI1", "Detail Data"},
    {108, "SubdetailDataMI1", "Subdetail Data"},
    {112, "GroupHeaderMI1", "Group Header"},
    {113, "GroupFooterMI1", "Group Footer"},
    {114, "ChildMI1", "Child"},
};

// The bands a page has at most once.
bool oncePerPage(int kind) {
    return kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 15 || kind == 16;
}

// Lines and shapes take their kind from the entry's flags.
TpgwComponent* createInDesigner(const TClassInfo& cls, TComponent* owner, int flags) {
    if (&cls == &TpgwLineView::StaticClass()) return TpgwLineView::CreateInDesigner(owner, flags);
    if (&cls == &TpgwShapeView::StaticClass()) return TpgwShapeView::CreateInDesigner(owner, flags);
    return TpgwComponent::CreateInDesigner(cls, owner);
}

std::string itemHint(const TpgwObjectItem& item) {
    if (!item.HintKey.empty()) return GetResources().GetText(item.HintKey);
    return item.ObjectClass ? TpgwComponent::ClassDescriptionOf(*item.ObjectClass) : std::string();
}

// The page-kind bit of a page; 0 for none (the code page).
int pageKind(const TpgwComponent* page) {
    if (!page) return 0;
    if (dynamic_cast<const TpgwDialogPage*>(page)) return pkDialogPage;
    if (dynamic_cast<const TpgwDataPage*>(page)) return pkDataPage;
    if (auto* report = dynamic_cast<const TpgwReportPage*>(page))
        return report->IsDotMatrix() ? pkDotMatrixPage : pkReportPage;
    return 0;
}

} // namespace

void TpgwDesignerForm::RegisterPaletteObjects() {
    RegisterModule(TpgwModuleStage::DesignerEditors, "pgwDesgnPalette", [] {
        TpgwObjectCollection& objects = GetRegisteredObjects();
        const TClassInfo& line = TpgwLineView::StaticClass();
        const TClassInfo& shape = TpgwShapeView::StaticClass();
        objects.RegisterObject(TpgwMemoView::StaticClass(), nullptr, pkDataPage | pkReportPage, 2);
        objects.RegisterObject(TpgwPictureView::StaticClass(), nullptr, 0, 3);
        objects.RegisterObject(TpgwSubreport::StaticClass(), nullptr,
                               pkReportPage | pkDotMatrixPage, 4);
        objects.RegisterObject(TpgwSysMemoView::StaticClass(), nullptr, 0, 32);
        objects.RegisterCategory("Draw", nullptr, 6, "obCatDraw");
        objects.RegisterCategory("Other", nullptr, 66, "obCatOther");
        objects.RegisterObject(line, nullptr, pkDataPage | pkReportPage, 5, 0, "Draw");
        objects.RegisterObject(line, nullptr, 0, 7, 1, "Draw", "obDiagLine");
        objects.RegisterObject(line, nullptr, 0, 63, 2, "Draw", "obDiagLine");
        objects.RegisterObject(line, nullptr, 0, 64, 3, "Draw", "obDiagLine");
        objects.RegisterObject(line, nullptr, 0, 65, 4, "Draw", "obDiagLine");
        objects.RegisterObject(shape, nullptr, 0, 8, 0, "Draw", "obRect");
        objects.RegisterObject(shape, nullptr, 0, 9, 1, "Draw", "obRoundRect");
        objects.RegisterObject(shape, nullptr, 0, 10, 2, "Draw", "obEllipse");
        objects.RegisterObject(shape, nullptr, 0, 11, 3, "Draw", "obTrian");
        objects.RegisterObject(shape, nullptr, 0, 31, 4, "Draw", "obDiamond");
    });
}

// ---- the palette -------------------------------------------------------------------------------

TToolButton* TpgwDesignerForm::paletteButton(int tag, int imageIndex, const std::string& hint) {
    auto* button = new TToolButton(this);
    button->SetStyle(tbsCheck);
    button->SetGrouped(true);
    button->SetTag(tag);
    button->SetImageIndex(imageIndex);
    button->SetHint(hint);
    ObjectsTB1->AddButton(button);
    paletteButtons_.push_back(button);
    return button;
}

void TpgwDesignerForm::CreateObjectButtons() {
    for (TToolButton* button : paletteButtons_)
        delete button;
    paletteButtons_.clear();
    TpgwObjectCollection& objects = GetRegisteredObjects();
    const int count = objects.Count();
    paletteImages_.assign(static_cast<std::size_t>(count), -1);
    TImageList& images = GetDesignerObjectImages();
    for (int i = count - 1; i >= 0; --i) {
        const TpgwObjectItem& item = objects.Items(i);
        // The image list is the process's: the entry keeps the index, so a bitmap goes in once,
        // not with every window.
        if (item.Picture && item.ImageIndex == -1)
            objects.SetImageIndex(i, images.AddMasked(*item.Picture, clFuchsia));
        paletteImages_[static_cast<std::size_t>(i)] = item.ImageIndex;
    }
    // A category's menu shows its classes with their palette images.
    ObjectsPopup->SetImages(&images);

    // Named, so that the captions find them again when the language changes.
    auto tool = [this](int image, const char* hintKey, const char* name) {
        TToolButton* b = paletteButton(kToolTag, image, GetResources().GetText(hintKey));
        b->SetName(name);
        b->OnClick = [this](TObject* s) { SelectToolBClick(s); };
        return b;
    };
    SelectToolB = tool(0, "2372", "SelectToolB");
    HandToolB = tool(27, "2373", "HandToolB");
    ZoomToolB = tool(28, "2374", "ZoomToolB");
    TextToolB = tool(29, "2375", "TextToolB");
    FormatToolB = tool(30, "2376", "FormatToolB");
    ObjectBandB = paletteButton(kToolTag, 1, GetResources().GetText("2377"));
    ObjectBandB->SetName("ObjectBandB");
    ObjectBandB->SetStyle(tbsButton);
    ObjectBandB->SetGrouped(false);
    ObjectBandB->OnClick = [this](TObject* s) { ObjectBandBClick(s); };
    SelectToolB->SetDown(true);

    auto classButton = [&](int i) {
        TToolButton* b = paletteButton(i, paletteImages_[static_cast<std::size_t>(i)],
                                       itemHint(objects.Items(i)));
        b->OnClick = [this](TObject* s) { ObjectsButtonClick(s); };
    };
    for (int i = 0; i < count; ++i)
        if (objects.Items(i).ObjectClass && objects.Items(i).Category.empty()) classButton(i);
    for (int i = 0; i < count; ++i) {
        const TpgwObjectItem& category = objects.Items(i);
        if (category.ObjectClass) continue;
        bool used = false;
        for (int j = 0; j < count && !used; ++j)
            used = objects.Items(j).ObjectClass && objects.Items(j).Category == category.Category;
        if (used) classButton(i);
    }

    // The band menu.
    TMenuItem* items = BandsPopup->Items();
    items->Clear();
    auto bandItem = [this](TMenuItem* parent, const BandEntry& entry) {
        auto* item = new TMenuItem(this);
        item->SetName(entry.Name);
        item->SetCaption(entry.Caption);
        item->SetTag(entry.Tag);
        item->OnClick = [this](TObject* s) { InsertBandClick(s); };
        parent->Add(item);
    };
    for (const BandEntry& entry : kBands)
        bandItem(items, entry);
    VerticalbandsMI = new TMenuItem(this);
    VerticalbandsMI->SetName("VerticalbandsMI");
    VerticalbandsMI->SetCaption("Vertical bands");
    items->Add(VerticalbandsMI);
    for (const BandEntry& entry : kVerticalBands)
        bandItem(VerticalbandsMI, entry);
    BandsPopup->OnPopup = [this](TObject* s) { BandsPopupPopup(s); };
    if (AddChildMI) AddChildMI->OnClick = [this](TObject* s) { AddChildMIClick(s); };
}

void TpgwDesignerForm::pressSelectTool() {
    if (SelectToolB) SelectToolB->SetDown(true);
    SelectToolBClick(SelectToolB);
}

// The tools and the class buttons are one choice, but the band button between them splits the
// bar's groups: a button pressed on one side raises those of the other.
void TpgwDesignerForm::raiseOtherPaletteSide(TObject* sender) {
    auto* pressed = dynamic_cast<TToolButton*>(sender);
    if (!pressed || !pressed->Down()) return;
    const bool tool = pressed->Tag() == kToolTag;
    for (TToolButton* b : paletteButtons_)
        if (b != pressed && b->Style() == tbsCheck && (b->Tag() == kToolTag) != tool)
            b->SetDown(false);
}

void TpgwDesignerForm::SelectToolBClick(TObject* sender) {
    if (!Workspace) return;
    raiseOtherPaletteSide(sender);
    auto down = [](TToolButton* b) { return b && b->Down(); };
    TpgwSurfaceTool tool = toolSelect;
    if (down(HandToolB))
        tool = toolHand;
    else if (down(ZoomToolB))
        tool = toolZoom;
    else if (down(TextToolB))
        tool = toolText;
    else if (down(FormatToolB))
        tool = toolFormat;
    Workspace->SetActiveTool(tool);
    Workspace->ArmInsertTool(nullptr, 0, 0, 0);
}

void TpgwDesignerForm::UpdateObjectButtons() {
    if (!SelectToolB) return;
    pressSelectTool();
    const TpgwObjectCollection& objects = GetRegisteredObjects();
    const int kind = pageKind(Page());
    for (TToolButton* button : paletteButtons_) {
        if (button == SelectToolB) continue;
        const bool tool = button->Tag() == kToolTag;
        int mask = 0;
        if (!tool && button->Tag() >= 0 && button->Tag() < objects.Count()) {
            const TpgwObjectItem& item = objects.Items(button->Tag());
            if (item.ObjectClass) {
                mask = item.PageKinds;
            } else {
                for (int i = 0; i < objects.Count(); ++i)
                    if (objects.Items(i).ObjectClass &&
                        objects.Items(i).Category == item.Category) {
                        mask = objects.Items(i).PageKinds;
                        break;
                    }
            }
        }
        bool visible = false;
        switch (kind) {
        case pkDialogPage:
        case pkDataPage:
            visible = (mask & kind) != 0;
            break;
        case pkDotMatrixPage:
        case pkReportPage:
            visible = tool || (mask & kind) != 0;
            break;
        default:
            break;
        }
        button->SetVisible(visible);
    }
}

void TpgwDesignerForm::ObjectsButtonClick(TObject* sender) {
    SelectToolBClick(sender);
    TpgwComponent* page = Page();
    auto* source = dynamic_cast<TComponent*>(sender);
    const TpgwObjectCollection& objects = GetRegisteredObjects();
    if (!page || !source || source->Tag() < 0 || source->Tag() >= objects.Count()) return;
    const TpgwObjectItem& item = objects.Items(source->Tag());
    if (const TClassInfo* cls = item.ObjectClass) {
        // A class registered without a way to create it arms nothing.
        if (!cls->CanCreate()) return;
        double width = 0, height = 0;
        {
            std::unique_ptr<TPersistent> probe(cls->Create(page));
            if (auto* component = dynamic_cast<TpgwComponent*>(probe.get())) {
                width = component->Width();
                height = component->Height();
            }
        }
        if (width == 0 && height == 0) {
            const TpgwObjectSize size = DefaultObjectSize();
            width = size.Width;
            height = size.Height;
        }
        Workspace->ArmInsertTool(cls, width, height, static_cast<std::uint16_t>(item.SubKind));
        return;
    }
    // A category: its classes in a menu beside the button.
    const bool dotMatrix = pageKind(page) == pkDotMatrixPage;
    TMenuItem* items = ObjectsPopup->Items();
    items->Clear();
    for (int i = 0; i < objects.Count(); ++i) {
        const TpgwObjectItem& entry = objects.Items(i);
        if (!entry.ObjectClass || entry.Category != item.Category) continue;
        const std::string& name = entry.ObjectClass->ClassName();
        if (dotMatrix && name != "TpgwCrossView" && name != "TpgwDBCrossView" &&
            !entry.ObjectClass->InheritsFrom(TpgwDialogComponent::StaticClass()))
            continue;
        auto* menuItem = new TMenuItem(ObjectsPopup);
        menuItem->SetImageIndex(paletteImages_.size() > static_cast<std::size_t>(i)
                                    ? paletteImages_[static_cast<std::size_t>(i)]
                                    : entry.ImageIndex);
        menuItem->SetCaption(itemHint(entry));
        menuItem->SetTag(i);
        menuItem->OnClick = [this](TObject* s) { ObjectsButtonClick(s); };
        items->Add(menuItem);
    }
    if (auto* button = dynamic_cast<TToolButton*>(sender); button && ObjectsTB1->Showing()) {
        const TRect r = button->BoundsRect();
        const TPoint p = ObjectsTB1->ClientToScreen(TPoint{r.Right, r.Top});
        ObjectsPopup->Popup(p.X, p.Y);
    }
}

void TpgwDesignerForm::ObjectBandBClick(TObject*) {
    if (!ObjectBandB || !ObjectsTB1->Showing()) return;
    const TRect r = ObjectBandB->BoundsRect();
    const TPoint p = ObjectsTB1->ClientToScreen(TPoint{r.Right, r.Top});
    BandsPopup->Popup(p.X, p.Y);
}

// ---- insertion ---------------------------------------------------------------------------------

TpgwObjectSize TpgwDesignerForm::DefaultObjectSize() const {
    switch (units_) {
    case 1:
        return {static_cast<double>(pg1in), 0.2 * pg1in};
    case 2:
        return {80, 16};
    case 3:
        return {10 * pg1CharX, static_cast<double>(pg1CharY)};
    default:
        return {2.5 * pg1cm, 0.5 * pg1cm};
    }
}

double TpgwDesignerForm::DefaultBandHeight() const {
    switch (units_) {
    case 1:
        return 3 * pg01in;
    case 2:
        return 20;
    case 3:
        return pg1CharY;
    default:
        return 6 * pg01cm;
    }
}

double TpgwDesignerForm::NextBandTop() const {
    double bottom = 0;
    for (TpgwComponent* object : pageObjects_)
        if (auto* band = dynamic_cast<TpgwBand*>(object); band && !band->Vertical())
            bottom = std::max(bottom, band->Top() + band->Height());
    const double step = Workspace && Workspace->GridStepY > 0 ? Workspace->GridStepY : 1;
    const double caption = Workspace ? Workspace->BandCaptionHeight() : 0;
    const double onGrid = static_cast<double>(Round((bottom + caption + 4) / step)) * step;
    return static_cast<double>(Round(onGrid * 1e8)) / 1e8;
}

void TpgwDesignerForm::ObjectInserted(TObject*) {
    TpgwComponent* page = Page();
    if (!Workspace || !page) return;
    TpgwInsertInfo& info = Workspace->InsertInfo;
    const TClassInfo* cls = info.ObjectClass;
    // A subreport needs a fresh page to show its contents on: where pages may not be created
    // it is refused like any restricted insertion, instead of being linked to some other page.
    const bool subreport = cls && cls->InheritsFrom(TpgwSubreport::StaticClass());
    if (!Allowed(drDontInsertObject) || info.Top < 0 || (subreport && !Allowed(drDontCreatePage))) {
        Workspace->ArmInsertTool(nullptr, 0, 0, 0);
        pressSelectTool();
        return;
    }
    if (!cls || (info.Width == 0 && info.Height == 0)) return;

    const std::uint16_t flags = info.Flags;
    const double defaultWidth = info.DefaultWidth, defaultHeight = info.DefaultHeight;
    TpgwComponent* object = createInDesigner(*cls, page, flags);
    object->SetBounds(info.Left, info.Top, info.Width, info.Height);
    object->MakeUniqueName();
    if (cls->InheritsFrom(TpgwCustomLineView::StaticClass())) {
        // Lines are drawn one after another.
        Workspace->ArmInsertTool(cls, defaultWidth, defaultHeight, flags);
    } else {
        Workspace->ArmInsertTool(nullptr, 0, 0, 0);
        if (!(TextToolB && TextToolB->Down())) pressSelectTool();
    }
    if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(object)) {
        ApplySampleFormat(*memo);
        if (dynamic_cast<TpgwDataPage*>(page)) memo->SetWysiwyg(false);
    }

    // Only a container is asked, and the first one drawn inside decides.
    bool taken = false;
    for (TpgwComponent* other : pageObjects_) {
        if (other == object || !(other->ObjectTraits() & TpgwObjectTraits::HoldsObjects)) continue;
        const double left = other->AbsLeft(), top = other->AbsTop();
        if (object->Left() >= left && object->Top() >= top &&
            object->Left() + object->Width() <= left + other->Width() &&
            object->Top() + object->Height() <= top + other->Height()) {
            taken = other->AcceptObject(object);
            break;
        }
    }
    if (!taken) {
        pageObjects_.push_back(object);
        Workspace->LandNewObjects({object}, object, object->AbsTop());
    }

    SetSelection({object});
    TpgwDesignerForm::ObjectInserted(object);

    if (subreport) {
        TpgwReport* report = Report();
        const int pages = report ? report->PageListCount() : 0;
        // The subreport and its page are one step: a record of the page alone would undo to a
        // page that no subreport prints, which a run prints as an extra blank page.
        if (NewPageCmd) {
            struct Held {
                bool& flag;
                bool before;
                ~Held() { flag = before; }
            } held{holdingSnapshots_, holdingSnapshots_};
            holdingSnapshots_ = true;
            NewPageCmd->Execute();
        }
        auto* fresh =
            report && report->PageListCount() > pages
                ? dynamic_cast<TpgwReportPage*>(report->PageAt(report->PageListCount() - 1))
                : nullptr;
        if (!fresh) {
            // No page came: a subreport without one would print nothing and break the
            // template's links, so the insertion is taken back.
            pageObjects_.erase(std::remove(pageObjects_.begin(), pageObjects_.end(), object),
                               pageObjects_.end());
            SetSelection({});
            delete object;
            return;
        }
        static_cast<TpgwSubreport*>(object)->SetPage(fresh);
        NotifyChanged(true);
        RebuildPageTabs(report->PageListCount() - 1);
    } else {
        // The surface would capture the object into its band only after this change is
        // recorded; the record must hold it where it stays.
        Workspace->StackBands(true);
        NotifyChanged(true);
        if (editAfterInsert_ && !dynamic_cast<TpgwDialogControl*>(object) &&
            !dynamic_cast<TpgwDialogComponent*>(object))
            EditSelected();
    }
    Workspace->BringToFront();
}

TpgwComponent* TpgwDesignerForm::insertBand(int tag) {
    TpgwComponent* page = Page();
    const TClassInfo* cls = TpgwBand::KindClass(tag % kVerticalTag);
    if (!page || !cls || !Workspace) return nullptr;
    auto* band = dynamic_cast<TpgwBand*>(cls->Create(page));
    if (!band) return nullptr;
    band->MakeUniqueName();
    const double height = DefaultBandHeight();
    if (tag >= kVerticalTag) {
        band->SetVertical(true);
        band->SetLeft(height);
        band->SetWidth(height);
    } else {
        band->SetTop(Workspace->FreeBands ? NextBandTop() : 10000);
        band->SetHeight(height);
    }
    pageObjects_.push_back(band);
    SetSelection({band});
    Workspace->StackBands(true);
    return band;
}

void TpgwDesignerForm::InsertBandClick(TObject* sender) {
    auto* item = dynamic_cast<TComponent*>(sender);
    if (!item || !dynamic_cast<TpgwReportPage*>(Page())) return;
    if (!insertBand(item->Tag())) return;
    NotifyChanged(true);
    PropagateSelection(this);
    pressSelectTool();
    if (editAfterInsert_) EditSelected();
}

void TpgwDesignerForm::BandsPopupPopup(TObject*) {
    TpgwComponent* page = Page();
    TMenuItem* items = BandsPopup->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        if (item == VerticalbandsMI || !oncePerPage(item->Tag())) continue;
        const TClassInfo* cls = TpgwBand::KindClass(item->Tag());
        bool present = false;
        if (page)
            for (TpgwComponent* child : page->Objects())
                present = present || child->ClassType().InheritsFrom(*cls);
        item->SetEnabled(!present);
    }
}

void TpgwDesignerForm::AddChildMIClick(TObject*) {
    if (selection_.empty()) return;
    auto* band = dynamic_cast<TpgwBand*>(selection_.front());
    if (!band) return;
    TpgwChild* below = band->Child();
    auto* child = static_cast<TpgwChild*>(insertBand(14));
    if (!child) return;
    band->SetChild(child);
    child->SetChild(below);
    NotifyChanged(true);
    PropagateSelection(this);
    pressSelectTool();
}

// ---- editing the selected object ---------------------------------------------------------------

void TpgwDesignerForm::EditSelected() {
    // An editor's dialog during a debugger run could free what the paused run uses.
    if (selection_.empty() || scriptRunning_) return;
    TpgwComponent* object = selection_.front();
    if (object->Restrictions() & (1u << rfDontEdit)) return;
    const bool page = object == Page();
    std::unique_ptr<TpgwComponentEditor> editor =
        GetComponentEditors().GetComponentEditor(object, this, PagePopup);
    if (!editor || !editor->HasEditor() || !editor->Edit()) return;
    NotifyChanged(true);
    if (page) UpdatePageSize();
}

// ---- Extra Tools -------------------------------------------------------------------------------

void TpgwDesignerForm::FillExtraTools() {
    for (TToolButton* button : extraToolButtons_)
        delete button;
    extraToolButtons_.clear();
    TpgwWizardCollection& wizards = GetWizards();
    for (int i = 0; i < wizards.Count(); ++i) {
        const TpgwWizardItem& item = wizards.Items(i);
        if (!item.IsToolbarWizard || !item.WizardClass) continue;
        // The button images are the process's: the entry keeps the index, so a bitmap goes in
        // once, not with every window.
        if (item.Picture && item.ButtonImageIndex == -1)
            wizards.SetButtonImageIndex(i, AddButtonImages(*item.Picture));
        auto* button = new TToolButton(this);
        button->SetTag(i);
        button->SetImageIndex(wizards.Items(i).ButtonImageIndex);
        button->SetHint(WizardCaptionOf(*item.WizardClass));
        button->OnClick = [this](TObject* s) { ExtraToolClick(s); };
        ExtraToolsTB->AddButton(button);
        extraToolButtons_.push_back(button);
    }
    ExtraToolsTB->SetBounds(ExtraToolsTB->Left(), ExtraToolsTB->Top(), 27, 27);
}

void TpgwDesignerForm::ExtraToolClick(TObject* sender) {
    const auto* button = dynamic_cast<TToolButton*>(sender);
    TpgwWizardCollection& wizards = GetWizards();
    // The registry may have lost the entry since the bar was filled.
    if (!button || button->Tag() < 0 || button->Tag() >= wizards.Count()) return;
    const TClassInfo* cls = wizards.Items(button->Tag()).WizardClass;
    if (!cls || !cls->CanCreate()) return;
    std::unique_ptr<TPersistent> made(cls->Create(this));
    auto* wizard = dynamic_cast<TpgwCustomWizard*>(made.get());
    if (wizard && wizard->Execute()) NotifyChanged(true);
}
