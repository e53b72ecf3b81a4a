// Start-up, the settings file and the database chooser of the main window.

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/exam_schema.h"
#include "app/tests/app_test_support.h"
#include "platform/core/ini_file.h"
#include "platform/data/ado.h"
#include "platform/ui/containers.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"

namespace {

timespec MTime(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}
TRecordingReporter::DialogAnswer Chosen(const std::string& file) {
    TRecordingReporter::DialogAnswer a;
    a.Confirmed = true;
    a.FileName = file;
    return a;
}
bool SameTime(timespec a, timespec b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A small SQLite exam archive with one exam.
void MakeArchive(const std::string& path) {
    TADOConnection conn(nullptr);
    CreateExamArchive(conn, path);
    conn.Execute("insert into patient (id, csid, name, baogaoriqi) values "
                 "(1, 100, '张三', '2010-09-05 10:00:00')");
}

// "[说明]", "作用=..." and the two paths start-up fills in, in GBK with CRLF line ends.
const char kFirstStartBytes[] =
    "[\xcb\xb5\xc3\xf7]\r\n"
    "\xd7\xf7\xd3\xc3=\xb1\xbe\xce\xc4\xbc\xfe\xbd\xf6\xd3\xc3\xd7\xf7\xb1\xb8\xb7\xdd\xce\xc4"
    "\xbc\xfe\xc0\xeb\xcf\xdf\xb2\xe9\xbf\xb4\xd3\xc3\r\n"
    "[Image]\r\n"
    "ImagePath=F:\\20100919\\kelvdata\\\xb2\xa1\xc8\xcb\xcd\xbc\xcf\xf1\r\n"
    "[Report]\r\n"
    "Rptfmt=F:\\20100919\\kelvdata\\release\\reportformat\r\n";

using BrowserStart = BrowserTest;

TEST_F(BrowserStart, FirstStartWritesTheNoteThenTheTwoPaths) {
    Start();
    EXPECT_EQ(ReadAll(IniPath()), kFirstStartBytes);
    EXPECT_TRUE(reporter->Boxes.empty()); // a missing database is no error
    EXPECT_FALSE(DM->Mconnect->Connected());
    EXPECT_EQ(form->Caption(), "Lumetra");
    EXPECT_EQ(form->ClientWidth(), 891);
    EXPECT_EQ(form->ClientHeight(), 642);
    EXPECT_EQ(form->Edt_CDPath->Text(), "F:\\20100919\\kelvdata\\data\\csdata.mdb");
    EXPECT_EQ(form->Edt_hostName->Text(), "青禾镇康宁医院");
    EXPECT_EQ(MainUnit().LogoFile, "cross.bmp");
    EXPECT_EQ(form->Edt_CSID->Text(), "");
    const TDateTime today = std::floor(Date());
    EXPECT_EQ(form->sq_jcdatemin->Date(), today - 30);
    EXPECT_EQ(form->sq_jcdatemax->Date(), today);
    EXPECT_FALSE(form->sq_ZhenDuan->Visible());
    EXPECT_EQ(form->LxPageControl1->ActivePage(), form->TabSheet2);
    EXPECT_EQ(form->DBGridX->ColumnCount(), 13);
    EXPECT_EQ(form->DBGridX->ColumnTitle(0), "超声号");
    EXPECT_EQ(form->DBGridX->ColumnWidth(12), 50);

    // A second start reads what is there and rewrites nothing.
    const timespec before = MTime(IniPath());
    Start();
    EXPECT_EQ(ReadAll(IniPath()), kFirstStartBytes);
    EXPECT_TRUE(SameTime(MTime(IniPath()), before));
}

TEST_F(BrowserStart, SettingsAreWrittenOnlyWhenTheyChange) {
    Start();
    TIniFile ini(IniPath());
    form->Edt_ImagePath->SetText("/data/图像");
    EXPECT_EQ(ini.ReadString("Image", "ImagePath", ""), "/data/图像");
    EXPECT_EQ(MainUnit().ImageRoot, "/data/图像");
    form->Edt_RptFmtPath->SetText("/data/格式");
    EXPECT_EQ(ini.ReadString("Report", "Rptfmt", ""), "/data/格式");

    // Text typed into the hospital name waits for the save button.
    form->Edt_hostName->SetText("第一医院");
    EXPECT_FALSE(ini.ValueExists("Report", "医院名称"));
    form->LxBitBtn1->Click();
    EXPECT_EQ(ini.ReadString("Report", "医院名称", ""), "第一医院");
    EXPECT_EQ(MainUnit().HospitalName, "第一医院");

    // The database path field is for show only; the program never writes autorun/cross.
    form->Edt_CDPath->SetText("/elsewhere.db");
    EXPECT_EQ(MainUnit().DbFile, "F:\\20100919\\kelvdata\\data\\csdata.mdb");
    EXPECT_FALSE(ini.ValueExists("db", "dbfile"));
    EXPECT_FALSE(ini.SectionExists("autorun"));

    // The same text again is no change: the file stays untouched.
    const std::string bytes = ReadAll(IniPath());
    const timespec before = MTime(IniPath());
    form->Edt_ImagePath->SetText("/data/图像");
    form->LxBitBtn1->Click();
    EXPECT_EQ(ReadAll(IniPath()), bytes);
    EXPECT_TRUE(SameTime(MTime(IniPath()), before));
}

TEST_F(BrowserStart, DatabaseChooser) {
    Start();
    const std::string good = dir + "/exams.db";
    MakeArchive(good);
    const std::string broken = dir + "/broken.mdb";
    WriteAll(broken, std::string(4096, 'x'));
    const std::string initialIni = ReadAll(IniPath());

    // Cancelled: nothing happens.
    SafeCall([this] { form->SpeedButton1->Click(); });
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    EXPECT_EQ(ReadAll(IniPath()), initialIni);

    // A file that is not there: a warning, nothing changes.
    reporter->QueueDialogAnswer(Chosen(dir + "/missing.mdb"));
    SafeCall([this] { form->SpeedButton1->Click(); });
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(reporter->Boxes[0].Caption, "警告");
    EXPECT_EQ(reporter->Boxes[0].Icon, mtWarning);
    EXPECT_EQ(reporter->Boxes[0].Text, dir + "/missing.mdb文件不存在!");
    EXPECT_EQ(reporter->Boxes[0].Owner, form);
    EXPECT_EQ(ReadAll(IniPath()), initialIni);
    EXPECT_FALSE(DM->Mconnect->Connected());

    // A good archive: shown, written, connected.
    reporter->QueueDialogAnswer(Chosen(good));
    SafeCall([this] { form->SpeedButton1->Click(); });
    EXPECT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_TRUE(DM->Mconnect->Connected());
    EXPECT_EQ(form->Edt_CDPath->Text(), good);
    EXPECT_EQ(TIniFile(IniPath()).ReadString("db", "dbfile", ""), good);
    form->Butt_Select->Click();
    EXPECT_TRUE(DM->Mqry->Active());

    // A missing file after a good one leaves the good connection alone.
    reporter->QueueDialogAnswer(Chosen(dir + "/gone.mdb"));
    SafeCall([this] { form->SpeedButton1->Click(); });
    EXPECT_TRUE(DM->Mconnect->Connected());
    EXPECT_EQ(TIniFile(IniPath()).ReadString("db", "dbfile", ""), good);

    // A file that exists but is no database: shown and written first, then told in the
    // window's language, and the connection stays closed.
    reporter->QueueDialogAnswer(Chosen(broken));
    SafeCall([this] { form->SpeedButton1->Click(); });
    ASSERT_EQ(reporter->Boxes.size(), 3u);
    EXPECT_FALSE(reporter->Boxes[2].IsErrorBox);
    EXPECT_EQ(reporter->Boxes[2].Owner, form);
    EXPECT_EQ(reporter->Boxes[2].Icon, mtError);
    EXPECT_EQ(reporter->Boxes[2].Text.rfind("无法打开检查数据库文件:\n" + broken + "\n", 0), 0u);
    EXPECT_FALSE(DM->Mconnect->Connected());
    EXPECT_FALSE(DM->Mqry->Active());
    EXPECT_EQ(form->Edt_CDPath->Text(), broken);
    EXPECT_EQ(TIniFile(IniPath()).ReadString("db", "dbfile", ""), broken);
}

// Damaged archives of each kind the department meets: the user is told in the main window, in
// its language, which file it is and where to choose another; start-up goes on.
// A user who has just pointed the program at the archive queries once and sees its exams,
// whether the database named at start was missing, damaged or another archive.
TEST_F(BrowserStart, TheFirstQueryAfterChoosingTheDatabaseListsItsExams) {
    const std::string good = dir + "/exams.db";
    MakeArchive(good);
    const std::string other = dir + "/other.db";
    MakeArchive(other);
    const std::string broken = dir + "/broken.db";
    WriteAll(broken, "no database");
    struct Case {
        const char* name;
        std::string atStart;
        bool queryFirst;
    };
    const Case cases[] = {
        {"missing", dir + "/missing.mdb", false},
        {"missing, queried before", dir + "/missing.mdb", true},
        {"damaged", broken, false},
        {"damaged, queried before", broken, true},
        {"another archive", other, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniFile(IniPath()).WriteString("db", "dbfile", c.atStart);
        Start();
        form->Show();
        Application()->ProcessMessages();
        form->sq_jcdatemin->SetDate(EncodeDate(2010, 9, 1));
        form->sq_jcdatemax->SetDate(EncodeDate(2010, 9, 30));
        if (c.queryFirst) {
            reporter->Boxes.clear();
            MouseClick(*form->Butt_Select, 10, 10);
            // Nothing is listed, and the user learns why and where to choose the archive.
            if (c.atStart != other) {
                ASSERT_EQ(reporter->Boxes.size(), 1u);
                EXPECT_EQ(reporter->Boxes[0].Owner, form);
                EXPECT_NE(reporter->Boxes[0].Text.find(c.atStart), std::string::npos);
                EXPECT_NE(reporter->Boxes[0].Text.find("\"...\""), std::string::npos);
                EXPECT_FALSE(DM->Mqry->Active());
            }
        }
        reporter->QueueDialogAnswer(Chosen(good));
        MouseClick(*form->SpeedButton1, 5, 5);
        {
            // The chooser's dialog took the activation and gives none back when it closes:
            // the press on 查询 is the one that activates the main window.
            TForm dialog(nullptr);
            auto* edit = new TEdit(&dialog);
            edit->SetParent(&dialog);
            dialog.Show();
            FocusControl(*edit);
        }
        Application()->ProcessMessages();
        MouseClick(*form->Butt_Select, 10, 10);
        Application()->ProcessMessages();
        ASSERT_TRUE(DM->Mqry->Active());
        EXPECT_EQ(DM->Mqry->RecordCount(), 1);
        TLxDBGrid& grid = *form->DBGridX;
        ASSERT_EQ(grid.RowCount(), 1);
        // A query tried while no database was open costs the grid none of its columns.
        ASSERT_EQ(grid.ColumnCount(), 13);
        EXPECT_EQ(grid.ColumnTitle(0), "超声号");
        EXPECT_EQ(grid.ColumnTitle(1), "姓名");
        EXPECT_EQ(grid.CellText(0, 1), "张三");
    }
}

TEST_F(BrowserStart, ADamagedDatabaseIsToldInTheWindowAndStartUpGoesOn) {
    const std::string sqlite = dir + "/good.db";
    MakeArchive(sqlite);
    const std::string sqliteBytes = ReadAll(sqlite);
    std::vector<std::pair<std::string, std::string>> damaged = {
        {"truncated.db", sqliteBytes.substr(0, sqliteBytes.size() / 2)},
        {"notes.mdb", "这不是数据库\r\n"},
        {"jet-header.mdb", "Standard Jet DB but not really"},
    };
    const std::string jet = std::string(LUMETRA_SHARED_DIR) + "/fixtures/jet/exams.mdb";
    if (std::filesystem::exists(jet)) {
        const std::string jetBytes = ReadAll(jet);
        damaged.push_back({"truncated.mdb", jetBytes.substr(0, 3 * 4096 + 100)});
    }
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        const std::string broken = dir + "/" + name;
        WriteAll(broken, bytes);
        TIniFile(IniPath()).WriteString("db", "dbfile", broken);
        reporter->Boxes.clear();
        Start();
        // Nothing stands before the main window.
        EXPECT_TRUE(reporter->Boxes.empty());
        Application()->ProcessMessages();
        ASSERT_EQ(reporter->Boxes.size(), 1u);
        const TMessageBoxRequest& box = reporter->Boxes[0];
        EXPECT_FALSE(box.IsErrorBox);
        EXPECT_EQ(box.Owner, form);
        EXPECT_EQ(box.Caption, "错误");
        EXPECT_EQ(box.Text.rfind("无法打开检查数据库文件:\n" + broken + "\n", 0), 0u) << box.Text;
        EXPECT_NE(box.Text.find("\"...\""), std::string::npos);
        EXPECT_FALSE(DM->Mconnect->Connected());
        EXPECT_EQ(form->Edt_CDPath->Text(), broken);
    }
    EXPECT_EQ(form->sq_jcdatemax->Date(), std::floor(Date()));

    // The query button then runs nothing, keeps the designed columns and says why.
    form->Butt_Select->Click();
    EXPECT_FALSE(DM->Mqry->Active());
    EXPECT_EQ(form->DBGridX->Columns()->Count(), 13);
    ASSERT_EQ(reporter->Boxes.size(), 2u);
    EXPECT_EQ(reporter->Boxes[1].Text, reporter->Boxes[0].Text);
}

// A database that opens but is not an exam archive (no exam table, or one of another layout)
// is found out at the query: told naming the file and where to choose another, nothing listed.
TEST_F(BrowserStart, ADatabaseOfAnotherLayoutIsToldAtTheQuery) {
    const struct {
        const char* File;
        const char* Ddl;
        const char* Reason;
    } cases[] = {
        {"other.db", "create table visits (id integer, name text)", "no such table"},
        {"narrow.db", "create table patient (id integer, name text)", "no such column"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string file = dir + "/" + c.File;
        {
            TADOConnection conn(nullptr);
            conn.SetLoginPrompt(false);
            conn.SetConnectionString("Provider=SQLite;Data Source=" + file);
            conn.Execute(c.Ddl);
        }
        TIniFile(IniPath()).WriteString("db", "dbfile", file);
        reporter->Boxes.clear();
        Start();
        Application()->ProcessMessages();
        EXPECT_TRUE(reporter->Boxes.empty());
        ASSERT_TRUE(DM->Mconnect->Connected());
        for (int press = 1; press <= 2; ++press) {
            form->Butt_Select->Click();
            EXPECT_FALSE(DM->Mqry->Active());
            EXPECT_EQ(form->DBGridX->Columns()->Count(), 13);
            ASSERT_EQ(reporter->Boxes.size(), static_cast<std::size_t>(press));
            const TMessageBoxRequest& box = reporter->Boxes.back();
            EXPECT_EQ(box.Owner, form);
            EXPECT_EQ(box.Caption, "错误");
            EXPECT_EQ(box.Text.rfind("无法打开检查数据库文件:\n" + file + "\n", 0), 0u) << box.Text;
            EXPECT_NE(box.Text.find(c.Reason), std::string::npos) << box.Text;
        }
    }
}

TEST_F(BrowserStart, ExitClosesTheQueryAndTheWindow) {
    const std::string good = dir + "/exams.db";
    MakeArchive(good);
    TIniFile(IniPath()).WriteString("db", "dbfile", good);
    Start();
    Application()->SetMainForm(form);
    form->Butt_Select->Click();
    ASSERT_TRUE(DM->Mqry->Active());
    form->suiButton2->Click();
    EXPECT_FALSE(DM->Mqry->Active());
    EXPECT_TRUE(Application()->Terminated()); // closing the main window ends the run
}

} // namespace
