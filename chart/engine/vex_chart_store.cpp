// What an axis panel and a chart keep in the component stream besides their published
// properties: the series as child components, paging and back colour settings of older charts,
// and the palette index.

#include <optional>
#include <string>

#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_walls.h"
#include "platform/core/property_stream.h"
#include "platform/core/text.h"
#include "platform/graphics/color.h"

// ---- TCustomAxisPanel ---------------------------------------------------------------------------

void TCustomAxisPanel::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    TCustomVexPanelExtended::GetChildren(proc, root);
    for (TChartSeries* series : SeriesList().Items())
        proc(series);
}

void TCustomAxisPanel::DefineProperties(TFiler& filer) {
    TCustomVexPanelExtended::DefineProperties(filer);
    filer.DefineProperty(
        "MaxPointsPerPage", [this](TReader& r) { pages_->SetMaxPointsPerPage(r.ReadInteger()); },
        {}, false);
    filer.DefineProperty(
        "Page", [this](TReader& r) { pages_->SetCurrent(r.ReadInteger()); }, {}, false);
    filer.DefineProperty(
        "ScaleLastPage", [this](TReader& r) { pages_->SetScaleLastPage(r.ReadBoolean()); }, {},
        false);
}

// ---- TCustomChart -------------------------------------------------------------------------------

void TCustomChart::DefineProperties(TFiler& filer) {
    TCustomAxisPanel::DefineProperties(filer);
    filer.DefineProperty(
        "BackColor",
        [this](TReader& r) {
            if (r.NextValue() == TValueType::vaIdent) {
                const std::string ident = r.ReadIdent();
                const std::optional<TColor> color = IdentToColor(ident);
                if (!color) throw EReadError("Invalid property value: BackColor " + ident);
                SetBackColor(*color);
            } else {
                SetBackColor(static_cast<TColor>(r.ReadInteger()));
            }
        },
        {}, false);
    filer.DefineProperty(
        "ColorPaletteIndex", [this](TReader& r) { SetColorPaletteIndex(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(colorPaletteIndex_); }, colorPaletteIndex_ > 0);
}

void TCustomAxisPanel::Loaded() {
    TCustomVexPanelExtended::Loaded();
    TSeriesGroups& groups = SeriesGroups();
    for (int i = 0; i < groups.Count(); ++i)
        groups.Items(i)->ResolveStoredSeries(SeriesList());
}

// ---- TSeriesGroup -------------------------------------------------------------------------------

void TSeriesGroup::DefineProperties(TFiler& filer) {
    TCollectionItem::DefineProperties(filer);
    filer.DefineProperty(
        "Series",
        [this](TReader& r) {
            storedNames_.clear();
            r.ReadListBegin();
            while (!r.EndOfList())
                storedNames_.push_back(r.ReadString());
            r.ReadListEnd();
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            for (TChartSeries* series : series_->Items())
                w.WriteString(series->Name());
            w.WriteListEnd();
        },
        series_->Count() > 0);
}

void TSeriesGroup::ResolveStoredSeries(const TCustomSeriesList& chartSeries) {
    if (storedNames_.empty()) return;
    series_->Clear();
    for (const std::string& name : storedNames_)
        for (TChartSeries* series : chartSeries.Items())
            if (SameText(series->Name(), name)) {
                series_->Add(series);
                break;
            }
    storedNames_.clear();
}
