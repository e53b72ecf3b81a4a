// Script binding of fonts, pens, brushes, canvases, graphics, pictures, metafiles and bitmaps.
#include "script_ui/graphics_binding.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/object_handle.h"
#include "platform/core/persistent.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/pen.h"
#include "platform/graphics/picture.h"
#include "script/classes_binding.h"
#include "script/runtime.h"
#include "script/script.h"
#include "script_ui/method_args.h"

namespace {

constexpr const char* kGraphicsModuleName = "ks_igraphicsrtti";


const TClassInfo& CanvasClass() {
    static const TClassInfo info("TCanvas", &TPersistent::StaticClass(), nullptr, nullptr, nullptr);
    return info;
}
const TClassInfo& MetafileCanvasClass() {
    static const TClassInfo info("TMetafileCanvas", &CanvasClass(), nullptr, nullptr, nullptr);
    return info;
}
const TClassInfo& GraphicClass() {
    static const TClassInfo info("TGraphic", &TPersistent::StaticClass(), nullptr, nullptr,
                                 nullptr);
    return info;
}
const TClassInfo& PictureClass() {
    static const TClassInfo info("TPicture", &TPersistent::StaticClass(), nullptr, nullptr,
                                 nullptr);
    return info;
}

const TClassInfo* ResolveGraphicsClass(const TObject* object) {
    if (auto* g = dynamic_cast<const TGraphic*>(object))
        return &ksGraphicScriptClass(g->ClassName());
    if (dynamic_cast<const TMetafileCanvas*>(object)) return &MetafileCanvasClass();
    if (dynamic_cast<const TCanvas*>(object)) return &CanvasClass();
    if (dynamic_cast<const TPicture*>(object)) return &PictureClass();
    return nullptr;
}

// A required object argument: nil is as invalid as a wrong class, since the callee needs one.
template <class T> T& ObjectArg(TksMethodHelper& caller, int index) {
    return ksAs<T>(ksValueToObject(caller.Params(index)));
}

std::string TextArg(TksMethodHelper& caller, int index) {
    return VarToStr(caller.Params(index));
}

class TksGraphicsModule : public TksRTTIModule {
public:
    explicit TksGraphicsModule(TksScript* script);

private:
    static Variant CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                              TksMethodHelper& caller);
    static Variant GetProp(TObject* instance, const TClassInfo* cls, const std::string& name);
    static void SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                        const Variant& value);
};

TksGraphicsModule::TksGraphicsModule(TksScript* script) : TksRTTIModule(script) {
    TksScript& s = *script;
    ForEachColorIdent(
        [&s](TColor color, const char* name) { s.AddConst(name, "Integer", Variant(color)); });
    s.AddSetType("TFontStyles", "fsBold, fsItalic, fsUnderline, fsStrikeout");
    s.AddEnum("TFontPitch", "fpDefault, fpVariable, fpFixed");
    s.AddEnum("TPenStyle",
              "psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame");
    s.AddEnum("TPenMode",
              "pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
              "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, "
              "pmNotXor");
    s.AddEnum("TBrushStyle",
              "bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, "
              "bsDiagCross");

    const TksMethodCallback call = &TksGraphicsModule::CallMethod;
    const TksPropertyGetter get = &TksGraphicsModule::GetProp;
    const TksPropertySetter set = &TksGraphicsModule::SetProp;

    for (const TClassInfo* cls :
         {&TFont::StaticClass(), &TPen::StaticClass(), &TBrush::StaticClass()})
        if (TksClassVariable* c = s.AddClass(*cls, "TPersistent"))
            c->AddConstructor("constructor Create", call);
    if (TksClassVariable* c = s.AddClass(CanvasClass(), "TPersistent")) {
        c->AddConstructor("constructor Create", call);
        c->AddMember("procedure Draw(X, Y: Integer; Graphic: TGraphic)", call);
        c->AddMember("procedure Ellipse(X1, Y1, X2, Y2: Integer)", call);
        c->AddMember("procedure LineTo(X, Y: Integer)", call);
        c->AddMember("procedure MoveTo(X, Y: Integer)", call);
        c->AddMember("procedure Rectangle(X1, Y1, X2, Y2: Integer)", call);
        c->AddMember("procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)", call);
        c->AddMember("procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)", call);
        c->AddMember("function TextHeight(const Text: string): Integer", call);
        c->AddMember("procedure TextOut(X, Y: Integer; const Text: string)", call);
        c->AddMember("function TextWidth(const Text: string): Integer", call);
        c->AddIndexedProperty("Pixels", "Integer, Integer", "TColor", call, false);
        // The class library publishes these; the canvas is no persistent to publish them itself.
        c->AddProperty("Brush", "TBrush", get, set);
        c->AddProperty("Font", "TFont", get, set);
        c->AddProperty("Pen", "TPen", get, set);
    }
    if (TksClassVariable* c = s.AddClass(GraphicClass(), "TPersistent")) {
        c->AddConstructor("constructor Create", call);
        c->AddMember("procedure LoadFromFile(const Filename: string)", call);
        c->AddMember("procedure SaveToFile(const Filename: string)", call);
        c->AddProperty("Height", "Integer", get, set);
        c->AddProperty("Width", "Integer", get, set);
    }
    if (TksClassVariable* c = s.AddClass(PictureClass(), "TPersistent")) {
        c->AddMember("procedure LoadFromFile(const Filename: string)", call);
        c->AddMember("procedure SaveToFile(const Filename: string)", call);
        c->AddProperty("Height", "Integer", get);
        c->AddProperty("Width", "Integer", get);
    }
    s.AddClass(ksGraphicScriptClass("TMetafile"), "TGraphic");
    if (TksClassVariable* c = s.AddClass(MetafileCanvasClass(), "TCanvas"))
        c->AddConstructor("constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)",
                          call);
    if (TksClassVariable* c = s.AddClass(ksGraphicScriptClass("TBitmap"), "TGraphic"))
        c->AddProperty("Canvas", "TCanvas", get);
}

Variant TksGraphicsModule::CallMethod(TObject* instance, const TClassInfo* cls,
                                      const std::string& name, TksMethodHelper& caller) {
    const TClassInfo& target = caller.ConstructClass && caller.ConstructClass->InheritsFrom(*cls)
                                   ? *caller.ConstructClass
                                   : *cls;
    if (cls == &TFont::StaticClass() || cls == &TPen::StaticClass() ||
        cls == &TBrush::StaticClass()) {
        if (name == "CREATE") return ksObjectToValue(target.Create());
    } else if (cls == &CanvasClass()) {
        // A canvas of its own has no surface: it keeps what is drawn on it to itself.
        if (name == "CREATE") return ksObjectToValue(new TRecordingCanvas(0, 0));
        auto& c = ksAs<TCanvas>(instance);
        if (name == "DRAW") {
            c.Draw(IntArg(caller, 0), IntArg(caller, 1), ObjectArg<TGraphic>(caller, 2));
        } else if (name == "ELLIPSE") {
            c.Ellipse(IntArg(caller, 0), IntArg(caller, 1), IntArg(caller, 2), IntArg(caller, 3));
        } else if (name == "LINETO") {
            c.LineTo(IntArg(caller, 0), IntArg(caller, 1));
        } else if (name == "MOVETO") {
            c.MoveTo(IntArg(caller, 0), IntArg(caller, 1));
        } else if (name == "RECTANGLE") {
            c.Rectangle(IntArg(caller, 0), IntArg(caller, 1), IntArg(caller, 2), IntArg(caller, 3));
        } else if (name == "ROUNDRECT") {
            c.RoundRect(IntArg(caller, 0), IntArg(caller, 1), IntArg(caller, 2), IntArg(caller, 3),
                        IntArg(caller, 4), IntArg(caller, 5));
        } else if (name == "STRETCHDRAW") {
            const TRect r{IntArg(caller, 0), IntArg(caller, 1), IntArg(caller, 2),
                          IntArg(caller, 3)};
            c.StretchDraw(r, ObjectArg<TGraphic>(caller, 4));
        } else if (name == "TEXTHEIGHT") {
            return Variant(c.TextHeight(TextArg(caller, 0)));
        } else if (name == "TEXTOUT") {
            c.TextOut(IntArg(caller, 0), IntArg(caller, 1), TextArg(caller, 2));
        } else if (name == "TEXTWIDTH") {
            return Variant(c.TextWidth(TextArg(caller, 0)));
        } else if (name == "PIXELS.GET") {
            return Variant(static_cast<int>(c.Pixel(IntArg(caller, 0), IntArg(caller, 1))));
        } else if (name == "PIXELS.SET") {
            c.SetPixel(IntArg(caller, 0), IntArg(caller, 1), IntArg(caller, 2));
        }
    } else if (cls == &GraphicClass()) {
        if (name == "CREATE") {
            std::unique_ptr<TGraphic> graphic = CreateGraphicByClassName(target.ClassName());
            if (!graphic)
                throw EInvalidGraphicOperation("Cannot create an instance of " +
                                               target.ClassName());
            return ksObjectToValue(graphic.release());
        }
        auto& g = ksAs<TGraphic>(instance);
        if (name == "LOADFROMFILE") g.LoadFromFile(TextArg(caller, 0));
        if (name == "SAVETOFILE") g.SaveToFile(TextArg(caller, 0));
    } else if (cls == &PictureClass()) {
        auto& p = ksAs<TPicture>(instance);
        if (name == "LOADFROMFILE") p.LoadFromFile(TextArg(caller, 0));
        if (name == "SAVETOFILE") p.SaveToFile(TextArg(caller, 0));
    } else if (cls == &MetafileCanvasClass()) {
        // The recording has no device to match: the reference device is not used.
        if (name == "CREATE")
            return ksObjectToValue(new TMetafileCanvas(ObjectArg<TMetafile>(caller, 0)));
    }
    return Variant::Null();
}

Variant TksGraphicsModule::GetProp(TObject* instance, const TClassInfo* cls,
                                   const std::string& name) {
    if (cls == &CanvasClass()) {
        auto& c = ksAs<TCanvas>(instance);
        if (name == "BRUSH") return ksObjectToValue(&c.Brush());
        if (name == "FONT") return ksObjectToValue(&c.Font());
        if (name == "PEN") return ksObjectToValue(&c.Pen());
    } else if (cls == &GraphicClass()) {
        auto& g = ksAs<TGraphic>(instance);
        if (name == "HEIGHT") return Variant(g.Height());
        if (name == "WIDTH") return Variant(g.Width());
    } else if (cls == &PictureClass()) {
        auto& p = ksAs<TPicture>(instance);
        if (name == "HEIGHT") return Variant(p.Height());
        if (name == "WIDTH") return Variant(p.Width());
    } else if (cls == &ksGraphicScriptClass("TBitmap")) {
        if (name == "CANVAS") return ksObjectToValue(&ksAs<TBitmap>(instance).Canvas());
    }
    return Variant::Null();
}

void TksGraphicsModule::SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                                const Variant& value) {
    if (cls == &CanvasClass()) {
        // Assigned as the class library does: the canvas copies the settings.
        auto& c = ksAs<TCanvas>(instance);
        TObject* source = ksValueToObject(value);
        if (name == "BRUSH") c.SetBrush(ksAs<TBrush>(source));
        if (name == "FONT") c.SetFont(ksAs<TFont>(source));
        if (name == "PEN") c.SetPen(ksAs<TPen>(source));
        return;
    }
    if (cls != &GraphicClass() || (name != "HEIGHT" && name != "WIDTH")) return;
    auto& g = ksAs<TGraphic>(instance);
    const int size = value.AsInteger();
    if (size < 0) throw EInvalidGraphicOperation("Invalid graphic size " + std::to_string(size));
    const bool width = name == "WIDTH";
    if (auto* b = dynamic_cast<TBitmap*>(&g))
        width ? b->SetWidth(size) : b->SetHeight(size);
    else if (auto* m = dynamic_cast<TMetafile*>(&g))
        width ? m->SetWidth(size) : m->SetHeight(size);
    else
        throw EInvalidGraphicOperation(std::string("The size of a ") + g.ClassName() +
                                       " cannot be changed");
}

} // namespace

const TClassInfo& ksGraphicScriptClass(std::string_view className) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<TClassInfo>, std::less<>> classes;
    if (className == "TGraphic") return GraphicClass();
    std::lock_guard lock(mutex);
    auto it = classes.find(className);
    if (it == classes.end())
        it = classes
                 .emplace(std::string(className),
                          std::make_unique<TClassInfo>(std::string(className), &GraphicClass(),
                                                       nullptr, nullptr, nullptr))
                 .first;
    return *it->second;
}

void ksRegisterGraphicsBinding() {
    ksAddScriptClassResolver(kGraphicsModuleName, &ResolveGraphicsClass);
    ksRegisterHostModule(kGraphicsModuleName, [](TksScript* script) {
        return std::unique_ptr<TksRTTIModule>(new TksGraphicsModule(script));
    });
}

void ksUnregisterGraphicsBinding() {
    ksUnregisterHostModule(kGraphicsModuleName);
    ksRemoveScriptClassResolver(kGraphicsModuleName);
}
