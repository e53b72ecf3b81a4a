#pragma once
// A list box of a chart's series: one 24-pixel row per series with the picture of its type, its
// Active check box, its colour box with the legend symbol and its title. The user toggles
// series, reorders them by dragging titles, adds (Insert) and deletes (Delete) series, renames
// them (F2) and changes their type or colour by double clicks. The list follows the chart: it
// listens to the chart's series events and forgets a chart or series that is freed.

#include <array>
#include <cstdint>
#include <functional>

#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_legend.h"
#include "platform/ui/std_controls.h"

class TChartSeries;
class TSeriesGroup;

// The columns in their order on a row.
enum TChartListBoxSection : std::uint8_t {
    lbsIcon,
    lbsActiveCheck,
    lbsColor,
    lbsTitle,
};
inline constexpr int kChartListBoxSectionCount = 4;

class TChartListBox;
using TChartListBoxSeriesEvent = std::function<void(TChartListBox* sender, TChartSeries* series)>;

class TChartListBox : public TCustomListBox, public IVexEventListener {
    LUMETRA_CLASS(TChartListBox, TCustomListBox)
public:
    explicit TChartListBox(TComponent* owner);
    ~TChartListBox() override;
    static void RegisterProperties(TClassBuilder<TChartListBox>& b);

    TCustomAxisPanel* Chart() const { return chart_; }
    void SetChart(TCustomAxisPanel* value);
    // With a group of the chart, the items are its members only; null: all the chart's series.
    // A group the chart no longer holds counts as null.
    TSeriesGroup* SeriesGroup() const;
    void SetSeriesGroup(TSeriesGroup* value);

    bool AllowAddSeries = true;
    bool AllowDeleteSeries = true;
    bool AskDelete = true;
    TCheckBoxesStyle CheckStyle() const { return checkStyle_; }
    void SetCheckStyle(TCheckBoxesStyle value);
    bool EnableChangeColor = true;
    bool EnableDragSeries = true;
    bool EnableChangeType = true;
    bool FontSeriesColor() const { return fontSeriesColor_; }
    void SetFontSeriesColor(bool value);
    // The visibility of the four columns.
    bool ShowSeriesIcon() const { return SectionVisible(lbsIcon); }
    void SetShowSeriesIcon(bool value) { SetSectionVisible(lbsIcon, value); }
    bool ShowActiveCheck() const { return SectionVisible(lbsActiveCheck); }
    void SetShowActiveCheck(bool value) { SetSectionVisible(lbsActiveCheck, value); }
    bool ShowSeriesColor() const { return SectionVisible(lbsColor); }
    void SetShowSeriesColor(bool value) { SetSectionVisible(lbsColor, value); }
    bool ShowSeriesTitle() const { return SectionVisible(lbsTitle); }
    void SetShowSeriesTitle(bool value) { SetSectionVisible(lbsTitle, value); }

    int SectionWidth(TChartListBoxSection section) const;
    void SetSectionWidth(TChartListBoxSection section, int width);
    bool SectionVisible(TChartListBoxSection section) const;
    void SetSectionVisible(TChartListBoxSection section, bool value);
    // The sum of the widths of the visible columns before the section, from a row's left edge.
    int SectionLeft(TChartListBoxSection section) const;
    // The visible column at x (a row's coordinates), or -1 right of the last.
    int SectionAt(int x) const;

    // The series of an item; null outside the items.
    TChartSeries* Series(int index) const;
    // The first selected series, or null.
    TChartSeries* SelectedSeries() const;
    // The items become the chart's series in order; the series selected before stay selected,
    // and selectSeries is selected as well. Fires OnRefresh.
    void FillSeries(TChartSeries* selectSeries = nullptr);
    void SelectSeries(TChartSeries* series, bool value = true);

    // Each runs what the user's key or double click would (with the same Allow / Enable checks
    // and questions).
    void AddSeriesGallery();
    void DeleteSeries();
    void ChangeTypeSeries();
    void ChangeColorSeries(int index);
    // Opens the rename box over the title of the current item; stores or discards it.
    void RenameSeries();
    void StoreRename();
    void CancelRename();
    TEdit* RenameEdit() const { return renameEdit_; }
    // Exchanges two items and their series in the chart; fires OnChangeOrder.
    void SwapSeries(int a, int b);

    TNotifyEvent OnChangeActive;
    TNotifyEvent OnChangeColor;
    TNotifyEvent OnChangeOrder;
    TNotifyEvent OnDblClickSeries;
    TNotifyEvent OnOtherItemsChange;
    TNotifyEvent OnRefresh;
    TChartListBoxSeriesEvent OnRemovedSeries;

    void VexEvent(TVexEvent& event) override;
    TCursor CursorAt(int hitCode, int x, int y) override;
    void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(TObject* source, int x, int y) override;

protected:
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    struct Section {
        int Width;
        bool Visible;
    };
    // A mouse x (the list's frame included) in a row's coordinates.
    int RowX(int x) const;
    void ToggleActive(int index);
    void RemoveSeriesItem(TChartSeries* series);
    void UpdateTitle(TChartSeries* series);
    std::string ItemText(const TChartSeries& series) const;

    TCustomAxisPanel* chart_ = nullptr;
    TSeriesGroup* group_ = nullptr;
    std::array<Section, kChartListBoxSectionCount> sections_{
        {{26, true}, {16, true}, {26, true}, {216, true}}};
    TCheckBoxesStyle checkStyle_ = cbsCheck;
    bool fontSeriesColor_ = false;
    TEdit* renameEdit_ = nullptr;
    TChartSeries* renamed_ = nullptr;
    // The column of the last press, for the double click that follows it.
    int pressSection_ = -1;
    bool afterDblClick_ = false;
};
