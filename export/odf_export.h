#pragma once
// The OpenDocument exports: the prepared pages as a spreadsheet (".ods") or a text document
// (".odt") holding one table. Every page's objects go into one layout matrix, page below page,
// and the matrix's grid becomes the table's rows and columns: one cell per object (spanning
// its cells), text cells with their font, alignment, fill and borders, pictures as embedded
// images. The package is built as a folder in the temporary folder (content, styles, meta,
// manifest, thumbnail, pictures), zipped into the output and removed again, whatever happens.
// The matrix keeps its pages in a temporary file and lays out a run of pages at a time; their
// rows go into a table part of their own, which joins the content part behind the styles.

#include <memory>
#include <string>
#include <vector>

#include "export/export_filter.h"
#include "export/overlay_pictures.h"
#include "platform/print/papers.h"

class TBitmap;
class TCheckBox;
class TpgwIEMatrix;
class TpgwIEMObject;
class TpgwProgress;
class TpgwODFPart;

class TpgwODFExportDialog : public TpgwExportDialog {
    LUMETRA_CLASS(TpgwODFExportDialog, TpgwExportDialog)
public:
    TpgwODFExportDialog(TComponent* owner, const std::string& caption);

    TCheckBox* WCB = nullptr;
    TCheckBox* ContinuousCB = nullptr;
    TCheckBox* PageBreaksCB = nullptr;
    TCheckBox* BackgrCB = nullptr;
};

class TpgwODFExport : public TpgwFileExportFilter {
    LUMETRA_CLASS(TpgwODFExport, TpgwFileExportFilter)
public:
    explicit TpgwODFExport(TComponent* owner);
    explicit TpgwODFExport(UnlistedTag tag);
    ~TpgwODFExport() override;
    static void RegisterProperties(TClassBuilder<TpgwODFExport>& b);

    // Names the output and sets up the matrix; the file itself is made when the run closes.
    bool OpenOutput() override;
    void EnterPage(TpgwComponent* page, int index) override;
    void WriteItem(TpgwComponent* object) override;
    void LeavePage(TpgwComponent* page, int index) override;
    // Writes the package. What fails here (the output, the package folder, writing) goes
    // through the report's silent mode; the earlier file and no package folder stay behind.
    void CloseOutput() override;

    // Pictures as metafiles (".emf"), rich text then as a picture too; off: bitmaps (".bmp")
    // and rich text as plain text (default on).
    bool ExportEMF() const { return exportEMF_; }
    void SetExportEMF(bool v) { exportEMF_ = v; }
    // Kept with the settings; the package always carries its styles (default on).
    bool ExportStyles() const { return exportStyles_; }
    void SetExportStyles(bool v) { exportStyles_ = v; }
    // A page-break row before the first row of every further page (default on).
    bool ExportPageBreaks() const { return exportPageBreaks_; }
    void SetExportPageBreaks(bool v) { exportPageBreaks_ = v; }
    // On: boundaries nearer than half a report unit merge; off: nearer than 10 (default on).
    bool Wysiwyg() const { return wysiwyg_; }
    void SetWysiwyg(bool v) { wysiwyg_ = v; }
    // The page background is taken into the table (default on).
    bool Background() const { return background_; }
    void SetBackground(bool v) { background_ = v; }
    // The document's initial creator (default "Pagewright"), UTF-8.
    const std::string& Creator() const { return creator_; }
    void SetCreator(const std::string& v) { creator_ = v; }
    // Off: empty rows are removed, and page backgrounds and page breaks are off as well
    // (default on).
    bool EmptyLines() const { return emptyLines_; }
    void SetEmptyLines(bool v) { emptyLines_ = v; }

    // "spreadsheet" or "text".
    const std::string& DocumentType() const { return documentType_; }
    // The progress window of the package being written; none outside it.
    TpgwProgress* Progress() const { return progress_.get(); }

    // Prepares the matrix of this run and writes its package into stream.
    void Build(TStream& stream);

protected:
    TpgwODFExport(TComponent* owner, std::string documentType);
    TpgwODFExport(UnlistedTag tag, std::string documentType);

    std::unique_ptr<TpgwExportDialog> CreateDialog() override;
    void ShowOptions(TpgwExportDialog& dialog) override;
    void ReadOptions(TpgwExportDialog& dialog) override;

private:
    struct Package;

    void init();
    void freeRun();
    void writeStyles(const std::string& fileName, const Package& package);
    // The pages and heights of rows [first, end); heights come in as the grid's.
    void placeRows(Package& package, int first, int end, std::vector<double>& heights) const;
    // Moves the row edges under double frame lines of a text document (heights: the rows of
    // the run from first), and finds the cells below them that leave their top line out.
    void centreDoubleLines(Package& package, int first, int end,
                           std::vector<double>& heights) const;
    // The cells starting at row b that leave their top line to the double lines above.
    void shareTops(Package& package, int b) const;
    // Whether a cell's top or bottom frame line runs along row edge b.
    bool lineAlong(int b) const;
    // A sheet's row of height (units) on page in thousandths of a centimetre, its edge as the
    // reader stacks the page's rows where ours is.
    long long sheetRowSteps(Package& package, int page, double height) const;
    void writeContent(Package& package);
    // The columns' widths in thousandths of a centimetre.
    std::vector<long long> columnWidths() const;
    void writeAutomaticStyles(TpgwODFPart& out, Package& package);
    static void openTable(TpgwODFPart& out, const Package& package, const std::string& name,
                          const char* style, const std::string& printRange = {});
    void writeRows(TpgwODFPart& out, Package& package, int first, int end);
    std::string pictureCell(TpgwIEMObject& object, Package& package);
    void writeManifest(const std::string& fileName, int pictures);
    // The turned overlay memos' frames: page-anchored in a text document, anchored to the
    // first cell of their page's first row in a spreadsheet (top: that row's top).
    void writeOverlays(TpgwODFPart& out, Package& package, int page, double rowTop);
    void writeMeta(const std::string& fileName);

    bool exportEMF_ = true;
    bool exportStyles_ = true;
    bool exportPageBreaks_ = true;
    bool wysiwyg_ = true;
    bool background_ = true;
    std::string creator_ = "Pagewright";
    bool emptyLines_ = true;
    std::string documentType_;

    // One run.
    std::unique_ptr<TpgwIEMatrix> matrix_;
    // Per style of the matrix: its text style for blanks after Chinese text, or empty.
    std::vector<std::string> blankSpans_;
    const std::string& blankSpan(int style);
    std::unique_ptr<TpgwProgress> progress_;
    std::unique_ptr<TBitmap> thumbnail_;
    bool thumbnailDrawn_ = false;
    bool firstPage_ = false;
    // Turned memos of overlay bands, beside the grid; each one's top in the grid's
    // coordinates (pages stacked).
    std::vector<TpgwPagePicture> overlays_;
    TpgwPagePictures drawnPictures_;
    std::vector<double> overlayTops_;
    int pageIndex_ = -1;
    // The first page's geometry: margins in millimetres, size in report units.
    double leftMargin_ = 0, topMargin_ = 0, bottomMargin_ = 0, rightMargin_ = 0;
    double pageWidth_ = 0, pageHeight_ = 0;
    TPrinterOrientation orientation_ = poPortrait;
};

class TpgwODSExport : public TpgwODFExport {
    LUMETRA_CLASS(TpgwODSExport, TpgwODFExport)
public:
    explicit TpgwODSExport(TComponent* owner);
    explicit TpgwODSExport(UnlistedTag tag);
    std::string FilterCaption() const override;
};

class TpgwODTExport : public TpgwODFExport {
    LUMETRA_CLASS(TpgwODTExport, TpgwODFExport)
public:
    explicit TpgwODTExport(TComponent* owner);
    explicit TpgwODTExport(UnlistedTag tag);
    std::string FilterCaption() const override;
};

// Enters the two exports as the formats "ods" and "odt" and their classes by name.
void RegisterODFExports();
