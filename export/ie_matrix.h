#pragma once
// The layout matrix of the table-like exports. A filter hands it the report objects of its pages
// (AddObject, with AddPage at each page end when several pages share one matrix), calls Prepare
// once, and then reads a grid of cells: every distinct left or right edge of an object is a
// column boundary, every distinct top or bottom edge a row boundary, and each cell names the
// one exported object covering it. Overlapping objects are cut into rectangular parts, so every
// object owns a rectangle of whole cells. Objects carry a shared cell style and either text,
// rich text or a picture.
//
// Reading the result: GridWidth() x GridHeight() cells; Cell(x, y) is an object index (-1 for an
// empty cell) and ObjectAt(x, y) its object. Column x runs from XPosition(x) to XPosition(x + 1),
// row y from YPosition(y) to YPosition(y + 1); the last column and row lie beyond the last
// boundary and are always empty. An object fills the rectangle ObjectPlacement gives; a filter
// writes it once at its top-left cell (Counter is free for marking it as written).
//
// All lengths are report units (96 per inch) on the paper.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/brush.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/print/papers.h"
#include "report/text_drawing.h"
#include "report/view.h"
#include "report/wide_strings.h"

class TBitmap;
class TFileStream;
class TMetafile;
class TpgwComponent;
class TpgwCustomMemoView;
class TpgwProgress;
class TpgwReport;

// One column or row boundary.
struct TpgwIEMPos {
    double Value = 0;
};

// The line of one frame side.
struct TpgwIEMLine {
    float Width = 0;
    TColor Color = 0;
    TpgwFrameStyle Style = fsSolid;
    bool operator==(const TpgwIEMLine& other) const {
        return Width == other.Width && Color == other.Color && Style == other.Style;
    }
};

// A cell style, shared by every object that looks the same. Fields a view does not set keep
// 0, false, haLeft, vaTop, bsSolid and fkText.
class TpgwIEMStyle {
public:
    TpgwIEMStyle();
    TpgwIEMStyle(const TpgwIEMStyle& other);
    TpgwIEMStyle& operator=(const TpgwIEMStyle& other);
    ~TpgwIEMStyle();

    // Equal in font size, name (case-sensitive), style and colour, alignment, frame (each
    // side's own line too), colour, format (kind, decimal separator, format string), spacings,
    // charset, word break, rotation and brush. The font's own charset and the thousands separator take no part.
    bool SameAs(const TpgwIEMStyle& other) const;

    TFont Font;
    double LineSpacing = 0;
    TpgwVAlign VAlign = vaTop;
    TpgwHAlign HAlign = haLeft;
    TpgwFrameTypes FrameSides = 0;
    float FrameWidth = 0;
    TColor FrameColor = 0;
    TpgwFrameStyle FrameStyle = fsSolid;
    // Sides drawn in a line of their own rather than in FrameWidth, FrameColor and FrameStyle
    // (a row's dotted rule along a cell whose other sides are double), where FrameSides holds
    // them; 0 for most styles.
    TpgwFrameTypes OwnSides = 0;
    // The line a side is drawn in.
    TpgwIEMLine Line(TpgwFrameType side) const;
    // The side drawn in line, its own where it differs from the frame's.
    void SetLine(TpgwFrameType side, const TpgwIEMLine& line);
    // Whether every drawn side shares the frame's line.
    bool OneLine() const { return (OwnSides & FrameSides) == 0; }
    // clNone: transparent.
    TColor Color = 0;
    int Rotation = 0;
    TBrushStyle BrushStyle = bsSolid;
    double ParagraphGap = 0;
    double GapX = 0;
    double GapY = 0;
    double CharSpacing = 0;
    bool WordBreak = false;
    // The font's charset as the system realises it (never DEFAULT_CHARSET for text memos); 0
    // for other views.
    int Charset = 0;
    TpgwFormat DisplayFormat;

private:
    TpgwIEMLine sideLines_[4];
};

// One exported object, or one part of a cut object.
class TpgwIEMObject {
public:
    TpgwIEMObject();
    ~TpgwIEMObject();
    TpgwIEMObject(const TpgwIEMObject&) = delete;
    TpgwIEMObject& operator=(const TpgwIEMObject&) = delete;

    TWideStrings Memo;
    // An anchor link "#name" is stored as "@" and the anchor's page when the matrix knows the
    // report.
    std::string URL;
    int StyleIndex = -1;
    TpgwIEMStyle* Style = nullptr;
    // False for pictures; an empty text cell shows just its style's colour and frame.
    bool IsText = true;
    // Memo holds the rich text view's own format: its RTF bytes, one code unit per byte
    // (RichTextBytes gives them back), as RTF may carry legacy bytes that are no UTF-8.
    bool IsRichText = false;
    // On the paper, with the page offset added to Top.
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    // A picture's own; of a text, a small shape's picture our page draws under it (a check
    // box with a memo's "X" over it; see PicturesUnderText).
    std::unique_ptr<TBitmap> Image;
    // The object a part was cut from.
    TpgwIEMObject* Parent = nullptr;
    // A picture's part at its object's corner, the object's other cells holding only its own
    // empty parts, pictures laid over it and empty see-through cells (a small shape under a
    // picture's mark): a filter that can lay the picture under them draws it over the object's
    // whole box (Parent's) rather than the part's.
    bool PictureWhole = false;
    // A shape's picture: its outline lies along the box's edges, under the frame's lines.
    bool Shape = false;
    // Free for the filters.
    int Counter = 0;
    bool RTLReading = false;
    bool InFooter = false;
    bool InHeader = false;
    std::string Name;
    // Memo still holds HTML tags.
    bool HTMLTags = false;
    // A text our layout keeps on one line (set with MarkOneLine; never for a cut part): a reader
    // whose advances and cell margins differ a little from ours must not break it.
    bool OneLine = false;
    // Each of its own lines is one line of our layout (set with MarkKeptLines; as OneLine).
    bool LinesKept = false;
    // Our pages cut a line of its text at its box's side (a clipped memo whose line runs past
    // it unbroken); set with WrapText, and it goes with the text to the part that holds it.
    bool CutAcross = false;
    // Our pages hide lines of the text past its box (set with WrapText): the memo's whole text,
    // empty when every line shows. A value read from Memo would be the cut one.
    std::u16string WholeText;
    // The picture when metafile pictures are on (of a text, as Image).
    std::unique_ptr<TMetafile> Metafile;
};

// A rich object's RTF bytes held as memo text, and back: each byte one code unit.
std::u16string RichTextUnits(std::string_view bytes);
std::string RichTextBytes(std::u16string_view units);

// The placement of one object in the grid.
struct TpgwIEMObjectList {
    std::unique_ptr<TpgwIEMObject> Target;
    int Col = 0;
    int Row = 0;
    int ColSpan = 1;
    int RowSpan = 1;
    // The rectangle is final.
    bool Placed = false;
    // Both edges across (ThinX) or down (ThinY) merged into one boundary: the cell the object
    // is given lies beyond it, so an object really covering that cell keeps it.
    bool ThinX = false;
    bool ThinY = false;
    // A thin object whose row past the boundary lay beyond its page's end: it was given the
    // row before instead, along whose foot it lies.
    bool AtPageEnd = false;
    // A transparent object given the colour of what lay under it (fillEntry).
    bool TookFill = false;
};

// One page end recorded with AddPage.
struct TpgwIEMPage {
    // The lowest object bottom of everything added up to and including this page.
    double Bottom = 0;
    TPrinterOrientation Orientation = poPortrait;
    double Width = 0;
    double Height = 0;
    // Millimetres.
    double LeftMargin = 0;
    double TopMargin = 0;
    double BottomMargin = 0;
    double RightMargin = 0;
    bool MarginsSwapped = false;
};

class TpgwIEMatrix {
public:
    // The arguments are accepted for the filters' sake and not used.
    explicit TpgwIEMatrix(bool useFileCache = true, const std::string& tempDir = {});
    ~TpgwIEMatrix();
    TpgwIEMatrix(const TpgwIEMatrix&) = delete;
    TpgwIEMatrix& operator=(const TpgwIEMatrix&) = delete;

    // Empties the matrix for the next fill. The running extremes (MaxRight ... ContentTop) keep
    // their values; the page offset goes back to 0.
    void Clear();

    // ---- filling
    // One report object as the export driver hands it over (its AbsLeft/AbsTop on the paper).
    void AddObject(TpgwView* view);
    // A page end: the next objects lie below everything added so far. Margins in millimetres.
    void AddPage(TPrinterOrientation orientation, bool mirrorMargins, int index,
                 double bottomMargin, double rightMargin, double topMargin, double leftMargin,
                 double height, double width);
    // Builds the grid; once per fill.
    void Prepare();
    // Builds the grid and hands it over as runs of rows: rows(first, end) for rows [first,
    // end), in order. While a run is handed over, Cell, ObjectAt, ObjectById, ObjectPlacement
    // and YPosition answer for its rows (YPosition for end too) and the objects placed in them.
    // Without SpoolPages: one run of every row but the last.
    using TRowsHandler = std::function<void(int first, int end)>;
    void Prepare(const TRowsHandler& rows);
    // The row boundaries added so far: before Prepare, a bound on the rows it makes (unless
    // MaxRowHeight splits them).
    int BoundaryCount() const { return spooledBoundaries_ + static_cast<int>(yList_.size()); }

    // ---- the grid
    int GridWidth() const { return gridWidth_; }
    int GridHeight() const { return rowBase_ + gridHeight_; }
    // The object index of a cell; -1 for an empty cell and outside the grid.
    int Cell(int x, int y) const;
    TpgwIEMObject* ObjectAt(int x, int y) const;
    // Boundary values; 0 outside the lists.
    double XPosition(int index) const;
    double YPosition(int index) const;
    // The columns' widths in whole steps of a format's unit (unitsPerStep report units each),
    // each the difference of its rounded edges, so that they add up to the table's width as
    // the reader rounds it rather than gaining a rounding each. A table wider than body steps
    // by at most `beyond` steps (a memo may end a little beyond the page's edge) is narrowed
    // to body; a wider one is no page's content and stays as it is.
    std::vector<long long> ColumnSteps(double unitsPerStep, long long body,
                                       long long beyond) const;

    // ---- objects and styles
    int ObjectCount() const { return indexBase_ + static_cast<int>(entries_.size()); }
    // None when index is not an object index.
    TpgwIEMObject* ObjectById(int index) const;
    // The object's first cell and its number of cells; (-1, -1, 0, 0) for a bad index.
    void ObjectPlacement(int index, int& col, int& row, int& colSpan, int& rowSpan) const;
    int StyleCount() const { return static_cast<int>(styles_.size()); }
    // None outside the list.
    TpgwIEMStyle* StyleAt(int index) const;

    // ---- pages; every field reads 0 (portrait) for an index outside the list
    int PageCount() const { return static_cast<int>(pages_.size()); }
    double PageBottom(int index) const;
    double PageHeight(int index) const;
    double PageWidth(int index) const;
    double PageTopMargin(int index) const;
    double PageBottomMargin(int index) const;
    double PageLeftMargin(int index) const;
    double PageRightMargin(int index) const;
    TPrinterOrientation PageOrientation(int index) const;

    // ---- running extremes of everything added
    double MaxRight() const { return maxRight_; }
    double MaxBottom() const { return maxBottom_; }
    double LeastLeft() const { return leastLeft_; }
    double LeastTop() const { return leastTop_; }
    // The smallest left and top of the objects (0 until the first).
    double ContentLeft() const { return contentLeft_; }
    double ContentTop() const { return contentTop_; }

    // ---- options, set before AddObject
    // Boundaries nearer than this to the next one are merged into it.
    double MergeTolerance() const { return mergeTolerance_; }
    void SetMergeTolerance(double value) { mergeTolerance_ = value; }
    // Above 0: taller rows are split into rows of this height.
    double MaxRowHeight() const { return maxRowHeight_; }
    void SetMaxRowHeight(double value) { maxRowHeight_ = value; }
    // The same for columns.
    double MaxColumnWidth() const { return maxColumnWidth_; }
    void SetMaxColumnWidth(double value) { maxColumnWidth_ = value; }
    // Prepare shows a progress window (default on).
    bool ProgressWindow() const { return progressWindow_; }
    void SetProgressWindow(bool value) { progressWindow_ = value; }
    // Rotated memos become pictures.
    bool RotatedAsPicture() const { return rotatedAsPicture_; }
    void SetRotatedAsPicture(bool value) { rotatedAsPicture_ = value; }
    // Rich text views become text cells instead of pictures.
    bool KeepRichText() const { return keepRichText_; }
    void SetKeepRichText(bool value) { keepRichText_ = value; }
    // With KeepRichText, a rich view's plain text becomes memo text (default on).
    bool RichAsPlainText() const { return richAsPlainText_; }
    void SetRichAsPlainText(bool value) { richAsPlainText_ = value; }
    // Prepare puts a white object under everything.
    bool FillPage() const { return fillPage_; }
    void SetFillPage(bool value) { fillPage_ = value; }
    // The white object starts at LeastLeft/LeastTop instead of 0, 0.
    bool FillFromContent() const { return fillFromContent_; }
    void SetFillFromContent(bool value) { fillFromContent_ = value; }
    // Prepare drops frame lines the neighbour above or to the left already draws.
    bool MergeFrames() const { return mergeFrames_; }
    void SetMergeFrames(bool value) { mergeFrames_ = value; }
    // Memos with HTML tags are taken as laid out, tags removed.
    bool StripHTMLTags() const { return stripHTMLTags_; }
    void SetStripHTMLTags(bool value) { stripHTMLTags_ = value; }
    // The page background may become a picture.
    bool PageBackgroundPicture() const { return pageBackgroundPicture_; }
    void SetPageBackgroundPicture(bool value) { pageBackgroundPicture_ = value; }
    // The page background object is taken at all.
    bool PageBackground() const { return pageBackground_; }
    void SetPageBackground(bool value) { pageBackground_ = value; }
    // Resolves anchor links to page numbers.
    TpgwReport* AnchorReport() const { return anchorReport_; }
    void SetAnchorReport(TpgwReport* value) { anchorReport_ = value; }
    // The filter's ExportNotPrintable; nothing here depends on it (default on).
    bool IncludeNonPrintable() const { return includeNonPrintable_; }
    void SetIncludeNonPrintable(bool value) { includeNonPrintable_ = value; }
    // Views other than text, straight lines and rectangles become pictures; off: empty cells
    // (default on).
    bool Pictures() const { return pictures_; }
    void SetPictures(bool value) { pictures_ = value; }
    // Memo text as broken into lines for drawing.
    bool WrapText() const { return wrapText_; }
    void SetWrapText(bool value) { wrapText_ = value; }
    // Text memos tell whether our layout keeps their text on one line (TpgwIEMObject::OneLine).
    bool MarkOneLine() const { return markOneLine_; }
    void SetMarkOneLine(bool value) { markOneLine_ = value; }
    // Text memos tell whether our layout breaks none of their lines (TpgwIEMObject::LinesKept).
    bool MarkKeptLines() const { return markKeptLines_; }
    void SetMarkKeptLines(bool value) { markKeptLines_ = value; }
    // Off: Prepare deletes rows no object covers (default on).
    bool KeepEmptyRows() const { return keepEmptyRows_; }
    void SetKeepEmptyRows(bool value) { keepEmptyRows_ = value; }
    // Objects of these bands are marked InHeader / InFooter.
    TpgwComponent* HeaderBand() const { return headerBand_; }
    void SetHeaderBand(TpgwComponent* band) { headerBand_ = band; }
    TpgwComponent* FooterBand() const { return footerBand_; }
    void SetFooterBand(TpgwComponent* band) { footerBand_ = band; }
    // Memos with a hatch brush become pictures (default on).
    bool PatternBrushAsPicture() const { return patternBrushAsPicture_; }
    void SetPatternBrushAsPicture(bool value) { patternBrushAsPicture_ = value; }
    // Pictures are recorded as metafiles instead of bitmaps.
    bool MetafilePictures() const { return metafilePictures_; }
    void SetMetafilePictures(bool value) { metafilePictures_ = value; }
    // Each page's objects go to a temporary file when the page ends, and Prepare(rows) builds
    // the grid one run of pages at a time (the columns of every page first), so memory holds
    // a page's objects rather than the report's. Needs a merge tolerance above 0; FillPage and
    // MergeFrames, which work over every row at once, keep the whole grid in memory.
    bool SpoolPages() const { return spoolPages_; }
    void SetSpoolPages(bool value) { spoolPages_ = value; }
    // Transparent objects over no other take white, as over the page FillPage lays (for a
    // filter that lays that page itself).
    bool WhiteUnderneath() const { return whiteUnderneath_; }
    void SetWhiteUnderneath(bool value) { whiteUnderneath_ = value; }
    // A short text over a small shape drawn as a picture takes the picture under it
    // (TpgwIEMObject::Image of a text), for a filter that can lay a picture under a cell's
    // text; else the text's cell takes the shape's frame and fill in place of its picture
    // (a reader drops the text of a cell holding a picture beside it).
    bool PicturesUnderText() const { return picturesUnderText_; }
    void SetPicturesUnderText(bool value) { picturesUnderText_ = value; }
    // A shape's picture and its cell reach past its box by the half of its pen our page draws
    // outside it, for a filter whose reader sets the picture as large as its cell (the sheet's
    // and the text document's); a reader that scales a picture into its cell's room, or shows
    // it past its box, gets the box's size (off by default).
    bool PenOutsideBox() const { return penOutsideBox_; }
    void SetPenOutsideBox(bool value) { penOutsideBox_ = value; }
    // A picture laid over a small shape's picture, within its box (a mark in a check box), is
    // drawn into the shape's picture and gets no cell of its own: for a filter whose reader
    // scales a picture to its cell, where the shape's picture, cut to the part of its box the
    // mark's cell left it, was squeezed into a strip (off by default).
    bool PicturesInShapes() const { return picturesInShapes_; }
    void SetPicturesInShapes(bool value) { picturesInShapes_ = value; }
    // A clear cell with a recorded picture under it (a small shape's, its text over it) keeps
    // clear, and the fills of what it was laid over go into its picture where they lie: for a
    // filter whose reader lays such a picture under the cell's colour, where the fill it took
    // from a band (a shape's pen reaching into a group header) hid the whole shape (off by
    // default).
    bool FillsIntoPictures() const { return fillsIntoPictures_; }
    void SetFillsIntoPictures(bool value) { fillsIntoPictures_ = value; }
    // Every style font gets size 9.
    bool DotMatrixFonts() const { return dotMatrixFonts_; }
    void SetDotMatrixFonts(bool value) { dotMatrixFonts_ = value; }

private:
    // What a view is exported as.
    struct Kind;

    // band: the band the object counts as part of (objects made from a view count as part of
    // the view's band).
    void addObject(TpgwView* view, TpgwComponent* band);
    void addShadowedMemo(TpgwCustomMemoView* memo, TpgwComponent* band);
    void addRectangle(TpgwShapeView* shape, TpgwComponent* band);
    void addRichAsPlainText(TpgwView* view, TpgwComponent* band);
    // A small box (a check box: a rectangle, a framed empty memo, a shape drawn as a picture)
    // and a short text our page draws over it (a memo's "X" of the row's height or wider than
    // the box): one cell cannot hold both, and whichever came second took the other's cells.
    // The text moves to a cell of the box's own rectangle, laid over the box, which lends it
    // its fill and sides, and a shape's picture, drawn under the text (TpgwIEMObject::Image of
    // a text) or left out (PicturesUnderText); the memo it came from stays as an empty one,
    // which leaves the box its cells.
    // picture: the entry of the shape's picture, or none; fill: the shape's, its picture's;
    // margin: how far the picture reaches past the box on each side (its pen).
    void addSmallBox(double left, double top, double width, double height,
                     std::size_t picture = kNoPicture, TColor fill = clNone, double margin = 0);
    void boxCoveringText(std::size_t textEntry);
    static constexpr std::size_t kNoPicture = static_cast<std::size_t>(-1);
    struct SmallBox {
        double Left = 0, Top = 0, Width = 0, Height = 0;
        std::size_t Picture = kNoPicture;
        TColor Fill = clNone;
        double Margin = 0;
    };
    // boxLater: the box was added after the text.
    bool moveTextIntoBox(std::size_t textEntry, SmallBox& box, bool boxLater);
    // The box's picture (or its fill) handed to the text at entry, the shape's own entry left
    // an empty box.
    void giveBoxPicture(TpgwIEMObject& text, SmallBox& box);
    // The sides of frame drawn into object's picture along its edges, each its whole width
    // inside it, as a cell's border stands.
    static void frameIntoPicture(TpgwIEMObject& object, const TpgwIEMStyle& frame);
    // With PicturesInShapes: the picture object drawn into the picture of a small shape's
    // box it lies within, over what that holds; true when it was (object then goes nowhere).
    bool pictureIntoShape(TpgwIEMObject& object);
    // other's picture drawn into into's, over what that holds, at other's place there; false
    // where the two are not pictures of one kind.
    static bool drawIntoPicture(TpgwIEMObject& into, const TpgwIEMObject& other);
    // False when nothing of a picture too large to draw whole lies on the paper.
    // margin: how far a shape's picture reaches past its box on each side (its cell with it).
    bool takePicture(TpgwView* view, const Kind& kind, TpgwIEMObject& object, double& margin);
    void addEntry(std::unique_ptr<TpgwIEMObject> object);

    Kind classify(TpgwView* view) const;
    // The style index of a view (-1 for a rectangle).
    int addStyle(TpgwView* view, const Kind& kind);
    // The index of an equal style, or of style appended.
    int findOrAddStyle(const TpgwIEMStyle& style);
    int realisedCharset(const TFont& font);

    static void addBoundary(std::vector<TpgwIEMPos>& list, double value);
    // Sorts and merges a boundary list and splits spans longer than limit (when above 0).
    void orderBoundaries(std::vector<TpgwIEMPos>& list, double limit, TpgwProgress* progress);
    // True when both edges merged into one boundary.
    static bool placeSpan(const std::vector<TpgwIEMPos>& list, double start, double size,
                          int& first, int& span);
    void placeEntry(TpgwIEMObjectList& entry);
    void fillGrid();
    // Whether a thin object's row starts at or below the end of the page the object lies on.
    bool pastPageEnd(const TpgwIEMObjectList& entry) const;
    // Whether the entry of a cell has text or a picture.
    bool holdsContent(int index) const;
    // Whether the entry of a cell is an empty transparent object, which our page draws the
    // objects under it through: transparent, or of the colour of the object under it.
    bool seeThroughCover(int index, const TpgwIEMStyle& under) const;
    // Whether the entry of a cell has text or a picture, or is a framed object (a check box,
    // a line) lying within over's cells.
    bool showsInside(int index, const TpgwIEMObjectList& over) const;
    // Lays entry e on its cells.
    void fillEntry(std::size_t e);
    // With FillsIntoPictures: the fills of the cells entry is laid over drawn into its recorded
    // picture, under what that holds.
    void fillsIntoPicture(const TpgwIEMObjectList& entry);
    // A straight line or an empty framed box (entry e) that objects with text or a picture were
    // laid over where it runs along one of their edges: they take it as that side, so the rule
    // shows there too.
    void frameCovers(std::size_t e);
    void cutCoveredObjects();
    // Whether entry e's cells hold only its parts, pictures and empty transparent cells.
    bool onlyPicturesAndLinesOver(std::size_t e);
    // Where our page draws a text memo's lines (report units on the paper); false for an
    // object it cannot measure (no text, rich text, turned).
    static bool drawnText(const TpgwIEMObject& object, double& left, double& top, double& width,
                          double& height);
    // The part of a cut object (parts: entry indexes in scan order) that takes its text or
    // picture; entries_.size() for none.
    std::size_t contentPart(const TpgwIEMObject& object,
                            const std::vector<std::size_t>& parts) const;
    void mergeFrameLines();
    void deleteEmptyRows();
    // The style index of a copy of the style at index with other frame sides or colour.
    int styleVariant(int index, TpgwFrameTypes sides, TColor color);
    void setStyle(TpgwIEMObject& object, int index);
    // An empty memo of no height or width drawing a side along that length: a rule a unit across.
    void flattenFramedEdge(TpgwIEMObject& object);
    int& gridCell(int x, int y) { return grid_[static_cast<std::size_t>(y) * gridWidth_ + x]; }
    // The object of a cell of the rows in memory.
    TpgwIEMObject* localObject(int x, int y);

    // A page's objects and boundaries in the temporary file.
    struct SpooledPage {
        std::int64_t Offset = 0;
        std::int64_t Size = 0;
        double MinY = 0;
        double MaxY = 0;
        bool HasY = false;
    };
    bool spooling() const {
        return spoolPages_ && !fillPage_ && !mergeFrames_ && mergeTolerance_ > 0;
    }
    // The objects and row boundaries added since the last page end go to the temporary file.
    void spoolPage();
    void writeSpooledPage();
    void prepareSpooled(const TRowsHandler& rows);
    std::string readSpooled(std::size_t page);
    // The spooled row boundaries of pages [first, end), sorted.
    std::vector<TpgwIEMPos> spooledBoundaries(std::size_t first, std::size_t end);
    void loadSpooledObjects(std::size_t page);
    void dropSpool();
    double xAt(int index) const;
    double yAt(int index) const;

    std::vector<TpgwIEMObjectList> entries_;
    // This page's small boxes and the entries of its short texts not yet moved into one
    // (addSmallBox); both emptied at each page end.
    std::vector<SmallBox> smallBoxes_;
    std::vector<std::size_t> pageTexts_;
    std::vector<std::unique_ptr<TpgwIEMStyle>> styles_;
    // Style indexes by a hash of the compared fields.
    std::unordered_multimap<std::size_t, int> styleIndex_;
    std::vector<TpgwIEMPos> xList_;
    std::vector<TpgwIEMPos> yList_;
    std::vector<TpgwIEMPage> pages_;
    std::map<std::string, int> fontCharsets_;
    std::vector<std::int32_t> grid_;
    int gridWidth_ = 0;
    // Rows in memory; with spooled pages the grid's rows before them are rowBase_ and the
    // objects of those rows indexBase_.
    int gridHeight_ = 0;
    int rowBase_ = 0;
    int indexBase_ = 0;
    // What deleted empty rows above the rows in memory took off their boundaries.
    double deletedHeight_ = 0;

    std::unique_ptr<TFileStream> spool_;
    std::string spoolName_;
    std::vector<SpooledPage> spooled_;
    // Pictures wait in memory for their page to be read back.
    std::vector<std::unique_ptr<TpgwIEMObject>> spooledPictures_;
    bool spoolPages_ = false;
    bool picturesUnderText_ = false;
    int spooledBoundaries_ = 0;
    // Why the temporary file failed; Prepare raises it, and nothing more is kept meanwhile.
    std::string spoolError_;

    double maxRight_ = 0;
    double maxBottom_ = 0;
    double leastLeft_ = 99999;
    double leastTop_ = 99999;
    double contentLeft_ = 0;
    double contentTop_ = 0;
    double pageOffsetY_ = 0;

    double mergeTolerance_ = 0;
    double maxRowHeight_ = 0;
    double maxColumnWidth_ = 0;
    TpgwReport* anchorReport_ = nullptr;
    TpgwComponent* headerBand_ = nullptr;
    TpgwComponent* footerBand_ = nullptr;
    bool progressWindow_ = true;
    bool rotatedAsPicture_ = false;
    bool keepRichText_ = false;
    bool richAsPlainText_ = true;
    bool fillPage_ = false;
    bool fillFromContent_ = false;
    bool mergeFrames_ = false;
    bool stripHTMLTags_ = false;
    bool pageBackgroundPicture_ = false;
    bool pageBackground_ = false;
    bool includeNonPrintable_ = true;
    bool pictures_ = true;
    bool wrapText_ = false;
    bool markOneLine_ = false;
    bool markKeptLines_ = false;
    bool keepEmptyRows_ = true;
    bool patternBrushAsPicture_ = true;
    bool metafilePictures_ = false;
    bool penOutsideBox_ = false;
    bool picturesInShapes_ = false;
    bool fillsIntoPictures_ = false;
    bool dotMatrixFonts_ = false;
    bool whiteUnderneath_ = false;
};
