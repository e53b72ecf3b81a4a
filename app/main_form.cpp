#include "app/main_form.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/dm_unit.h"
#include "app/exam_query.h"
#include "app/main_unit.h"
#include "controls/lx_button.h"
#include "controls/lx_check_box.h"
#include "controls/lx_db_grid.h"
#include "controls/lx_dtp.h"
#include "controls/lx_edit.h"
#include "controls/lx_fil_sys.h"
#include "controls/lx_label.h"
#include "controls/lx_page_control.h"
#include "controls/lx_panel.h"
#include "controls/lx_reg_ini_file.h"
#include "controls/lx_rich_edit.h"
#include "controls/lx_splitter.h"
#include "controls/ox_file_dir_edit.h"
#include "platform/core/files.h"
#include "platform/core/ini_file.h"
#include "platform/data/ado.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/picture_dialogs.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "report/report.h"
#include "toolbar/wd2_page_scroller.h"

namespace {

using namespace lumetra_ini;

constexpr int kFontPixels = 15;
constexpr const char* kFontName = "宋体";

// The buttons' hot-track face and frame, the check marks' frame and highlight.
constexpr TColor kButtonColor = 15791348;
constexpr TColor kButtonFrame = 7617536;
constexpr TColor kCheckFrame = 8409372;
constexpr TColor kCheckHighlight = 2203937;
constexpr TColor kCalendarTitle = 11184004;
constexpr TColor kFilmListColor = 15003377;
constexpr TColor kTabHotTrack = 0x149BF0;

// The save button's picture: a diskette.
const GlyphArt kSaveArt = {
    "................", ".BBBBBBBBBBBBBB.", ".BCWWWWWWWWWWCB.", ".BCWWWWWWWWWWCB.",
    ".BCWWWWWWWWWWCB.", ".BCWWWWWWWWWWCB.", ".BCCCCCCCCCCCCB.", ".BCCCCCCCCCCCCB.",
    ".BCCKKKKKKKKCCB.", ".BCCKKKKKKWKCCB.", ".BCCKKKKKKWKCCB.", ".BCCKKKKKKWKCCB.",
    ".BCCKKKKKKKKCCB.", "..BBBBBBBBBBBBB.", "................", "................"};

template <class T> T* Make(TComponent* owner, TWinControl* parent, const char* name) {
    T* c = new T(owner);
    if (name && *name) c->SetName(name);
    c->SetParent(parent);
    return c;
}

// A plain mark or note of the filter panel.
TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const std::string& text, int left,
                  int top, TColor color = clWindowText) {
    auto* label = Make<TLabel>(owner, parent, "");
    label->SetCaption(text);
    label->SetBounds(left, top, 0, 0);
    if (color != clWindowText) label->Font()->SetColor(color);
    return label;
}

// The caption of a field.
TLxLabel* MakeFieldLabel(TComponent* owner, TWinControl* parent, const std::string& text, int left,
                         int top) {
    auto* label = Make<TLxLabel>(owner, parent, "");
    // Placed first: the caption then sizes it.
    label->SetBounds(left, top, 0, 0);
    label->SetCaption(text);
    return label;
}

// The red mark of the fields that match parts of a text.
TLabel* MakeStar(TComponent* owner, TWinControl* parent, int left, int top) {
    return MakeLabel(owner, parent, "*", left, top, clRed);
}

TLxBitBtn* MakeButton(TComponent* owner, TWinControl* parent, const char* name,
                      const std::string& caption, int left, int top, int width, int height) {
    auto* b = Make<TLxBitBtn>(owner, parent, name);
    b->SetCaption(caption);
    b->SetHotTrack(true);
    b->SetColor(kButtonColor);
    b->SetFrameColor(kButtonFrame);
    b->SetBounds(left, top, width, height);
    return b;
}

template <class T>
T* MakeChoice(TComponent* owner, TWinControl* parent, const char* name, const std::string& caption,
              int left, int top, int width, int height) {
    auto* c = Make<T>(owner, parent, name);
    c->SetCaption(caption);
    c->SetHotTrack(true);
    c->SetFrameColor(kCheckFrame);
    c->SetHighlightColor(kCheckHighlight);
    c->SetBounds(left, top, width, height);
    return c;
}

TOxDirectoryEdit* MakeFolderEdit(TComponent* owner, TWinControl* parent, const char* name,
                                 int top) {
    auto* edit = Make<TOxDirectoryEdit>(owner, parent, name);
    edit->SetDialogKind(dkWin32);
    edit->SetBounds(310, top, 290, 23);
    return edit;
}

TLxTabSheet* MakeSheet(TComponent* owner, TLxPageControl* pages, const char* name,
                       const std::string& caption, bool tabVisible) {
    auto* sheet = new TLxTabSheet(owner);
    sheet->SetName(name);
    sheet->SetCaption(caption);
    sheet->SetTabVisible(tabVisible);
    sheet->SetPageControl(pages);
    return sheet;
}

struct GridColumn {
    const char* Field;
    const char* Title;
    int Width;
    TAlignment Alignment;
};

constexpr GridColumn kGridColumns[] = {
    {"csid", "超声号", 60, taRightJustify},
    {"name", "姓名", 60, taCenter},
    {"sex", "性别", 32, taCenter},
    {"age", "年龄", 30, taCenter},
    {"ageunit", "单位", 30, taCenter},
    {"songjianpart", "送检科室", 80, taCenter},
    {"patientsource", "病人来源", 80, taCenter},
    {"bednum", "床号", 50, taCenter},
    {"zhuyuannum", "住院号", 50, taCenter},
    {"menzhennum", "门诊号", 50, taCenter},
    {"shenqingdoc", "申请医师", 80, taCenter},
    {"jianchadoc", "检查医生", 80, taCenter},
    {"money", "收费", 50, taCenter},
};

} // namespace

std::string BrowseFolder(const std::string& title, const std::string& initialFolder) {
    return BrowseForFolder(title, initialFolder);
}

TMainForm::TMainForm(TComponent* owner, const std::string& exeFolder)
    : TForm(owner), exeFolder_(IncludeTrailingPathDelimiter(exeFolder)) {
    SetName("MainForm");
    SetCaption("Lumetra");
    Font()->SetName(kFontName);
    Font()->SetHeight(-kFontPixels);
    Font()->SetCharset(GB2312_CHARSET);
    SetPosition(poScreenCenter);
    SetClientWidth(891);
    SetClientHeight(642);
    Constraints()->SetMinWidth(130);
    Constraints()->SetMinHeight(50);

    OD = new TOpenDialog(this);
    OD->SetName("OD");
    SavePictureDialog1 = new TSavePictureDialog(this);
    SavePictureDialog1->SetName("SavePictureDialog1");
    delimgpop = new TPopupMenu(this);
    delimgpop->SetName("delimgpop");
    N1 = new TMenuItem(this);
    N1->SetName("N1");
    N1->SetCaption("删除");
    delimgpop->Items()->Add(N1);
    RegIniFile = new TLxRegIniFile(this);
    RegIniFile->SetName("RegIniFile");

    LxSplitter1 = Make<TLxSplitter>(this, this, "LxSplitter1");
    LxSplitter1->SetAlign(alClient);
    LxSplitter1->BeginLoading();
    LxSplitter1->SetHotSpotVisible(true);
    LxSplitter1->SetHotSpotDirection(hsdBoth);
    LxSplitter1->SetSplitterWidth(7);
    LxSplitter1->SetPosition(304);
    LxSplitter1->SetPercent(34);
    LxSplitter1->Loaded();
    BuildLeftPane();
    BuildSettingsArea();
    BuildRightPane();
    BuildReportPage();

    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    DoCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildLeftPane() {
    LxPanel1 = Make<TLxPanel>(this, LxSplitter1->UpperLeftPane(), "LxPanel1");
    LxPanel1->SetCaption("");
    LxPanel1->SetBorderOuter(fsNone);
    LxPanel1->SetAlign(alClient);

    FilterGroup = Make<TLxGroupBox>(this, LxPanel1, "FilterGroup");
    FilterGroup->SetCaption("检索条件");
    FilterGroup->SetBounds(5, 4, 289, 213);
    TWinControl* g = FilterGroup;

    MakeFieldLabel(this, g, "姓名:", 14, 26);
    MakeStar(this, g, 4, 26);
    edt_name = Make<TLxEdit>(this, g, "edt_name");
    edt_name->SetBounds(92, 22, 185, 23);

    MakeFieldLabel(this, g, "诊断医生:", 14, 54);
    MakeStar(this, g, 4, 54);
    Edt_Doc = Make<TLxEdit>(this, g, "Edt_Doc");
    Edt_Doc->SetBounds(92, 50, 185, 23);

    MakeFieldLabel(this, g, "档案号:", 14, 82);
    Edt_CSID = Make<TLxEdit>(this, g, "Edt_CSID");
    Edt_CSID->SetBounds(92, 78, 185, 23);

    TLxLabel* dateLabel = MakeFieldLabel(this, g, "检查日期:", 8, 110);
    dateLabel->Font()->SetColor(clNavy);
    dateLabel->Font()->SetHeight(-16);
    dateLabel->Font()->SetStyle({fsBold});
    dateLabel->SetTransparent(true);
    sq_jcdatemin = Make<TLxDateTimePicker>(this, g, "sq_jcdatemin");
    sq_jcdatemin->SetBounds(92, 106, 185, 23);
    MakeLabel(this, g, "=>", 66, 138);
    sq_jcdatemax = Make<TLxDateTimePicker>(this, g, "sq_jcdatemax");
    sq_jcdatemax->SetBounds(92, 134, 185, 23);
    sq_jcdatemax->SetFrameVisible(true);
    for (TLxDateTimePicker* picker : {sq_jcdatemin, sq_jcdatemax}) {
        picker->SetFlatButtons(true);
        picker->CalColors()->SetTitleBackColor(kCalendarTitle);
    }

    // The conclusion filter stays on the panel, hidden, so it is always empty.
    ZhenDuanLabel = MakeFieldLabel(this, g, "超声诊断:", 14, 166);
    ZhenDuanLabel->SetVisible(false);
    sq_ZhenDuan = Make<TLxEdit>(this, g, "sq_ZhenDuan");
    sq_ZhenDuan->SetBounds(92, 162, 185, 23);
    sq_ZhenDuan->SetVisible(false);

    MakeStar(this, g, 8, 166);
    MakeLabel(this, g, "代表当前字段支付模糊查询", 20, 166, clRed);
    Check_GroupDoc =
        MakeChoice<TLxCheckBox>(this, g, "Check_GroupDoc", "按检查医生分组显示", 8, 186, 260, 20);

    ViewGroup = Make<TLxGroupBox>(this, LxPanel1, "ViewGroup");
    ViewGroup->SetCaption("视图");
    ViewGroup->SetBounds(5, 222, 289, 52);
    Check_View_Report =
        MakeChoice<TLxRadioButton>(this, ViewGroup, "Check_View_Report", "报告", 40, 22, 80, 20);
    Check_View_All =
        MakeChoice<TLxRadioButton>(this, ViewGroup, "Check_View_All", "详细", 160, 22, 80, 20);
    Check_View_Report->OnClick = [this](TObject* s) { Check_View_ReportClick(s); };
    Check_View_All->OnClick = [this](TObject* s) { Check_View_ReportClick(s); };

    Butt_Select = MakeButton(this, LxPanel1, "Butt_Select", "查询(&S)", 30, 288, 100, 30);
    Butt_Select->OnClick = [this](TObject* s) { Butt_SelectClick(s); };
    suiButton2 = MakeButton(this, LxPanel1, "suiButton2", "退出(&Q)", 170, 288, 100, 30);
    suiButton2->OnClick = [this](TObject* s) { suiButton2Click(s); };

    DBGridX = Make<TLxDBGrid>(this, LxPanel1, "DBGridX");
    DBGridX->SetBounds(8, 360, 289, 285);
    DBGridX->SetAnchors(kAllAnchors);
    DBGridX->SetOptions((1u << dgTitles) | (1u << dgIndicator) | (1u << dgColumnResize) |
                        (1u << dgColLines) | (1u << dgRowLines) | (1u << dgTabs) |
                        (1u << dgRowSelect) | (1u << dgConfirmDelete) | (1u << dgCancelOnExit));
    DBGridX->TitleFont()->SetName(kFontName);
    DBGridX->TitleFont()->SetHeight(-kFontPixels);
    DBGridX->TitleFont()->SetCharset(GB2312_CHARSET);
    DBGridX->SetPopupMenu(delimgpop);
    DBGridX->OnDblClick = [this](TObject* s) { DBGridxDblClick(s); };
    BuildGridColumns();
}

void TMainForm::BuildGridColumns() {
    TDBGridColumns* columns = DBGridX->Columns();
    columns->BeginUpdate();
    for (const GridColumn& c : kGridColumns) {
        TColumn* col = columns->Add();
        col->SetFieldName(c.Field);
        col->Title()->SetCaption(c.Title);
        col->Title()->SetAlignment(taCenter);
        col->SetWidth(c.Width);
        col->SetAlignment(c.Alignment);
    }
    columns->EndUpdate();
}

void TMainForm::BuildSettingsArea() {
    // Beyond the pane's first width: the user drags the splitter to reach it.
    TWinControl* p = LxPanel1;
    MakeFieldLabel(this, p, "备份数据库文件路径", 310, 10);
    Edt_CDPath = Make<TLxEdit>(this, p, "Edt_CDPath");
    Edt_CDPath->SetBounds(310, 30, 300, 23);
    // What is typed here would never be read: only "..." changes the database, so the field
    // takes no typing instead of dropping it silently.
    Edt_CDPath->SetReadOnly(true);
    SpeedButton1 = Make<TSpeedButton>(this, p, "SpeedButton1");
    SpeedButton1->SetCaption("...");
    SpeedButton1->SetBounds(614, 30, 28, 23);
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };

    MakeFieldLabel(this, p, "影像目录路径", 310, 62);
    Edt_ImagePath = MakeFolderEdit(this, p, "Edt_ImagePath", 82);
    Edt_ImagePath->OnChange = [this](TObject* s) { Edt_ImagePathChange(s); };
    MakeFieldLabel(this, p, "报告格式路径", 310, 114);
    Edt_RptFmtPath = MakeFolderEdit(this, p, "Edt_RptFmtPath", 134);
    Edt_RptFmtPath->OnChange = [this](TObject* s) { Edt_RptFmtPathChange(s); };

    MakeFieldLabel(this, p, "报告单显示医院名称", 310, 166);
    Edt_hostName = Make<TLxEdit>(this, p, "Edt_hostName");
    Edt_hostName->SetBounds(310, 186, 250, 23);
    LxBitBtn1 = MakeButton(this, p, "LxBitBtn1", "保存", 566, 184, 76, 27);
    LxBitBtn1->SetGlyph(MakeTwoStateGlyph(kSaveArt).get());
    LxBitBtn1->OnClick = [this](TObject* s) { LxBitBtn1Click(s); };
}

void TMainForm::BuildRightPane() {
    LxPageControl1 = Make<TLxPageControl>(this, LxSplitter1->LowerRightPane(), "LxPageControl1");
    LxPageControl1->SetAlign(alClient);
    TabSheet1 = MakeSheet(this, LxPageControl1, "TabSheet1", "", false);
    TabSheet2 = MakeSheet(this, LxPageControl1, "TabSheet2", "", false);
    // The details page shows at start; as the active page it has its size for what follows.
    LxPageControl1->SetActivePage(TabSheet2);

    LxPageControl2 = Make<TLxPageControl>(this, TabSheet2, "LxPageControl2");
    LxPageControl2->SetAlign(alBottom);
    LxPageControl2->SetHeight(106);
    LxPageControl2->SetTabOrientation(toBottom);
    LxPageControl2->SetFixedDimension(21);
    LxPageControl2->SetHotTrackColor(kTabHotTrack);
    StillSheet = MakeSheet(this, LxPageControl2, "StillSheet", "静态图像", true);
    BottomBar = Make<TWdxPageScroller>(this, StillSheet, "BottomBar");
    BottomBar->SetAlign(alClient);
    BottomBar->SetOrientation(tpsoHorizontal);
    BottomBar->SetAutoRange(true);
    MovieSheet = MakeSheet(this, LxPageControl2, "MovieSheet", "动态图像", true);
    LxPageControl2->SetActivePage(MovieSheet);
    FilmLIst = Make<TLxFileListBox>(this, MovieSheet, "FilmLIst");
    FilmLIst->SetMask("*.avi");
    FilmLIst->SetColumns(2);
    FilmLIst->SetItemHeight(18);
    FilmLIst->SetColor(kFilmListColor);
    FilmLIst->SetFrameVisible(true);
    FilmLIst->SetFrameHotTrack(true);
    FilmLIst->SetFrameHotStyle(fsFlat);
    // A double-clicked video opens as with "播放"; what fails is told naming the file.
    FilmLIst->SetAllowOpen(true);
    // The list keeps the sheet's left side and height and leaves the play button its column,
    // whatever size the sheet takes.
    LxPageControl2->PrepareLayout();
    const int sheetWidth = MovieSheet->ClientWidth(), sheetHeight = MovieSheet->ClientHeight();
    FilmLIst->SetBounds(0, 0, std::max(0, sheetWidth - 66), sheetHeight);
    FilmLIst->SetAnchors(kAllAnchors);
    Play_button = Make<TSpeedButton>(this, MovieSheet, "Play_button");
    Play_button->SetCaption("播放");
    Play_button->SetFlat(true);
    Play_button->SetBounds(sheetWidth - 60, sheetHeight - 26, 56, 24);
    Play_button->SetAnchors(AnchorBit(akRight) | AnchorBit(akBottom));
    Play_button->OnClick = [this](TObject* s) { Play_buttonClick(s); };
    launchFeedback_ = new TTimer(this);
    launchFeedback_->SetEnabled(false);
    launchFeedback_->SetInterval(3000);
    launchFeedback_->SetOnTimer([this](TObject*) { EndLaunchFeedback(); });

    RE = Make<TLxRichEdit>(this, TabSheet2, "RE");
    RE->SetAlign(alClient);
    RE->SetFrameVisible(true);
}

void TMainForm::FormCreate(TObject*) {
    TMainUnitValues& v = MainUnit();
    v.ExeFolder = exeFolder_;
    const std::string iniName = v.ExeFolder + kFileName;
    if (!FileExists(iniName)) {
        TIniFile writer(iniName);
        writer.WriteString(kNote, kNoteKey, kNoteText);
    }
    RegIniFile->SetPath(iniName);
    v.ImageRoot = RegIniFile->ReadString(kImage, kImagePath, kDefaultImagePath);
    v.DbFile = RegIniFile->ReadString(kDb, kDbFile, kDefaultDbFile);
    Edt_CDPath->SetText(v.DbFile);
    Edt_ImagePath->SetText(v.ImageRoot);
    v.LogoFile = RegIniFile->ReadString(kAutorun, kCross, kDefaultLogo);
    v.ReportFormatDir = RegIniFile->ReadString(kReport, kRptfmt, kDefaultRptfmt);
    Edt_RptFmtPath->SetText(v.ReportFormatDir);
    v.HospitalName = RegIniFile->ReadString(kReport, kHospital, kDefaultHospital);
    Edt_hostName->SetText(v.HospitalName);
    Edt_CSID->SetText("");
    const TDateTime today = std::floor(Date());
    sq_jcdatemin->SetDate(today - 30);
    sq_jcdatemax->SetDate(today);
}

void TMainForm::Edt_ImagePathChange(TObject*) {
    MainUnit().ImageRoot = Edt_ImagePath->Text();
    if (!RegIniFile->Path().empty())
        RegIniFile->WriteString(kImage, kImagePath, MainUnit().ImageRoot);
}

void TMainForm::Edt_RptFmtPathChange(TObject*) {
    MainUnit().ReportFormatDir = Edt_RptFmtPath->Text();
    if (!RegIniFile->Path().empty())
        RegIniFile->WriteString(kReport, kRptfmt, MainUnit().ReportFormatDir);
}

void TMainForm::LxBitBtn1Click(TObject*) {
    MainUnit().HospitalName = Edt_hostName->Text();
    if (!RegIniFile->Path().empty())
        RegIniFile->WriteString(kReport, kHospital, MainUnit().HospitalName);
}

void TMainForm::SpeedButton1Click(TObject*) {
    if (!OD->Execute()) return;
    const std::string chosen = OD->FileName();
    if (!FileExists(chosen)) {
        MessageBox(this, chosen + "文件不存在!", "警告", MB_ICONWARNING);
        return;
    }
    MainUnit().DbFile = chosen;
    Edt_CDPath->SetText(chosen);
    if (!RegIniFile->Path().empty()) RegIniFile->WriteString(kDb, kDbFile, chosen);
    if (!DM) return;
    try {
        DM->Connect(true);
    } catch (const std::exception& e) {
        ShowDatabaseError(e.what());
    }
}

void TMainForm::ShowDatabaseError(const std::string& reason) {
    MessageBox(this, DatabaseOpenErrorText(MainUnit().DbFile, reason), "错误", MB_ICONERROR);
}

void TMainForm::suiButton2Click(TObject*) {
    if (ReportRunning()) {
        // The run reads the query's row: it stops first, and the window closes once it has
        // ended.
        pendingClose_ = true;
        WaitForTheRun();
        return;
    }
    // A report waiting to prepare, or an exam waiting to open, would read the closed query.
    pgwpt->Timer()->SetEnabled(false);
    pendingOpen_->SetEnabled(false);
    if (DM) DM->Mqry->Close();
    Close();
}

void TMainForm::Butt_SelectClick(TObject*) {
    if (ReportRunning()) {
        // Pressed through the pages of a report still preparing: the query must not run again
        // under the run. The run stops, the opened exam goes with its unfinished report, and
        // the query runs once the run has ended.
        pendingQuery_ = true;
        WaitForTheRun();
        return;
    }
    // A report still waiting to prepare would read whichever row the new list stands on.
    if (pgwpt->Timer()->Enabled()) ClearExam();
    if (!DM || !DM->Mconnect->Connected()) {
        // The list keeps its designed columns for the query that follows a chosen database;
        // the user learns why nothing is listed and where to choose one.
        if (DM) DM->Mqry->Close();
        const std::string& file = MainUnit().DbFile;
        if (FileExists(file))
            ShowDatabaseError(DM ? DM->OpenError() : std::string());
        else
            MessageBox(this, DatabaseMissingText(file), "警告", MB_ICONWARNING);
        return;
    }
    TExamFilter filter;
    filter.Name = edt_name->Text();
    filter.Doctor = Edt_Doc->Text();
    filter.ExamNumber = Edt_CSID->Text();
    filter.Conclusion = sq_ZhenDuan->Text();
    filter.DateMin = sq_jcdatemin->Date();
    filter.DateMax = sq_jcdatemax->Date();
    filter.GroupByDoctor = Check_GroupDoc->Checked();
    std::vector<std::string> lines;
    try {
        lines = BuildExamQuery(filter);
    } catch (const EExamNumberError& e) {
        // The exam list stays as it was.
        MessageBox(this, e.what(), "警告", MB_ICONWARNING);
        return;
    }
    TADOQuery* q = DM->Mqry;
    q->Close();
    q->SQL().BeginUpdate();
    q->SQL().Clear();
    for (const std::string& line : lines)
        q->SQL().Add(line);
    q->SQL().EndUpdate();
    try {
        q->Open();
    } catch (const std::exception& e) {
        // A file that opens as a database but holds no exam table of this layout (another
        // program's archive) is found out only now: told as the file it is, not as bare SQL.
        ShowDatabaseError(e.what());
    }
}
