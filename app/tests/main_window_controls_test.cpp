// The main window's own controls: each named control's class and the settings its role asks
// for, and how the window looks and answers the mouse with them.

#include <functional>
#include <string>
#include <vector>

#include "app/tests/app_test_support.h"
#include "toolbar/wd2_dock.h"

namespace {

using MainWindowControls = BrowserTest;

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

} // namespace
