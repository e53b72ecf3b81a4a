#pragma once
// Run-time helpers of the interpreter: element access of Variant arrays, character access of
// string values, the base of the event bridges, and the binding modules with the process-wide
// list of binding-module classes every script instantiates.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/program.h"

// Element access of the array held by the previous step's item (changed in place there).
class TksArrayHelper : public TksCustomHelper {
public:
    // dimensions -1: one required and two optional indices.
    TksArrayHelper(std::string name, std::string typeName, TksVarType varType, int dimensions);
    Variant GetValue() override;
    void SetValue(const Variant& value) override;
    // Direct access for the array designator: indices already evaluated.
    static Variant Get(const Variant& array, const int* indices, int count);
    static void Put(Variant& array, const Variant& value, const int* indices, int count);
};

// Character access of a string value that is not a string variable (a property, a result).
class TksStringHelper : public TksCustomHelper {
public:
    TksStringHelper();
    Variant GetValue() override;
    void SetValue(const Variant& value) override;
};

// Base of the bridges that call a script procedure when a host event fires. Derived bridges
// install their handler in the host object's event property (InstallHandler) and pack the
// event's arguments for CallHandler, best through SafeCaller.
class TksCustomEvent : public TObject {
public:
    TksCustomEvent(TObject* instance, TksProcVariable* handler)
        : Instance(instance), Handler(handler) {}
    ~TksCustomEvent() override;
    // CallHandler for the installed handler, doing nothing once the bridge is freed (the
    // script that owned it was cleared while the host object lives on).
    std::function<void(const std::vector<Variant>&)> SafeCaller();
    // As SafeCaller for events with by-reference arguments: after a call that ran, args[i]
    // holds the value of the procedure's parameter i. Answers how many of args were read back
    // (0 when nothing ran), so a handler declaring fewer parameters leaves the rest alone.
    std::function<int(std::vector<Variant>&)> SafeCallerWithResults();
    // Puts the bridge's handler into the published event property of that name.
    virtual void InstallHandler(const std::string& eventName) = 0;
    // Runs the handler with the arguments; does nothing while the handler is executing.
    // True when it ran.
    bool CallHandler(const std::vector<Variant>& args);

    TObject* Instance;
    TksProcVariable* Handler;

private:
    std::shared_ptr<TksCustomEvent*> self_ = std::make_shared<TksCustomEvent*>(this);
};

// Raises EInvalidObjectReference: a script handle that is stale or of the wrong class.
// Hands a bridge's native handler (the event's own std::function in the any) to the host
// object's published event property; raises when the object has no settable event of that name.
void ksInstallEventHandler(TObject* instance, const std::string& eventName, std::any handler);

// A bridge class that only installs its handler.
#define LUMETRA_KS_BRIDGE(Name)                                                                    \
    class Name : public TksCustomEvent {                                                           \
    public:                                                                                        \
        using TksCustomEvent::TksCustomEvent;                                                      \
        void InstallHandler(const std::string& eventName) override;                                \
    }

[[noreturn]] void ksInvalidReference();
// The object behind a handle as a T, or the invalid-reference error.
template <class T> T& ksAs(TObject* instance) {
    auto* object = dynamic_cast<T*>(instance);
    if (!object) ksInvalidReference();
    return *object;
}

// Base of binding modules: registers its classes, functions and constants into Script from its
// constructor and answers their callbacks.
class TksRTTIModule : public TObject {
public:
    explicit TksRTTIModule(TksScript* script) : Script(script) {}
    TksScript* Script;
};

// The callbacks of a module that answers its registrations through member functions of its own
// (its method callback, property getter and property setter).
template <class M>
TksMethodCallback ksMethodCallback(M* module,
                                   Variant (M::*method)(TObject*, const TClassInfo*,
                                                        const std::string&, TksMethodHelper&)) {
    return [module, method](TObject* instance, const TClassInfo* cls, const std::string& name,
                            TksMethodHelper& caller) {
        return (module->*method)(instance, cls, name, caller);
    };
}
template <class M>
TksPropertyGetter ksPropertyGetter(M* module, Variant (M::*getter)(TObject*, const TClassInfo*,
                                                                   const std::string&)) {
    return [module, getter](TObject* instance, const TClassInfo* cls, const std::string& name) {
        return (module->*getter)(instance, cls, name);
    };
}
template <class M>
TksPropertySetter ksPropertySetter(M* module,
                                   void (M::*setter)(TObject*, const TClassInfo*,
                                                     const std::string&, const Variant&)) {
    return
        [module, setter](TObject* instance, const TClassInfo* cls, const std::string& name,
                         const Variant& value) { (module->*setter)(instance, cls, name, value); };
}

using TksRTTIModuleClass = std::function<std::unique_ptr<TksRTTIModule>(TksScript* script)>;

struct TksHostModuleEntry {
    std::string Name; // to remove it again
    TksRTTIModuleClass Create;
};

// The process-wide list of binding-module classes, in registration order; nullptr after
// ksFinalizeHostModuleList.
std::vector<TksHostModuleEntry>* HostModuleList();
// Appends a module class; a name already listed stays as it is (each module registers once).
// atFront puts it before the others (the built-ins every script gets first).
void ksRegisterHostModule(std::string name, TksRTTIModuleClass create, bool atFront = false);
void ksUnregisterHostModule(const std::string& name);
// The interpreter's own start: the list is made anew (after a finalisation too).
void ksInitializeHostModuleList();
// Frees the list; HostModuleList answers nullptr from then on, until the next initialisation.
void ksFinalizeHostModuleList();
