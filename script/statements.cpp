// Statement execution: lists, assignments, calls, branches, loops, try, break/continue/exit.
#include "script/statements.h"

#include <algorithm>
#include <typeinfo>

#include "script/script.h"

// ---- step limit -------------------------------------------------------------------------------

thread_local constinit std::int64_t ksStepsLeft = INT64_MAX;

void ksStepLimitReached() {
    throw EStepLimit("The script was stopped: it ran past its limit of steps");
}

TksStepLimit::TksStepLimit(std::int64_t steps)
    : outerLeft_(ksStepsLeft), granted_(std::min(std::max<std::int64_t>(steps, 0), ksStepsLeft)) {
    ksStepsLeft = granted_;
}

TksStepLimit::~TksStepLimit() {
    // A used-up limit leaves its count below zero: what it took is at most what it had.
    const std::int64_t taken =
        std::max<std::int64_t>(granted_ - std::max<std::int64_t>(ksStepsLeft, 0), 0);
    ksStepsLeft = outerLeft_ - taken;
}

// ---- breath -----------------------------------------------------------------------------------

namespace {

constexpr std::int32_t kStepsPerBreath = 1000;
thread_local TksBreath* innerBreath = nullptr;
thread_local bool breathing = false;

} // namespace

thread_local constinit std::int32_t ksStepsToBreath = kStepsPerBreath;

TksBreath::TksBreath(Hook hook) : hook_(std::move(hook)), outer_(innerBreath) {
    innerBreath = this;
}

TksBreath::~TksBreath() {
    innerBreath = outer_;
}

void ksBreathe() {
    ksStepsToBreath = kStepsPerBreath;
    // A script run by the events the hook lets through does not breathe again inside it.
    TksBreath* breath = innerBreath;
    if (!breath || breathing) return;
    breathing = true;
    struct Leave {
        ~Leave() { breathing = false; }
    } leave;
    breath->hook_();
}

void ksBreatheUnwinding() noexcept {
    if (--ksStepsToBreath >= 0) return;
    try {
        ksBreathe();
    } catch (...) {
    }
}

// ---- statement lists ---------------------------------------------------------------------------

TksStatement::TksStatement(TksScript* script, std::string sourcePosition, std::string unitName)
    : Script(script), SourcePosition(std::move(sourcePosition)), UnitName(std::move(unitName)) {}

TksStatement::~TksStatement() = default;

void TksStatement::Add(std::unique_ptr<TksStatement> statement) {
    items_.push_back(std::move(statement));
}

bool TksStatement::RunLine() {
    ksCountStep();
    for (TksScript* s = Script; s; s = s->Parent) {
        if (s->OnRunLine) {
            Script->RunLine(UnitName, SourcePosition);
            break;
        }
    }
    return Script->StopRequested;
}

void TksStatement::Execute() { ExecuteList(); }

void TksStatement::MarkErrorAt(const TksStatement* item) {
    TksScript* root = Script->Root();
    if (root->RunErrorPosition.empty()) {
        root->RunErrorPosition = item->SourcePosition;
        root->RunErrorUnitName = item->UnitName;
    }
}

// A list of one statement: no jump flags to test after it.
void TksStatement::ExecuteOne(TksStatement* item) {
    if (Script->StopRequested) return;
    try {
        item->Execute();
    } catch (...) {
        MarkErrorAt(item);
        ksBreatheUnwinding();
        throw;
    }
}

void TksStatement::ExecuteMany() {
    TksScript* s = Script;
    for (const auto& item : items_) {
        if (s->StopRequested) return;
        // A handler costs nothing while no error passes, unlike a guard object per list.
        try {
            item->Execute();
        } catch (...) {
            MarkErrorAt(item.get());
            ksBreatheUnwinding();
            throw;
        }
        if (s->BreakRequested || s->ContinueRequested || s->ExitRequested) return;
    }
}

// ---- assignments ------------------------------------------------------------------------------

namespace {

// Storing a String in the variable keeps it as it is, and reading gives the stored value.
bool StoresTextAsGiven(TksCustomVariable* v) {
    const std::type_info& type = typeid(*v);
    if (type == typeid(TksStringVariable) || type == typeid(TksParamItem)) return true;
    return type == typeid(TksVariable) && !static_cast<TksVariable*>(v)->OnGetVarValue &&
           v->VarType != kvtInt && v->VarType != kvtBool && v->VarType != kvtFloat;
}

} // namespace

void TksAssignmentStmt::BindShortcuts() {
    destVar_ = dynamic_cast<TksVariableDesignator*>(Destination.get()) ? Destination->Linked : nullptr;
    sourceNode_ = Expression->RootNode();
    appendable_ = destVar_ && StoresTextAsGiven(destVar_);
    storeFits_ = Fit::Never;
    readsInPlace_ = hooked_ = false;
    if (destVar_) {
        const std::type_info& type = typeid(*destVar_);
        if (type == typeid(TksParamItem)) {
            storeFits_ = Fit::Any;
            readsInPlace_ = true;
        } else if (type == typeid(TksStringVariable)) {
            storeFits_ = Fit::String;
            readsInPlace_ = hooked_ = true;
        } else if (type == typeid(TksVariable)) {
            switch (destVar_->VarType) {
            case kvtInt: storeFits_ = Fit::Int; break;
            case kvtBool: storeFits_ = Fit::Bool; break;
            case kvtFloat: storeFits_ = Fit::Float; break;
            case kvtString: storeFits_ = Fit::String; break;
            default: storeFits_ = Fit::Any; break;
            }
            readsInPlace_ = hooked_ = true;
        }
    }
    TksExpressionNode* n = sourceNode_;
    if (appendable_ && n->Kind == TksNodeKind::Operator && n->Op == TksOp::StrCat && n->Right &&
        n->Left && n->Left->Kind == TksNodeKind::Designator && n->Left->Direct == destVar_)
        strCatTail_ = n->Right;
    if (Joins) strCatTail_ = appendable_ ? n : nullptr;
}

bool TksAssignmentStmt::AppendInPlace(std::string_view tail, bool wideTail) {
    if (!appendable_ || destVar_->ReadOnly) return false;
    Variant& text = destVar_->Value;
    // The concatenation is wide when either side is.
    if (wideTail && !text.IsWideString()) return false;
    return text.AppendInPlace(tail);
}

// x := x & tail. The operator copies its left side before the right one runs, so the append
// happens only when the right side left x's text as it was.
void TksAssignmentStmt::ExecuteStrCat() {
    Variant head = destVar_->Value;
    const Variant tail = ksEvalNode(strCatTail_);
    if (!head.IsString()) {
        Store(VarAdd(head, tail));
        return;
    }
    const std::string text = VarToStr(tail);
    const Variant& now = destVar_->Value;
    if (!head.IsWideString() && now.IsString() && &now.StringValue() == &head.StringValue()) {
        head = Variant();
        if (AppendInPlace(text, false)) return;
        head = destVar_->Value;
    }
    Store(Variant(head.StringValue() + text));
}

void TksAssignmentStmt::ExecuteJoin() {
    if (strCatTail_) {
        ExecuteStrCat();
        return;
    }
    Variant temp;
    const Variant head = CurrentValue(temp);
    const Variant tail = Source();
    Store(head.IsString() ? Variant(head.StringValue() + VarToStr(tail)) : VarAdd(head, tail));
}

void TksAssignmentStmt::StoreSlow(const Variant& value) {
    if (destVar_)
        destVar_->SetValue(value);
    else
        Destination->SetValue(value);
}

const Variant& TksAssignmentStmt::CurrentValueSlow(Variant& temp) {
    temp = destVar_ ? destVar_->GetValue() : Destination->GetValue();
    return temp;
}

template <TksOp Op>
void TksAssignmentStmt::Compound(const Variant& operand) {
    Variant temp;
    const Variant& current = CurrentValue(temp);
    if constexpr (Op == TksOp::DivFloat)
        Store(VarDiv(current, operand));
    else
        Store(ksBinaryInline(Op, current, operand));
}

void TksAssignmentStmt::Execute() {
    if (RunLine()) return;
    if (strCatTail_)
        ExecuteStrCat();
    else
        Store(Source());
}

void TksAssignPlusStmt::Execute() {
    if (RunLine()) return;
    if (Joins) {
        ExecuteJoin();
        return;
    }
    const Variant tail = Source();
    // String + String concatenates; other operands take the operator's rules.
    if (tail.IsString() && destVar_ && destVar_->Value.IsString() &&
        AppendInPlace(tail.StringValue(), tail.IsWideString()))
        return;
    Compound<TksOp::Plus>(tail);
}

void TksAssignMinusStmt::Execute() {
    if (RunLine()) return;
    Compound<TksOp::Minus>(Source());
}

void TksAssignMulStmt::Execute() {
    if (RunLine()) return;
    Compound<TksOp::Mul>(Source());
}

void TksAssignDivStmt::Execute() {
    if (RunLine()) return;
    Compound<TksOp::DivFloat>(Source());
}

// ---- calls and branches -----------------------------------------------------------------------

void TksCallStmt::Execute() {
    if (RunLine()) return;
    if (Modifier.empty()) {
        Designator->ResultNeeded = false;
        Designator->GetValue();
    } else {
        Variant v = Designator->GetValue();
        Designator->SetValue(ksBinaryOp(Modifier == "-" ? TksOp::Minus : TksOp::Plus, v, Variant(1)));
    }
}

TksIfStmt::TksIfStmt(TksScript* script, std::string sourcePosition, std::string unitName)
    : TksStatement(script, sourcePosition, unitName),
      ElsePart(std::make_unique<TksStatement>(script, sourcePosition, unitName)) {}

void TksIfStmt::Execute() {
    if (RunLine()) return;
    if (ksTestNode(Condition->RootNode()))
        ExecuteList();
    else
        ElsePart->ExecuteList();
}

TksCaseStmt::TksCaseStmt(TksScript* script, std::string sourcePosition, std::string unitName)
    : TksStatement(script, sourcePosition, unitName),
      ElsePart(std::make_unique<TksStatement>(script, sourcePosition, unitName)) {}

void TksCaseStmt::Execute() {
    const Variant value = Selector->GetValue();
    if (RunLine()) return;
    bool matched = false;
    for (const auto& item : items_) {
        auto* branch = static_cast<TksCaseSelector*>(item.get());
        if (branch->Values->Contains(value)) {
            branch->Execute();
            matched = true;
            break;
        }
    }
    if (!matched) ElsePart->Execute();
    if (BreakLeavesCase) Script->BreakRequested = false;
}

// ---- loops ------------------------------------------------------------------------------------

void TksRepeatStmt::Execute() {
    if (RunLine()) return;
    TksScript* s = Script;
    for (;;) {
        ksCountStep();
        ExecuteList();
        if (s->BreakRequested || s->ExitRequested) break;
        s->ContinueRequested = false;
        const bool c = ksTestNode(Condition->RootNode());
        if (Inverse ? !c : c) break;
    }
    s->BreakRequested = false;
}

void TksWhileStmt::Execute() {
    if (RunLine()) return;
    TksScript* s = Script;
    for (;;) {
        ksCountStep();
        if (!ksTestNode(Condition->RootNode())) break;
        ExecuteList();
        if (s->BreakRequested || s->ExitRequested) break;
        s->ContinueRequested = false;
    }
    s->BreakRequested = false;
}

void TksForStmt::Execute() {
    const std::int64_t start = StartValue->GetValue().AsInteger();
    const std::int64_t final = FinalValue->GetValue().AsInteger();
    if (RunLine()) return;
    TksScript* s = Script;
    const std::int64_t step = DownTo ? -1 : 1;
    for (std::int64_t i = start; DownTo ? i >= final : i <= final; i += step) {
        ksCountStep();
        LoopVariable->Value = Variant(static_cast<int>(i));
        ExecuteList();
        if (s->BreakRequested || s->ExitRequested) break;
        s->ContinueRequested = false;
    }
    s->BreakRequested = false;
}

void TksVbForStmt::Execute() {
    const Variant start = StartValue->GetValue();
    const Variant final = FinalValue->GetValue();
    const Variant step = StepValue ? StepValue->GetValue() : Variant(1);
    if (RunLine()) return;
    TksScript* s = Script;
    const bool down = VarCompare(step, Variant(0)) < 0;
    Variant counter = start;
    for (;;) {
        const int c = VarCompare(counter, final);
        if (down ? c < 0 : c > 0) break;
        ksCountStep();
        LoopVariable->Value = counter;
        ExecuteList();
        if (s->BreakRequested || s->ExitRequested) break;
        s->ContinueRequested = false;
        counter = ksBinaryOp(TksOp::Plus, counter, step);
    }
    s->BreakRequested = false;
}

TksCppForStmt::TksCppForStmt(TksScript* script, std::string sourcePosition, std::string unitName)
    : TksStatement(script, sourcePosition, unitName),
      InitPart(std::make_unique<TksStatement>(script, sourcePosition, unitName)),
      NextPart(std::make_unique<TksStatement>(script, sourcePosition, unitName)) {}

void TksCppForStmt::Execute() {
    if (RunLine()) return;
    TksScript* s = Script;
    InitPart->Execute();
    if (s->StopRequested) return;
    for (;;) {
        ksCountStep();
        if (Expression && !ksTestNode(Expression->RootNode())) break;
        ExecuteList();
        if (s->BreakRequested || s->ExitRequested) break;
        s->ContinueRequested = false;
        NextPart->Execute();
    }
    s->BreakRequested = false;
}

// ---- try, jumps, with -------------------------------------------------------------------------

TksTryStmt::TksTryStmt(TksScript* script, std::string sourcePosition, std::string unitName)
    : TksStatement(script, sourcePosition, unitName),
      HandlerPart(std::make_unique<TksStatement>(script, sourcePosition, unitName)) {}

void TksTryStmt::Execute() {
    if (RunLine()) return;
    TksScript* s = Script;
    if (HasExceptPart) {
        try {
            ExecuteList();
        } catch (const Exception& e) {
            s->Root()->RunErrorPosition.clear();
            s->Root()->RunErrorUnitName.clear();
            s->SetVariable("ExceptionClassName", Variant(std::string(e.ClassName())));
            s->SetVariable("ExceptionMessage", Variant(e.Message()));
            HandlerPart->Execute();
        }
        return;
    }
    // The finally block runs whole even when a jump left the protected block; the jump goes on
    // afterwards.
    struct Jumps {
        TksScript* s;
        bool exit, brk, cont;
        explicit Jumps(TksScript* script)
            : s(script), exit(script->ExitRequested), brk(script->BreakRequested),
              cont(script->ContinueRequested) {
            s->ExitRequested = s->BreakRequested = s->ContinueRequested = false;
        }
        void Restore() {
            s->ExitRequested = s->ExitRequested || exit;
            s->BreakRequested = s->BreakRequested || brk;
            s->ContinueRequested = s->ContinueRequested || cont;
        }
    };
    try {
        ExecuteList();
    } catch (const Exception&) {
        Jumps saved(s);
        HandlerPart->Execute();
        saved.Restore();
        throw;
    }
    Jumps saved(s);
    HandlerPart->Execute();
    saved.Restore();
}

void TksBreakStmt::Execute() { Script->BreakRequested = true; }

void TksContinueStmt::Execute() { Script->ContinueRequested = true; }

void TksExitStmt::Execute() {
    RunLine();
    Script->ExitRequested = true;
}

void TksWithStmt::Execute() {
    ExecuteList();
    HiddenVariable->SetValue(Designator->GetValue());
}
