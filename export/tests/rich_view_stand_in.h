#pragma once
// A stand-in for the rich text view, which the export matrix knows by class name only. Its text
// is Rtf, or Plain while the export asks for plain text.

#include <string>

#include "report/view.h"

// File-local: the objects library has the real class of that name.
namespace {

class TpgwRichView : public TpgwView {
    LUMETRA_CLASS(TpgwRichView, TpgwView)
public:
    explicit TpgwRichView(TComponent* owner) : TpgwView(owner) {}
    void ExportText(std::string& text) override { text = ExportAsPlainText() ? Plain : Rtf; }
    std::string Rtf;
    std::string Plain;
};

} // namespace
