#pragma once
// The designer's editor of a report chart: the chart object's series in a tree, each series'
// data source, value columns, Top N, sort order and X type, and an inspector for everything
// else. The dialog works on a copy written back on OK. The logic lives in the presenter over
// plain state, so it can be driven without a window; the form only shows that state and hands
// the user's actions to it.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/editors/component_editors.h"
#include "platform/ui/form.h"

class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TImageList;
class TLabel;
class TPanel;
class TRadioButton;
class TSpeedButton;
class TTreeNode;
class TTreeView;
class TUpDown;
class TpgwChartView;
class TpgwCustomReport;
class TpgwDataSet;
class TpgwObjectInspector;
class TpgwSeriesItem;

// What the dialog's controls show.
struct TpgwChartEditorState {
    static constexpr int kRows = 6;

    // The tree: node 0 is the root "Chart", node n the series n - 1.
    std::vector<std::string> Nodes;
    int SelectedNode = 0;

    bool HasItem = false; // SourcePanel, DeleteB, UPB and DownB shown; HintL hidden
    bool UpEnabled = false;
    bool DownEnabled = false;
    TObject* Inspected = nullptr; // the chart or the selected series

    int DataType = 0; // the checked radio button: database, band, fixed data
    std::vector<std::string> DataSets;
    int DataSetIndex = -1;
    std::vector<std::string> DataBands;
    int DataBandIndex = -1;

    std::array<std::string, kRows> ValueTexts;
    std::vector<std::string> ValueItems; // the drop-down list of all six value boxes
    std::array<std::string, kRows> ValueLabels;
    std::array<bool, kRows> RowVisible{true, true, true, true, true, true};
    int ValuesHeight = 0;
    int OptionsTop = 0;

    std::string TopN = "0";
    std::string TopNCaption;
    int SortIndex = 0;
    int XTypeIndex = 0;
};

// The values box as designed: the options box follows it 8 pixels below.
struct TpgwChartEditorLayout {
    int ValuesTop = 0;
    int ValuesHeight = 0; // with all six rows
    int ComboHeight = 21;
};

class TpgwChartEditorPresenter {
public:
    // chart: the working copy; report: the report whose data sets and bands are offered.
    TpgwChartEditorPresenter(TpgwChartView& chart, TpgwCustomReport* report,
                             TpgwChartEditorLayout layout = {});

    TpgwChartEditorState& State() { return state_; }
    const TpgwChartEditorState& State() const { return state_; }
    TpgwChartView& Chart() const { return chart_; }
    // The selected item, or null (none, or its series has no item).
    TpgwSeriesItem* Item() const;
    int ItemIndex() const { return itemIndex_; }
    bool Modified() const { return modified_; }

    // Fills the data set and band lists and the tree; selects the root.
    void Showing();
    // Index -1 (or one without a series) selects nothing. False when the pending edits could
    // not be written: the selection then stays.
    bool SelectSeriesItem(int index);
    void LoadItem();
    // Checks every field first: an invalid Top N shows the conversion error and changes
    // nothing. False then, and the edits stay pending.
    bool ApplyChanges();
    void FillValueCombos(TpgwDataSet* dataSet);

    // The user's actions; the form puts the control's new value into the state first.
    void DatasetsClick();
    void DatabandsClick();
    void RadioClick(int dataType);
    void MarkModified();
    void TreeClick(int node);
    // Whether node may be renamed; text gets the series name alone.
    bool CanEditNode(int node, std::string& text) const;
    void NodeEdited(int node, const std::string& text);
    void DeleteClick();
    void UpClick();
    void DownClick();
    // owner: what the add-series hook is given, the window its gallery opens over.
    void AddClick(TComponent* owner);
    // True when the dialog may close with OK.
    bool OkClick();

    // Called with the chart or the selected series whenever the selection changes.
    std::function<void(TObject*)> OnInspect;
    // Commits the inspector's pending edit (OK).
    std::function<void()> OnCommitInspector;

private:
    int seriesCount() const;
    std::string nodeText(int series) const;
    TpgwDataSet* dataSetNamed(const std::string& name) const;
    void inspect(TObject* object);
    void moveSelected(int delta);

    TpgwChartView& chart_;
    TpgwCustomReport* report_;
    TpgwChartEditorLayout layout_;
    TpgwChartEditorState state_;
    int itemIndex_ = -1;
    bool modified_ = false;
    bool updating_ = false;
};

class TpgwChartEditorForm : public TForm {
    LUMETRA_CLASS(TpgwChartEditorForm, TForm)
public:
    // designer: owns the inspector; report: the report the working chart is made for.
    TpgwChartEditorForm(TComponent* owner, TpgwCustomDesigner* designer, TpgwCustomReport* report);
    ~TpgwChartEditorForm() override;

    TpgwChartView& WorkingChart() const { return *chart_; }
    TpgwChartEditorPresenter& Presenter() const { return *presenter_; }
    TpgwObjectInspector* Inspector() const { return inspector_; }

    // Copies chart into the working copy (with its items' bands and data sets).
    void LoadFrom(TpgwChartView& chart);
    // Writes the working copy back into chart.
    void SaveTo(TpgwChartView& chart) const;
    // Shows the presenter's state in the controls.
    void Sync();
    void FormShow(TObject* sender);

    TTreeView* ChartTree = nullptr;
    TImageList* TreeImages = nullptr;
    TSpeedButton* AddB = nullptr;
    TSpeedButton* DeleteB = nullptr;
    TSpeedButton* EditB = nullptr;
    TSpeedButton* UPB = nullptr;
    TSpeedButton* DownB = nullptr;
    TPanel* SourcePanel = nullptr;
    TGroupBox* DataSourceGB = nullptr;
    TRadioButton* DBSourceRB = nullptr;
    TRadioButton* BandSourceRB = nullptr;
    TRadioButton* FixedDataRB = nullptr;
    TComboBox* DatasetsCB = nullptr;
    TComboBox* DatabandsCB = nullptr;
    TGroupBox* ValuesGB = nullptr;
    std::array<TLabel*, 6> ValuesL{};
    std::array<TComboBox*, 6> ValuesCB{};
    TGroupBox* OptionsGB = nullptr;
    TLabel* ShowTopLbl = nullptr;
    TEdit* TopNE = nullptr;
    TUpDown* UpDown1 = nullptr;
    TLabel* CaptionLbl = nullptr;
    TEdit* TopNCaptionE = nullptr;
    TLabel* SortLbl = nullptr;
    TComboBox* SortCB = nullptr;
    TLabel* XLbl = nullptr;
    TComboBox* XTypeCB = nullptr;
    TLabel* HintL = nullptr;
    TPanel* InspSite = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    void build();
    // Runs a user action and shows its result, unless the controls are being filled.
    void act(const std::function<void()>& action);

    TpgwCustomDesigner* designer_;
    TpgwCustomReport* report_;
    std::unique_ptr<TpgwChartView> chart_;
    std::unique_ptr<TpgwChartEditorPresenter> presenter_;
    TpgwObjectInspector* inspector_ = nullptr;
    bool syncing_ = false;
};

// The component editor of TpgwChartView.
class TpgwChartEditor : public TpgwViewEditor {
    LUMETRA_CLASS(TpgwChartEditor, TpgwViewEditor)
public:
    using TpgwViewEditor::TpgwViewEditor;
    bool Edit() override;
    bool HasEditor() override { return true; }
    // "ch3D" (tag 1) and "chAxis" (tag 2), then the view's items.
    void GetMenuItems() override;
    bool Execute(int tag, bool checked) override;
};

// Registers the editor for TpgwChartView and hides the chart's, the series' and the chart
// object's properties the inspector must not offer. Called at start-up.
void RegisterChartEditor();

// Enters the start-up modules of the chart editor (among the component editors) and of the
// series gallery (among the charting library's series: the series icons, the standard types and
// the add-series and change-type hooks the editor's add button and the series list box call).
// Gives the series gallery's texts (captions, tabs, pages, type captions) in the designer's
// language; the gallery's module start runs it.
void TranslateSeriesGallery();
void RegisterChartEditorModule();
