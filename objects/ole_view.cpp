#include "objects/ole_view.h"

#include <cmath>

#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"
#include "platform/ole/ole_container.h"
#include "platform/ui/image_list.h"
#include "report/data_set.h"
#include "report/preview_images.h"
#include "report/registries.h"
#include "report/resources.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/script.h"

namespace {

constexpr int kOLEImage = 22;
// Pixels per inch of the screen the extents are converted with.
constexpr int kScreenPixelsPerInch = 96;

const TTypeInfo& TpgwSizeModeType() {
    static const TTypeInfo& type = DefineEnumType("TpgwSizeMode", {"fsmClip", "fsmScale"});
    return type;
}

} // namespace

TpgwOLEView::TpgwOLEView(TComponent* owner)
    : TpgwView(owner), container_(std::make_unique<TOleContainer>(nullptr)) {
    Font()->SetName("Tahoma");
    Font()->SetSize(8);
    // The container has no window of its own here, so the shared form has nothing to make.
    container_->SetAllowInPlace(false);
    container_->SetAutoVerbMenu(false);
    container_->SetBorderVisible(false);
    container_->SetSizeMode(smClip);
}

TpgwOLEView::~TpgwOLEView() = default;

void TpgwOLEView::RegisterProperties(TClassBuilder<TpgwOLEView>& b) {
    using V = TpgwOLEView;
    b.Add("SizeMode", TpgwSizeModeType(), &V::SizeMode, &V::SetSizeMode).Default(fsmClip);
    b.Add("Stretched", TypeInfoBoolean(), &V::Stretched, &V::SetStretched).Default(0);
    PublishViewProperties(b, {"BrushStyle", "Color", "Cursor", "DataField", "DataSet",
                              "DataSetName", "Frame", "TagStr", "URL"});
}

std::string TpgwOLEView::ClassDescription() const {
    return GetResources().GetText("obOLE");
}

void TpgwOLEView::DefineProperties(TFiler& filer) {
    TpgwView::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "OLE", [this](TStream& s) { readObject(s); },
        [this](TStream& s) { container_->SaveToStream(s); }, container_->State() != osEmpty);
}

void TpgwOLEView::readObject(TStream& stream) {
    try {
        container_->LoadFromStream(stream);
    } catch (Exception& e) {
        // The template's error list says which object lost its content.
        if (!Name().empty()) e.SetMessage(Name() + ": " + e.Message());
        throw;
    }
}

void TpgwOLEView::SetStretched(bool value) {
    stretched_ = value;
    // Giving the object the view's size needs its server, which does not run here.
    if (!value && container_->State() != osEmpty) container_->Run();
}

void TpgwOLEView::FetchData() {
    TpgwView::FetchData();
    if (!HasDataField()) return;
    TMemoryStream stream;
    DataSet()->CopyBlobTo(DataField(), stream);
    stream.SetPosition(0);
    // An empty field holds no object, which is no error.
    if (stream.Size() == 0)
        container_->DestroyObject();
    else
        container_->LoadFromStream(stream);
}

void TpgwOLEView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                       double offsetY) {
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    const int width = X1() - X(), height = Y1() - Y();
    container_->SetBounds(0, 0, width, height);
    DrawBackground();
    if (width > 0 && height > 0) {
        if (container_->State() == osEmpty) {
            GetObjectImages().Draw(canvas, X() + 1, Y() + 2, kOLEImage);
        } else if (!container_->HasPresentation()) {
            drawPlaceholder(container_->OleClassName());
        } else if (sizeMode_ == fsmClip) {
            container_->Draw(canvas, {X(), Y(), X1(), Y1()});
        } else {
            TSize extent;
            container_->GetExtent(extent);
            const int w = MulDiv(extent.cx, kScreenPixelsPerInch, 2540);
            const int h = MulDiv(extent.cy, kScreenPixelsPerInch, 2540);
            if (w <= 0 || h <= 0) {
                drawPlaceholder(container_->OleClassName());
            } else {
                int fitW = width, fitH = height;
                if (static_cast<std::int64_t>(width) * h > static_cast<std::int64_t>(height) * w)
                    fitW = static_cast<int>(static_cast<std::int64_t>(w) * height / h);
                else
                    fitH = static_cast<int>(static_cast<std::int64_t>(h) * width / w);
                const int left = X() + (width - fitW) / 2, top = Y() + (height - fitH) / 2;
                container_->Draw(canvas, {left, top, left + fitW, top + fitH});
            }
        }
    }
    DrawFrame();
}

void TpgwOLEView::drawPlaceholder(const std::string& className) {
    TCanvas& canvas = *Canvas();
    GetObjectImages().Draw(canvas, X() + 1, Y() + 2, kOLEImage);
    if (className.empty()) return;
    TFont font;
    font.Assign(*Font());
    font.SetHeight(-std::max(
        1, static_cast<int>(std::lround(Font()->Size() * kScreenPixelsPerInch / 72.0 * ScaleY()))));
    canvas.SetFont(font);
    canvas.Brush().SetStyle(bsClear);
    const TRect inside{X() + 1, Y() + 1, X1() - 1, Y1() - 1};
    const int textLeft = X() + 1 + static_cast<int>(std::lround(18 * ScaleX()));
    canvas.ExtTextOut(textLeft, Y() + 2, ETO_CLIPPED, &inside, Utf8ToUtf16(className), nullptr);
}

void CopyOleObject(const TOleContainer& source, TOleContainer& target) {
    if (source.State() == osEmpty) {
        target.DestroyObject();
        return;
    }
    TMemoryStream stream;
    source.SaveToStream(stream);
    stream.SetPosition(0);
    target.LoadFromStream(stream);
}

void RegisterOLEViewClasses() {
    RegisterClasses<TOleContainer, TpgwOLEView, TpgwOLEObject>();
    GetRegisteredObjects().RegisterObject(TpgwOLEView::StaticClass(), nullptr, 0, kOLEImage);
}

void UnregisterOLEViewClasses() {
    GetRegisteredObjects().Unregister(TpgwOLEView::StaticClass());
}

// ---- script binding -----------------------------------------------------------------------------

namespace {

constexpr const char* kBindingName = "pgwOLERTTI";

class TOLEViewModule : public TksRTTIModule {
public:
    explicit TOLEViewModule(TksScript* script) : TksRTTIModule(script) {
        script->AddEnum("TpgwSizeMode", "fsmClip, fsmScale");
        if (TksClassVariable* c = script->AddClass(TpgwOLEView::StaticClass(), "TpgwView"))
            c->AddProperty("OleContainer", "TOleContainer",
                           [](TObject* instance, const TClassInfo* cls, const std::string& name) {
                               // Only the view class itself answers, by the upper-case name.
                               if (cls == &TpgwOLEView::StaticClass() && name == "OLECONTAINER")
                                   if (auto* view = dynamic_cast<TpgwOLEView*>(instance))
                                       return ksObjectToValue(&view->OleContainer());
                               return Variant(0);
                           });
    }
};

} // namespace

void RegisterOLEViewBinding() {
    ksRegisterHostModule(kBindingName, [](TksScript* script) {
        return std::unique_ptr<TksRTTIModule>(new TOLEViewModule(script));
    });
}

void UnregisterOLEViewBinding() {
    ksUnregisterHostModule(kBindingName);
}

TpgwOLEObject::TpgwOLEObject(TComponent* owner) : TComponent(owner) {}

TpgwOLEObject::~TpgwOLEObject() = default;
