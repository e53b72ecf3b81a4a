#pragma once
// The link dialog of the query builder's diagram: both ends of a link, read-only, and its join
// operator and join type to choose.

#include "platform/ui/form.h"

class TButton;
class TEdit;
class TLabel;
class TRadioGroup;
class TwynLink;

class TwynLinkForm : public TForm {
    LUMETRA_CLASS(TwynLinkForm, TForm)
public:
    explicit TwynLinkForm(TComponent* owner);

    // Shows the link's tables, fields and settings; OK stores the two choices into the link,
    // Cancel leaves it as it was. True when confirmed.
    bool EditLink(TwynLink& link);

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* txtTable1 = nullptr;
    TEdit* txtCol1 = nullptr;
    TEdit* txtTable2 = nullptr;
    TEdit* txtCol2 = nullptr;
    TRadioGroup* RadioOpt = nullptr;
    TRadioGroup* RadioType = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;
};
