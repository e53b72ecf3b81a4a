#pragma once
// TRichEditControl: the base of rich-edit controls. It holds a rich document and stays
// windowless (a report's rich view lays the document out and draws it itself) until it is
// placed on a parent; from then on an editor shows the same document. The editor moves the
// caret and the selection on its own; typing, deleting, pasting and undo come to the control as
// calls, so what the control enforces (read-only, limits, protection, undo levels) holds for
// the keyboard as it does for code.

#include <memory>
#include <string_view>

#include "platform/ui/control.h"
#include "platform/ui/ui_types.h"

class TRichDocument;

enum TRichEditorAction { eaUndo, eaRedo, eaCut, eaCopy, eaPaste };

class TRichEditControl : public TWinControl {
    LUMETRA_CLASS(TRichEditControl, TWinControl)
public:
    explicit TRichEditControl(TComponent* owner);
    ~TRichEditControl() override;

    TRichDocument& Document() { return *document_; }
    const TRichDocument& Document() const { return *document_; }
    // Whether an editor shows the document: the control has been placed on a parent.
    bool HasEditor() const { return editor_ != nullptr; }
    // The position of the character nearest to a point of the client area; -1 without an
    // editor.
    int CharFromPoint(int x, int y) const;

    // Display lines: a paragraph, or each line of it the editor wraps; one a paragraph without
    // an editor. Lines count from 0; positions are the document's.
    int LineCount() const;
    int LineFromChar(int position) const;
    // The first position of a line; -1 past the last line.
    int LineIndex(int line) const;
    // The characters of a line, without its paragraph mark; 0 past the last line.
    int LineLength(int line) const;
    // The line at the top of the view (0 without an editor).
    int FirstVisibleLine() const;
    // Scrolls the view by whole lines (down for positive counts), as far as it goes.
    void LineScroll(int lines);
    // One line or one page up or down; false when the view could not move.
    bool ScrollStep(bool down, bool page);
    // The formatting rectangle as distances from the client area's edges: the editor lays the
    // text out inside them. Kept while there is no editor and applied when one comes.
    void SetEditMargins(int left, int top, int right, int bottom);
    TRect EditMargins() const { return editMargins_; }
    // How the editor shows the text: wrapped at its width or not, which scroll bars it may
    // have (a horizontal one only without wrapping), whether they hide while there is nothing
    // to scroll, and whether the selection hides while the editor has no focus. Kept while
    // there is no editor, like the margins.
    // SelectionBar: a strip of SelectionBarWidth pixels left of the text where a click selects
    // the line beside it, a double click its paragraph, a Ctrl+click everything, and a drag
    // whole lines. AutoWordSelection: a drag that leaves the word it began in selects whole
    // words.
    struct TEditorView {
        bool WordWrap = true;
        TScrollStyle ScrollBars = ssBoth;
        bool HideScrollBars = true;
        bool HideSelection = false;
        bool SelectionBar = false;
        bool AutoWordSelection = false;
        bool operator==(const TEditorView&) const = default;
    };
    void SetEditorView(const TEditorView& view);
    const TEditorView& EditorView() const { return editorView_; }
    static constexpr int SelectionBarWidth = 8;
    // The editor shows the lines the document's own layout (the format-range call) makes in a
    // rectangle WidthTwips wide at the reference device DpiX × DpiY: broken and indented where
    // they print, with the printed tab stops, bullets and line heights, however wide the
    // editor is (it scrolls sideways when narrower). WidthTwips 0: the editor wraps the text
    // its own way at its own width. Kept while there is no editor.
    struct TPrintedLayout {
        int WidthTwips = 0;
        int DpiX = 96, DpiY = 96;
        bool operator==(const TPrintedLayout&) const = default;
    };
    void SetPrintedLayout(const TPrintedLayout& layout);
    const TPrintedLayout& PrintedLayout() const { return printedLayout_; }
    // Where the text's left edge (indent 0) is in the client area, scrolled as shown; -1
    // without an editor.
    int TextLeft() const;

protected:
    // Text from the editor for the selection: a typed character, an input method's commit,
    // CR for Enter, a tab, or nothing for a deletion (the editor has selected what goes). The
    // base replaces the selection as an undoable edit and leaves the caret behind it.
    virtual void EditorInput(std::u16string_view text);
    // Undo and redo act on the document here; the clipboard actions are the derived control's.
    virtual void EditorAction(TRichEditorAction action);
    // The document's text or selection changed, by the editor or by code.
    virtual void DocumentChanged() {}
    virtual void DocumentSelectionChanged() {}
    void WidgetNeeded() override;
    bool TypesCtrlTab() const override { return true; }

private:
    class Editor;
    std::unique_ptr<TRichDocument> document_;
    Editor* editor_ = nullptr; // the control's widget once there is one
    TRect editMargins_;        // Left, Top, Right, Bottom: distances from the edges
    TEditorView editorView_;
    TPrintedLayout printedLayout_;
};
