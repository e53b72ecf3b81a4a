#include "designer/chart/chart_editor.h"

#include <algorithm>

#include "chart/canvas/vex_canvas_module.h"
#include "chart/canvas/vex_messages.h"
#include "chart/editors/vex_gallery.h"
#include "chart/editors/vex_series_icons.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_series.h"
#include "chart/report/pgw_chart_view.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/object_inspector.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/image_list.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tree_view.h"
#include "report/abstract_bases.h"
#include "report/module_startup.h"
#include "report/preview_images.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/resources.h"

using namespace dialog_build;

namespace {

// The designed geometry: the values box holds six rows of label and combo box.
constexpr int kValuesTop = 118;
constexpr int kComboHeight = 21;
constexpr int kRowPitch = kComboHeight + 4;
constexpr int kValuesHeight = 20 + TpgwChartEditorState::kRows * kRowPitch;

bool IsProtected(const TpgwComponent& c) {
    return (c.Restrictions() & (1u << rfDontModify)) != 0;
}

// The items' bands and data sets are references into the report; a copy outside the report
// cannot resolve them by name, so they are carried over by hand.
void CopyReferences(const TpgwChartView& from, TpgwChartView& to) {
    const int n = std::min(from.SeriesData().Count(), to.SeriesData().Count());
    for (int i = 0; i < n; ++i) {
        TpgwSeriesItem* source = from.SeriesData().Items(i);
        TpgwSeriesItem* dest = to.SeriesData().Items(i);
        dest->SetDataBand(source->DataBand());
        if (source->DataSet()) dest->SetDataSet(source->DataSet());
    }
}

} // namespace

// ---- the dialog ---------------------------------------------------------------------------------

TpgwChartEditorForm::TpgwChartEditorForm(TComponent* owner, TpgwCustomDesigner* designer,
                                         TpgwCustomReport* report)
    : TForm(owner), designer_(designer), report_(report) {
    chart_ = std::make_unique<TpgwChartView>(nullptr);
    chart_->SetName("WorkingChart");
    presenter_ = std::make_unique<TpgwChartEditorPresenter>(
        *chart_, report_, TpgwChartEditorLayout{kValuesTop, kValuesHeight, kComboHeight});
    build();
    presenter_->OnInspect = [this](TObject* object) {
        if (inspector_) inspector_->InspectObjects({object});
    };
    presenter_->OnCommitInspector = [this] {
        if (inspector_) inspector_->FormDeactivate();
    };
    OnShow = [this](TObject* sender) { FormShow(sender); };
}

TpgwChartEditorForm::~TpgwChartEditorForm() {
    // The inspector belongs to the designer but looks at the working chart, which goes now.
    if (inspector_) {
        inspector_->InspectObjects({});
        delete inspector_;
        inspector_ = nullptr;
    }
}

void TpgwChartEditorForm::build() {
    SetCaption(text(4100));
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(620);
    SetClientHeight(460);

    auto speed = [this](int left, int hintId) {
        auto* b = place<TSpeedButton>(this, left, 4, 25, 25);
        if (hintId) {
            b->SetHint(text(hintId));
            b->SetShowHint(true);
        }
        return b;
    };
    AddB = speed(4, 4101);
    DeleteB = speed(32, 4102);
    EditB = speed(60, 4103);
    EditB->SetVisible(false);
    UPB = speed(88, 0);
    DownB = speed(116, 0);
    UPB->SetCaption("\xe2\x96\xb2");
    DownB->SetCaption("\xe2\x96\xbc");
    AddB->SetCaption("+");
    DeleteB->SetCaption("\xc3\x97");

    ChartTree = place<TTreeView>(this, 4, 32, 200, 388);
    ChartTree->SetBorderStyle(bsNone);
    TreeImages = new TImageList(this);
    TreeImages->SetSize(24, 24);
    {
        TBitmap image;
        image.SetSize(24, 24);
        image.Canvas().Brush().SetColor(clWhite);
        image.Canvas().FillRect(TRect{0, 0, 24, 24});
        if (GetObjectImages().Count() > 25) GetObjectImages().Draw(image.Canvas(), 0, 1, 25);
        TreeImages->AddMasked(image, clWhite);
    }
    ChartTree->SetImages(TreeImages);

    SourcePanel = place<TPanel>(this, 208, 0, 212, 424);
    SourcePanel->SetBevelOuter(bvNone);
    DataSourceGB = place<TGroupBox>(SourcePanel, 4, 4, 204, 104, text(4107));
    DBSourceRB = place<TRadioButton>(DataSourceGB, 8, 18, 88, 17, text(4106));
    DatasetsCB = place<TComboBox>(DataSourceGB, 100, 16, 96, kComboHeight);
    BandSourceRB = place<TRadioButton>(DataSourceGB, 8, 46, 88, 17, text(4104));
    DatabandsCB = place<TComboBox>(DataSourceGB, 100, 44, 96, kComboHeight);
    FixedDataRB = place<TRadioButton>(DataSourceGB, 8, 74, 88, 17, text(4105));
    DatasetsCB->SetStyle(csDropDownList);
    DatabandsCB->SetStyle(csDropDownList);

    ValuesGB = place<TGroupBox>(SourcePanel, 4, kValuesTop, 204, kValuesHeight, text(4108));
    for (int k = 0; k < TpgwChartEditorState::kRows; ++k) {
        const int top = 20 + k * kRowPitch;
        ValuesL[k] = label(ValuesGB, 8, top + 4, "", 70);
        ValuesL[k]->SetName("Values" + std::to_string(k + 1) + "L");
        ValuesCB[k] = place<TComboBox>(ValuesGB, 80, top, 116, kComboHeight);
        ValuesCB[k]->SetName("Values" + std::to_string(k + 1) + "CB");
    }

    OptionsGB =
        place<TGroupBox>(SourcePanel, 4, kValuesTop + kValuesHeight + 8, 204, 120, text(4114));
    ShowTopLbl = label(OptionsGB, 8, 24, text(4115), 88);
    TopNE = place<TEdit>(OptionsGB, 100, 20, 80, kComboHeight);
    UpDown1 = place<TUpDown>(OptionsGB, 180, 20, 16, kComboHeight);
    UpDown1->SetMax(1000);
    UpDown1->SetAssociate(TopNE);
    CaptionLbl = label(OptionsGB, 8, 49, text(4116), 88);
    TopNCaptionE = place<TEdit>(OptionsGB, 100, 45, 96, kComboHeight);
    SortLbl = label(OptionsGB, 8, 74, text(4117), 88);
    SortCB = place<TComboBox>(OptionsGB, 100, 70, 96, kComboHeight);
    SortCB->SetStyle(csDropDownList);
    for (const char* key : {"chsoNone", "chsoAscending", "chsoDescending"})
        SortCB->Items().Add(text(key));
    XLbl = label(OptionsGB, 8, 99, text(4126), 88);
    XTypeCB = place<TComboBox>(OptionsGB, 100, 95, 96, kComboHeight);
    XTypeCB->SetStyle(csDropDownList);
    for (const char* key : {"chxtText", "chxtNumber", "chxtDate"})
        XTypeCB->Items().Add(text(key));

    HintL = label(this, 216, 40, text(4109), 196);
    HintL->SetWordWrap(true);
    HintL->SetHeight(40);

    InspSite = place<TPanel>(this, 424, 4, 192, 420);
    InspSite->SetBevelOuter(bvNone);
    if (designer_) {
        inspector_ = new TpgwObjectInspector(designer_);
        inspector_->SetSplitterPos(InspSite->Width() / 2);
        inspector_->BackPanel->SetParent(InspSite);
        inspector_->BackPanel->SetAlign(alClient);
        OnMouseWheel = [this](TObject*, TShiftState, int delta, int, int, bool& handled) {
            if (delta < 0)
                inspector_->FormMouseWheelDown();
            else
                inspector_->FormMouseWheelUp();
            handled = true;
        };
    }

    OkB = place<TButton>(this, 460, 430, 75, 25, text(1));
    CancelB = place<TButton>(this, 540, 430, 75, 25, text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);
    helpOnF1(this);
    const std::pair<TComponent*, const char*> names[] = {{ChartTree, "ChartTree"},
                                                         {AddB, "AddB"},
                                                         {DeleteB, "DeleteB"},
                                                         {EditB, "EditB"},
                                                         {UPB, "UPB"},
                                                         {DownB, "DownB"},
                                                         {SourcePanel, "SourcePanel"},
                                                         {DataSourceGB, "DataSourceGB"},
                                                         {DBSourceRB, "DBSourceRB"},
                                                         {BandSourceRB, "BandSourceRB"},
                                                         {FixedDataRB, "FixedDataRB"},
                                                         {DatasetsCB, "DatasetsCB"},
                                                         {DatabandsCB, "DatabandsCB"},
                                                         {ValuesGB, "ValuesGB"},
                                                         {OptionsGB, "OptionsGB"},
                                                         {ShowTopLbl, "ShowTopLbl"},
                                                         {TopNE, "TopNE"},
                                                         {UpDown1, "UpDown1"},
                                                         {CaptionLbl, "CaptionLbl"},
                                                         {TopNCaptionE, "TopNCaptionE"},
                                                         {SortLbl, "SortLbl"},
                                                         {SortCB, "SortCB"},
                                                         {XLbl, "XLbl"},
                                                         {XTypeCB, "XTypeCB"},
                                                         {HintL, "HintL"},
                                                         {InspSite, "InspSite"},
                                                         {OkB, "OkB"},
                                                         {CancelB, "CancelB"}};
    for (const auto& [control, name] : names)
        control->SetName(name);

    // ---- events
    auto& p = *presenter_;
    // The gallery opens over this window: the chart it adds to is no window on the screen.
    AddB->OnClick = [this](TObject*) { act([this] { presenter_->AddClick(this); }); };
    DeleteB->OnClick = [this, &p](TObject*) { act([&p] { p.DeleteClick(); }); };
    UPB->OnClick = [this, &p](TObject*) { act([&p] { p.UpClick(); }); };
    DownB->OnClick = [this, &p](TObject*) { act([&p] { p.DownClick(); }); };
    OkB->OnClick = [this, &p](TObject*) {
        bool ok = false;
        act([&] { ok = p.OkClick(); });
        if (ok) SetModalResult(mrOk);
    };
    DatasetsCB->OnChange = [this, &p](TObject*) {
        act([this, &p] {
            p.State().DataSetIndex = DatasetsCB->ItemIndex();
            p.DatasetsClick();
        });
    };
    DatabandsCB->OnChange = [this, &p](TObject*) {
        act([this, &p] {
            p.State().DataBandIndex = DatabandsCB->ItemIndex();
            p.DatabandsClick();
        });
    };
    const std::array<TRadioButton*, 3> radios{DBSourceRB, BandSourceRB, FixedDataRB};
    for (int i = 0; i < 3; ++i)
        radios[static_cast<std::size_t>(i)]->OnClick = [this, &p, i, radios](TObject*) {
            if (!radios[static_cast<std::size_t>(i)]->Checked()) return;
            act([&p, i] { p.RadioClick(i); });
        };
    for (int k = 0; k < TpgwChartEditorState::kRows; ++k)
        ValuesCB[k]->OnChange = [this, &p, k](TObject*) {
            act([this, &p, k] {
                p.State().ValueTexts[static_cast<std::size_t>(k)] = ValuesCB[k]->Text();
                p.MarkModified();
            });
        };
    TopNE->OnChange = [this, &p](TObject*) {
        act([this, &p] {
            p.State().TopN = TopNE->Text();
            p.MarkModified();
        });
    };
    TopNCaptionE->OnChange = [this, &p](TObject*) {
        act([this, &p] {
            p.State().TopNCaption = TopNCaptionE->Text();
            p.MarkModified();
        });
    };
    SortCB->OnChange = [this, &p](TObject*) {
        act([this, &p] {
            p.State().SortIndex = SortCB->ItemIndex();
            p.MarkModified();
        });
    };
    XTypeCB->OnChange = [this, &p](TObject*) {
        act([this, &p] {
            p.State().XTypeIndex = XTypeCB->ItemIndex();
            p.MarkModified();
        });
    };
    UpDown1->OnClick = [this, &p](TObject*, TUDBtnType) {
        act([this, &p] {
            p.State().TopN = TopNE->Text();
            p.MarkModified();
        });
    };
    ChartTree->OnChange = [this, &p](TObject*, TTreeNode* node) {
        if (!node) return;
        act([&p, node] { p.TreeClick(node->AbsoluteIndex()); });
    };
    ChartTree->OnEditing = [this, &p](TObject*, TTreeNode* node, bool& allow) {
        std::string name;
        allow = node && p.CanEditNode(node->AbsoluteIndex(), name);
        if (allow) ChartTree->SetEditorText(name);
    };
    ChartTree->OnEdited = [&p](TObject*, TTreeNode* node, std::string& text) {
        if (!node) return;
        const int index = node->AbsoluteIndex();
        p.NodeEdited(index, text);
        if (index < static_cast<int>(p.State().Nodes.size()))
            text = p.State().Nodes[static_cast<std::size_t>(index)];
        // The tree takes the text after this event; the other nodes are already right.
    };
    dialog_build::mirrorForRightToLeft(*this);
}

void TpgwChartEditorForm::act(const std::function<void()>& action) {
    if (syncing_) return;
    action();
    Sync();
}

void TpgwChartEditorForm::LoadFrom(TpgwChartView& chart) {
    chart_->Assign(&chart);
    CopyReferences(chart, *chart_);
}

void TpgwChartEditorForm::SaveTo(TpgwChartView& chart) const {
    chart.Assign(chart_.get());
    CopyReferences(*chart_, chart);
}

void TpgwChartEditorForm::FormShow(TObject*) {
    presenter_->Showing();
    Sync();
    Constraints()->SetMinWidth(Width());
    Constraints()->SetMinHeight(Height());
    Constraints()->SetMaxHeight(Height());
}

void TpgwChartEditorForm::Sync() {
    syncing_ = true;
    const TpgwChartEditorState& s = presenter_->State();

    // The tree is rebuilt when its texts differ; the selection follows the state.
    bool same = ChartTree->Items().Count() == static_cast<int>(s.Nodes.size());
    for (int i = 0; same && i < ChartTree->Items().Count(); ++i)
        same = ChartTree->Items().Item(i)->Text() == s.Nodes[static_cast<std::size_t>(i)];
    if (!same) {
        ChartTree->Items().BeginUpdate();
        ChartTree->Items().Clear();
        TTreeNode* root = nullptr;
        for (std::size_t i = 0; i < s.Nodes.size(); ++i) {
            TTreeNode* node = i == 0 ? ChartTree->Items().AddChild(nullptr, s.Nodes[i])
                                     : ChartTree->Items().AddChild(root, s.Nodes[i]);
            node->SetImageIndex(i == 0 ? -1 : 0);
            node->SetSelectedIndex(i == 0 ? -1 : 0);
            if (i == 0) root = node;
        }
        if (root) root->Expand(true);
        ChartTree->Items().EndUpdate();
    }
    if (TTreeNode* node = ChartTree->Items().Item(s.SelectedNode))
        if (ChartTree->Selected() != node) ChartTree->SetSelected(node);

    SourcePanel->SetVisible(s.HasItem);
    DeleteB->SetVisible(s.HasItem);
    UPB->SetVisible(s.HasItem);
    DownB->SetVisible(s.HasItem);
    UPB->SetEnabled(s.UpEnabled);
    DownB->SetEnabled(s.DownEnabled);
    HintL->SetVisible(!s.HasItem);

    DBSourceRB->SetChecked(s.DataType == 0);
    BandSourceRB->SetChecked(s.DataType == 1);
    FixedDataRB->SetChecked(s.DataType == 2);
    auto fill = [](TComboBox* cb, const std::vector<std::string>& items, int index) {
        bool same = cb->Items().Count() == static_cast<int>(items.size());
        for (int i = 0; same && i < cb->Items().Count(); ++i)
            same = cb->Items().Strings(i) == items[static_cast<std::size_t>(i)];
        if (!same) {
            cb->Items().Clear();
            for (const std::string& item : items)
                cb->Items().Add(item);
        }
        cb->SetItemIndex(index);
    };
    fill(DatasetsCB, s.DataSets, s.DataSetIndex);
    fill(DatabandsCB, s.DataBands, s.DataBandIndex);
    for (int k = 0; k < TpgwChartEditorState::kRows; ++k) {
        const auto i = static_cast<std::size_t>(k);
        fill(ValuesCB[k], s.ValueItems, -1);
        ValuesCB[k]->SetText(s.ValueTexts[i]);
        ValuesCB[k]->SetVisible(s.RowVisible[i]);
        ValuesL[k]->SetVisible(s.RowVisible[i]);
        ValuesL[k]->SetCaption(s.ValueLabels[i]);
    }
    ValuesGB->SetHeight(s.ValuesHeight);
    OptionsGB->SetTop(s.OptionsTop);
    TopNE->SetText(s.TopN);
    TopNCaptionE->SetText(s.TopNCaption);
    SortCB->SetItemIndex(s.SortIndex);
    XTypeCB->SetItemIndex(s.XTypeIndex);
    syncing_ = false;
}

// ---- the component editor -----------------------------------------------------------------------

bool TpgwChartEditor::Edit() {
    auto* chart = dynamic_cast<TpgwChartView*>(Component());
    if (!chart) return false;
    TpgwCustomReport* report = chart->Report();
    if (!report && Designer()) report = Designer()->Report();
    TpgwChartEditorForm form(nullptr, Designer(), report);
    form.LoadFrom(*chart);
    if (form.ShowModal() != mrOk) return false;
    form.SaveTo(*chart);
    return true;
}

void TpgwChartEditor::GetMenuItems() {
    auto* chart = dynamic_cast<TpgwChartView*>(Component());
    AddMenuItem(text("ch3D"), 1, chart && chart->Chart().View3D());
    AddMenuItem(text("chAxis"), 2, chart && chart->Chart().AxisVisible());
    TpgwViewEditor::GetMenuItems();
}

bool TpgwChartEditor::Execute(int tag, bool checked) {
    bool changed = TpgwViewEditor::Execute(tag, checked);
    if (tag != 1 && tag != 2) return changed;
    if (!Designer()) return changed;
    for (TObject* o : Designer()->SelectedObjects()) {
        auto* chart = dynamic_cast<TpgwChartView*>(o);
        if (!chart || IsProtected(*chart)) continue;
        if (tag == 1)
            chart->Chart().SetView3D(checked);
        else
            chart->Chart().SetAxisVisible(checked);
        changed = true;
    }
    return changed;
}

// ---- registration -------------------------------------------------------------------------------

void RegisterChartEditor() {
    GetComponentEditors().Register<TpgwChartEditor>(TpgwChartView::StaticClass());
    HideProperties(
        TChart::StaticClass(),
        "Align;AllowPanning;AllowZoom;Anchors;AnimatedZoom;AnimatedZoomSteps;AutoSize;BackImage;"
        "BackImageInside;BackImageMode;BevelInner;BevelOuter;BevelWidth;BorderStyle;BorderWidth;"
        "ClipPoints;Color;Constraints;Cursor;DragCursor;DragKind;DragMode;DockSite;Enabled;Foot;"
        "Frame;Height;HelpContext;HelpType;HelpKeyword;Hint;Left;Locked;MarginBottom;MarginLeft;"
        "MarginRight;MarginTop;MaxPointsPerPage;Name;Page;ParentColor;ParentShowHint;PopupMenu;"
        "PrintProportional;ScaleLastPage;ScrollMouseButton;SeriesList;ShowHint;TabOrder;TabStop;"
        "Tag;Top;UseDockManager;Visible;Width");
    HideProperties(TChartSeries::StaticClass(),
                   "ColorSource;Cursor;DataSource;Name;ParentChart;Tag;XLabelsSource");
    HideProperties(TpgwChartView::StaticClass(), "SeriesData;BrushStyle");
}

// The series types point at these entries for their captions and pages, so they follow; the
// texts are loaded first, or the charting library's start would put the English back.
void TranslateSeriesGallery() {
    InitializeChartCanvasModule();
    static const std::pair<TChartMessage, const char*> kTexts[] = {
        {msgGalleryCaption, "vexGallery"},
        {msgProGalleryCaption, "vexProGallery"},
        {msgSeries, "vexSeries"},
        {msgFunctions, "vexFunctions"},
        {msgStandard, "vexStandard"},
        {msgExtended, "vexExtended"},
        {msgGallery3D, "vex3D"},
        {msgGallerySmooth, "vexSmooth"},
        {msgGalleryOK, "vexOK"},
        {msgCancel, "vexCancel"},
        {msgAll, "vexAll"},
        {msgLine, "vexLine"},
        {msgPoint, "vexPoint"},
        {msgArea, "vexArea"},
        {msgBar, "vexBar"},
        {msgHorizBarGallery, "vexHorizBar"},
        {msgPie, "vexPie"},
        {msgFastLineGallery, "vexFastLine"},
        {msgHorizLineGallery, "vexHorizLine"},
        {msgHorizAreaGallery, "vexHorizArea"},
        {msgGantt, "vexGantt"},
        {msgShape, "vexShape"},
        {msgBubble, "vexBubble"},
        {msgArrow, "vexArrow"},
    };
    for (const auto& [id, key] : kTexts)
        if (std::string text = GetResources().GetText(key); text != key)
            ChartMessages().Set(id, std::move(text));
}

void RegisterChartEditorModule() {
    RegisterModule(TpgwModuleStage::ComponentEditors, "pgwChartEditor", RegisterChartEditor);
    RegisterModule(TpgwModuleStage::ChartSeries, "VexGallery", [] {
        TranslateSeriesGallery();
        RegisterSeriesIcons();
        RegisterSeriesGallery();
    });
}
