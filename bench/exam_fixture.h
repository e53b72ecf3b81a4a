#pragma once
// The exam browser's benchmark data: a 5,000-exam archive in a folder with the demo report
// templates, where the exam kExam (today's, an a4p4 report) has four 640 x 480 report pictures
// and six thumbnails, and the settings file that points the browser there.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/exam_schema.h"
#include "app/main_form.h"
#include "app/startup.h"
#include "controls/lx_button.h"
#include "controls/lx_check_box.h"
#include "platform/core/date_time.h"
#include "platform/core/ini_file.h"
#include "platform/core/safe_file.h"
#include "platform/data/ado.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/ui/application.h"
#include "tools/make-demo/report_templates.h"

namespace exam_fixture {

inline constexpr int kRows = 5000;
inline constexpr int kExam = 4321;

// A scan-like picture: noise over a dark field, so the JPEG is of a realistic size.
inline std::string Jpeg(int look) {
    TBitmap b(640, 480, pf24bit);
    unsigned state = 2166136261u ^ static_cast<unsigned>(look);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; x += 4) {
            state = state * 1664525u + 1013904223u;
            const int v = static_cast<int>(state >> 24) / 2;
            b.Canvas().SetPixel(x, y, RGB(v, v, v));
        }
    TJPEGImage jpeg;
    jpeg.Assign(b);
    const std::vector<std::uint8_t> bytes = jpeg.SaveToBytes();
    return std::string(bytes.begin(), bytes.end());
}

inline void MakeFixture(const std::string& dir) {
    const std::string formats = dir + "/reportformat";
    std::filesystem::create_directories(formats);
    WriteDemoTemplates(formats);
    WriteDemoLogo(dir + "/cross.bmp");
    const std::string folder = dir + "/images/" + std::to_string(kExam);
    std::filesystem::create_directories(folder);
    for (int k = 1; k <= 4; ++k)
        WriteFileAtomically(folder + "/rpt" + std::to_string(k) + ".jpg", Jpeg(k));
    for (int k = 1; k <= 6; ++k)
        WriteFileAtomically(folder + "/c" + std::to_string(k) + ".jpg", Jpeg(10 + k));

    TADOConnection conn(nullptr);
    conn.SetConnectionString("Provider=SQLite;Data Source=" + dir + "/exams.db");
    conn.SetLoginPrompt(false);
    conn.Execute(ExamTableDDL());
    TADOCommand insert(nullptr);
    insert.SetConnection(&conn);
    insert.SetCommandText("insert into patient (id, csid, name, sex, age, ageunit, baogaoriqi, "
                          "jinchasuojian, jianchajielun, imagepath, rep_format) values (:id, "
                          ":csid, :name, '女', '39', '岁', :d, :f, '未见明显异常', :img, :rep)");
    TParameters& p = *insert.Parameters();
    const TDateTime today = std::floor(Date()) + 0.4;
    conn.Execute("begin");
    for (int i = 1; i <= kRows; ++i) {
        p.Items(0)->SetValue(i);
        p.Items(1)->SetValue(100000 + i);
        p.Items(2)->SetValue(
            Variant(i == kExam ? std::string("陈静") : "患者" + std::to_string(i)));
        // Two years of exams; the one timed is today's.
        p.Items(3)->SetValue(Variant::FromDate(i == kExam ? today : today - (i * 7 % 730)));
        p.Items(4)->SetValue(
            Variant("双侧乳腺腺体层结构清晰。\r\n左乳外上象限见一低回声区，大小约 1.2×0.7cm。"));
        p.Items(5)->SetValue(Variant("D:\\kelvdata\\病人图像\\" + std::to_string(i)));
        p.Items(6)->SetValue(Variant(std::string("D:\\kelvdata\\reportformat\\a4p4.pg3")));
        insert.Execute();
    }
    conn.Execute("commit");
    TIniFile ini(dir + "/lumetra.ini");
    ini.WriteString("db", "dbfile", dir + "/exams.db");
    ini.WriteString("Image", "ImagePath", dir + "/images");
    ini.WriteString("Report", "Rptfmt", formats);
    ini.WriteString("autorun", "cross", "cross.bmp");
}

// The browser started on the fixture in dir, 1280 x 900, on its report view, the query run.
inline TExamBrowser StartOnReportView(TApplication* app, const std::string& dir) {
    MakeFixture(dir);
    TExamBrowser browser = StartExamBrowser(app, dir);
    TMainForm& form = *browser.MainForm;
    form.SetBounds(0, 0, 1280, 900);
    form.Check_View_Report->SetChecked(true);
    form.Show();
    form.Butt_Select->Click();
    app->ProcessMessages();
    return browser;
}

} // namespace exam_fixture
