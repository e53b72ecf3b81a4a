#pragma once
// TpgwOLEView: an embedded OLE document in a report. The object is kept in the template byte
// for byte ("OLE" property), can come from a binary data field before output, and is drawn from
// the picture it cached of itself, clipped to or scaled into the view's rectangle. It is never
// run on this system.

#include <memory>

#include "report/view.h"

class TOleContainer;

enum TpgwSizeMode : std::uint8_t { fsmClip, fsmScale };

class TpgwOLEView : public TpgwView {
    LUMETRA_CLASS(TpgwOLEView, TpgwView)
public:
    explicit TpgwOLEView(TComponent* owner);
    ~TpgwOLEView() override;
    static void RegisterProperties(TClassBuilder<TpgwOLEView>& b);

    std::string ClassDescription() const override;
    void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
              double offsetY) override;
    // The view's own step, then the object from the bound field, when there is one. The object
    // stays in the view after output.
    void FetchData() override;
    void DefineProperties(TFiler& filer) override;

    TOleContainer& OleContainer() const { return *container_; }
    TpgwSizeMode SizeMode() const { return sizeMode_; }
    void SetSizeMode(TpgwSizeMode value) { sizeMode_ = value; }
    bool Stretched() const { return stretched_; }
    // Clearing it on a view that holds an object would start the object's server to give it
    // the view's size: the value is stored, then EOleError says that cannot be done here.
    void SetStretched(bool value);

private:
    void readObject(TStream& stream);
    // Image 22 and the object's class name, for an object without a picture to show.
    void drawPlaceholder(const std::string& className);

    std::unique_ptr<TOleContainer> container_;
    TpgwSizeMode sizeMode_ = fsmClip;
    bool stretched_ = false;
};

// An empty component a form holds so that the OLE object module is linked in.
class TpgwOLEObject : public TComponent {
    LUMETRA_CLASS(TpgwOLEObject, TComponent)
public:
    explicit TpgwOLEObject(TComponent* owner);
    ~TpgwOLEObject() override;
};

// Copies the object of one container into another through its stored form; without an object
// in the source the target's object is destroyed.
void CopyOleObject(const TOleContainer& source, TOleContainer& target);

// Enters the view in the object registry ("pgwOLE") and its classes by name, and removes it.
void RegisterOLEViewClasses();
void UnregisterOLEViewClasses();
// Enters and removes the script binding ("pgwOLERTTI").
void RegisterOLEViewBinding();
void UnregisterOLEViewBinding();
