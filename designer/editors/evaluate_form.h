#pragma once
// The script debugger's evaluate window: one expression evaluated against the report's script,
// its value shown below. In watch-input mode the same window is the input box of a watch
// expression, with OK and Cancel and no result.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/form.h"

class TButton;
class TEdit;
class TLabel;
class TMemo;
class TksScript;
class Variant;

// The text of a value: "True"/"False", a string between single quotes, "Null", else the
// value's ordinary text.
std::string FormatWatchValue(const Variant& value);
// The value text of expression evaluated against script; an error (a compile error of the
// expression included) gives its message instead, so the window always has something to show.
std::string EvaluateToText(TksScript& script, std::string_view expression);

class TpgwEvaluateForm : public TForm {
    LUMETRA_CLASS(TpgwEvaluateForm, TForm)
public:
    explicit TpgwEvaluateForm(TComponent* owner, bool watchInput = false);
    ~TpgwEvaluateForm() override;

    TksScript* Script() const { return script_; }
    void SetScript(TksScript* script) { script_ = script; }
    bool WatchInput() const { return watchInput_; }

    // Evaluates the expression box into the result memo and selects the expression again.
    void EvaluateExpression();

    void FormShow(TObject* sender);
    void FormKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);
    void ExpressionKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* ExpressionE = nullptr;
    TMemo* ResultM = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    TksScript* script_ = nullptr;
    bool watchInput_ = false;
};

// Asks for a watch expression, expression preset with the one to edit; false when the user
// cancelled. The default shows the evaluate window modally in watch-input mode.
using TpgwWatchInputPrompt = std::function<bool(TksScript* script, std::string& expression)>;
// Returns the prompt it replaces.
TpgwWatchInputPrompt SetWatchInputPrompt(TpgwWatchInputPrompt prompt);
bool AskWatchExpression(TksScript* script, std::string& expression);
