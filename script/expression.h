#pragma once
// TksExpression: the compiled form of one script expression, a binary tree of operands and
// operators built by operator-precedence insertion from the IL's flat sequence, typed once by
// Resolve and evaluated over Variants on every use.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "script/program.h"

class TksScript;

// Operator codes; the IL words are in the comments.
enum class TksOp : std::uint8_t {
    None = 0,   // the empty root
    Great,      // >
    Less,       // <
    LessEq,     // <=
    GreatEq,    // >=
    NonEq,      // <>
    Eq,         // =
    Plus,       // +
    Minus,      // -
    Or,         // OR
    Xor,        // XOR
    Mul,        // *
    DivFloat,   // /
    DivInt,     // DIV
    Mod,        // MOD
    And,        // AND
    Shl,        // SHL
    Shr,        // SHR
    LeftBracket,
    RightBracket,
    Not,        // NOT
    UnMinus,    // UNMINUS
    In,         // IN
    Is,         // IS
    StrCat,     // STRCAT: code 7 like "+"
};

enum class TksNodeKind : std::uint8_t { Operand, Designator, Set, Operator };

struct TksExpressionNode;
// How a node is evaluated, chosen when the node is made so that evaluation skips the dispatch.
using TksEvalFn = Variant (*)(TksExpressionNode* node);
Variant ksEvalGeneric(TksExpressionNode* node);
// A condition's truth; the short way for a comparison needs no Variant in between.
using TksTestFn = bool (*)(TksExpressionNode* node);
bool ksTestGeneric(TksExpressionNode* node);

struct TksExpressionNode {
    ~TksExpressionNode();
    void LinkChild(TksExpressionNode* node);
    void UnlinkChild(TksExpressionNode* node);
    int Priority() const;

    TksEvalFn Eval = &ksEvalGeneric;
    TksTestFn Test = &ksTestGeneric;
    TksNodeKind Kind = TksNodeKind::Operand;
    TksOp Op = TksOp::None;
    bool ShortCircuit = false;
    TksVarType VarType = kvtVariant;
    std::string TypeName;
    std::string SourcePosition;
    Variant Value;                                // operand constant
    TksDesignator* Designator = nullptr;          // owned
    TksCustomVariable* Direct = nullptr;          // a plain TksVariable read without the designator
    TksSetExpression* Set = nullptr;              // owned
    TksExpressionNode* Left = nullptr;
    TksExpressionNode* Right = nullptr;
    TksExpressionNode* Parent = nullptr;
};

class TksExpression : public TksCustomVariable {
public:
    explicit TksExpression(TksScript* script);
    ~TksExpression() override;

    // The builder passes lower-case IL words ("+", "div", "unminus", "(", ")").
    void AppendOperator(std::string_view word);
    void AppendConstant(const Variant& value);
    void AppendDesignator(std::unique_ptr<TksDesignator> designator);
    void AppendSet(std::unique_ptr<TksSetExpression> set);
    // Types the tree; the position of the first node whose operands do not fit, or "".
    std::string Resolve();
    Variant GetValue() override;
    // Assigns through the single designator (by-reference arguments).
    void SetValue(const Variant& value) override;
    // The assignment rewrite a := a + x: " " or the operator "+", "-", "*", "/".
    std::string FoldAssignment(const TksDesignator& target);
    // For a single designator: its target variable (plain variable) or the designator; for a
    // constant: a pointer to the value (via ConstantValue); otherwise nullptr.
    TksCustomVariable* SoleTarget() const;
    const Variant* ConstantValue() const;
    TksDesignator* SoleDesignator() const;
    TksExpressionNode* RootNode() const { return root_; }

    TksScript* Script;
    std::string SourceText;
    // Position given to nodes made next.
    std::string CurrentPosition;

private:
    void Attach(TksExpressionNode* node);
    // Counts a new node; a tree too big to walk recursively raises Exception(STooDeep).
    void CountNode(TksExpressionNode* node);
    TksExpressionNode* root_;
    TksExpressionNode* current_;
    int nodeCount_ = 0;
};

// Evaluation of a node (used by the statements' shortcuts too).
inline Variant ksEvalNode(TksExpressionNode* node) { return node->Eval(node); }
// A condition's value as a Boolean (ksTruth of the value).
inline bool ksTestNode(TksExpressionNode* node) { return node->Test(node); }
// Raises EStackOverflow when this thread's stack is nearly used up. Every evaluation step that
// goes deeper (an operator over a non-constant, a designator) calls it, so that script
// recursion through deep expressions ends with an error instead of a crash however the frames
// add up.
void ksCheckStackSlow();
// The frame address below which ksCheckStack looks closer; starts at the top so that the first
// check finds this thread's bounds.
extern thread_local constinit std::uintptr_t ksCheckBelow;
inline void ksCheckStack() {
    if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < ksCheckBelow)
        ksCheckStackSlow();
}
// Whether this thread's stack is nearly used up: for recursion that ends with an error of its
// own (the parser's "nested too deeply") rather than EStackOverflow.
bool ksStackNearlyUsedUp();
// Runs fn(arg) for a script call: on a fresh stack segment when this thread's stack is nearly
// used up, with EStackOverflow once the segments allowed per thread are used up too.
Variant ksCallWithStack(Variant (*fn)(void*), void* arg);
// The frame address below which a script call moves to a fresh segment; 0 until known.
extern thread_local constinit std::uintptr_t ksSwitchBelow;
// Whether a call made from here fits on the current stack: the common case, kept inline.
inline bool ksStackHasRoom() {
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) >= ksSwitchBelow;
}
// A binary operator over two values, with the short ways for integers and floats.
Variant ksBinaryOp(TksOp op, const Variant& left, const Variant& right);

inline TVarOp ksVarOpOf(TksOp op) {
    switch (op) {
    case TksOp::Great: return TVarOp::CmpGt;
    case TksOp::Less: return TVarOp::CmpLt;
    case TksOp::LessEq: return TVarOp::CmpLe;
    case TksOp::GreatEq: return TVarOp::CmpGe;
    case TksOp::NonEq: return TVarOp::CmpNe;
    case TksOp::Eq: return TVarOp::CmpEq;
    case TksOp::Plus:
    case TksOp::StrCat: return TVarOp::Add;
    case TksOp::Minus: return TVarOp::Subtract;
    case TksOp::Or: return TVarOp::Or;
    case TksOp::Xor: return TVarOp::Xor;
    case TksOp::Mul: return TVarOp::Multiply;
    case TksOp::DivFloat: return TVarOp::Divide;
    case TksOp::DivInt: return TVarOp::IntDivide;
    case TksOp::Mod: return TVarOp::Modulus;
    case TksOp::And: return TVarOp::And;
    case TksOp::Shl: return TVarOp::ShiftLeft;
    case TksOp::Shr: return TVarOp::ShiftRight;
    default: return TVarOp::Add;
    }
}

// Integer and float operands take the short way; everything else goes to the Variant rules.
// Inlined where the operator is a constant, so that only its own case is left.
[[gnu::always_inline]] inline Variant ksBinaryInline(TksOp op, const Variant& l, const Variant& r) {
    const VariantKind lk = l.Kind();
    const VariantKind rk = r.Kind();
    if (lk == VariantKind::Int32 && rk == VariantKind::Int32) {
        const std::int32_t a = l.Int32Value();
        const std::int32_t b = r.Int32Value();
        std::int32_t out;
        switch (op) {
        case TksOp::Plus:
            if (!__builtin_add_overflow(a, b, &out)) return Variant(static_cast<int>(out));
            break;
        case TksOp::Minus:
            if (!__builtin_sub_overflow(a, b, &out)) return Variant(static_cast<int>(out));
            break;
        case TksOp::Mul:
            if (!__builtin_mul_overflow(a, b, &out)) return Variant(static_cast<int>(out));
            break;
        case TksOp::Less: return Variant(a < b);
        case TksOp::LessEq: return Variant(a <= b);
        case TksOp::Great: return Variant(a > b);
        case TksOp::GreatEq: return Variant(a >= b);
        case TksOp::Eq: return Variant(a == b);
        case TksOp::NonEq: return Variant(a != b);
        case TksOp::DivInt:
            if (b != 0 && !(a == INT32_MIN && b == -1)) return Variant(static_cast<int>(a / b));
            break;
        case TksOp::Mod:
            if (b != 0 && !(a == INT32_MIN && b == -1)) return Variant(static_cast<int>(a % b));
            break;
        default: break;
        }
    } else if ((lk == VariantKind::Double || lk == VariantKind::Int32) &&
               (rk == VariantKind::Double || rk == VariantKind::Int32)) {
        const double a = lk == VariantKind::Double ? l.DoubleValue() : l.Int32Value();
        const double b = rk == VariantKind::Double ? r.DoubleValue() : r.Int32Value();
        // A result that is not finite, and a comparison with a NaN, take the Variant rules:
        // they raise the class library's float errors.
        double out;
        switch (op) {
        case TksOp::Plus:
            if (out = a + b; std::isfinite(out)) return Variant(out);
            break;
        case TksOp::Minus:
            if (out = a - b; std::isfinite(out)) return Variant(out);
            break;
        case TksOp::Mul:
            if (out = a * b; std::isfinite(out)) return Variant(out);
            break;
        case TksOp::DivFloat:
            if (b != 0 && (out = a / b, std::isfinite(out))) return Variant(out);
            break;
        case TksOp::Less:
            if (!std::isunordered(a, b)) return Variant(a < b);
            break;
        case TksOp::LessEq:
            if (!std::isunordered(a, b)) return Variant(a <= b);
            break;
        case TksOp::Great:
            if (!std::isunordered(a, b)) return Variant(a > b);
            break;
        case TksOp::GreatEq:
            if (!std::isunordered(a, b)) return Variant(a >= b);
            break;
        case TksOp::Eq:
            if (!std::isunordered(a, b)) return Variant(a == b);
            break;
        case TksOp::NonEq:
            if (!std::isunordered(a, b)) return Variant(a != b);
            break;
        default: break;
        }
    }
    return VarBinaryOp(ksVarOpOf(op), l, r);
}

