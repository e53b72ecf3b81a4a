#pragma once
// The report objects' component editors: what a double click on an object opens and which
// switches its context menu carries. Switches of views act on every selected object of the
// editor's kind; switches of bands act on the first selected band only. A protected object
// (rfDontModify) is never changed and never counts as a change.

#include "report/property_editors.h"

class TpgwBand;

// Shift mode, visibility and printability of every selected view.
class TpgwViewEditor : public TpgwComponentEditor {
    LUMETRA_CLASS(TpgwViewEditor, TpgwComponentEditor)
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    void GetMenuItems() override;
    // True when a view took one of the view commands (tags 50 to 53).
    bool Execute(int tag, bool checked) override;
};

// The text objects' display format, clearing and switches, in front of the view commands.
class TpgwCustomMemoEditor : public TpgwViewEditor {
    LUMETRA_CLASS(TpgwCustomMemoEditor, TpgwViewEditor)
public:
    using TpgwViewEditor::TpgwViewEditor;
    void GetMenuItems() override;
    // Every unprotected selected text object visited counts as a change, whatever the tag.
    bool Execute(int tag, bool checked) override;
};

class TpgwMemoEditor : public TpgwCustomMemoEditor {
    LUMETRA_CLASS(TpgwMemoEditor, TpgwCustomMemoEditor)
public:
    using TpgwCustomMemoEditor::TpgwCustomMemoEditor;
    bool HasEditor() override { return true; }
    // The text editor; on OK the text is the edited one and no data field is bound any more.
    bool Edit() override;
};

class TpgwSysMemoEditor : public TpgwCustomMemoEditor {
    LUMETRA_CLASS(TpgwSysMemoEditor, TpgwCustomMemoEditor)
public:
    using TpgwCustomMemoEditor::TpgwCustomMemoEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

class TpgwLineEditor : public TpgwViewEditor {
    LUMETRA_CLASS(TpgwLineEditor, TpgwViewEditor)
public:
    using TpgwViewEditor::TpgwViewEditor;
    void GetMenuItems() override;
    bool Execute(int tag, bool checked) override;
};

class TpgwPictureEditor : public TpgwViewEditor {
    LUMETRA_CLASS(TpgwPictureEditor, TpgwViewEditor)
public:
    using TpgwViewEditor::TpgwViewEditor;
    bool HasEditor() override { return true; }
    // The picture dialog; on OK the picture goes back to the object and into the designer
    // window's picture cache.
    bool Edit() override;
    void GetMenuItems() override;
    bool Execute(int tag, bool checked) override;
};

// The switches every band kind shares; descendants add their own after them. With more than
// one object selected no band switch is offered.
class TpgwBandEditor : public TpgwComponentEditor {
    LUMETRA_CLASS(TpgwBandEditor, TpgwComponentEditor)
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    void GetMenuItems() override;
    bool Execute(int tag, bool checked) override;

protected:
    // Whether the selection allows the band switches (none or one object selected).
    bool SingleSelection() const;
    // The first selected object as a band of the editor's kind, unless protected.
    TpgwBand* TargetBand() const;
    void AddBandItems();
    // A descendant's own tag on band; false when the tag is not its own.
    virtual bool SetOwn(TpgwBand* band, int tag, bool checked);
};

class TpgwDataBandEditor : public TpgwBandEditor {
    LUMETRA_CLASS(TpgwDataBandEditor, TpgwBandEditor)
public:
    using TpgwBandEditor::TpgwBandEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
    void GetMenuItems() override;

protected:
    bool SetOwn(TpgwBand* band, int tag, bool checked) override;
};

class TpgwHeaderEditor : public TpgwBandEditor {
    LUMETRA_CLASS(TpgwHeaderEditor, TpgwBandEditor)
public:
    using TpgwBandEditor::TpgwBandEditor;
    void GetMenuItems() override;

protected:
    bool SetOwn(TpgwBand* band, int tag, bool checked) override;
};

class TpgwPageHeaderEditor : public TpgwBandEditor {
    LUMETRA_CLASS(TpgwPageHeaderEditor, TpgwBandEditor)
public:
    using TpgwBandEditor::TpgwBandEditor;
    void GetMenuItems() override;

protected:
    bool SetOwn(TpgwBand* band, int tag, bool checked) override;
};

class TpgwPageFooterEditor : public TpgwComponentEditor {
    LUMETRA_CLASS(TpgwPageFooterEditor, TpgwComponentEditor)
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    void GetMenuItems() override;
    bool Execute(int tag, bool checked) override;
};

class TpgwGroupHeaderEditor : public TpgwBandEditor {
    LUMETRA_CLASS(TpgwGroupHeaderEditor, TpgwBandEditor)
public:
    using TpgwBandEditor::TpgwBandEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
    void GetMenuItems() override;

protected:
    bool SetOwn(TpgwBand* band, int tag, bool checked) override;
};

// Only the stretch switch.
class TpgwColumnHeaderEditor : public TpgwBandEditor {
    LUMETRA_CLASS(TpgwColumnHeaderEditor, TpgwBandEditor)
public:
    using TpgwBandEditor::TpgwBandEditor;
    void GetMenuItems() override;
    bool Execute(int tag, bool checked) override;
};

// Column footers and overlays have no switches.
class TpgwColumnFooterEditor : public TpgwBandEditor {
    LUMETRA_CLASS(TpgwColumnFooterEditor, TpgwBandEditor)
public:
    using TpgwBandEditor::TpgwBandEditor;
    void GetMenuItems() override {}
    bool Execute(int, bool) override { return false; }
};

class TpgwOverlayEditor : public TpgwBandEditor {
    LUMETRA_CLASS(TpgwOverlayEditor, TpgwBandEditor)
public:
    using TpgwBandEditor::TpgwBandEditor;
    void GetMenuItems() override {}
    bool Execute(int, bool) override { return false; }
};

// The page options; a subreport's page is edited through its parent page and opens nothing.
class TpgwPageEditor : public TpgwComponentEditor {
    LUMETRA_CLASS(TpgwPageEditor, TpgwComponentEditor)
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

// A double click names and creates the control's OnClick handler once, and afterwards only
// shows it in the code page.
class TpgwDialogControlEditor : public TpgwComponentEditor {
    LUMETRA_CLASS(TpgwDialogControlEditor, TpgwComponentEditor)
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

// A double click shows the subreport's page; that changes nothing.
class TpgwSubreportEditor : public TpgwComponentEditor {
    LUMETRA_CLASS(TpgwSubreportEditor, TpgwComponentEditor)
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
    void GetMenuItems() override;
    bool Execute(int tag, bool checked) override;
};
