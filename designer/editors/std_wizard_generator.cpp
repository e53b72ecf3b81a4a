#include "designer/editors/std_wizard_generator.h"

#include <algorithm>
#include <memory>

#include "platform/core/exception.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/dmp_class.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/styles.h"

namespace {

constexpr double kBandGap = 30;     // the next band's top after a title, group header, data band
constexpr double kFooterTop = 1000; // the footers sit below everything; the engine reorders

double sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v)
        s += x;
    return s;
}

TpgwWizardMemo memo(double left, double top, double width, double height) {
    TpgwWizardMemo m;
    m.Left = left;
    m.Top = top;
    m.Width = width;
    m.Height = height;
    return m;
}

TpgwWizardBand band(TpgwWizardBandKind kind, double top, double height) {
    TpgwWizardBand b;
    b.Kind = kind;
    b.Top = top;
    b.Height = height;
    return b;
}

} // namespace

std::string ZeroPattern(int count) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), '0');
}

std::vector<double> FitWizardColumns(const TpgwWizardLayoutInput& input) {
    const auto& cols = input.Columns;
    std::vector<double> w(cols.size());
    std::vector<double> hw(cols.size());
    double excess = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        hw[i] = cols[i].HeaderWidth;
        if (cols[i].DataWidth < cols[i].HeaderWidth) {
            w[i] = cols[i].HeaderWidth;
        } else {
            w[i] = cols[i].DataWidth;
            excess += cols[i].DataWidth - cols[i].HeaderWidth;
        }
    }
    const double pw = input.PrintableWidth;
    const double total = sum(w);
    if (!input.FitToWidth || total <= pw) return w;
    const double headers = sum(hw);
    if (headers > pw) {
        for (std::size_t i = 0; i < w.size(); ++i)
            w[i] = hw[i] / (headers / pw);
    } else if (excess > 0) {
        // Only columns whose data is wider than their header give up space, each in
        // proportion to how much wider it is.
        const double overflow = total - pw;
        for (std::size_t i = 0; i < w.size(); ++i)
            if (cols[i].DataWidth > cols[i].HeaderWidth)
                w[i] -= (cols[i].DataWidth - cols[i].HeaderWidth) / excess * overflow;
    }
    return w;
}

std::vector<TpgwWizardBand> LayoutStdReport(const TpgwWizardLayoutInput& input) {
    std::vector<TpgwWizardBand> bands;
    const std::vector<double> w = FitWizardColumns(input);
    const double pw = input.PrintableWidth;
    double maxH = 0;
    for (const TpgwWizardColumn& c : input.Columns)
        maxH = std::max(maxH, c.HeaderWidth);

    // Title.
    TpgwWizardBand title = band(wbReportTitle, 0, 7 * pg01cm);
    TpgwWizardMemo t = memo(0, 0, 0, 6 * pg01cm);
    t.Align = baWidth;
    t.HAlign = haCenter;
    t.VAlign = vaCenter;
    t.Text = "Report";
    t.Style = "Title";
    title.Memos.push_back(t);
    bands.push_back(std::move(title));
    double top = kBandGap;

    // Column headers (tabular only), wrapped like the data row below.
    if (!input.Columnar) {
        TpgwWizardBand header = band(wbPageHeader, top, 7 * pg01cm);
        double x = 0, y = 0;
        std::vector<TpgwWizardMemo> heads;
        for (std::size_t i = 0; i < input.Columns.size(); ++i) {
            if (x + w[i] > pw + 1) {
                x = 0;
                y += 6 * pg01cm;
            }
            TpgwWizardMemo m = memo(x, y, w[i], 6 * pg01cm);
            m.Text = input.Columns[i].FieldName;
            m.Style = "Header";
            heads.push_back(m);
            x += w[i];
        }
        header.Height = y + 6 * pg01cm;
        if (!input.DotMatrix) {
            TpgwWizardMemo line = memo(0, 0, pw, header.Height);
            line.Style = "Header line";
            header.Memos.push_back(line);
        }
        header.Memos.insert(header.Memos.end(), heads.begin(), heads.end());
        top += header.Height;
        bands.push_back(std::move(header));
    }

    for (const std::string& g : input.Groups) {
        TpgwWizardBand gh = band(wbGroupHeader, top, 7 * pg01cm);
        gh.Condition = input.DataSetName + ".\"" + g + "\"";
        TpgwWizardMemo m = memo(0, 0, 0, 6 * pg01cm);
        m.Align = baWidth;
        m.VAlign = vaCenter;
        m.DataField = g;
        m.Style = "Group header";
        gh.Memos.push_back(m);
        bands.push_back(std::move(gh));
        top += kBandGap;
    }

    TpgwWizardBand data = band(wbMasterData, top, 0);
    top += kBandGap;
    {
        double x = 0, y = 0;
        for (std::size_t i = 0; i < input.Columns.size(); ++i) {
            const TpgwWizardColumn& c = input.Columns[i];
            if (input.Columnar) {
                TpgwWizardMemo label = memo(0, y, maxH, 5 * pg01cm);
                label.Text = c.FieldName;
                label.Style = "Header";
                data.Memos.push_back(label);
                TpgwWizardMemo value = memo(maxH + 5 * pg01cm, y, c.DataWidth, 5 * pg01cm);
                value.DataField = c.FieldName;
                value.Style = "Data";
                data.Memos.push_back(value);
                y += 5 * pg01cm;
            } else {
                if (x + w[i] > pw + 1) {
                    x = 0;
                    y += 5 * pg01cm;
                }
                TpgwWizardMemo value = memo(x, y, w[i], 5 * pg01cm);
                value.DataField = c.FieldName;
                value.Style = "Data";
                data.Memos.push_back(value);
                x += w[i];
            }
        }
        data.Height = y + 5 * pg01cm;
    }
    top += data.Height;
    bands.push_back(std::move(data));

    for (std::size_t i = 0; i < input.Groups.size(); ++i)
        bands.push_back(band(wbGroupFooter, kFooterTop - kBandGap * static_cast<double>(i), 0));

    TpgwWizardBand footer = band(wbPageFooter, kFooterTop, 7 * pg01cm);
    TpgwWizardMemo rule;
    rule.DefaultBounds = true;
    rule.Align = baWidth;
    rule.FrameTyp = FrameSide(ftTop);
    rule.FrameWidth = 2;
    footer.Memos.push_back(rule);
    TpgwWizardMemo date = memo(0, 1, 0, 6 * pg01cm);
    date.Text = "[Date] [Time]";
    date.AutoWidth = true;
    footer.Memos.push_back(date);
    TpgwWizardMemo page = memo(100, 1, 2 * pg1cm, 6 * pg01cm);
    page.Text = "Page [Page#]";
    page.Align = baRight;
    page.HAlign = haRight;
    footer.Memos.push_back(page);
    bands.push_back(std::move(footer));
    return bands;
}

namespace {

std::unique_ptr<TpgwCustomMemoView> scratchMemo(bool dotMatrix) {
    if (dotMatrix) return std::make_unique<TpgwDMPMemoView>(nullptr);
    return std::make_unique<TpgwMemoView>(nullptr);
}

double measure(TpgwCustomMemoView& m, const std::string& text) {
    m.SetText(text);
    return m.CalcWidth();
}

TpgwBand* makeBand(TpgwWizardBandKind kind, TpgwComponent* page) {
    TpgwBand* b = nullptr;
    switch (kind) {
    case wbReportTitle:
        b = new TpgwReportTitle(page);
        break;
    case wbPageHeader:
        b = new TpgwPageHeader(page);
        break;
    case wbGroupHeader:
        b = new TpgwGroupHeader(page);
        break;
    case wbMasterData:
        b = new TpgwMasterData(page);
        break;
    case wbGroupFooter:
        b = new TpgwGroupFooter(page);
        break;
    case wbPageFooter:
        b = new TpgwPageFooter(page);
        break;
    }
    return b;
}

} // namespace

std::vector<TpgwWizardColumn> MeasureWizardColumns(TpgwDataSet* dataSet,
                                                   const std::vector<std::string>& fields,
                                                   const TpgwStyles* style, bool dotMatrix) {
    std::unique_ptr<TpgwCustomMemoView> header = scratchMemo(dotMatrix);
    std::unique_ptr<TpgwCustomMemoView> data = scratchMemo(dotMatrix);
    if (!dotMatrix && style) {
        header->ApplyStyleItem(style->Find("Header"));
        data->ApplyStyleItem(style->Find("Data"));
    }
    std::vector<TpgwWizardColumn> columns;
    columns.reserve(fields.size());
    for (const std::string& f : fields) {
        TpgwWizardColumn c;
        c.FieldName = f;
        c.HeaderWidth = measure(*header, f);
        c.DataWidth = measure(*data, ZeroPattern(dataSet ? dataSet->GetDisplayWidth(f) : 0));
        columns.push_back(c);
    }
    return columns;
}

std::vector<TpgwDataSet*> HostDataSetsOf(const TpgwReport& report) {
    std::vector<TpgwDataSet*> found;
    const TpgwReportDataSets& list = *report.DataSets();
    for (int i = 0; i < list.Count(); ++i) {
        TpgwDataSet* ds = list.Items(i)->DataSet();
        bool inside = false;
        for (const TComponent* o = ds ? ds->Owner() : nullptr; o && !inside; o = o->Owner())
            inside = o == &report;
        if (ds && !inside && std::find(found.begin(), found.end(), ds) == found.end())
            found.push_back(ds);
    }
    return found;
}

void GenerateStdReport(TpgwReport& report, const TpgwStdReportOptions& options) {
    report.SetFileName("");
    report.SetDotMatrixReport(options.DotMatrix);
    const std::vector<TpgwDataSet*> host = HostDataSetsOf(report);
    report.DataSets()->Clear();
    if (options.DataSet) report.DataSets()->Add(options.DataSet);
    for (TpgwDataSet* ds : host)
        if (ds != options.DataSet) report.DataSets()->Add(ds);

    if (report.Objects().size() < 2) throw Exception("The report has no page to fill");
    auto* page = dynamic_cast<TpgwReportPage*>(report.PageAt(1));
    if (!page) throw Exception("The report's first page is not a report page");
    page->SetOrientation(options.Portrait ? poPortrait : poLandscape);

    TpgwWizardLayoutInput input;
    input.PrintableWidth =
        (page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * 96 / 25.4;
    input.Columns =
        MeasureWizardColumns(options.DataSet, options.Fields, options.Style, options.DotMatrix);
    input.Groups = options.Groups;
    input.DataSetName = options.DataSet ? options.DataSet->UserName() : std::string();
    input.Columnar = options.Columnar;
    input.FitToWidth = options.FitToWidth;
    input.DotMatrix = options.DotMatrix;

    std::vector<TpgwCustomMemoView*> sizedByText;
    for (const TpgwWizardBand& wb : LayoutStdReport(input)) {
        TpgwBand* b = makeBand(wb.Kind, page);
        b->MakeUniqueName();
        b->SetBounds(0, wb.Top, 0, wb.Height);
        if (auto* gh = dynamic_cast<TpgwGroupHeader*>(b)) gh->SetCondition(wb.Condition);
        if (auto* db = dynamic_cast<TpgwDataBand*>(b)) db->SetDataSet(options.DataSet);
        for (const TpgwWizardMemo& wm : wb.Memos) {
            TpgwCustomMemoView* m = nullptr;
            if (options.DotMatrix)
                m = new TpgwDMPMemoView(b);
            else
                m = new TpgwMemoView(b);
            m->MakeUniqueName();
            if (!wm.DefaultBounds) m->SetBounds(wm.Left, wm.Top, wm.Width, wm.Height);
            m->SetAlign(wm.Align);
            m->SetHAlign(wm.HAlign);
            m->SetVAlign(wm.VAlign);
            m->SetAutoWidth(wm.AutoWidth);
            if (wm.FrameTyp) m->Frame()->SetTyp(wm.FrameTyp);
            if (wm.FrameWidth > 0) m->Frame()->SetWidth(wm.FrameWidth);
            if (!wm.DataField.empty()) {
                m->SetDataSet(options.DataSet);
                m->SetDataField(wm.DataField);
            }
            if (!wm.Text.empty()) m->SetText(wm.Text);
            m->SetStyle(wm.Style);
            if (wm.AutoWidth) sizedByText.push_back(m);
        }
    }
    if (!options.DotMatrix) report.SetStyles(options.Style);
    // Sized by its text at print time, a memo is saved at the width its text shows here (in
    // its style's font): at 0 it could be neither seen nor picked.
    for (TpgwCustomMemoView* m : sizedByText)
        m->SetWidth(m->CalcWidth());
    // Memos aligned to the band are saved where the designer shows them.
    page->AlignChildren();
}
