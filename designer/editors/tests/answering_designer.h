#pragma once
// A designer whose expression editor answers what the test says.

#include <string>

#include "report/tests/stub_designer.h"

class TAnsweringDesigner : public TStubDesigner {
public:
    using TStubDesigner::TStubDesigner;
    std::string EditExpressionDialog(const std::string&) override { return Answer; }
    std::string Answer;
};
