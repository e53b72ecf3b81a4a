// The main window's own controls: each named control's class and the settings its role asks
// for, and how the window looks and answers the mouse with them.

#include <functional>
#include <string>
#include <vector>

#include "app/exam_schema.h"
#include "app/tests/app_test_support.h"
#include "engine/preview.h"
#include "platform/core/date_time.h"
#include "platform/core/ini_file.h"
#include "platform/data/ado.h"
#include "platform/graphics/font.h"
#include "platform/ui/test_input.h"
#include "testing/golden_image.h"
#include "toolbar/wd2_dock.h"

namespace {

class MainWindowControls : public BrowserTest {
protected:
    // Three exams of September 2010.
    void MakeArchive() {
        const std::string db = dir + "/exams.db";
        TADOConnection c(nullptr);
        CreateExamArchive(c, db);
        c.Execute("insert into patient (id, csid, name, sex, age, ageunit, baogaoriqi) values "
                  "(1, 260001, '张伟', '男', 45, '岁', '2010-09-05'), "
                  "(2, 260002, '王芳', '女', 32, '岁', '2010-09-06'), "
                  "(3, 260003, '李娜', '女', 28, '岁', '2010-09-07')");
        TIniFile(IniPath()).WriteString("db", "dbfile", db);
    }
};

// A pixel of the colour in the column x between rows y0 and y1.
bool ColumnHas(const TRasterImage& image, int x, int y0, int y1, TColor color) {
    for (int y = y0; y <= y1; ++y)
        if (RGB((image.At(x, y) >> 16) & 0xFF, (image.At(x, y) >> 8) & 0xFF,
                image.At(x, y) & 0xFF) == ColorToRGB(color))
            return true;
    return false;
}

template <class T> bool Is(const TComponent* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}

int CountOf(const TComponent& owner, const std::function<bool(const TComponent*)>& is) {
    int n = 0;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        n += is(owner.Components(i)) ? 1 : 0;
    return n;
}

std::vector<std::string> Captions(TWdCustomItem& parent) {
    std::vector<std::string> out;
    for (int i = 0; i < parent.Count(); ++i) {
        TWdCustomItem* item = parent.ItemAt(i);
        out.push_back(Is<TWdSeparatorItem>(item) ? "|" : item->Caption());
    }
    return out;
}

TEST_F(MainWindowControls, EachNamedControlHasItsClassAndSettings) {
    Start();
    TMainForm& f = *form;
    struct Row {
        const char* name;
        std::function<bool(const TComponent*)> is;
    };
    const std::vector<Row> classes = {
        {"LxSplitter1", Is<TLxSplitter>},
        {"LxPanel1", Is<TLxPanel>},
        {"FilterGroup", Is<TLxGroupBox>},
        {"ViewGroup", Is<TLxGroupBox>},
        {"edt_name", Is<TLxEdit>},
        {"Edt_Doc", Is<TLxEdit>},
        {"Edt_CSID", Is<TLxEdit>},
        {"sq_ZhenDuan", Is<TLxEdit>},
        {"Edt_CDPath", Is<TLxEdit>},
        {"Edt_hostName", Is<TLxEdit>},
        {"sq_jcdatemin", Is<TLxDateTimePicker>},
        {"sq_jcdatemax", Is<TLxDateTimePicker>},
        {"Check_GroupDoc", Is<TLxCheckBox>},
        {"Check_View_Report", Is<TLxRadioButton>},
        {"Check_View_All", Is<TLxRadioButton>},
        {"Butt_Select", Is<TLxBitBtn>},
        {"suiButton2", Is<TLxBitBtn>},
        {"LxBitBtn1", Is<TLxBitBtn>},
        {"DBGridX", Is<TLxDBGrid>},
        {"Edt_ImagePath", Is<TOxDirectoryEdit>},
        {"Edt_RptFmtPath", Is<TOxDirectoryEdit>},
        {"LxPageControl1", Is<TLxPageControl>},
        {"LxPageControl2", Is<TLxPageControl>},
        {"TabSheet1", Is<TLxTabSheet>},
        {"TabSheet2", Is<TLxTabSheet>},
        {"RE", Is<TLxRichEdit>},
        {"FilmLIst", Is<TLxFileListBox>},
        {"BottomBar", Is<TWdxPageScroller>},
        {"WdDock1", Is<TWdDock>},
        {"WdToolbar1", Is<TWdToolbar>},
        {"WdSubmenuItem2", Is<TWdSubmenuItem>},
        {"WdItem3", Is<TWdItem>},
        {"RegIniFile", Is<TLxRegIniFile>},
        {"SpeedButton1", Is<TSpeedButton>},
        {"Play_button", Is<TSpeedButton>},
        {"pgwOLEObject1", Is<TComponent>},
        {"pgwRichObject1", Is<TComponent>},
        {"pgwGradientObject1", Is<TComponent>},
        {"pgwChartObject1", Is<TComponent>},
        {"pgwCrossObject1", Is<TComponent>},
        {"pgwUserDataSet1", Is<TComponent>},
    };
    for (const Row& row : classes) {
        SCOPED_TRACE(row.name);
        const TComponent* c = f.FindComponent(row.name);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(row.is(c)) << c->ClassName();
    }
    EXPECT_EQ(CountOf(f, Is<TLxLabel>), 9);
    EXPECT_EQ(CountOf(f, Is<TLxEdit>), 6);
    // The stand-in browse buttons of the folder fields are gone.
    EXPECT_EQ(CountOf(f, Is<TSpeedButton>), 2);

    TLxSplitter& s = *f.LxSplitter1;
    EXPECT_EQ(s.Position(), 304);
    EXPECT_EQ(s.SplitterWidth(), 7);
    EXPECT_TRUE(s.HotSpotVisible());
    EXPECT_EQ(s.HotSpotDirection(), hsdBoth);
    EXPECT_EQ(f.LxPanel1->Parent(), s.UpperLeftPane());
    EXPECT_EQ(f.LxPageControl1->Parent(), s.LowerRightPane());
    EXPECT_EQ(f.LxPanel1->BorderOuter(), fsNone);

    for (TLxDateTimePicker* p : {f.sq_jcdatemin, f.sq_jcdatemax}) {
        EXPECT_TRUE(p->FlatButtons());
        EXPECT_EQ(p->CalColors()->TitleBackColor(), static_cast<TColor>(0xAAA784));
    }
    EXPECT_FALSE(f.sq_jcdatemin->FrameVisible());
    EXPECT_TRUE(f.sq_jcdatemax->FrameVisible());

    for (TLxCustomGlyphButton* b : std::vector<TLxCustomGlyphButton*>{
             f.Check_GroupDoc, f.Check_View_Report, f.Check_View_All}) {
        EXPECT_TRUE(b->HotTrack());
        EXPECT_EQ(b->FrameColor(), 8409372);
        EXPECT_EQ(b->HighlightColor(), 2203937);
    }
    EXPECT_FALSE(f.Check_View_Report->Checked());
    EXPECT_FALSE(f.Check_View_All->Checked());
    for (TLxBitBtn* b : {f.Butt_Select, f.suiButton2, f.LxBitBtn1}) {
        EXPECT_TRUE(b->HotTrack());
        EXPECT_EQ(b->Color(), 15791348);
        EXPECT_EQ(b->FrameColor(), 7617536);
    }
    EXPECT_EQ(f.LxBitBtn1->NumGlyphs(), 2);

    for (TOxDirectoryEdit* e : {f.Edt_ImagePath, f.Edt_RptFmtPath}) {
        EXPECT_EQ(e->DialogKind(), dkWin32);
        EXPECT_EQ(e->Width(), 290);
        EXPECT_EQ(e->Height(), 23);
    }

    EXPECT_FALSE(f.TabSheet1->TabVisible());
    EXPECT_FALSE(f.TabSheet2->TabVisible());
    EXPECT_EQ(f.LxPageControl2->TabOrientation(), toBottom);
    EXPECT_EQ(f.LxPageControl2->FixedDimension(), 21);
    EXPECT_EQ(f.LxPageControl2->Height(), 106);
    EXPECT_EQ(f.LxPageControl2->ActivePage(), f.MovieSheet);
    EXPECT_EQ(f.StillSheet->Caption(), "静态图像");
    EXPECT_EQ(f.MovieSheet->Caption(), "动态图像");
    EXPECT_TRUE(f.RE->FrameVisible());

    TLxFileListBox& films = *f.FilmLIst;
    EXPECT_EQ(films.Mask(), "*.avi");
    EXPECT_EQ(films.Columns(), 2);
    EXPECT_EQ(films.Color(), 15003377);
    EXPECT_TRUE(films.FrameVisible());
    EXPECT_TRUE(films.FrameHotTrack());
    EXPECT_EQ(films.FrameHotStyle(), fsFlat);
    EXPECT_EQ(f.BottomBar->Orientation(), tpsoHorizontal);
    EXPECT_TRUE(f.BottomBar->AutoRange());

    EXPECT_EQ(f.WdDock1->Position(), dpTop);
    EXPECT_EQ(f.WdToolbar1->Parent(), f.WdDock1);
    EXPECT_EQ(Captions(*f.WdToolbar1->Items()),
              (std::vector<std::string>{"缩小", "放大", "100%", "|", "整页显示", "页面宽度",
                                        "多页显示", "|", "导出", "|", "打印"}));
    EXPECT_EQ(Captions(*f.WdSubmenuItem2),
              (std::vector<std::string>{"PDF", "TIFF", "WORD", "BMP", "JPG", "html"}));
    EXPECT_EQ(f.RegIniFile->Path(), IniPath());
}

TRasterImage Crop(const TRasterImage& image, const TRect& r) {
    TRasterImage out(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            out.At(x, y) = image.At(r.Left + x, r.Top + y);
    return out;
}

TColor PixelAt(const TRasterImage& image, int x, int y) {
    const std::uint32_t p = image.At(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Every font of the window in one installed face, whatever "宋体" resolves to on this machine.
void PinFonts(TControl& control) {
    if (control.Font()->Name() == "宋体") control.Font()->SetName("AR PL UMing CN");
    if (auto* grid = dynamic_cast<TLxDBGrid*>(&control))
        grid->TitleFont()->SetName("AR PL UMing CN");
    if (auto* parent = dynamic_cast<TWinControl*>(&control))
        for (int i = 0; i < parent->ControlCount(); ++i)
            PinFonts(*parent->Controls(i));
}

TEST_F(MainWindowControls, TheFilterPaneAndTheLandmarksOfTheWindow) {
    MakeArchive();
    Start();
    TMainForm& f = *form;
    PinFonts(f);
    f.sq_jcdatemin->SetDate(EncodeDate(2010, 9, 1));
    f.sq_jcdatemax->SetDate(EncodeDate(2010, 9, 19));
    f.Butt_Select->Click();
    f.Show();
    Application()->ProcessMessages();
    // No caret: the focus rests on the grid.
    f.DBGridX->SetFocus();
    MouseLeaveControl(f);
    Application()->ProcessMessages();
    const TRasterImage window = f.GrabImage();
    EXPECT_TRUE(
        golden::MatchesGolden(Crop(window, Rect(0, 0, 304, 335)), "main_window_filter_pane"));

    // The splitter's bar at 304..310 with its hot spot in the middle.
    TLxSplitter& s = *f.LxSplitter1;
    EXPECT_EQ(s.BarRect(), Rect(304, 0, 311, 642));
    const TRect hot = s.HotSpotRect();
    EXPECT_EQ(hot.Left, 304);
    EXPECT_EQ(hot.Right, 311);
    EXPECT_EQ(PixelAt(window, 307, 20), ColorToRGB(s.Color()));
    EXPECT_NE(PixelAt(window, 304, (hot.Top + hot.Bottom) / 2), ColorToRGB(s.Color()));

    // The grid's lines: dark grey between the fixed cells, light grey between the data cells.
    const TRasterImage grid = f.DBGridX->GrabImage();
    const TRect title = f.DBGridX->CellRect(2, 0);
    EXPECT_TRUE(ColumnHas(grid, title.Left + 5, title.Bottom, title.Bottom + 2, clBtnShadow));
    const TRect data = f.DBGridX->CellRect(2, 3); // not the selected row
    EXPECT_TRUE(ColumnHas(grid, data.Left + 5, data.Bottom, data.Bottom + 2, clBtnFace));
    EXPECT_EQ(PixelAt(grid, data.Left + 2, data.Top + 2), ColorToRGB(clWindow));

    // The image tabs at the bottom of their page control, one row of 21 pixels.
    TLxPageControl& pages = *f.LxPageControl2;
    EXPECT_GE(pages.DisplayRect().Bottom, pages.Height() - 21 - 2);
    EXPECT_LE(pages.DisplayRect().Bottom, pages.Height() - 21);

    // The toolbar's row: its items' height and the dock's frame (22 pixels with a 12-pixel menu
    // font, 23 with this machine's 13), the preview right below.
    f.Check_View_Report->SetChecked(true);
    f.Check_View_ReportClick(nullptr);
    Application()->ProcessMessages();
    EXPECT_GE(f.WdDock1->Height(), 22);
    EXPECT_LE(f.WdDock1->Height(), 23);
    EXPECT_EQ(f.WdToolbar1->Height(), f.WdDock1->Height());
    EXPECT_EQ(f.pgwPrv->Top(), f.WdDock1->Height());
}

} // namespace
