#pragma once
// The executable part of a compiled program: statement lists and the statement kinds. Control
// transfer (break, continue, exit, terminate) goes by flags on the script, tested between
// statements.

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "script/expression.h"
#include "script/program.h"

class TksScript;

// Bounds the work of the scripts this thread runs, for a host that cannot trust a script to end
// (a fuzzer, an unattended run). Every statement and every turn of a loop is a step. Once the
// steps are used up the running script raises EStepLimit at its next step, and so does every
// script the thread runs after it while the limit is in force, so that neither a script's own
// try nor its host's catch-and-carry-on lets it run on. An inner limit cannot grant more steps
// than the outer one has left, and the steps it takes count against the outer one.
class TksStepLimit {
public:
    explicit TksStepLimit(std::int64_t steps);
    ~TksStepLimit();
    TksStepLimit(const TksStepLimit&) = delete;
    TksStepLimit& operator=(const TksStepLimit&) = delete;

private:
    std::int64_t outerLeft_;
    std::int64_t granted_;
};

LUMETRA_EXCEPTION(EStepLimit, Exception);

// Lets a host take its user's events while a script runs on (a loop that never ends must not
// freeze the window, and a stop asked for meanwhile must reach the script). While a breath is in
// force, its hook is called every few thousand steps of the scripts this thread runs; the hook
// may terminate the running script. An inner breath hides the outer one while it lasts.
class TksBreath {
public:
    using Hook = std::function<void()>;
    explicit TksBreath(Hook hook);
    ~TksBreath();
    TksBreath(const TksBreath&) = delete;
    TksBreath& operator=(const TksBreath&) = delete;

private:
    friend void ksBreathe();
    Hook hook_;
    TksBreath* outer_;
};

// Steps left to this thread's scripts; practically endless while no limit is in force.
extern thread_local constinit std::int64_t ksStepsLeft;
// Steps to the next breath.
extern thread_local constinit std::int32_t ksStepsToBreath;
[[noreturn, gnu::cold]] void ksStepLimitReached();
[[gnu::cold]] void ksBreathe();
inline void ksCountStep() {
    if (--ksStepsLeft < 0) ksStepLimitReached();
    if (--ksStepsToBreath < 0) ksBreathe();
}
// An error leaving deep recursion passes a handler on every level it unwinds, which takes as long
// as the way down did: each counts as a step towards the next breath, so that the user's events
// still come through. Whatever the breath raises is dropped; the error on its way out stands.
void ksBreatheUnwinding() noexcept;

class TksStatement {
public:
    TksStatement(TksScript* script, std::string sourcePosition, std::string unitName);
    virtual ~TksStatement();
    TksStatement(const TksStatement&) = delete;
    TksStatement& operator=(const TksStatement&) = delete;

    // A statement list: each child in order until a flag is set.
    virtual void Execute();
    void Add(std::unique_ptr<TksStatement> statement);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    TksStatement* Items(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
    // The run-line hook; true when the program was stopped.
    bool RunLine();
    // The statements of this list (what Execute does for a plain list, without the dispatch).
    void ExecuteList() {
        if (items_.size() == 1)
            ExecuteOne(items_.front().get());
        else
            ExecuteMany();
    }

    TksScript* Script;
    std::string SourcePosition;
    std::string UnitName;

protected:
    void ExecuteOne(TksStatement* item);
    void ExecuteMany();
    // Names the innermost statement an error passes as the place of the error.
    [[gnu::cold]] void MarkErrorAt(const TksStatement* item);
    std::vector<std::unique_ptr<TksStatement>> items_;
};

class TksAssignmentStmt : public TksStatement {
public:
    using TksStatement::TksStatement;
    void Execute() override;
    // Direct destination variable and source operand where the shapes allow.
    void BindShortcuts();
    std::unique_ptr<TksDesignator> Destination;
    std::unique_ptr<TksExpression> Expression;
    // A plus-assignment folded from x := x & tail: text joins as the operator does.
    bool Joins = false;

protected:
    Variant Source() { return ksEvalNode(sourceNode_); }
    void ExecuteJoin();
    void Store(Variant&& value) {
        if (storeFits_ != Fit::Never && !destVar_->ReadOnly && Fits(value)) {
            // value is a fresh temporary, never the destination itself.
            Variant& destination = destVar_->Value;
            destination.~Variant();
            new (&destination) Variant(std::move(value));
        } else
            StoreSlow(value);
    }
    void StoreSlow(const Variant& value);
    // destVar_'s value as its GetValue reads it, in place when that makes no call.
    const Variant& CurrentValue(Variant& temp) {
        if (readsInPlace_ && !(hooked_ && static_cast<TksVariable*>(destVar_)->OnGetVarValue))
            return destVar_->Value;
        return CurrentValueSlow(temp);
    }
    const Variant& CurrentValueSlow(Variant& temp);
    // Which values destVar_ keeps exactly as given (its SetValue would store them unchanged).
    enum class Fit : std::uint8_t { Never, Any, Int, Bool, Float, String };
    bool Fits(const Variant& v) const {
        switch (storeFits_) {
        case Fit::Any: return true;
        case Fit::Int: return v.Kind() == VariantKind::Int32;
        case Fit::Bool: return v.Kind() == VariantKind::Bool;
        case Fit::Float: return v.Kind() == VariantKind::Double;
        case Fit::String: return v.IsString();
        default: return false;
        }
    }
    template <TksOp Op>
    void Compound(const Variant& operand);
    Fit storeFits_ = Fit::Never;
    // destVar_ is read in place, unless it is hooked_ (a TksVariable) and its hook is set.
    bool readsInPlace_ = false;
    bool hooked_ = false;
    // Appends to the destination's own text; false, changing nothing, when that would differ
    // from storing the concatenation or the text is shared.
    bool AppendInPlace(std::string_view tail, bool wideTail);
    TksCustomVariable* destVar_ = nullptr;
    TksExpressionNode* sourceNode_ = nullptr;
    // destVar_ stores a String as given and is read without a host call.
    bool appendable_ = false;
    // For "x := x & tail": the tail.
    TksExpressionNode* strCatTail_ = nullptr;

private:
    void ExecuteStrCat();
};

class TksAssignPlusStmt : public TksAssignmentStmt {
public:
    using TksAssignmentStmt::TksAssignmentStmt;
    void Execute() override;
};
class TksAssignMinusStmt : public TksAssignmentStmt {
public:
    using TksAssignmentStmt::TksAssignmentStmt;
    void Execute() override;
};
class TksAssignMulStmt : public TksAssignmentStmt {
public:
    using TksAssignmentStmt::TksAssignmentStmt;
    void Execute() override;
};
class TksAssignDivStmt : public TksAssignmentStmt {
public:
    using TksAssignmentStmt::TksAssignmentStmt;
    void Execute() override;
};

class TksCallStmt : public TksStatement {
public:
    using TksStatement::TksStatement;
    void Execute() override;
    std::unique_ptr<TksDesignator> Designator;
    std::string Modifier;
};

class TksIfStmt : public TksStatement {
public:
    TksIfStmt(TksScript* script, std::string sourcePosition, std::string unitName);
    void Execute() override;
    std::unique_ptr<TksExpression> Condition;
    // A plain statement list.
    const std::unique_ptr<TksStatement> ElsePart;
};

class TksCaseSelector : public TksStatement {
public:
    using TksStatement::TksStatement;
    std::unique_ptr<TksSetExpression> Values;
};

class TksCaseStmt : public TksStatement {
public:
    TksCaseStmt(TksScript* script, std::string sourcePosition, std::string unitName);
    void Execute() override;
    std::unique_ptr<TksExpression> Selector;
    std::unique_ptr<TksStatement> ElsePart;
    // C-like switch: a break in a branch leaves the switch, not an enclosing loop.
    bool BreakLeavesCase = false;
};

class TksRepeatStmt : public TksStatement {
public:
    using TksStatement::TksStatement;
    void Execute() override;
    std::unique_ptr<TksExpression> Condition;
    bool Inverse = false;
};

class TksWhileStmt : public TksStatement {
public:
    using TksStatement::TksStatement;
    void Execute() override;
    std::unique_ptr<TksExpression> Condition;
};

class TksForStmt : public TksStatement {
public:
    using TksStatement::TksStatement;
    void Execute() override;
    TksCustomVariable* LoopVariable = nullptr;
    std::unique_ptr<TksExpression> StartValue;
    std::unique_ptr<TksExpression> FinalValue;
    bool DownTo = false;
};

class TksVbForStmt : public TksStatement {
public:
    using TksStatement::TksStatement;
    void Execute() override;
    TksCustomVariable* LoopVariable = nullptr;
    std::unique_ptr<TksExpression> StartValue;
    std::unique_ptr<TksExpression> FinalValue;
    std::unique_ptr<TksExpression> StepValue;
};

class TksCppForStmt : public TksStatement {
public:
    TksCppForStmt(TksScript* script, std::string sourcePosition, std::string unitName);
    void Execute() override;
    std::unique_ptr<TksStatement> InitPart;
    std::unique_ptr<TksStatement> NextPart;
    std::unique_ptr<TksExpression> Expression;
};

class TksTryStmt : public TksStatement {
public:
    TksTryStmt(TksScript* script, std::string sourcePosition, std::string unitName);
    void Execute() override;
    bool HasExceptPart = false;
    std::unique_ptr<TksStatement> HandlerPart;
};

class TksBreakStmt : public TksStatement {
public:
    using TksStatement::TksStatement;
    void Execute() override;
};
class TksContinueStmt : public TksStatement {
public:
    using TksStatement::TksStatement;
    void Execute() override;
};
class TksExitStmt : public TksStatement {
public:
    using TksStatement::TksStatement;
    void Execute() override;
};

class TksWithStmt : public TksStatement {
public:
    using TksStatement::TksStatement;
    void Execute() override;
    std::unique_ptr<TksDesignator> Designator;
    TksCustomVariable* HiddenVariable = nullptr;
};
