#pragma once
// The main window of the exam browser: the filter panel and exam list on the left, the
// settings area beyond them (reached by dragging the splitter), and the right pane with the
// report page and the details page.

#include <memory>
#include <string>
#include <vector>

#include "engine/preview.h"
#include "platform/core/variant.h"
#include "platform/ui/form.h"

class TButton;
class TImage;
class TLxBitBtn;
class TLxCheckBox;
class TLxDateTimePicker;
class TLxDBGrid;
class TLxEdit;
class TLxFileListBox;
class TLxGroupBox;
class TLxLabel;
class TLxPageControl;
class TLxPanel;
class TLxRadioButton;
class TLxRegIniFile;
class TLxRichEdit;
class TLxSplitter;
class TLxTabSheet;
class TMenuItem;
class TOpenDialog;
class TOxDirectoryEdit;
class TPanel;
class TPopupMenu;
class TSavePictureDialog;
class TSpeedButton;
class TTimer;
class TWdDock;
class TWdItem;
class TWdSubmenuItem;
class TWdToolbar;
class TWdxPageScroller;
class Tfd_imageform;
class TpgwComponent;
class TpgwReport;
class TpgwDesigner;
class TpgwDBDataset;
class TpgwPreview;
class TpgwCustomExportFilter;
class TpgwPDFExport;
class TpgwTIFFExport;
class TpgwRTFExport;
class TpgwBMPExport;
class TpgwJPEGExport;
class TpgwHTMLExport;
class TpgwGIFExport;
class TpgwSimpleTextExport;
class TpgwCSVExport;
class TpgwXLSExport;
class TpgwXMLExport;
class TpgwODSExport;
class TpgwODTExport;
class TpgwTXTExport;
class TpgwCrossObject;
class TpgwChartObject;
class TpgwGradientObject;
class TpgwOLEObject;
class TpgwRichObject;
class TpgwUserDataSet;
class TpgwADOComponents;
class TpgwMailExport;
class TPicture;

// The form owns the report's preview and so hears from it as its host: the zoom item follows
// the zoom in force, whatever set it.
class TMainForm : public TForm, public TpgwPreviewHost {
    LUMETRA_CLASS(TMainForm, TForm)
public:
    // exeFolder: the folder "lumetra.ini" lives in, with a trailing separator. Runs FormCreate.
    TMainForm(TComponent* owner, const std::string& exeFolder);
    ~TMainForm() override;

    // ---- left pane
    TLxSplitter* LxSplitter1 = nullptr;
    TLxPanel* LxPanel1 = nullptr;
    TLxGroupBox* FilterGroup = nullptr; // "检索条件"
    TLxEdit* edt_name = nullptr;
    TLxEdit* Edt_Doc = nullptr;
    TLxEdit* Edt_CSID = nullptr;
    TLxDateTimePicker* sq_jcdatemin = nullptr;
    TLxDateTimePicker* sq_jcdatemax = nullptr;
    TLxLabel* ZhenDuanLabel = nullptr;
    TLxEdit* sq_ZhenDuan = nullptr;
    TLxCheckBox* Check_GroupDoc = nullptr;
    TLxGroupBox* ViewGroup = nullptr; // "视图"
    TLxRadioButton* Check_View_Report = nullptr;
    TLxRadioButton* Check_View_All = nullptr;
    TLxBitBtn* Butt_Select = nullptr;
    TLxBitBtn* suiButton2 = nullptr;
    TLxDBGrid* DBGridX = nullptr;
    // ---- settings area
    TLxEdit* Edt_CDPath = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TOxDirectoryEdit* Edt_ImagePath = nullptr;
    TOxDirectoryEdit* Edt_RptFmtPath = nullptr;
    TLxEdit* Edt_hostName = nullptr;
    TLxBitBtn* LxBitBtn1 = nullptr;
    // ---- right pane
    TLxPageControl* LxPageControl1 = nullptr;
    TLxTabSheet* TabSheet1 = nullptr; // the report page
    TWdDock* WdDock1 = nullptr;
    TWdToolbar* WdToolbar1 = nullptr;
    TWdItem* WdItem10 = nullptr;              // 缩小
    TWdItem* WdItem9 = nullptr;               // 放大
    TWdItem* WdItem8 = nullptr;               // 100%
    TWdItem* WdItem7 = nullptr;               // 整页显示
    TWdItem* WdItem6 = nullptr;               // 页面宽度
    TWdItem* WdItem5 = nullptr;               // 多页显示
    TWdSubmenuItem* WdSubmenuItem2 = nullptr; // 导出
    TWdItem* WdItem1 = nullptr;               // PDF
    TWdItem* WdItem2 = nullptr;               // TIFF
    TWdItem* WdItem11 = nullptr;              // WORD
    TWdItem* WdItem12 = nullptr;              // BMP
    TWdItem* WdItem13 = nullptr;              // JPG
    TWdItem* WdItem14 = nullptr;              // html
    TWdItem* WdItem3 = nullptr;               // 打印
    TpgwPreview* pgwPrv = nullptr;
    // Over the preview while a report prepares: its script may run long, or never end.
    TPanel* PreparingPanel = nullptr;
    // On it: stops the run (so does Escape); the exam's report stays empty.
    TButton* StopButton = nullptr;
    TLxTabSheet* TabSheet2 = nullptr; // the details page
    TLxRichEdit* RE = nullptr;
    TLxPageControl* LxPageControl2 = nullptr;
    TLxTabSheet* StillSheet = nullptr; // "静态图像"
    TWdxPageScroller* BottomBar = nullptr;
    TLxTabSheet* MovieSheet = nullptr; // "动态图像"
    TLxFileListBox* FilmLIst = nullptr;
    TSpeedButton* Play_button = nullptr;
    // ---- non-visual
    TOpenDialog* OD = nullptr;
    // The window holds it as the department's copies do; no command uses it.
    TSavePictureDialog* SavePictureDialog1 = nullptr;
    TPopupMenu* delimgpop = nullptr;
    TMenuItem* N1 = nullptr;
    TpgwReport* pgwpt = nullptr;
    TpgwDBDataset* db = nullptr;
    TpgwPDFExport* pgwPDFExport1 = nullptr;
    TpgwTIFFExport* pgwTIFFExport1 = nullptr;
    TpgwRTFExport* pgwRTFExport1 = nullptr;
    TpgwBMPExport* pgwBMPExport1 = nullptr;
    TpgwJPEGExport* pgwJPEGExport1 = nullptr;
    TpgwHTMLExport* pgwHTMLExport1 = nullptr;
    TpgwGIFExport* pgwGIFExport1 = nullptr;
    TpgwSimpleTextExport* pgwSimpleTextExport1 = nullptr;
    TpgwCSVExport* pgwCSVExport1 = nullptr;
    TpgwXLSExport* pgwXLSExport1 = nullptr;
    TpgwXMLExport* pgwXMLExport1 = nullptr;
    TpgwODSExport* pgwODSExport1 = nullptr;
    TpgwODTExport* pgwODTExport1 = nullptr;
    TpgwTXTExport* pgwTXTExport1 = nullptr;
    TpgwMailExport* pgwMailExport1 = nullptr;
    // Templates may hold these kinds of objects.
    TpgwOLEObject* pgwOLEObject1 = nullptr;
    TpgwRichObject* pgwRichObject1 = nullptr;
    TpgwCrossObject* pgwCrossObject1 = nullptr;
    TpgwCrossObject* pgwCrossObject2 = nullptr;
    TpgwGradientObject* pgwGradientObject1 = nullptr;
    TpgwChartObject* pgwChartObject1 = nullptr;
    TpgwUserDataSet* pgwUserDataSet1 = nullptr;
    // Templates may hold their own ADO databases; there is no default connection.
    TpgwADOComponents* pgwADOComponents1 = nullptr;
    // No command opens the designer; templates edited elsewhere find their defaults here.
    TpgwDesigner* pgwDesigner1 = nullptr;

    // The settings store over "lumetra.ini".
    TLxRegIniFile* RegIniFile = nullptr;

    // Handlers, as the controls call them.
    void FormCreate(TObject* sender);
    void Butt_SelectClick(TObject* sender);
    void SpeedButton1Click(TObject* sender);
    void Edt_ImagePathChange(TObject* sender);
    void Edt_RptFmtPathChange(TObject* sender);
    void LxBitBtn1Click(TObject* sender);
    void suiButton2Click(TObject* sender);
    // Tells, in this window, that the exam database file cannot be opened and why.
    void ShowDatabaseError(const std::string& reason);

    // ---- the opened exam (main_form_exam.cpp)
    // A double-click on the list opens the exam the query stands on. During a run of the report
    // (its pages let events through) the run is stopped and the exam opens once it has ended;
    // the query button waits alike.
    void DBGridxDblClick(TObject* sender);
    // Empties the right pane: details, strip, video list, zoom window, report and its pictures.
    void ClearExam();
    // The exam list's row moved (a click, the keyboard, a locate).
    void ExamQueryScrolled();
    // Writes the details, finds the exam's folder and fills the strip and the video list, then
    // shows the exam's report.
    void ShowRecord();
    // ShowRecord's first half: the exam on the list's row, but not its report.
    void ShowExamDetails();
    void ShowThumbnails(const std::string& folder);
    void ThumbnailDblClick(TObject* sender);
    void Play_buttonClick(TObject* sender);
    // The window's sign that a player is starting goes (a few seconds after, or when told that
    // none starts).
    void EndLaunchFeedback();
    // Runs while that sign shows.
    TTimer* LaunchFeedback() const { return launchFeedback_; }
    // The right pane shows the report (报告) or the details (详细).
    void Check_View_ReportClick(TObject* sender);
    // Asks for the image root when the configured one is missing; "" when none is chosen.
    std::string AskImageFolder();
    // The folder of the opened exam's images; "" when its record has no image path.
    const std::string& ExamFolder() const { return examFolder_; }
    const std::vector<TImage*>& Thumbnails() const { return thumbnails_; }
    // The zoom window; start-up makes it, hidden, after the data module.
    Tfd_imageform* ImageForm() const { return imageForm_; }
    void CreateImageForm();

    // ---- the exam's report (main_form_report.cpp)
    // Runs the query again, stands on the exam and shows the report its record names.
    void ShowExamReport(const Variant& id);
    // Before each object of the report prints: hospital name, logo, rich-text settings and the
    // exam's pictures.
    void pgwptBeforePrint(TpgwComponent* sender);
    // The report is waiting for its preparation or still preparing, or an exam or the query
    // waits until the run before it has ended.
    bool ReportPreparing() const;
    // The zoom item ("100%" at the start) shows the preview's zoom as a whole percentage.
    void UpdateZoomText() override;
    void UpdateControls() override {}
    void RunStateChanged(bool) override {}
    void StripsChanged(bool, bool) override {}
    void WdItem10Click(TObject* sender);
    void WdItem9Click(TObject* sender);
    void WdItem8Click(TObject* sender);
    void WdItem7Click(TObject* sender);
    void WdItem6Click(TObject* sender);
    void WdItem5Click(TObject* sender);
    void WdItem3Click(TObject* sender);
    // 停止 on the preparing box, or Escape: the run in progress ends, its pages unshown.
    void StopButtonClick(TObject* sender);
    // Every item of the export menu: the filter it names gets the offered name and the pages.
    void ExportClick(TObject* sender);
    // The filter behind an item of the export menu; null for any other sender.
    TpgwCustomExportFilter* ExportFilterOf(TObject* sender) const;

private:
    void BuildLeftPane();
    void BuildSettingsArea();
    void BuildRightPane();
    void BuildGridColumns();
    void BuildReportPage();
    void BuildExportFilters();
    // The logo and pictures of the opened exam, read from their files once per exam.
    struct ExamPictures;
    ExamPictures& Pictures();
    // Loads the exam's template. A file that is no template (or not wholly one) is told naming
    // the file, what is wrong with it and the exam; false when nothing of it is to be shown.
    bool LoadExamTemplate(const std::string& file);
    // Empties the report, its pages and the exam's pictures; a run in progress is stopped.
    void ClearReport();
    // A preparation of the report is in progress (from its timer, or the engine's run).
    bool ReportRunning() const;
    // What the report's timer does: prepares the report.
    void PrepareReport();
    // After the run, ended or stopped.
    void RunEnded();
    void ShowPreparing(bool show);
    // Empties the right pane and waits for the run in progress to end.
    void WaitForTheRun();
    // The run stops out of sight; the exam is asked for again once it has ended.
    void HideTheRun();
    // Once the run has ended: the query, the exam or the closing asked for during it.
    void OpenPendingExam();
    // The exam on the list's row opens while a report runs: its record now, its report once the
    // run has ended.
    void OpenDuringTheRun();
    // The id of the exam on the list's row; empty when there is none.
    Variant RowExam() const;
    // 打印 and 导出 serve a whole report only: not while one prepares or waits to.
    void UpdateReportCommands();

    std::string exeFolder_;
    std::string examFolder_;
    std::string examLabel_;    // the opened exam as messages name it
    std::string templateFile_; // the file of the report's template
    TTimer* pendingOpen_ = nullptr;
    TTimer* launchFeedback_ = nullptr;
    bool preparing_ = false;
    bool pendingQuery_ = false;
    bool pendingClose_ = false;
    bool stopRequested_ = false; // the run in progress was told to stop
    // The stop cut the template's script short (a loop that would not end): the exam it was
    // for, as messages name it.
    bool scriptCut_ = false;
    std::string cutExam_;
    bool hasPendingExam_ = false;
    Variant pendingExam_; // its id
    Variant openedExam_;  // the id of the exam whose report is loaded, empty while none is
    Variant shownExam_;   // the id of the exam whose record shows, empty while none does
    std::vector<TImage*> thumbnails_;
    Tfd_imageform* imageForm_ = nullptr;     // owned as a component
    std::shared_ptr<ExamPictures> pictures_; // shared: the type is complete in one file only
    bool filledThisRun_ = false;             // the before-print handler's work is done for this run
};

// The shell's folder dialog: the chosen folder, or "" when the user cancels. With an initial
// folder the dialog opens on it.
std::string BrowseFolder(const std::string& title, const std::string& initialFolder);
