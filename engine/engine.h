#pragma once
// The band layout engine: runs the report pages of a template over their data sets and writes
// the bands it prints into the prepared-page store, page by page and column by column, with
// the headers that repeat, the keep-together blocks, the split bands, the group changes,
// subreports and vertical bands. engine_run.cpp has the run, pages and columns,
// engine_bands.cpp the record loops and the output of one band, engine_sideways.cpp the
// subreports and vertical bands.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/aggregates.h"
#include "report/abstract_bases.h"

class TpgwBand;
class TpgwDataBand;
class TpgwDataSet;
class TpgwGroupHeader;
class TpgwNullBand;
class TpgwOutline;
class TpgwPreviewPages;
class TpgwReportPage;
class TpgwSubreport;

// Installs TpgwEngine as the report's engine class.
void InstallEngine();

struct TpgwHeaderListItem {
    TpgwBand* Band = nullptr;
    double X = 0;
    bool InKeep = false;
};

class TpgwHeaderList {
public:
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    TpgwHeaderListItem& Items(int index) { return items_.at(static_cast<std::size_t>(index)); }
    void Add(TpgwBand* band, bool inKeep, double x) { items_.push_back({band, x, inKeep}); }
    // The first item holding the band; nothing when none does.
    void Remove(TpgwBand* band);
    // The kept block that held the in-keep headers has moved, stayed or ended: from now on
    // they are reprinted like the others wherever their groups run on.
    void LeaveKeep() {
        for (TpgwHeaderListItem& item : items_)
            item.InKeep = false;
    }

private:
    std::vector<TpgwHeaderListItem> items_;
};

class TpgwEngine : public TpgwCustomEngine {
    LUMETRA_CLASS(TpgwEngine, TpgwCustomEngine)
public:
    explicit TpgwEngine(TpgwReport* report);
    ~TpgwEngine() override;

    void EndPage() override;
    void NewColumn() override;
    void NewPage() override;
    void ShowBand(TpgwComponent* band) override;
    void ShowBandOfClass(const TClassInfo& bandClass) override;
    double HeaderHeight() override;
    double FooterHeight() override;
    double FreeSpace() override;
    double BeginOwnOutput(TpgwComponent* object, double firstHeight) override;
    void TakeColumnsAbove(double right, double bottom) override;
    Variant GetAggregateValue(const std::string& name, const std::string& expression,
                              TpgwComponent* band, int flags) override;
    bool Run() override;
    void AddAnchor(const std::string& text) override;
    int GetAnchorPage(const std::string& text) override;

    TpgwAggregateList& Aggregates() { return *aggregates_; }
    TpgwHeaderList& HeaderList() { return headerList_; }

    // Called instead of showing a dialog page; sets the modal result (2: cancel).
    std::function<void(TpgwComponent* page, int& modalResult)> OnShowDialogPage;

    // ---- band output, also used by the subreports and vertical bands
    bool HasDetailData(TpgwComponent* bandOrPage, bool force);
    void RunDataBands(TpgwComponent* pageOrBand);
    void OutputBand(TpgwBand* band);
    void PrepareBand(TpgwBand* band);
    void FinishBand(TpgwBand* band);
    void StartKeep(TpgwBand* band, int position);
    void EndKeep(TpgwBand* band);

private:
    using Chain = std::vector<TpgwBand*>;

    // ---- run, pages and columns (engine_run.cpp)
    bool prepareRun();
    void checkDataSetConflicts();
    void runDialogs(bool& proceed);
    void rewindLoopedDataSets();
    void runReportPages();
    void runPage(TpgwReportPage* page);
    void runRepetition();
    void showPageObjects();
    void fixEndlessPageSize(bool afterSummary);
    void startPage();
    void beginOutputPage();
    void reprintHeader(TpgwHeaderListItem item);
    void showHeaderAboveTitle(TpgwBand* title);
    void showFixedBand(TpgwBand* band);
    void showColumnFooter();
    // The column footer printed where one subreport side by side left the current column goes
    // below the rows another printed there since, down to y.
    void lowerColumnFooter(double y);
    void nextColumn();
    bool summaryFitsColumn(double offset);
    // The summary, as wide as the page, kept to the paper from the current column.
    void fitSummaryToColumn();
    // A piece of the summary on this page reaches over the next column.
    bool summaryCoversNextColumn();
    bool nextColumnHasNoRoom();
    double repeatedColumnHeadersHeight();
    double columnOffset(int index);
    // Where page column (from 1) starts and the next begins, within the page.
    std::pair<double, double> columnRange(int column);
    void addPageOutline();
    void moveKeptBlock(double x);
    // A page or column break made for the band (BreakingBand while it runs).
    void breakFor(TpgwBand* band, const std::function<void()>& step);
    void cutKeptBlock();
    // Output goes back to a page it has left (a subreport beside another starts where that one
    // did): the page left keeps its footer totals, printed again when the footer is there, and
    // the page returned to takes up its own.
    void returnToPage(int page);
    void takeUpPage(int page);
    bool reprintPageFooter();
    double mm(double value) const { return value * 3.77953; }

    // ---- band output (engine_bands.cpp)
    void runDataBand(TpgwDataBand* band);
    void showGroupHeaders(TpgwDataBand* band, const Chain& chain, bool initialise, int from);
    void checkGroups(TpgwDataBand* band, const Chain& chain, double rowTop, int rowKeepPosition,
                     int skipped);
    void showGroupFooters(const Chain& chain, int from, TpgwDataBand* band);
    void updateDrillDown(TpgwDataBand* band, const Chain& chain);
    void enterHeaderList(TpgwBand* header);
    void leaveHeaderList(TpgwBand* header);
    void nextColumnRow(TpgwDataBand* band, int rowKeepPosition, double rowTop);
    void addBandOutline(TpgwBand* band);
    void outlineUp();
    void refreshRepeatedValues(TpgwBand* band);
    // LASTPIECE, when given, receives the objects the band's last piece printed.
    void splitBand(TpgwBand* band, std::vector<TpgwComponent*>* lastPiece = nullptr);
    void placeBand(TpgwBand* band);
    // The width a title takes in the current page column: the column's, or what its objects
    // need.
    double titleWidthInColumn(TpgwBand* title, const std::vector<TpgwComponent*>& objects);
    // Whether the current page or column holds nothing yet but what every page or column
    // begins with (page and column headers, reprinted headers, the overlay, footers) and a
    // kept block a break for a band of height COMING would take along: that band, without room
    // there, would meet the same room on the next.
    bool holdsOnlyWhatRepeats(double coming);
    // Whether OBJECT prints of itself in the band that holds it (not through bands of its own).
    static bool shownOnPage(TpgwComponent* object);
    // Where OBJECT stands in its band's design, before anything above it grew.
    static double designTop(TpgwComponent* object);
    // Prints BAND's objects ABOVE (BOTTOM: their lowest bottom) where the band begins, split
    // over pages like any band that does not fit, and moved on together with the object's
    // first FIRSTHEIGHT below TOP when a page holds both.
    void placeAboveOwnOutput(TpgwBand* band, const std::vector<TpgwComponent*>& above,
                             double bottom, double top, double firstHeight);
    void clearRememberedValues(TpgwBand* band);
    void fireObjectEvents(TpgwBand* band);
    static Chain groupChain(TpgwDataBand* band);

    // ---- subreports and vertical bands (engine_sideways.cpp)
    void printSubreportsOnParent(TpgwBand* band);
    // The band's subreports that do not print on it, each starting top + its Top down (tops:
    // where the band's stretching moved them, by default their own Top).
    // The end of their rows counts from endFrom when it is given, else from where output is.
    void runSubreports(TpgwBand* band, double top,
                       const std::map<const TpgwSubreport*, double>& tops = {},
                       double endFrom = -1);
    // The objects of a band that stand below its subreports, in the way of their rows: they
    // print as the band's closing piece once the rows have ended.
    struct ClosingPiece {
        std::unique_ptr<TpgwComponent> Band;
        // Where the piece began in the band, and how far below the subreports' boxes.
        double Top = 0, Gap = 0;
        bool Split = false;
    };
    // Each running subreport of the band with the span its rows print across.
    struct RowsSpan {
        TpgwSubreport* Sub;
        double Left, Right;
    };
    static std::vector<RowsSpan> subreportSpans(TpgwBand* band);
    std::vector<TpgwComponent*> objectsUnderSubreports(TpgwBand* band);
    // Places the band (split or whole) without its closing piece, which it returns.
    ClosingPiece outputAboveClosingPiece(TpgwBand* band, bool split);
    void runSubreportsAndClose(TpgwBand* band, ClosingPiece& piece,
                               const std::map<const TpgwSubreport*, double>& tops);
    // A footer or overlay has its place on the page: its subreports print on it.
    static bool printsOnBand(const TpgwBand* band, const TpgwSubreport* sub);
    void runSubreportPage(TpgwReportPage* page);
    void prepareVerticalBands(TpgwBand* band);
    void showVerticalBand(TpgwBand* band);
    void writeVerticalPieces(TpgwBand* band);
    void collectBand(TpgwBand* band);

    TpgwPreviewPages* store() const;
    TpgwOutline* outline() const;
    bool terminated() const;
    void processMessages();

    std::unique_ptr<TpgwAggregateHost> aggregateHost_;
    std::unique_ptr<TpgwAggregateList> aggregates_;
    TpgwHeaderList headerList_;
    std::vector<TpgwBand*> verticalHeaderList_;
    std::vector<int> verticalPageList_;
    std::vector<std::pair<std::string, int>> bandNameTree_;

    TpgwReportPage* page_ = nullptr;
    double pageOriginX_ = 0;
    double columnsTopY_ = 0;
    TpgwBand* activeBand_ = nullptr;
    TpgwBand* breakingBand_ = nullptr;
    TpgwBand* newPageBand_ = nullptr;
    std::unique_ptr<TpgwNullBand> outputCollector_;
    TpgwBand* verticalOwnerBand_ = nullptr;

    bool nothingOutputYet_ = true;
    bool onFirstPage_ = false;
    bool onLastPage_ = false;
    bool firstPageOfRecord_ = false;
    bool reprintingHeaders_ = false;
    bool summaryAtEndPage_ = false;
    // The summary's own width while it is shown: narrowed in later columns.
    double summaryWidth_ = 0;
    bool callFromPageHeader_ = false;
    bool suppressHeaders_ = false;
    bool keepHeader_ = false;
    bool keepFooter_ = false;

    bool keepActive_ = false;
    TpgwBand* keepStartBand_ = nullptr;
    double keepStartY_ = 0;
    int keepStartObject_ = 0;
    void* keepStartOutline_ = nullptr;
    // The outline item the kept block adds its entries under.
    void* keepStartOutlineParent_ = nullptr;
    int keepStartAnchor_ = 0;
    // The page origin when the block began: a subreport's rows may break the column it moves.
    double keepStartOriginX_ = 0;
    // The height of the band a page break is taken for, while it is taken.
    double comingHeight_ = 0;
    // Where the current page or column began: its page, column and store position.
    struct RegionStart {
        int Page = -1, Column = 0, Position = 0;
    };
    RegionStart regionStart_;

    double reservedFooterHeight_ = 0;

    // Subreport pages being run, innermost last: a page met again would run forever.
    std::vector<TpgwReportPage*> subreportPages_;
    // The foot of the band whose subreports run beside it, on its page and column: a column
    // ended by its rows ends below the band.
    struct SideFloor {
        int Page = -1, Column = 0;
        double Y = 0;
    };
    SideFloor sideFloor_;
    // Each kept block begun has its number; the last one moved to another column or page, from
    // where to where and by how much: subreports beside a band of the block follow it there.
    int keepSerial_ = 0;
    struct KeptMove {
        int Serial = 0, FromPage = -1, FromColumn = 0, Page = -1, Column = 0;
        double FromY = 0, Dx = 0, Dy = 0;
    };
    KeptMove keptMove_;
    // The kept block whose band's subreports are running beside it (0: none).
    int sideBlock_ = 0;
    // The title whose subreports wait until the page header under it is printed, and whether
    // it was shown meanwhile.
    TpgwBand* deferSubreportsOf_ = nullptr;
    bool subreportsDeferred_ = false;
    // The title printed as a page begins with the page header to follow it, that header, and
    // whether the title printed it first: one that does not fit above the header leaves it the
    // page's top.
    TpgwBand* titleAboveHeader_ = nullptr;
    TpgwHeaderListItem headerBelowTitle_;
    bool headerShownFirst_ = false;
    // The record loop runs the vertical bands of a master band: no keeps, band columns or
    // outline entries.
    bool verticalRun_ = false;
    bool reprintingVerticalHeaders_ = false;
    // Where the last band (or the last piece of a split one) was placed.
    double lastPlacedTop_ = 0;
    // The page-footer totals of each output page as output last left it, the pages whose totals
    // were taken up again, and the pages that have their outline entry.
    std::map<int, TpgwAggregateList::PageTotals> pageTotals_;
    std::set<int> pagesTakenUp_;
    std::set<int> outlinedPages_;
    // Where the columns begin on each page output left: coming back, they begin there again.
    std::map<int, double> pageColumnsTops_;
    // The column footers printed, by band, page and column, with the page's count of objects
    // right after each.
    std::map<std::tuple<TpgwBand*, int, int>, int> columnFootersShown_;
    // The headers repeated at the top of a page's later column, by band, page and column.
    std::set<std::tuple<TpgwBand*, int, int>> columnHeadersShown_;
    // The band being output, the last of its objects that printed bands of its own (a
    // cross-tab's strips) and the band's objects above the first of them, printed before it.
    struct OwnOutput {
        TpgwBand* Band = nullptr;
        TpgwComponent* Object = nullptr;
        std::vector<TpgwComponent*> Above;
        // Where the first table began (the output position its own top is added to), and the
        // lowest end of the tables printed before the current one.
        int StartPage = -1;
        double StartY = 0;
        int EndPage = -1;
        double EndY = 0;
    };
    OwnOutput ownOutput_;
    // The data bands whose record loops ran, masters before their details: the first pass
    // leaves their data sets at the end, where the second pass's first headers would read them.
    std::vector<TpgwDataBand*> loopedBands_;
};
