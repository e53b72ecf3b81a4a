#pragma once
// The ultrasound report templates of the demo archive and the logo they print.
//
// Each template reads the exam through the data set "db" that the exam browser offers (one
// record, the fields of the table patient under their own names); the browser fills the memo
// "hostname", the picture "logo" and the pictures "Picture1" ... "PictureN" before they print.

#include <string>
#include <vector>

// a4p1.pg3 ... a4p6.pg3, b5p1.pg3 ... b5p6.pg3 and custom.pg3 (no pictures, A4, and a chart of
// reference values in their place).
std::vector<std::string> DemoTemplateNames();

// Writes every template of DemoTemplateNames into folder. Errors are raised.
void WriteDemoTemplates(const std::string& folder);

// The logo: a red cross on white, 64 x 64, as a 24-bit BMP file.
void WriteDemoLogo(const std::string& path);

// The department's workload report: a table of exams per day, a bar chart of exams per doctor,
// a line chart of exams per day collected as the table prints, and a pie of the examined parts.
// It reads the data sets of DemoReportDataSets, which pgwprep offers with --data:
//   pgwprep workload.pg3 --data ALIAS "Provider=SQLite;Data Source=DEMO/exams.db" SQL ...
struct DemoDataSet {
    std::string Alias;
    std::string Sql; // over the exam table patient
};
std::vector<DemoDataSet> DemoReportDataSets();
inline constexpr const char* kDemoReportName = "workload.pg3";
// Writes the report template to path. Errors are raised.
void WriteDemoReport(const std::string& path);
