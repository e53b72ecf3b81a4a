#pragma once
// The OLE object editor. There is no OLE on this system: the dialog shows the stored object by
// the picture it cached of itself, read-only, and keeps its bytes; inserting a new object or
// activating the one there says that this cannot be done here.

#include <memory>

#include "platform/ui/form.h"
#include "designer/editors/component_editors.h"

class TButton;
class TCustomControl;
class TOleContainer;
class TpgwOLEView;

// What Insert and Edit say.
inline constexpr const char* kOleInsertNotAvailable = "此系统上无法插入或激活 OLE 对象。";

class TpgwOleEditorForm : public TForm {
    LUMETRA_CLASS(TpgwOleEditorForm, TForm)
public:
    explicit TpgwOleEditorForm(TComponent* owner);
    ~TpgwOleEditorForm() override;

    TOleContainer& OleContainer() const { return *container_; }

    void InsertBClick(TObject* sender);
    void EditBClick(TObject* sender);
    void FormKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);

    // Shows the object's picture stretched into it.
    TCustomControl* ObjectView = nullptr;
    TButton* InsertB = nullptr;
    TButton* EditB = nullptr;
    TButton* CloseB = nullptr;

private:
    std::unique_ptr<TOleContainer> container_;
};

// Shows view's object in the OLE editor; on OK the object goes back into the view (byte for
// byte, as nothing can change it here) and the result is true.
bool EditOleView(TpgwOLEView& view, TComponent* owner = nullptr);

// The OLE view's double click (the dialog above) and its "Stretched" switch, in front of the
// view commands.
class TpgwOLEEditor : public TpgwViewEditor {
    LUMETRA_CLASS(TpgwOLEEditor, TpgwViewEditor)
public:
    using TpgwViewEditor::TpgwViewEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
    void GetMenuItems() override;
    // Every unprotected selected OLE view counts as a change, whatever the tag; tag 1 sets their
    // Stretched. A view that holds an object keeps the new value although its object cannot
    // take the view's size here: the others still follow, then a box says why.
    bool Execute(int tag, bool checked) override;
};
