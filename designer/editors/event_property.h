#pragma once
// The inspector's editor of script events: the drop-down offers the script's procedures that
// fit the event, and a double click jumps to the event's handler, writing an empty one first
// when the event has none.

#include "report/property_editors.h"

class TpgwEventProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwEventProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    // The handler's name, empty when the event has none.
    std::string GetValue() override;
    void SetValue(const std::string& text) override;
    void GetValues() override;
    // False when script editing is switched off or the event already had a handler; true when
    // the event got one. Raises the "dsCantFindProc" text, leaving the event empty, when the
    // script has no place for a new handler.
    bool Edit() override;
};

