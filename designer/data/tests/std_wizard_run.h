#pragma once
// The standard wizard run as a user runs it over a data set the application offers, and the
// texts of the pages pgwprep prepared from what it made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/editors/std_wizard.h"
#include "designer/editors/tests/modal_answer.h"
#include "platform/ui/std_controls.h"
#include "report/abstract_bases.h"
#include "report/memo_view.h"
#include "report/report.h"

struct TWizardFields {
    std::vector<std::string> Offered; // the data set's fields the first step lists
    std::vector<std::string> LaidOut; // the fields Finish lays out
};

// Chooses the data set of that user name, adds all its fields and finishes into report.
inline TWizardFields FinishWizardWithAllFields(TpgwReport& report, const std::string& dataSet) {
    TWizardFields fields;
    AnswerModal<TpgwStdWizardForm>(
        [&](TpgwStdWizardForm& f) {
            f.DatasetsCB->SetItemIndex(f.DatasetsCB->Items().IndexOf(dataSet));
            f.DatasetsCBClick(nullptr);
            for (int i = 0; i < f.FieldsLB->Items().Count(); ++i)
                fields.Offered.push_back(f.FieldsLB->Items().Strings(i));
            f.AddAllFieldsBClick(nullptr);
            for (int i = 0; i < f.AvailableFieldsLB->Items().Count(); ++i)
                fields.LaidOut.push_back(f.AvailableFieldsLB->Items().Strings(i));
            f.FinishBClick(nullptr);
        },
        mrOk);
    TpgwStdWizardForm form(nullptr);
    form.SetReport(&report);
    EXPECT_EQ(form.ShowModal(), mrOk);
    return fields;
}

// The memo texts of every page of a prepared report file, in page and store order, without the
// line break at their ends. The modules must be running.
inline std::vector<std::string> PreparedMemoTexts(const std::string& file, int& pages) {
    TpgwReport prepared(nullptr);
    prepared.PreviewPages()->LoadFromFile(file, true);
    pages = prepared.PreviewPages()->GetCount();
    std::vector<std::string> texts;
    for (int p = 0; p < pages; ++p)
        for (TpgwComponent* o : prepared.PreviewPages()->GetPage(p)->AllObjects())
            if (auto* m = dynamic_cast<TpgwCustomMemoView*>(o)) {
                std::string t = m->Text();
                while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
                    t.pop_back();
                texts.push_back(t);
            }
    return texts;
}
