#pragma once
// The tab-order editor of a dialog page: the windowed controls of a container in their order,
// moved up and down; the container's children and the controls' tab orders follow each move.
// Anything but OK puts back both the children's order and the tab orders.

#include <vector>

#include "platform/ui/form.h"

class TButton;
class TLabel;
class TListBox;
class TpgwComponent;

class TpgwTabOrderEditorForm : public TForm {
    LUMETRA_CLASS(TpgwTabOrderEditorForm, TForm)
public:
    explicit TpgwTabOrderEditorForm(TComponent* owner);
    ~TpgwTabOrderEditorForm() override;

    TpgwComponent* Container() const { return container_; }
    // Set before showing.
    void SetContainer(TpgwComponent* value) { container_ = value; }

    // Exchanges the current entry with its neighbour; the entry stays current.
    void MoveUp();
    void MoveDown();
    // Gives each listed control the tab order of its place in the list.
    void ApplyTabOrder();

    void FormShow(TObject* sender);
    void FormHide(TObject* sender);
    void FormKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);

    TLabel* Label1 = nullptr;
    TListBox* ControlsLB = nullptr;
    TButton* UpB = nullptr;
    TButton* DownB = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    void exchange(int from, int to);
    TpgwComponent* container_ = nullptr;
    std::vector<TpgwComponent*> backup_;
    // The listed controls' tab orders when shown, lowest first.
    std::vector<std::pair<TpgwComponent*, int>> tabOrders_;
    bool shown_ = false;
};

// Edits the tab order of container's controls; true on OK.
bool EditTabOrder(TpgwComponent* container, TComponent* owner = nullptr);
