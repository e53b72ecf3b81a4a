#pragma once
// The script debugger's watch window: watch expressions with their values while the report runs
// from the designer. A docked tool window the designer hides and shows; it never closes itself.

#include <string>
#include <vector>

#include "platform/ui/form.h"

class TCheckListBox;
class TToolBar;
class TToolButton;
class TksScript;

struct TpgwWatch {
    std::string Expression;
    bool Enabled = true;
};

class TpgwWatchForm : public TForm {
    LUMETRA_CLASS(TpgwWatchForm, TForm)
public:
    explicit TpgwWatchForm(TComponent* owner);
    ~TpgwWatchForm() override;

    // The designer saves and restores these (its "WatchList" setting); RefreshWatches shows a
    // change.
    std::vector<TpgwWatch>& Watches() { return watches_; }
    TksScript* Script() const { return script_; }
    void SetScript(TksScript* script) { script_ = script; }
    // Raised by the designer while it runs the report: only then are values read.
    bool ScriptRunning() const { return scriptRunning_; }
    void SetScriptRunning(bool value) { scriptRunning_ = value; }

    // Rebuilds the list: "expression: value" or "expression: disabled", checked when enabled.
    void RefreshWatches();

    void AddBClick(TObject* sender);
    void DeleteBClick(TObject* sender);
    void EditBClick(TObject* sender);
    void WatchLBClickCheck(TObject* sender);

    TToolBar* ToolBar = nullptr;
    TToolButton* AddB = nullptr;
    TToolButton* DeleteB = nullptr;
    TToolButton* EditB = nullptr;
    TCheckListBox* WatchLB = nullptr;

private:
    std::string ValueText(const std::string& expression) const;

    std::vector<TpgwWatch> watches_;
    TksScript* script_ = nullptr;
    bool scriptRunning_ = false;
};
