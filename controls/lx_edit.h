#pragma once
// The framed edit: the platform's single-line edit with the library's frame painted in its
// non-client area, a background colour that follows its state (disabled, focused, read-only),
// hot tracking (another frame colour and style while it has the focus or the mouse), a hint
// shown over it while it is empty, and Enter acting as Tab on request. Its frame and colour
// settings may come from a TLxFrameController.

#include <cstdint>
#include <string>

#include "controls/lx_common.h"
#include "controls/lx_frame.h"
#include "controls/lx_framed.h"
#include "platform/core/properties.h"
#include "platform/ui/std_controls.h"

class TLxCustomEdit : public TLxFramedControl<TEdit> {
    LUMETRA_CLASS(TLxCustomEdit, TLxFramedControl<TEdit>)
public:
    explicit TLxCustomEdit(TComponent* owner) : TLxFramedControl(owner) {}
    static void RegisterProperties(TClassBuilder<TLxCustomEdit>& b);

    TAlignment Alignment() const { return alignment_; }
    const std::string& TextHint() const { return textHint_; }
    bool TextHintVisibleOnFocus() const { return textHintVisibleOnFocus_; }
    bool TabOnEnter() const { return tabOnEnter_; }

    virtual void SetAlignment(TAlignment value);
    void SetTextHint(const std::string& value);
    void SetTextHintVisibleOnFocus(bool value);
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }

    void Loaded() override;

protected:
    // The hint is drawn by the edit itself: a new one only needs a repaint.
    virtual void ApplyTextHint(const std::string& hint);
    bool IsReadOnly() const override { return ReadOnly(); }
    void ReadOnlyChanged() override;
    void KeyPress(char16_t& key) override;
    void PaintOver(TCanvas& canvas) override;

private:
    TAlignment alignment_ = taLeftJustify;
    std::string textHint_;
    bool textHintVisibleOnFocus_ = false;
    bool tabOnEnter_ = false;
};

class TLxEdit : public TLxCustomEdit {
    LUMETRA_CLASS(TLxEdit, TLxCustomEdit)
public:
    explicit TLxEdit(TComponent* owner) : TLxCustomEdit(owner) {}
};

// Makes TLxFrameController and TLxEdit creatable by class name (form files, scripts).
void RegisterFramedEditClasses();
