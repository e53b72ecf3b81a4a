#pragma once
// The tests' templates print a data set's rows through a data band holding one memo.

#include <string>

#include "report/band.h"
#include "report/memo_view.h"
#include "report/report.h"

// A band of class TBand on page at top, bound to the data set by its user name, with a memo
// (named after the band) showing text.
template <class TBand>
TBand* AddDataBand(TpgwReport& report, TpgwComponent* page, const std::string& name, double top,
                   const std::string& dataSet, const std::string& text) {
    auto* band = new TBand(&report);
    band->SetName(name);
    band->SetParent(page);
    band->SetBounds(0, top, 700, 20);
    band->SetDataSetName(dataSet);
    auto* memo = new TpgwMemoView(&report);
    memo->SetName(name + "Memo");
    memo->SetParent(band);
    memo->SetBounds(0, 0, 600, 18);
    memo->SetText(text);
    return band;
}
