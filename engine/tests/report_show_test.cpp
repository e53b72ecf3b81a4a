// The report's own printer, chosen by name through the printer layer the engine module installs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_module.h"
#include "engine/printers.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/report.h"
#include "report/resources.h"

namespace {

TEST(ReportPrinter, PrintOptionsPrinterBecomesCurrentOnlyWhenListed) {
    RegisterEngineModule();
    StartModules();
    TpgwScopedPrinters printers{{"Office Laser", "Label Printer"}};
    TpgwReport report(nullptr);
    ASSERT_EQ(GetPrinters()->PrinterIndex(), 0);

    struct Case {
        std::string Printer;
        int Current;
    };
    for (const Case& c :
         {Case{"label printer", 1}, Case{"Nowhere", 1},
          Case{GetResources().GetText("prDefault"), 1}, Case{"", 1}, Case{"OFFICE LASER", 0}}) {
        SCOPED_TRACE(c.Printer);
        report.PrintOptions()->SetPrinter(c.Printer);
        report.UsePrintOptionsPrinter();
        EXPECT_EQ(GetPrinters()->PrinterIndex(), c.Current);
    }
}

// The default printer's names take the system's default; on a machine without printers, where
// the virtual printer stands in, they keep it current rather than leave no printer at all.
TEST(ReportPrinter, TheDefaultPrinterNamesKeepThePrinterThereIs) {
    RegisterEngineModule();
    StartModules();
    struct Case {
        std::vector<std::string> Installed;
        std::string Printer;
        int Current;
    };
    const Case cases[] = {
        {{}, "预设", 0},
        {{}, "Default", 0},
        {{"Office Laser", "Label Printer"}, "预设", 0},
        {{"Office Laser", "Label Printer"}, "default", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Printer + " over " + std::to_string(c.Installed.size()) + " printers");
        TpgwScopedPrinters printers{c.Installed};
        GetPrinters()->SelectPrinter(GetPrinters()->Count() - 1);
        TpgwReport report(nullptr);
        report.PrintOptions()->SetPrinter(c.Printer);
        report.UsePrintOptionsPrinter();
        EXPECT_EQ(GetPrinters()->PrinterIndex(), c.Current);
        EXPECT_NE(GetPrinters()->Printer(), nullptr);
    }
}

} // namespace
