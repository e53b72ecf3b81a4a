#pragma once
// The report's data: which data sets the report uses, ticked in a list; in connection mode
// (a stand-alone designer) the named database connection the report opens, one of those stored
// for the machine or the user.

#include <string>
#include <vector>

#include "platform/ui/form.h"

class TButton;
class TCheckListBox;
class TpgwReport;

class TpgwReportDataForm : public TForm {
    LUMETRA_CLASS(TpgwReportDataForm, TForm)
public:
    explicit TpgwReportDataForm(TComponent* owner);
    ~TpgwReportDataForm() override;

    TpgwReport* Report() const { return report_; }
    void SetReport(TpgwReport* value) { report_ = value; }
    // True when a stand-alone designer component is in effect; set before showing.
    bool ConnectionMode() const { return connectionMode_; }
    void SetConnectionMode(bool value);

    // Fills the list from the report.
    void FormShow(TObject* sender);
    // Remembers the size; with OK writes the ticked entries into the report.
    void FormHide(TObject* sender);
    void FormKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);
    void ClickCheck(TObject* sender);

    TCheckListBox* DatasetsLB = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    void fillDataSets();
    void fillConnections();
    void place();
    TpgwReport* report_ = nullptr;
    bool connectionMode_ = false;
    bool shown_ = false;
};

// The connection names stored for the machine, then those of the user (each root's order).
std::vector<std::string> StoredConnectionNames();

// Runs the dialog on report; true on OK.
bool EditReportData(TpgwReport* report, TComponent* owner = nullptr);
