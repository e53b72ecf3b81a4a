#pragma once
// The report library's rich-edit control: formatted text with pictures and embedded objects,
// read and written as RTF or plain text, measured and drawn in twips. The rich text view keeps
// one without a window as its measuring and drawing engine; the designer's editor shows one.
// Its character and paragraph formats are objects with properties in points, and its Lines
// read and write the whole content, retrying a failed load in the other format.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/string_list.h"
#include "platform/graphics/font.h"
#include "platform/richedit/rich_document.h"
#include "platform/ui/control.h"
#include "platform/ui/menus.h"
#include "platform/ui/rich_edit_control.h"
#include "platform/ui/ui_types.h"

class TFindDialog;
class TQvCustomRichEdit;
class TStream;

// The version of the control's behaviour where versions differ (line breaks, undo, formats).
inline constexpr int RichEditVersion = 4;

enum TRichStreamFormat : std::uint8_t { sfDefault, sfRichText, sfPlainText };
enum TRichStreamMode : std::uint8_t { smSelection, smPlainRtf, smNoObjects, smUnicode };
using TRichStreamModes = std::uint8_t; // bits 1 << TRichStreamMode
enum TRichLangOption : std::uint8_t {
    rlAutoKeyboard,
    rlAutoFont,
    rlImeCancelComplete,
    rlImeAlwaysSendNotify
};
using TRichLangOptions = std::uint8_t; // bits 1 << TRichLangOption
enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
enum TNumberingStyle : std::uint8_t { nsNone, nsBullet };

// The character format of one scope of the control, in points.
class TQvTextAttributes : public TPersistent {
    LUMETRA_CLASS(TQvTextAttributes, TPersistent)
public:
    TQvTextAttributes(TQvCustomRichEdit* control, TRichDocument::Scope scope);

    TFontCharset Charset() const;
    void SetCharset(TFontCharset value);
    TColor Color() const;
    void SetColor(TColor value);
    std::string Name() const;
    void SetName(const std::string& value);
    TFontStyles Style() const;
    void SetStyle(TFontStyles value);
    int Size() const;
    void SetSize(int points);
    TFontPitch Pitch() const;
    void SetPitch(TFontPitch value);

    // From a TFont or another TQvTextAttributes; to a TFont.
    void Assign(const TPersistent* source) override;
    void AssignTo(TFont& font) const;
    // Only the attributes in which after differs from before (each style bit on its own): the
    // runs of the scope keep what was not changed, half-point sizes included.
    void AssignChanges(const TFont& before, const TFont& after);

private:
    TRichCharFormat read() const;
    void write(const TRichCharFormat& format);
    TQvCustomRichEdit* control_;
    TRichDocument::Scope scope_;
};

// The paragraph format of the selection's paragraphs, in points.
class TQvParaAttributes : public TPersistent {
    LUMETRA_CLASS(TQvParaAttributes, TPersistent)
public:
    explicit TQvParaAttributes(TQvCustomRichEdit* control);

    TAlignment Alignment() const;
    void SetAlignment(TAlignment value);
    TNumberingStyle Numbering() const;
    void SetNumbering(TNumberingStyle value);
    // The first line's indent from the left edge; LeftIndent is the other lines' offset from it.
    int FirstIndent() const;
    void SetFirstIndent(int points);
    int LeftIndent() const;
    void SetLeftIndent(int points);
    int RightIndent() const;
    void SetRightIndent(int points);
    int Tab(int index) const; // 0..31
    void SetTab(int index, int points);
    int TabCount() const;

    void Assign(const TPersistent* source) override;

private:
    TRichParaFormat read() const;
    void write(const TRichParaFormat& format);
    TQvCustomRichEdit* control_;
};

// The control's Lines: one line a paragraph; loading and saving the whole content.
class TRichEditStrings : public TStrings {
    LUMETRA_CLASS(TRichEditStrings, TStrings)
public:
    explicit TRichEditStrings(TQvCustomRichEdit* control) : control_(control) {}

    int Count() const override;
    void InsertObject(int index, std::string_view s, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    void SetText(std::string_view text) override;
    // OnSelectionChange stays quiet while the lines go in.
    void AddStrings(const TStrings& strings) override;

    // RTF or plain text by StreamFormat; a failed load is tried once more in the other format
    // before "Failed to Load Stream" is raised. The selection is at the start afterwards.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    // smPlainRtf: only control words common to all languages are read and written (the \lang
    // family and the associated, per-script character properties are dropped).
    // By extension: ".txt" plain text, ".rtf" rich text, whatever StreamFormat says.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    TRichStreamFormat StreamFormat() const { return format_; }
    void SetStreamFormat(TRichStreamFormat v) { format_ = v; }
    TRichStreamModes StreamMode() const { return mode_; }
    void SetStreamMode(TRichStreamModes v) { mode_ = v; }

protected:
    std::string Get(int index) const override;
    void Put(int index, std::string_view s) override;
    void SetUpdateState(bool updating) override;

private:
    bool rich() const;
    void load(std::string_view bytes, bool asRich);
    TQvCustomRichEdit* control_;
    TRichStreamFormat format_ = sfDefault;
    TRichStreamModes mode_ = 0;
};

using TRichEditURLClickEvent =
    std::function<void(TObject* sender, const std::string& url, TMouseButton button)>;
using TRichEditProtectChange =
    std::function<void(TObject* sender, int startPos, int endPos, bool& allowChange)>;
using TRichEditProtectChangeEx = std::function<void(TObject* sender, unsigned message, int startPos,
                                                    int endPos, bool& allowChange)>;
using TRichEditSaveClipboard =
    std::function<void(TObject* sender, int numObjects, int numChars, bool& saveClipboard)>;
using TRichEditResizeEvent = std::function<void(TObject* sender, const TRect& rect)>;
using TRichEditFindErrorEvent = std::function<void(TObject* sender, const std::string& text)>;
using TRichEditFindCloseEvent = std::function<void(TObject* sender, TFindDialog* dialog)>;

class TQvCustomRichEdit : public TRichEditControl {
    LUMETRA_CLASS(TQvCustomRichEdit, TRichEditControl)
public:
    explicit TQvCustomRichEdit(TComponent* owner);
    ~TQvCustomRichEdit() override;
    static void RegisterProperties(TClassBuilder<TQvCustomRichEdit>& b);

    TRichEditStrings& Lines() { return lines_; }
    TStrings* LinesProp() const { return const_cast<TRichEditStrings*>(&lines_); }
    void SetLines(TStrings* value);
    TQvTextAttributes& SelAttributes() { return selAttributes_; }
    TQvTextAttributes& DefAttributes() { return defAttributes_; }
    TQvTextAttributes& WordAttributes() { return wordAttributes_; }
    TQvParaAttributes& Paragraph() { return paragraph_; }

    // ---- selection
    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);
    std::string SelText() const;
    // Replaces the selection as typing would; the caret ends behind the new text.
    void SetSelText(const std::string& text);
    void SelectAll();
    int CaretLine() const;
    int CaretColumn() const;
    void Clear();
    std::string Text() const;
    void SetText(const std::string& text);

    // ---- clipboard: plain text and "text/rtf"
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // ---- properties
    bool PlainText() const { return plainText_; }
    virtual void SetPlainText(bool value);
    bool AutoURLDetect() const;
    void SetAutoURLDetect(bool value);
    int UndoLimit() const { return undoLimit_; }
    void SetUndoLimit(int value);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value) { maxLength_ = value; }
    // 16,777,215 for MaxLength 0.
    int TextLimit() const { return maxLength_ == 0 ? 0xFFFFFF : maxLength_; }
    bool Modified() const { return document_->Modified(); }
    void SetModified(bool value) { document_->SetModified(value); }
    // The view options reach the editor (TRichEditControl::SetEditorView).
    bool HideSelection() const { return EditorView().HideSelection; }
    void SetHideSelection(bool value);
    bool HideScrollBars() const { return EditorView().HideScrollBars; }
    void SetHideScrollBars(bool value);
    TScrollStyle ScrollBars() const { return EditorView().ScrollBars; }
    void SetScrollBars(TScrollStyle value);
    // A strip left of the text for selecting whole lines (TRichEditControl::TEditorView).
    bool SelectionBar() const { return EditorView().SelectionBar; }
    void SetSelectionBar(bool value);
    // A drag that leaves its first word selects whole words.
    bool WordSelection() const { return EditorView().AutoWordSelection; }
    void SetWordSelection(bool value);
    // Off: objects in loaded or pasted text are not held; their pictures take their place.
    bool AllowObjects() const { return allowObjects_; }
    void SetAllowObjects(bool value);
    bool AllowInPlace() const { return allowInPlace_; }
    void SetAllowInPlace(bool value) { allowInPlace_ = value; }
    bool AutoVerbMenu() const { return autoVerbMenu_; }
    void SetAutoVerbMenu(bool value) { autoVerbMenu_ = value; }
    TRichLangOptions LangOptions() const { return langOptions_; }
    void SetLangOptions(TRichLangOptions value) { langOptions_ = value; }
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& value) { title_ = value; }
    TRichStreamFormat StreamFormat() const { return lines_.StreamFormat(); }
    void SetStreamFormat(TRichStreamFormat v) { lines_.SetStreamFormat(v); }
    TRichStreamModes StreamMode() const { return lines_.StreamMode(); }
    void SetStreamMode(TRichStreamModes v) { lines_.SetStreamMode(v); }
    bool WordWrap() const { return EditorView().WordWrap; }
    void SetWordWrap(bool value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

    // ---- link clicks: a press and a release of one button on the same link make one click
    void LinkMouse(TMouseButton button, bool down, int position);

    // ---- embedded objects. There is no object server here: objects keep their bytes and show
    // their stored picture, and cannot be opened.
    // The class of the object the selection is exactly (e.g. "Paint.Picture"); empty when the
    // selection is not one object.
    std::string SelectedObjectClass() const;
    // The menu a right click shows: the control's own PopupMenu, and, when AutoVerbMenu is set
    // and one object is selected, an item that says the object cannot be opened here (after a
    // separator when the own menu has items). The items added are the control's and are made
    // anew on every request.
    TPopupMenu* ObjectPopupMenu();

    // What the object-properties dialog shows of the selected object: its type, its location
    // ("Title - application title", or the application title alone when Title is blank) and
    // whether it is shown as an icon. False when the selection is not exactly one object.
    struct TObjectProperties {
        std::string Type;
        std::string Location;
        bool AsIcon = false;
        // A linked object: its source as the link names it (file, then "!" and the item) and
        // whether it updates automatically.
        bool Linked = false;
        std::string LinkSource;
        bool AutoUpdate = false;
    };
    bool SelectedObjectProperties(TObjectProperties& out) const;
    // Shows the selected object as an icon or by its content; false without one selected.
    bool SetSelectedObjectAsIcon(bool asIcon);
    // The dialog "<type> Properties" for the selected object; true when it ends with OK.
    bool ShowObjectProperties();

    // Prints the whole text through the current printer, page after page, inside PageRect
    // (printer pixels from the printable area's corner; empty: the whole printable area);
    // Caption titles the print job.
    virtual void Print(const std::string& caption);
    const TRect& PageRect() const { return pageRect_; }
    void SetPageRect(const TRect& value) { pageRect_ = value; }
    // Asks for the size the text needs: OnResizeRequest hears the formatting rectangle with the
    // height of the whole text. It hears it by itself whenever an edit changes that height.
    void RequestResize();

    TNotifyEvent OnChange;
    TNotifyEvent OnSelectionChange;
    TRichEditResizeEvent OnResizeRequest;
    TRichEditProtectChange OnProtectChange;
    TRichEditProtectChangeEx OnProtectChangeEx;
    TRichEditSaveClipboard OnSaveClipboard;
    TRichEditURLClickEvent OnURLClick;
    TRichEditFindErrorEvent OnTextNotFound;
    TRichEditFindCloseEvent OnCloseFindDialog;

    // The menu a right click shows (ObjectPopupMenu).
    TPopupMenu* ContextPopupMenu() override { return ObjectPopupMenu(); }

protected:
    void Notification(TComponent* component, TOperation operation) override;
    // Typing and the editor's keys: refused when read-only, cut to MaxLength.
    void EditorInput(std::u16string_view text) override;
    void EditorAction(TRichEditorAction action) override;
    void DocumentChanged() override;
    void DocumentSelectionChanged() override;
    // A click on a link in the editor.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    virtual void DoSelectionChange();
    virtual bool DoProtectChange(unsigned message, int startPos, int endPos);
    virtual bool DoSaveClipboard(int numObjects, int numChars);
    virtual void DoURLClick(const std::string& url, TMouseButton button);
    virtual void DoResizeRequest(const TRect& rect);
    // The control has no find routine of its own: a descendant that runs a find dialog reports
    // through these two.
    virtual void DoTextNotFound(const std::string& text);
    virtual void DoCloseFindDialog(TFindDialog* dialog);

private:
    friend class TRichEditStrings;
    void dropAddedItems();
    // The head of text that fits under the text limit in place of the selection.
    std::u16string_view fitToLimit(std::u16string_view text) const;
    void replaceTyped(std::u16string_view text);
    // Replacement made by the line list itself: never undoable.
    bool internalReplace(std::u16string_view text);
    void requestResize(bool always);

    TRichDocument* const document_;
    TQvTextAttributes selAttributes_, defAttributes_, wordAttributes_;
    TQvParaAttributes paragraph_;
    TRichEditStrings lines_;
    bool plainText_ = false, allowObjects_ = true, autoVerbMenu_ = true, readOnly_ = false;
    // Stored only: with no object server, an object can neither be activated in place nor
    // opened in a window of its own (a double click on one says so).
    bool allowInPlace_ = true;
    int undoLimit_ = 100;
    int maxLength_ = 0;
    // Stored only: keyboard layouts and composition belong to the desktop's input method, which
    // hands the editor committed text alone; a glyph the face lacks is drawn from a fallback face.
    TRichLangOptions langOptions_ = 1u << rlAutoFont;
    std::string title_;
    TRect pageRect_;
    int requestedHeight_ = -1; // the height last asked for, in pixels
    int linkStart_ = -1, linkEnd_ = -1;
    std::unique_ptr<TPopupMenu> verbMenu_;
    std::vector<TMenuItem*> addedItems_;
    TMouseButton linkButton_ = mbLeft;
    bool objectDoubleClick_ = false;
};

class TQvRichEdit : public TQvCustomRichEdit {
    LUMETRA_CLASS(TQvRichEdit, TQvCustomRichEdit)
public:
    using TQvCustomRichEdit::TQvCustomRichEdit;
};

// The type an embedded object's RTF group names for people: the user type in its stored
// document, else its class, else "Object".
std::string RichObjectUserType(const std::string& group);
// Whether the object group is a link (\objautlink or \objlink), updated automatically, and the
// source its stream names.
void RichObjectLink(const std::string& group, bool& linked, bool& automatic, std::string& source);

// Writes the source's content into a memory stream and loads the target from it.
void CopyRichText(TQvCustomRichEdit& source, TQvCustomRichEdit& target);

// Enters the control classes by name.
void RegisterRichEditClasses();
