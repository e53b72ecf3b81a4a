#pragma once
// The rich-text view's editor: a small word processor over a Unicode rich-edit control with a
// toolbar (files, undo, font, expression, Cancel/OK, font name and size, styles, alignment,
// bullets) and a ruler whose three markers set the paragraph's indents. The view's text is
// copied in when the window shows and back only on OK. TpgwRichEditor is the view's
// component editor: it opens the window and switches the view's expressions and stretching
// from the context menu.

#include <string>

#include "designer/editors/component_editors.h"
#include "platform/ui/form.h"
#include "report/property_editors.h"

class TButton;
class TComboBox;
class TLabel;
class TPaintedGraphicControl;
class TPanel;
class TQvUnicodeRichEdit;
class TToolBar;
class TToolButton;
class TpgwFontComboBox;
class TpgwReport;
class TpgwRichView;

// The text an inserted expression becomes: the view's delimiters split at their first comma
// into an opening part (before) and a closing part (after, at most 255 characters; without a
// comma the opening part is empty and the whole text closes). A single <reference> loses its
// angle brackets; an expression holding more than one "<" keeps them.
std::string RichExpressionText(const std::string& expression, const std::string& delimiters);

// The ruler's mapping between paragraph indents (points) and marker positions (pixels): 96
// pixels per 72 points, the markers' left edges as drawn, each marker centred over its indent.
// zero is where the text's left edge is on the ruler, rightEdge where its right edge is.
// halfWidth is half a marker's width.
namespace rich_ruler {
inline constexpr int kMarkerWidth = 8;
int FirstMarkerLeft(int zero, int firstIndent);
int LeftMarkerLeft(int zero, int firstIndent, int leftIndent);
int RightMarkerLeft(int rightEdge, int rightIndent);
int FirstIndentAt(int zero, int markerLeft, int halfWidth);
// The left indent counts from the first line's indent.
int LeftIndentAt(int zero, int markerLeft, int halfWidth, int firstIndent);
int RightIndentAt(int rightEdge, int markerLeft, int halfWidth);
} // namespace rich_ruler

// The sizes the size box offers.
inline constexpr int kRichFontSizes[] = {5,  6,  7,  8,  9,  10, 11, 12, 14, 16,
                                         18, 20, 22, 24, 26, 28, 36, 48, 72};

class TpgwRichEditorForm : public TForm {
    LUMETRA_CLASS(TpgwRichEditorForm, TForm)
public:
    explicit TpgwRichEditorForm(TComponent* owner);
    ~TpgwRichEditorForm() override;

    TpgwRichView* RichView() const { return richView_; }
    void SetRichView(TpgwRichView* view) { richView_ = view; }
    TQvUnicodeRichEdit& RichEdit() const { return *richEdit_; }

    // Copies the view's text in (on show) and, after OK, back (on hide); the window keeps its
    // place in the report's settings.
    void FormShow(TObject* sender);
    void FormHide(TObject* sender);
    // The toolbar and the ruler follow the selection's formats.
    void SelectionChange(TObject* sender);

    void StyleClick(TObject* sender);
    void AlignClick(TObject* sender);
    void BulletsClick(TObject* sender);
    void FontNameChange(TObject* sender);
    // A size that is no number raises the conversion error.
    void FontSizeChange(TObject* sender);
    void FontDialogClick(TObject* sender);
    void UndoClick(TObject* sender);
    void OpenClick(TObject* sender);
    void SaveClick(TObject* sender);
    void ExprClick(TObject* sender);

    // Where the text's left and right edges are on the ruler: the editor shows the lines as
    // they print, as wide as the view's text.
    int RulerZero() const;
    int RulerRightEdge() const;

    // Marker drags, x in the marker's own coordinates.
    void MarkerMouseDown(TLabel* marker, int x);
    void MarkerMouseMove(TLabel* marker, int x);
    void MarkerMouseUp(TLabel* marker);

    TToolBar* ToolBar = nullptr;
    TToolButton* OpenB = nullptr;
    TToolButton* SaveB = nullptr;
    TToolButton* UndoB = nullptr;
    TToolButton* TTB = nullptr;
    TToolButton* ExprB = nullptr;
    TToolButton* CancelB = nullptr;
    TToolButton* OkB = nullptr;
    TpgwFontComboBox* FontNameCB = nullptr;
    TComboBox* FontSizeCB = nullptr;
    TToolButton* BoldB = nullptr;
    TToolButton* ItalicB = nullptr;
    TToolButton* UnderlineB = nullptr;
    TToolButton* LeftAlignB = nullptr;
    TToolButton* CenterAlignB = nullptr;
    TToolButton* RightAlignB = nullptr;
    TToolButton* BlockAlignB = nullptr;
    TToolButton* BulletsB = nullptr;
    TPanel* Ruler = nullptr;
    TPanel* RulerLine = nullptr;
    TPaintedGraphicControl* Ticks = nullptr;
    TLabel* FirstInd = nullptr;
    TLabel* LeftInd = nullptr;
    TLabel* RightInd = nullptr;

    // Where the open and save dialogs start.
    std::string InitialDir;

private:
    void focusText();
    // The view's text width and reference device go to the editor; the window widens to show
    // a whole line where the screen has room.
    void showAsPrinted();
    TpgwReport* report() const;
    TpgwRichView* richView_ = nullptr;
    TQvUnicodeRichEdit* richEdit_ = nullptr;
    bool updating_ = false;
    TLabel* dragged_ = nullptr;
    int halfWidth_ = 0;
};

// Its own switches in front of the view commands.
class TpgwRichEditor : public TpgwViewEditor {
    LUMETRA_CLASS(TpgwRichEditor, TpgwViewEditor)
public:
    using TpgwViewEditor::TpgwViewEditor;
    bool Edit() override;
    bool HasEditor() override { return true; }
    void GetMenuItems() override;
    bool Execute(int tag, bool checked) override;
};

// Opens the editor on view; true when it was closed with OK (the view then holds the text).
bool EditRichView(TpgwRichView& view, TComponent* owner = nullptr);
