// The main window driven by synthetic input: a double-click on the exam list fills the thumbnail
// strip and the video list, the view buttons switch the right pane, the splitter uncovers the
// settings area and collapses the left pane, a folder field writes the settings file as typed, a
// year typed into a date field reaches the query, and the list shows its cells' texts whole.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/exam_schema.h"
#include "app/tests/app_test_support.h"
#include "controls/tests/paint_test_support.h"
#include "platform/core/date_time.h"
#include "platform/core/ini_file.h"
#include "platform/core/text.h"
#include "platform/data/ado.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tick_source.h"

namespace {

// Counts the times one file of a folder is written, whether in place or by a rename over it.
class FileWrites {
public:
    FileWrites(const std::string& folder, std::string name) : name_(std::move(name)) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~FileWrites() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Watching() const { return fd_ >= 0; }
    int Count() {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len && name_ == e->name) ++count_;
                p += sizeof(inotify_event) + e->len;
            }
        return count_;
    }

private:
    std::string name_;
    int fd_ = -1;
    int count_ = 0;
};

class MainWindowEvents : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        const std::string db = dir + "/exams.db";
        TADOConnection c(nullptr);
        CreateExamArchive(c, db);
        images = dir + "/images";
        TBitmap picture(64, 48, pf24bit);
        TJPEGImage jpeg;
        jpeg.Assign(picture);
        const std::vector<std::uint8_t> bytes = jpeg.SaveToBytes();
        const std::string jpg(bytes.begin(), bytes.end());
        // The first exam has more thumbnails than the strip shows, the second two.
        const int thumbs[] = {12, 2};
        for (int id = 1; id <= 2; ++id) {
            const std::string folder = images + "/000" + std::to_string(id);
            std::filesystem::create_directories(folder);
            for (int k = 1; k <= thumbs[id - 1]; ++k)
                WriteAll(folder + "/c" + std::to_string(k) + ".jpg", jpg);
            c.Execute("insert into patient (id, csid, name, baogaoriqi, imagepath) values (" +
                      std::to_string(id) + ", '26000" + std::to_string(id) +
                      "', '张伟', datetime('now', 'localtime'), 'D:\\exam\\000" +
                      std::to_string(id) + "')");
        }
        for (const char* name : {"C1.AVI", "c2.avi", "notes.txt", "c3.avi.bak"})
            WriteAll(images + "/0001/" + name, "RIFF");
        TIniFile ini(IniPath());
        ini.WriteString("db", "dbfile", db);
        ini.WriteString("Image", "ImagePath", images);
    }

    void StartShown() {
        Start();
        form->Show();
        Application()->ProcessMessages();
    }
    // Queries with the button and double-clicks the list's row (0 the first).
    void DoubleClickRow(int row) {
        if (!DM->Mqry->Active()) {
            MouseClick(*form->Butt_Select, 10, 10);
            ASSERT_TRUE(DM->Mqry->Active());
        }
        TLxDBGrid& grid = *form->DBGridX;
        const TRect cell = grid.CellRect(1, grid.TitleOffset() + row);
        MouseDoubleClick(grid, cell.Left + 3, cell.Top + 3);
    }
    // Where a thumbnail starts in the strip's window.
    int InWindow(const TImage* thumb) const {
        return thumb->Left() + form->BottomBar->NonClientBorders().Left;
    }

    std::string images;
};

TEST_F(MainWindowEvents, ThumbnailsFillTheStripAndTheNextExamStartsItAgain) {
    StartShown();
    TWdxPageScroller& strip = *form->BottomBar;
    form->LxPageControl2->SetActivePage(form->StillSheet);
    DoubleClickRow(0);
    ASSERT_EQ(form->ExamFolder(), images + "/0001");
    const std::vector<TImage*>& thumbs = form->Thumbnails();
    ASSERT_EQ(thumbs.size(), 12u);
    for (std::size_t i = 0; i < thumbs.size(); ++i)
        EXPECT_EQ(thumbs[i]->Left(), 2 + 108 * static_cast<int>(i)) << i;
    EXPECT_EQ(strip.ShownButtons(), ForwardButton);
    EXPECT_EQ(strip.Position(), 0);

    // Resting the mouse on the forward button scrolls the strip.
    {
        TScopedTestClock clock;
        WindowMouseMove(strip, strip.Width() - 3, strip.Height() / 2);
        clock.Advance(300 + 75 * 10);
        WindowMouseMove(strip, strip.Width() / 2, strip.Height() / 2);
    }
    ASSERT_GT(strip.Position(), 0);
    EXPECT_EQ(strip.ShownButtons(), BackButton | ForwardButton);
    EXPECT_EQ(InWindow(thumbs[0]), 2 - strip.Position());

    // The next exam's strip starts at its beginning again.
    DoubleClickRow(1);
    ASSERT_EQ(form->ExamFolder(), images + "/0002");
    ASSERT_EQ(thumbs.size(), 2u);
    EXPECT_EQ(strip.Position(), 0);
    EXPECT_EQ(strip.ShownButtons(), 0);
    EXPECT_EQ(thumbs[0]->Left(), 2);
    EXPECT_EQ(thumbs[1]->Left(), 110);
    EXPECT_EQ(InWindow(thumbs[0]), 2);
}

TEST_F(MainWindowEvents, TheVideoListShowsTheExamsVideosAndTheCurrentFolderStays) {
    StartShown();
    const std::filesystem::path before = std::filesystem::current_path();
    DoubleClickRow(0);
    ASSERT_EQ(form->ExamFolder(), images + "/0001");
    std::vector<std::string> listed;
    for (int i = 0; i < form->FilmLIst->Items().Count(); ++i)
        listed.push_back(form->FilmLIst->Items().Strings(i));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"C1.AVI", "c2.avi"}));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(MainWindowEvents, TheViewButtonsSwitchThePageWithOneClickEach) {
    StartShown();
    int reportClicks = 0, allClicks = 0;
    for (auto [button, count] : {std::pair{form->Check_View_Report, &reportClicks},
                                 std::pair{form->Check_View_All, &allClicks}}) {
        button->OnClick = [count = count, handler = button->OnClick](TObject* s) {
            ++*count;
            handler(s);
        };
    }
    MouseClick(*form->Check_View_Report, 10, 10);
    EXPECT_EQ(form->LxPageControl1->ActivePageIndex(), 0);
    EXPECT_EQ(reportClicks, 1);
    EXPECT_EQ(allClicks, 0);
    MouseClick(*form->Check_View_All, 10, 10);
    EXPECT_EQ(form->LxPageControl1->ActivePageIndex(), 1);
    EXPECT_EQ(reportClicks, 1);
    EXPECT_EQ(allClicks, 1);
    EXPECT_FALSE(form->Check_View_Report->Checked());
}

TEST_F(MainWindowEvents, TheSplitterUncoversTheSettingsAndTheHotSpotCollapsesTheLeftPane) {
    StartShown();
    TLxSplitter& s = *form->LxSplitter1;
    TLxPanel& pane = *form->LxPanel1;
    auto settingsShown = [&] {
        for (TControl* c : std::vector<TControl*>{form->Edt_CDPath, form->SpeedButton1,
                                                  form->Edt_ImagePath, form->LxBitBtn1})
            if (c->Left() + c->Width() > pane.ClientWidth()) return false;
        return true;
    };
    EXPECT_FALSE(settingsShown());

    MousePress(s, 307, 50);
    MouseMoveTo(s, 500, 50);
    MouseMoveTo(s, 707, 50);
    MouseRelease(s, 707, 50);
    EXPECT_EQ(s.Position(), 704);
    EXPECT_GT(pane.Width(), 645);
    EXPECT_TRUE(settingsShown());

    const TRect& h = s.HotSpotRect();
    MouseClick(s, (h.Left + h.Right) / 2, h.Top + 10);
    EXPECT_TRUE(s.HotSpotClosedToMin());
    EXPECT_EQ(s.UpperLeftPane()->Width(), 0);
    MouseClick(s, (h.Left + h.Right) / 2, h.Top + 10);
    EXPECT_FALSE(s.HotSpotClosed());
    EXPECT_EQ(s.Position(), 704);
    EXPECT_TRUE(settingsShown());
}

TEST_F(MainWindowEvents, AFolderFieldWritesTheSettingsOncePerChange) {
    StartShown();
    FileWrites writes(dir, "lumetra.ini");
    ASSERT_TRUE(writes.Watching());
    TOxDirectoryEdit& edit = *form->Edt_ImagePath;
    FocusControl(edit);
    const std::string picked = dir + "/archive";
    std::filesystem::create_directories(picked);
    TRecordingReporter::DialogAnswer answer;
    answer.Confirmed = true;
    answer.FileName = picked;
    reporter->QueueDialogAnswer(answer);
    PressKey(edit, VK_DOWN, ShiftBit(ssAlt));
    ASSERT_EQ(edit.Text(), picked);
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(TIniFile(IniPath()).ReadString("Image", "ImagePath", ""), picked);

    TypeText(edit, u"2");
    EXPECT_EQ(writes.Count(), 2);
    EXPECT_EQ(TIniFile(IniPath()).ReadString("Image", "ImagePath", ""), picked + "2");
    EXPECT_EQ(MainUnit().ImageRoot, picked + "2");

    // The same text again is no change.
    edit.SetText(picked + "2");
    EXPECT_EQ(writes.Count(), 2);
}

TEST_F(MainWindowEvents, TheDatabaseFieldTakesNoTyping) {
    StartShown();
    const std::string shown = form->Edt_CDPath->Text();
    const std::string ini = ReadAll(IniPath());
    FocusControl(*form->Edt_CDPath);
    TypeText(*form->Edt_CDPath, u"/somewhere/else.mdb");
    PressKey(*form->Edt_CDPath, VK_BACK);
    FocusControl(*form->edt_name);
    EXPECT_EQ(form->Edt_CDPath->Text(), shown);
    EXPECT_EQ(MainUnit().DbFile, shown);
    EXPECT_EQ(ReadAll(IniPath()), ini);
}

// The user tabs into a folder field (its old text selected), types a path that does not exist
// yet letter by letter while completion lists come and go, and tabs out: the settings file
// holds exactly what was typed.
TEST_F(MainWindowEvents, AFolderTypedByHandReachesTheSettingsAsTyped) {
    StartShown();
    std::filesystem::create_directories(images + "/0001/new");
    struct Case {
        TOxDirectoryEdit* TMainForm::*field;
        const char* section;
        const char* key;
        std::string typed;
    };
    const Case cases[] = {
        {&TMainForm::Edt_ImagePath, "Image", "ImagePath", images + "/no-such-images"},
        {&TMainForm::Edt_ImagePath, "Image", "ImagePath", images + "/0001/new/2026/病人图像"},
        {&TMainForm::Edt_RptFmtPath, "Report", "Rptfmt", dir + "/报告/reportformat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TOxDirectoryEdit& edit = *(form->*c.field);
        const std::string before = edit.Text();
        FocusControl(edit, fcTab);
        ASSERT_EQ(edit.SelText(), before);
        const std::u16string typed = Utf8ToUtf16(c.typed);
        for (char16_t ch : typed) {
            TypeText(edit, std::u16string(1, ch));
            Application()->ProcessMessages();
        }
        EXPECT_EQ(edit.Text(), c.typed);
        PressKey(edit, VK_TAB);
        Application()->ProcessMessages();
        EXPECT_FALSE(edit.Focused());
        EXPECT_EQ(edit.Text(), c.typed);
        EXPECT_EQ(TIniFile(IniPath()).ReadString(c.section, c.key, ""), c.typed);
        EXPECT_FALSE(std::filesystem::exists(c.typed)) << "typing makes no folder";
    }
    EXPECT_EQ(MainUnit().ImageRoot, cases[1].typed);
    EXPECT_EQ(MainUnit().ReportFormatDir, cases[2].typed);
}

// A year typed into a date field (clicked on its year, as a user does) is the year the query
// asks for: the last date a year back leaves today's exams out, the first one a year back
// brings them in again.
TEST_F(MainWindowEvents, AYearTypedIntoADateFieldReachesTheQuery) {
    StartShown();
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    auto typeYear = [&](TLxDateTimePicker& picker, int value) {
        TBitmap measure(1, 1);
        measure.Canvas().SetFont(*picker.Font());
        MouseClick(picker, 4 + measure.Canvas().TextWidth("20"), picker.ClientHeight() / 2);
        TypeText(picker, Utf8ToUtf16(std::to_string(value)));
        Application()->ProcessMessages();
        int y = 0, m = 0, d = 0;
        DecodeDate(picker.Date(), y, m, d);
        EXPECT_EQ(y, value);
    };
    auto listed = [&] {
        MouseClick(*form->Butt_Select, 10, 10);
        return DM->Mqry->Active() ? DM->Mqry->RecordCount() : -1;
    };
    ASSERT_EQ(listed(), 2);
    typeYear(*form->sq_jcdatemax, year - 1);
    EXPECT_EQ(listed(), 0);
    typeYear(*form->sq_jcdatemin, year - 2);
    typeYear(*form->sq_jcdatemax, year);
    EXPECT_EQ(listed(), 2);
}

// The exam list's cells in the main window's font and column widths: every text that fits its
// column shows whole. The in-patient and out-patient numbers and the fee of seven characters
// are 56 pixels wide in this font and do not fit the 50 pixels of their centred columns: they
// lose a little on both sides.
TEST_F(MainWindowEvents, ListCellsThatFitShowWhole) {
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString("Provider=SQLite;Data Source=" + dir + "/exams.db");
        c.Execute("update patient set zhuyuannum='ZY30002', menzhennum='MZ80001', money=100, "
                  "bednum='12' where id=1");
        c.Execute("update patient set zhuyuannum='ZY3001', menzhennum='MZ8', money=70, "
                  "bednum='104' where id=2");
    }
    StartShown();
    // The splitter dragged far to the right widens the list to all its columns.
    TLxSplitter& s = *form->LxSplitter1;
    MousePress(s, 307, 50);
    MouseMoveTo(s, 600, 50);
    MouseMoveTo(s, 880, 50);
    MouseRelease(s, 880, 50);
    MouseClick(*form->Butt_Select, 10, 10);
    TLxDBGrid& grid = *form->DBGridX;
    ASSERT_EQ(grid.RowCount(), 2);
    const TRect last = grid.CellRect(grid.ColumnCount() - 1 + grid.IndicatorOffset(), 1);
    ASSERT_LE(last.Right, grid.ClientWidth()) << "the last column out of sight";
    const std::vector<std::string> tooWide = {"ZY30002", "MZ80001", "¥100.00"};
    int whole = 0, cut = 0;
    for (int row : {0, 1}) {
        grid.SetCurrentRow(1 - row); // the row looked at is not the highlighted one
        Application()->ProcessMessages();
        const TRasterImage image = grid.GrabImage();
        const TBorderWidths frame = grid.NonClientBorders();
        for (int col = 0; col < grid.ColumnCount(); ++col) {
            const std::string text = grid.CellText(row, col);
            SCOPED_TRACE(grid.ColumnTitle(col) + ": " + text);
            if (text.empty()) continue;
            TRect cell = grid.CellRect(col + grid.IndicatorOffset(), row + grid.TitleOffset());
            cell = {cell.Left + frame.Left, cell.Top + frame.Top, cell.Right + frame.Left,
                    cell.Bottom + frame.Top};
            const std::vector<int> shown = InkColumns(image, cell);
            TBitmap alone(200, cell.Height());
            alone.Canvas().Brush().SetColor(clWindow);
            alone.Canvas().FillRect({0, 0, 200, cell.Height()});
            alone.Canvas().SetFont(*grid.Font());
            alone.Canvas().TextOut(20, 2, text);
            const std::vector<int> all = InkColumns(alone.ToImage(), {0, 0, 200, cell.Height()});
            const int width = alone.Canvas().TextWidth(text);
            if (std::find(tooWide.begin(), tooWide.end(), text) != tooWide.end()) {
                EXPECT_EQ(width, 56);
                EXPECT_EQ(grid.ColumnWidth(col), 50);
                EXPECT_EQ(grid.ColumnAlignment(col), taCenter);
                EXPECT_LT(shown.size(), all.size());
                ++cut;
                continue;
            }
            ASSERT_LE(width, grid.ColumnWidth(col));
            EXPECT_EQ(shown, all);
            ++whole;
        }
    }
    // Exam number (right-aligned), name and bed of both rows, the second row's numbers and fee.
    EXPECT_EQ(whole, 9);
    EXPECT_EQ(cut, 3);
}

} // namespace
