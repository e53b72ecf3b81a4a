#include "chart/editors/vex_series_listbox.h"

#include <algorithm>
#include <vector>

#include "chart/canvas/vex_messages.h"
#include "chart/canvas/vex_shadow.h"
#include "chart/editors/vex_gallery_hooks.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_list.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/format.h"
#include "platform/core/properties.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_reporter.h"

namespace {

// The rename box hands its keys to the list: Enter, Up, Down and F2 store, Esc discards.
class TRenameEdit : public TEdit {
public:
    explicit TRenameEdit(TChartListBox& list) : TEdit(&list), list_(list) {}

protected:
    void KeyDown(std::uint16_t& key, TShiftState shift) override {
        switch (key) {
        case VK_RETURN:
        case VK_UP:
        case VK_DOWN:
        case VK_F2:
            key = 0;
            list_.StoreRename();
            return;
        case VK_ESCAPE:
            key = 0;
            list_.CancelRename();
            return;
        default:
            TEdit::KeyDown(key, shift);
        }
    }

private:
    TChartListBox& list_;
};

} // namespace

#define LISTBOX_FLAG(name)                                                                         \
    b.Add(                                                                                         \
         #name, [](TChartListBox& c) { return c.name; },                                           \
         [](TChartListBox& c, bool v) { c.name = v; })                                             \
        .Default(1)

void TChartListBox::RegisterProperties(TClassBuilder<TChartListBox>& b) {
    LISTBOX_FLAG(AllowAddSeries);
    LISTBOX_FLAG(AllowDeleteSeries);
    LISTBOX_FLAG(AskDelete);
    b.Add("Chart", &TChartListBox::Chart, &TChartListBox::SetChart);
    b.Add("CheckStyle", TypeInfoCheckBoxesStyle(), &TChartListBox::CheckStyle,
          &TChartListBox::SetCheckStyle)
        .Default(cbsCheck);
    LISTBOX_FLAG(EnableChangeColor);
    LISTBOX_FLAG(EnableDragSeries);
    LISTBOX_FLAG(EnableChangeType);
    b.Add("FontSeriesColor", &TChartListBox::FontSeriesColor, &TChartListBox::SetFontSeriesColor)
        .Default(0);
    b.Add("ShowActiveCheck", &TChartListBox::ShowActiveCheck, &TChartListBox::SetShowActiveCheck)
        .Default(1);
    b.Add("ShowSeriesColor", &TChartListBox::ShowSeriesColor, &TChartListBox::SetShowSeriesColor)
        .Default(1);
    b.Add("ShowSeriesIcon", &TChartListBox::ShowSeriesIcon, &TChartListBox::SetShowSeriesIcon)
        .Default(1);
    b.Add("ShowSeriesTitle", &TChartListBox::ShowSeriesTitle, &TChartListBox::SetShowSeriesTitle)
        .Default(1);
    for (const char* event : {"OnChangeActive", "OnChangeColor", "OnChangeOrder",
                              "OnDblClickSeries", "OnOtherItemsChange", "OnRefresh"})
        b.AddMethod(event, "TNotifyEvent");
    b.AddMethod("OnRemovedSeries", "TChartListBoxSeriesEvent");
}

#undef LISTBOX_FLAG

TChartListBox::TChartListBox(TComponent* owner) : TCustomListBox(owner) {
    SetStyle(lbOwnerDrawFixed);
    SetItemHeight(24);
    SetMultiSelect(true);
}

TChartListBox::~TChartListBox() {
    // Only let go of the chart: refilling now would read items whose series may have gone with
    // a chart freed while this box was being destroyed.
    if (!chart_) return;
    chart_->RemoveListener(this);
    chart_->RemoveFreeNotification(this);
    chart_ = nullptr;
}

void TChartListBox::SetChart(TCustomAxisPanel* value) {
    if (chart_ == value) {
        FillSeries();
        return;
    }
    if (chart_) {
        chart_->RemoveListener(this);
        chart_->RemoveFreeNotification(this);
    }
    chart_ = value;
    if (chart_) {
        chart_->FreeNotification(this);
        chart_->AddListener(this);
    }
    if (!(ComponentState() & csDestroying)) FillSeries();
}

void TChartListBox::Notification(TComponent* component, TOperation operation) {
    TCustomListBox::Notification(component, operation);
    if (operation != TOperation::opRemove || component != chart_) return;
    // The chart is going: its listener list is gone already, and so are its series.
    chart_ = nullptr;
    if (ComponentState() & csDestroying) return;
    CancelRename();
    Items().Clear();
}

TSeriesGroup* TChartListBox::SeriesGroup() const {
    if (!group_ || !chart_) return nullptr;
    // Groups are collection items of the chart, freed with no notice to us: only one the chart
    // still holds is used.
    const TSeriesGroups& groups = chart_->SeriesGroups();
    for (int i = 0; i < groups.Count(); ++i)
        if (groups.Items(i) == group_) return group_;
    return nullptr;
}

void TChartListBox::SetSeriesGroup(TSeriesGroup* value) {
    group_ = value;
    FillSeries();
}

void TChartListBox::SetCheckStyle(TCheckBoxesStyle value) {
    checkStyle_ = value;
    Invalidate();
}

void TChartListBox::SetFontSeriesColor(bool value) {
    fontSeriesColor_ = value;
    Invalidate();
}

// ---- columns

int TChartListBox::SectionWidth(TChartListBoxSection section) const {
    return sections_[section].Width;
}

void TChartListBox::SetSectionWidth(TChartListBoxSection section, int width) {
    sections_[section].Width = std::max(0, width);
    Invalidate();
}

bool TChartListBox::SectionVisible(TChartListBoxSection section) const {
    return sections_[section].Visible;
}

void TChartListBox::SetSectionVisible(TChartListBoxSection section, bool value) {
    sections_[section].Visible = value;
    Invalidate();
}

int TChartListBox::SectionLeft(TChartListBoxSection section) const {
    int left = 0;
    for (int i = 0; i < section; ++i)
        if (sections_[i].Visible) left += sections_[i].Width;
    return left;
}

int TChartListBox::SectionAt(int x) const {
    if (x < 0) return -1;
    int left = 0;
    for (int i = 0; i < kChartListBoxSectionCount; ++i) {
        if (!sections_[i].Visible) continue;
        left += sections_[i].Width;
        if (x < left) return i;
    }
    return -1;
}

int TChartListBox::RowX(int x) const {
    // Mouse positions count from the outer edge of the list's frame, rows from its inside; the
    // frame is the same all round and a scroll bar adds to one side only.
    const TRect client = ClientRect();
    const int frame =
        std::max(0, std::min(Width() - client.Width(), Height() - client.Height()) / 2);
    const TRect first = ItemRect(0);
    return x - frame - (first.IsEmpty() ? 0 : first.Left);
}

// ---- items

TChartSeries* TChartListBox::Series(int index) const {
    auto& items = const_cast<TChartListBox*>(this)->Items();
    if (index < 0 || index >= items.Count()) return nullptr;
    return static_cast<TChartSeries*>(items.Objects(index));
}

TChartSeries* TChartListBox::SelectedSeries() const {
    for (int i = 0; i < const_cast<TChartListBox*>(this)->Items().Count(); ++i)
        if (Selected(i)) return Series(i);
    return nullptr;
}

std::string TChartListBox::ItemText(const TChartSeries& series) const {
    return chart_ ? chart_->SeriesTitleOrName(series) : series.Name();
}

void TChartListBox::FillSeries(TChartSeries* selectSeries) {
    std::vector<TChartSeries*> selected;
    for (int i = 0; i < Items().Count(); ++i)
        if (Selected(i)) selected.push_back(Series(i));
    if (selectSeries) selected.push_back(selectSeries);
    const int current = ItemIndex();
    TChartSeries* currentSeries = Series(current);

    Items().BeginUpdate();
    Items().Clear();
    if (TSeriesGroup* group = SeriesGroup()) {
        for (int i = 0; i < group->Series().Count(); ++i) {
            TChartSeries* series = group->Series().ItemAt(i);
            Items().AddObject(ItemText(*series), series);
        }
    } else if (chart_) {
        for (int i = 0; i < chart_->SeriesCount(); ++i) {
            TChartSeries* series = chart_->SeriesAt(i);
            Items().AddObject(ItemText(*series), series);
        }
    }
    Items().EndUpdate();

    for (int i = 0; i < Items().Count(); ++i) {
        TChartSeries* series = Series(i);
        if (series == selectSeries || (!selectSeries && series == currentSeries)) SetItemIndex(i);
    }
    for (int i = 0; i < Items().Count(); ++i)
        if (std::find(selected.begin(), selected.end(), Series(i)) != selected.end())
            SetSelected(i, true);
    if (OnRefresh) OnRefresh(this);
}

void TChartListBox::SelectSeries(TChartSeries* series, bool value) {
    const int index = Items().IndexOfObject(series);
    if (index >= 0) SetSelected(index, value);
}

void TChartListBox::RemoveSeriesItem(TChartSeries* series) {
    const int index = Items().IndexOfObject(series);
    if (index < 0) return;
    if (series == renamed_) CancelRename();
    Items().Delete(index);
    if (OnRemovedSeries) OnRemovedSeries(this, series);
}

void TChartListBox::UpdateTitle(TChartSeries* series) {
    const int index = Items().IndexOfObject(series);
    if (index >= 0) Items().SetStrings(index, ItemText(*series));
}

void TChartListBox::VexEvent(TVexEvent& event) {
    auto* e = dynamic_cast<TVexSeriesEvent*>(&event);
    if (!e) return;
    auto* series = dynamic_cast<TChartSeries*>(e->Series);
    switch (e->Event) {
    case seRemove:
        RemoveSeriesItem(series);
        break;
    case seChangeTitle:
        UpdateTitle(series);
        break;
    case seChangeColor:
    case seChangeActive:
        Invalidate();
        break;
    default:
        FillSeries();
    }
}

// ---- drawing

void TChartListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    TCanvas& c = *Canvas();
    TChartSeries* series = Series(index);
    const bool selected = (state & odSelected) != 0;
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(selected ? clHighlight : Color());
    c.FillRect(rect);
    if (!series) return;

    if (ShowSeriesIcon()) {
        TBitmap icon;
        LoadClassBitmap(series->ClassType(), icon);
        if (!icon.Empty())
            c.Draw(rect.Left + SectionLeft(lbsIcon) + 1,
                   rect.Top + (rect.Height() - icon.Height()) / 2, icon);
    }

    if (ShowSeriesColor() && chart_) {
        const int left = rect.Left + SectionLeft(lbsColor) - 2;
        const TRect box{left + 4, rect.Top + 4, left + SectionWidth(lbsColor) - 4, rect.Bottom - 4};
        // A visible symbol shadow would fill the small box: drawn at size 3 here.
        TVexShadow* shadow = nullptr;
        int horiz = 0, vert = 0;
        if (auto* withLegend = dynamic_cast<TCustomChart*>(chart_)) {
            shadow = withLegend->Legend().Symbol()->Shadow();
            if (shadow && shadow->Visible()) {
                horiz = shadow->HorizSize();
                vert = shadow->VertSize();
                shadow->SetHorizSize(3);
                shadow->SetVertSize(3);
            } else {
                shadow = nullptr;
            }
        }
        try {
            PaintSeriesLegend(*series, c, box, chart_);
        } catch (...) {
            if (shadow) {
                shadow->SetHorizSize(horiz);
                shadow->SetVertSize(vert);
            }
            throw;
        }
        if (shadow) {
            shadow->SetHorizSize(horiz);
            shadow->SetVertSize(vert);
        }
    }

    if (ShowActiveCheck())
        DrawCheckBox(rect.Left + SectionLeft(lbsActiveCheck) + 1,
                     rect.Top + (rect.Height() - 13) / 2, c, series->Active(), Color(),
                     checkStyle_ == cbsCheck);

    if (ShowSeriesTitle()) {
        // Over the row's own colour, whatever the legend symbol left in the brush.
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(selected ? clHighlight : Color());
        TColor textColor = Font()->Color();
        if (selected)
            textColor = clHighlightText;
        else if (fontSeriesColor_)
            textColor = series->SeriesColor();
        c.Font().SetColor(textColor);
        const int left = rect.Left + SectionLeft(lbsTitle) + 1;
        const std::string text = Items().Strings(index);
        c.TextOut(left, rect.Top + (rect.Height() - c.TextHeight(text)) / 2, text);
    }
}

// ---- mouse and keys

void TChartListBox::ToggleActive(int index) {
    TChartSeries* series = Series(index);
    if (!series) return;
    if (checkStyle_ == cbsRadio) {
        for (int i = 0; i < Items().Count(); ++i)
            if (TChartSeries* other = Series(i)) other->SetActive(other == series);
    } else {
        series->SetActive(!series->Active());
    }
    Invalidate();
    if (OnChangeActive) OnChangeActive(this);
}

void TChartListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomListBox::MouseDown(button, shift, x, y);
    const int index = ItemAtPos({x, y}, true);
    pressSection_ = SectionAt(RowX(x));
    const bool doubleClick = (shift & ShiftBit(ssDouble)) != 0;
    if (button != mbLeft || index < 0) return;
    if (pressSection_ == lbsActiveCheck && !doubleClick) {
        ToggleActive(index);
    } else if (pressSection_ == lbsTitle && EnableDragSeries && !doubleClick && !afterDblClick_ &&
               !(shift & (ShiftBit(ssShift) | ShiftBit(ssCtrl)))) {
        BeginDrag(false);
    }
    afterDblClick_ = false;
}

void TChartListBox::DblClick() {
    afterDblClick_ = true;
    TCustomListBox::DblClick();
    switch (pressSection_) {
    case lbsIcon:
        if (EnableChangeType) ChangeTypeSeries();
        break;
    case lbsColor:
        if (EnableChangeColor) ChangeColorSeries(ItemIndex());
        break;
    case lbsTitle:
        if (OnDblClickSeries) OnDblClickSeries(this);
        break;
    default:
        break;
    }
}

TCursor TChartListBox::CursorAt(int hitCode, int x, int y) {
    if (hitCode == HTCLIENT && ItemAtPos({x, y}, true) >= 0) {
        const int section = SectionAt(RowX(x));
        if ((section == lbsIcon && EnableChangeType) || (section == lbsColor && EnableChangeColor))
            return crHandPoint;
    }
    return TCustomListBox::CursorAt(hitCode, x, y);
}

void TChartListBox::KeyDown(std::uint16_t& key, TShiftState shift) {
    switch (key) {
    case VK_INSERT:
        key = 0;
        AddSeriesGallery();
        return;
    case VK_DELETE:
        key = 0;
        DeleteSeries();
        return;
    case VK_F2:
        key = 0;
        RenameSeries();
        return;
    default:
        TCustomListBox::KeyDown(key, shift);
    }
}

void TChartListBox::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    accept = false;
    if (source == this) {
        const int target = ItemAtPos({x, y}, true);
        accept = target >= 0 && target != ItemIndex();
    }
    if (OnDragOver) TCustomListBox::DragOver(source, x, y, state, accept);
}

void TChartListBox::DragDrop(TObject* source, int x, int y) {
    if (source == this) {
        const int from = ItemIndex();
        const int to = ItemAtPos({x, y}, true);
        if (from >= 0 && to >= 0 && from != to) SwapSeries(from, to);
    }
    TCustomListBox::DragDrop(source, x, y);
}

// ---- actions

void TChartListBox::SwapSeries(int a, int b) {
    TChartSeries* first = Series(a);
    TChartSeries* second = Series(b);
    if (!first || !second || a == b || !chart_) return;
    // The chart's swap event refills the list; the items follow the chart's new order.
    chart_->ExchangeSeries(first, second);
    if (Series(a) == first) Items().Exchange(a, b);
    for (int i = 0; i < Items().Count(); ++i)
        SetSelected(i, Series(i) == first);
    SetItemIndex(Items().IndexOfObject(first));
    if (OnChangeOrder) OnChangeOrder(this);
}

void TChartListBox::AddSeriesGallery() {
    if (!AllowAddSeries || !chart_) return;
    TChartSeries* created = CallAddSeriesHook(chart_->Owner(), SelectedSeries(), chart_);
    if (!created) return;
    for (int i = 0; i < Items().Count(); ++i)
        SetSelected(i, false);
    FillSeries(created);
    if (OnOtherItemsChange) OnOtherItemsChange(this);
}

void TChartListBox::DeleteSeries() {
    if (!AllowDeleteSeries || !chart_) return;
    std::vector<TChartSeries*> doomed;
    for (int i = 0; i < Items().Count(); ++i)
        if (Selected(i))
            if (TChartSeries* series = Series(i)) doomed.push_back(series);
    if (doomed.empty()) return;
    if (AskDelete) {
        const TChartMessages& m = ChartMessages();
        const std::string what =
            doomed.size() == 1 ? chart_->SeriesTitleOrName(*doomed.front()) : m[msgSelectedSeries];
        if (MessageDlg(Format(m[msgDeleteAsk], {what}), mtConfirmation, mbYesNo) != mrYes) return;
        // While the question was open a series may have gone (and lost its item): not twice.
        std::erase_if(doomed, [this](TChartSeries* s) { return Items().IndexOfObject(s) < 0; });
        if (doomed.empty()) return;
    }
    const int first = Items().IndexOfObject(doomed.front());
    // Each series tells the chart it goes, which removes its item.
    for (TChartSeries* series : doomed)
        delete series;
    if (Items().Count() > 0) {
        const int next = std::min(std::max(first, 0), Items().Count() - 1);
        SetItemIndex(next);
        SetSelected(next, true);
    }
    if (OnOtherItemsChange) OnOtherItemsChange(this);
}

void TChartListBox::ChangeTypeSeries() {
    std::vector<TChartSeries*> chosen;
    for (int i = 0; i < Items().Count(); ++i)
        if (Selected(i))
            if (TChartSeries* series = Series(i)) chosen.push_back(series);
    if (chosen.empty()) return;
    TChartSeries* first = chosen.front();
    const TClassInfo* newClass =
        CallChangeSeriesTypeHook(chart_ ? chart_->Owner() : Owner(), first);
    if (!newClass) return;
    std::vector<TChartSeries*> changed{first};
    for (std::size_t i = 1; i < chosen.size(); ++i) {
        TChartSeries* series = chosen[i];
        // Gone while the gallery was open.
        if (Items().IndexOfObject(series) < 0) continue;
        ChangeSeriesType(series, *newClass);
        changed.push_back(series);
    }
    FillSeries();
    for (int i = 0; i < Items().Count(); ++i)
        SetSelected(i, std::find(changed.begin(), changed.end(), Series(i)) != changed.end());
    if (OnOtherItemsChange) OnOtherItemsChange(this);
}

void TChartListBox::ChangeColorSeries(int index) {
    TChartSeries* series = Series(index);
    if (!series) return;
    TColorDialog dialog(nullptr);
    dialog.SetColor(series->SeriesColor());
    // The series may have gone while the dialog was open.
    if (!dialog.Execute() || Items().IndexOfObject(series) < 0) return;
    series->SetSeriesColor(dialog.Color());
    series->SetColorEachPoint(false);
    Invalidate();
    if (OnChangeColor) OnChangeColor(this);
}

void TChartListBox::RenameSeries() {
    const int index = ItemIndex();
    if (!Series(index) || !ShowSeriesTitle()) return;
    if (!renameEdit_) {
        renameEdit_ = new TRenameEdit(*this);
        renameEdit_->SetParent(this);
    }
    const TRect row = ItemRect(index);
    renameEdit_->SetBounds(row.Left + SectionLeft(lbsTitle), row.Top, 216, row.Height());
    renameEdit_->SetText(Series(index)->Title().empty() ? Items().Strings(index)
                                                        : Series(index)->Title());
    renamed_ = Series(index);
    renameEdit_->Show();
    renameEdit_->SetFocus();
}

void TChartListBox::StoreRename() {
    // The series itself, not its row: the list may have been refilled meanwhile.
    TChartSeries* series = renamed_;
    const std::string text = renameEdit_ ? renameEdit_->Text() : std::string();
    CancelRename();
    if (series) series->SetTitle(text);
}

void TChartListBox::CancelRename() {
    renamed_ = nullptr;
    if (renameEdit_ && renameEdit_->Visible()) {
        renameEdit_->Hide();
        if (CanFocus()) SetFocus();
    }
}
