#pragma once
// The RTF export: the prepared pages as one Rich Text Format document in which every page is a
// run of table rows. The layout matrix turns the objects of all pages into one grid; each grid
// row becomes a table row whose cells carry an object's text and format, its borders and fill,
// or its picture. Page boundaries become page breaks, or sections with the next page's size and
// margins where those change; page headers and footers stay in the flow, go into the document's
// header and footer, or are left out. Fonts are named by the installed faces the layout measured
// with. Rich text views stay rich: their own font and colour tables join the document's.

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "export/export_filter.h"
#include "export/overlay_pictures.h"
#include "report/view.h"

class TComboBox;
class TFileStream;
class TpgwIEMatrix;
class TpgwIEMObject;
class TpgwIEMStyle;
class TpgwProgress;

// What becomes of the objects of page headers and footers.
enum TpgwHeaderFooterMode : std::uint8_t {
    hfText,  // they stay in the body where they stand on each page
    hfPrint, // they are written once into the document's header and footer
    hfNone   // they are left out
};
const TTypeInfo& TpgwHeaderFooterModeType();

class TpgwRTFExportDialog : public TpgwExportDialog {
    LUMETRA_CLASS(TpgwRTFExportDialog, TpgwExportDialog)
public:
    explicit TpgwRTFExportDialog(TComponent* owner);

    TCheckBox* PicturesCB = nullptr;
    TCheckBox* WCB = nullptr;
    TCheckBox* PageBreaksCB = nullptr;
    TCheckBox* ContinuousCB = nullptr;
    TLabel* HeadFootL = nullptr;
    // Items: text, header/footer, none (the order of TpgwHeaderFooterMode).
    TComboBox* PColontitulCB = nullptr;
};

class TpgwRTFExport : public TpgwFileExportFilter {
    LUMETRA_CLASS(TpgwRTFExport, TpgwFileExportFilter)
public:
    explicit TpgwRTFExport(TComponent* owner);
    explicit TpgwRTFExport(UnlistedTag tag);
    ~TpgwRTFExport() override;
    static void RegisterProperties(TClassBuilder<TpgwRTFExport>& b);

    std::string FilterCaption() const override;
    void EnterPage(TpgwComponent* page, int index) override;
    void WriteItem(TpgwComponent* object) override;
    bool OpenOutput() override;
    void LeavePage(TpgwComponent* page, int index) override;
    void CloseOutput() override;

    // Pictures as enhanced metafiles (default); off: as bitmaps in a Windows metafile.
    bool ExportEMF() const { return exportEMF_; }
    void SetExportEMF(bool v) { exportEMF_ = v; }
    // A break at every page boundary (default on).
    bool ExportPageBreaks() const { return exportPageBreaks_; }
    void SetExportPageBreaks(bool v) { exportPageBreaks_ = v; }
    // Off: only text objects are exported (default on).
    bool ExportPictures() const { return exportPictures_; }
    void SetExportPictures(bool v) { exportPictures_ = v; }
    // On (default): boundaries nearer than half a report unit merge; off: nearer than 10.
    bool Wysiwyg() const { return wysiwyg_; }
    void SetWysiwyg(bool v) { wysiwyg_ = v; }
    // The document's author (default "Pagewright"), UTF-8.
    const std::string& Creator() const { return creator_; }
    void SetCreator(const std::string& v) { creator_ = v; }
    // Default hfText.
    TpgwHeaderFooterMode HeaderFooterMode() const { return headerFooterMode_; }
    void SetHeaderFooterMode(TpgwHeaderFooterMode v) { headerFooterMode_ = v; }
    // Rows get a minimum height instead of an exact one (default off).
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v) { autoSize_ = v; }

    // "\", "{" and "}" escaped; a line break inside the text becomes "\line".
    static std::u16string EscapeText(std::u16string_view text);
    // ASCII as it is; every other UTF-16 unit as "\u", its unsigned value and "\'3f".
    static std::string EncodeText(std::u16string_view text);
    // The plain text of an RTF document (a text that is not RTF is plain text in the legacy
    // code page, as a rich view in plain text mode keeps it).
    static std::u16string RtfPlainText(std::string_view rtf);

protected:
    std::unique_ptr<TpgwExportDialog> CreateDialog() override;
    void ShowOptions(TpgwExportDialog& dialog) override;
    void ReadOptions(TpgwExportDialog& dialog) override;
    void BeginOutput() override;
    void EndOutput() override;

private:
    enum class Pass { Header, Footer, Body };
    // A part of the white page laid under everything: a run of a row's cells no object covers,
    // one cell of that row alone. Merged down the rows, the parts crossed the merged cells of
    // the memos beside them, and Writer, laying out a page's table anew, left some of those
    // memos as tall as their first row: the lines below it were lost.
    struct FillPart {
        int Col = 0;
        int Width = 0;
        // As TpgwIEMObject::Counter: -1 until written.
        int Counter = -1;
    };
    // One pass's rows, written to a temporary file as the matrix hands them over.
    struct PassOutput {
        Pass Kind = Pass::Body;
        std::string Name;
        std::unique_ptr<TFileStream> File;
        int Page = 0;
        double Factor = 15;
        // Twips the top of the row being written was raised by (see writeRow).
        std::int64_t Raised = 0;
        // Twips the page's rows written so far take.
        std::int64_t Used = 0;
        // For each place (in cells from the start) of the table's last row written: the merge
        // whose bottom side Writer takes from a continuing cell at that place in the next row
        // (see writeRow), null for none.
        std::vector<const TpgwIEMObject*> BottomFor;
        // The left and right sides the continuing cells draw of the vertical merges the page's
        // table began so far, by the merges' left and right edges in twips from the row's start
        // (see unlinedSides).
        std::map<std::pair<std::int64_t, std::int64_t>, TpgwFrameTypes> MergeSides;
    };
    // A body row waits for the next row to tell whether the page's table ends with it.
    struct PendingRow {
        bool Open = false;
        // Twips, and what a reader draws below the row when a table ends with it.
        std::int64_t Height = 0;
        std::int64_t LineBelow = 0;
        // Nothing but lines and fills: no text nor picture needs the row's height.
        bool Blank = true;
        int Page = 0;
        std::string Definition;
        std::string Cells;
        // The text cells starting and ending in the row: their space before the lines (the
        // number of "\sb" at At in Cells) and the lines' height, in twips. A row that gives up
        // room moves their lines up by what it no longer holds of them.
        struct Lines {
            std::size_t At = 0;
            std::int64_t Before = 0, Height = 0;
        };
        std::vector<Lines> TextLines;
        // By place in the row (as PassOutput::BottomFor's): the words of the double bottom
        // side of the merge's cell there, empty where none.
        std::vector<std::pair<std::size_t, std::size_t>> RunBottoms;
    };

    void init();
    void freeRun();
    // alternative: the face a reader without name takes instead (the font table's \falt).
    int addFont(const std::string& name, const std::string& charset,
                const std::string& alternative = {});
    int addColor(const std::string& entry);
    int colorNumber(TColor color);
    int fontNumber(const std::string& name) const;
    bool rewriteRichText(TpgwIEMObject& object);
    void collectTagColors(const TpgwIEMObject& object);

    void writeLine(TStream& out, const std::string& line);
    std::string sectionWords(int page) const;
    void writeSection(TStream& out, int page);
    // The rows as the matrix hands them over, then the document: its tables, which only the
    // whole grid completes, before the rows kept meanwhile in temporary files.
    void writeDocument(TStream& out);
    void handRows(int first, int end);
    // Fills the font and colour tables from the objects that begin in the row and merges the
    // tables of rich text into them; rich text that cannot be merged becomes its plain text.
    void collectRow(int row);
    void collectObject(TpgwIEMObject& object);
    // The white page's parts in the row: those from above that stay whole go on, new ones
    // begin in the cells left over.
    void layFill(int row);
    void writeRow(PassOutput& pass, int row);
    // The pass's next page begins at the row (the body pass joins its pages there).
    bool breaksAt(const PassOutput& pass, int row) const;
    // The border width (twips) of the widest double line along the bottom of the row, drawn
    // as the bottom of an object ending there or the top of one starting below it; 0 for none
    // and where the row below is not in the run. kept: whether a box ending there keeps its
    // room, the edge staying where it is.
    std::int64_t doubleLineBelow(const PassOutput& pass, int row, bool& kept) const;
    // The border width (twips) of the widest double line along the top of the object: its
    // own, or the bottom of an object ending above it; 0 for none.
    std::int64_t doubleLineAbove(int index) const;
    // The border width (twips) of the object's bottom side as written.
    std::int64_t bottomTwips(const TpgwIEMObject& object) const;
    // The row's bottom lines as a reader draws them below the last row of a table, in twips:
    // the widest of the objects ending in the row.
    std::int64_t tableEndLine(const PassOutput& pass, int row) const;
    // A row definition's height words.
    std::string rowHeight(std::int64_t twips) const;
    // The height the page's rows have in a reader: the paper less its margins, in twips.
    std::int64_t bodyHeight(int page) const;
    // tableEnds: the page's table ends with the row (a page join or the document's end follows).
    void flushPending(bool tableEnds);
    bool accepts(Pass pass, const TpgwIEMObject& object) const;
    bool startsOtherThanFill(int row) const;
    void dropPassFiles();
    // The shapes of the overlays not yet written, up to page.
    std::string overlayShapes(int page);
    std::string overlayShape(const TpgwPagePicture& picture, int id);
    // Lines no width wide for the sides a continuing cell of a merge between left and right
    // (twips) has no line on where an earlier merge of the table at its edges had.
    static std::string unlinedSides(const PassOutput& pass, const TpgwIEMObject& object,
                                    std::int64_t left, std::int64_t right);
    // left out: frame sides not drawn (the inner edges of an object split into rows); top: the
    // top side's border width in twips, if narrower than the frame's; bottomOf: the object whose
    // bottom side the cell carries, if not its own.
    std::string borderWords(const TpgwIEMObject& object, TpgwFrameTypes leftOut = 0,
                            std::int64_t top = -1, const TpgwIEMObject* bottomOf = nullptr);
    std::string cellDefinition(const TpgwIEMObject& object, int rowSpan, int right,
                               TpgwFrameTypes leftOut = 0, std::int64_t top = -1);
    // A text's top gap and its lines' height, in twips.
    std::int64_t textGap(const TpgwIEMStyle& style) const;
    std::int64_t lineTwips(const TpgwIEMStyle& style) const;
    // Twips a plain text cell of the height has below its last line in a reader; none for
    // other cells.
    std::optional<std::int64_t> roomBelowLines(const TpgwIEMObject& object,
                                               std::int64_t height) const;
    // Twips: a vertical merge of cells narrower than this is written as cells of single rows.
    std::int64_t narrowestMerge(int page) const;
    // lift: twips the text stands higher than the cell's top gap would place it (negative:
    // lower), as long as that gap lasts.
    std::string textCell(const TpgwIEMObject& object, int rowHeight, std::int64_t lift = 0);
    std::string tagRuns(const TpgwIEMObject& object, const std::string& latinBlanks);
    // keepClosing: the blanks ending the text keep their width (right-aligned or centred).
    static std::string encodeBlanksApart(std::u16string_view escaped,
                                         const std::string& latinBlanks, bool keepClosing);
    // over: what the cell holds beside the picture, drawn over it.
    // lowered: twips of its rows' room the picture lacks: Writer sets it down by them in its
    // first row, or its last row's edge goes up by them; its foot would lose them.
    // setDown: twips Writer sets the row's content down by that the picture takes back instead.
    std::string pictureCell(const TpgwIEMObject& object, const std::string& over = {},
                            std::int64_t lowered = 0, std::int64_t setDown = 0);
    // A text with a small shape's picture under it (TpgwIEMObject::Image of a text): the
    // picture as the cell's and the text in a box of its own over it. height: the cell's, in
    // twips; lift as textCell's, setDown as pictureCell's (which takes the place of lift).
    std::string coveredCell(const TpgwIEMObject& object, std::int64_t height, std::int64_t lift,
                            std::int64_t setDown = 0);

    bool exportEMF_ = true;
    bool exportPageBreaks_ = true;
    bool exportPictures_ = true;
    bool wysiwyg_ = true;
    std::string creator_ = "Pagewright";
    TpgwHeaderFooterMode headerFooterMode_ = hfText;
    bool autoSize_ = false;

    // One run.
    std::unique_ptr<TpgwIEMatrix> matrix_;
    std::unique_ptr<TpgwProgress> progress_;
    std::vector<std::string> fonts_;
    std::vector<std::string> fontCharsets_;
    std::vector<std::string> fontAlternatives_;
    std::unordered_map<std::string, int> fontIndex_;
    std::vector<std::string> colors_;
    std::unordered_map<std::string, int> colorIndex_;
    int pageCount_ = 0;
    double factor_ = 15;
    // Turned memos of overlay bands, beside the grid, in page order; the body writes each as
    // a shape placed on its page, in the thin paragraph that ends that page.
    std::vector<TpgwPagePicture> overlays_;
    TpgwPagePictures drawnPictures_;
    std::size_t overlaysWritten_ = 0;
    // The shapes written in cells (coveredCell, pictureCell), for their ids.
    int textBoxes_ = 0;
    // The white page under everything: its style (as the matrix would share it) and its parts.
    std::unique_ptr<TpgwIEMStyle> fillStyle_;
    std::unique_ptr<TpgwIEMObject> fill_;
    std::vector<std::shared_ptr<FillPart>> rowFill_;
    double originX_ = 0;
    std::vector<PassOutput> passes_;
    // The end of the run of rows being written.
    int runEnd_ = 0;
    // Border widths (twips) of double bottom lines drawn thinner than their frames (writeRow),
    // of the run of rows in memory.
    std::unordered_map<const TpgwIEMObject*, std::int64_t> thinBottoms_;
    PendingRow pending_;
    bool cancelled_ = false;
    // Set while a run in hfPrint mode keeps the repeated page headers and footers out.
    bool suppressedForRun_ = false;
};

// Enters the RTF export as the format "rtf" and its class by name.
void RegisterRTFExport();
