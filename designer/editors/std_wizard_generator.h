#pragma once
// The list report the standard wizard builds at Finish. The layout is a pure function of the
// printable width, the measured columns, the groups and the options, so that it can be checked
// as numbers; GenerateStdReport measures the columns and puts the layout into a report.

#include <string>
#include <vector>

#include "report/memo_view.h"
#include "report/view.h"

class TpgwDataSet;
class TpgwReport;
class TpgwStyles;

// The widths of one column: its header text and its data at the field's display width.
struct TpgwWizardColumn {
    std::string FieldName;
    double HeaderWidth = 0;
    double DataWidth = 0;
};

struct TpgwWizardLayoutInput {
    double PrintableWidth = 0;
    std::vector<TpgwWizardColumn> Columns;
    std::vector<std::string> Groups;
    // The data set's user name, for the group conditions (empty without a data set).
    std::string DataSetName;
    bool Columnar = false;
    bool FitToWidth = true;
    bool DotMatrix = false;
};

enum TpgwWizardBandKind {
    wbReportTitle,
    wbPageHeader,
    wbGroupHeader,
    wbMasterData,
    wbGroupFooter,
    wbPageFooter
};

struct TpgwWizardMemo {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    // The page footer's rule keeps the bounds a new memo has.
    bool DefaultBounds = false;
    std::string Text;
    // Bound to the data set when not empty.
    std::string DataField;
    std::string Style;
    TpgwAlign Align = baNone;
    TpgwHAlign HAlign = haLeft;
    TpgwVAlign VAlign = vaTop;
    TpgwFrameTypes FrameTyp = 0;
    double FrameWidth = 0; // 0: as created
    bool AutoWidth = false;
};

struct TpgwWizardBand {
    TpgwWizardBandKind Kind = wbReportTitle;
    double Top = 0, Height = 0;
    std::string Condition;
    std::vector<TpgwWizardMemo> Memos;
};

// The final column widths: each at least its header; with fitting, a row wider than the page
// is brought back to the printable width.
std::vector<double> FitWizardColumns(const TpgwWizardLayoutInput& input);

// The bands, top to bottom in creation order, with their memos.
std::vector<TpgwWizardBand> LayoutStdReport(const TpgwWizardLayoutInput& input);

// A text of count zero digits: what a field's data is measured by.
std::string ZeroPattern(int count);

struct TpgwStdReportOptions {
    TpgwDataSet* DataSet = nullptr; // none: the bands are built without data
    std::vector<std::string> Fields;
    std::vector<std::string> Groups;
    bool Portrait = true;
    bool Columnar = false;
    bool FitToWidth = true;
    bool DotMatrix = false;
    // The chosen style set (ignored in dot-matrix mode; none: no styles).
    const TpgwStyles* Style = nullptr;
};

// Header and data widths of each field as memos measure them (the style set's "Header" and
// "Data" items outside dot-matrix mode).
std::vector<TpgwWizardColumn> MeasureWizardColumns(TpgwDataSet* dataSet,
                                                   const std::vector<std::string>& fields,
                                                   const TpgwStyles* style, bool dotMatrix);

// Fills report's second page (index 1, after the data page) with the list report and sets the
// report's data sets (the chosen one first, then the host's, see below), dot-matrix flag and
// styles. An error stops the remaining steps and goes on to the caller.
void GenerateStdReport(TpgwReport& report, const TpgwStdReportOptions& options);

// The data sets of the report's list that live outside it: the host's (a program's own, a
// tool's --data), which the report only refers to and which outlive every report it holds. A
// new report made in the designer keeps offering them.
std::vector<TpgwDataSet*> HostDataSetsOf(const TpgwReport& report);
