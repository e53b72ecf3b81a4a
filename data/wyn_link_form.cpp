#include "data/wyn_link_form.h"

#include "data/query_builder.h"
#include "engine/dialog_building.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"

TwynLinkForm::TwynLinkForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetCaption("Link Options");
    SetClientWidth(389);
    SetClientHeight(193);

    auto end = [this](int top, const char* caption, TLabel*& label, TEdit*& text) {
        label = PlaceLabel(this, this, 8, top + 4, caption);
        text = PlaceControl<TEdit>(this, this, 64, top, 128, 21);
        text->SetReadOnly(true);
        text->SetColor(clBtnFace);
    };
    end(8, "Table 1", Label1, txtTable1);
    end(36, "Column 1", Label2, txtCol1);
    end(72, "Table 2", Label3, txtTable2);
    end(100, "Column 2", Label4, txtCol2);

    RadioOpt = PlaceControl<TRadioGroup>(this, this, 200, 4, 74, 150);
    RadioOpt->SetCaption("Join Operator");
    for (int i = 0; i < 6; ++i)
        RadioOpt->Items().Add(wynJoinOperatorText(i));
    RadioType = PlaceControl<TRadioGroup>(this, this, 280, 4, 104, 150);
    RadioType->SetCaption("Join Type");
    for (const char* item : {"Inner", "Left Outer", "Right Outer", "Full Outer"})
        RadioType->Items().Add(item);

    OkB = PlaceControl<TButton>(this, this, 228, 162, 75, 25);
    OkB->SetCaption("OK");
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    CancelB = PlaceControl<TButton>(this, this, 309, 162, 75, 25);
    CancelB->SetCaption("Cancel");
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);
}

bool TwynLinkForm::EditLink(TwynLink& link) {
    txtTable1->SetText(link.SourceTable().TableName());
    txtCol1->SetText(link.SourceField().QuotedName());
    txtTable2->SetText(link.DestTable().TableName());
    txtCol2->SetText(link.DestField().QuotedName());
    RadioOpt->SetItemIndex(link.JoinOperator());
    RadioType->SetItemIndex(link.JoinType());
    if (ShowModal() != mrOk) return false;
    link.SetJoinOperator(RadioOpt->ItemIndex());
    link.SetJoinType(RadioType->ItemIndex());
    return true;
}
