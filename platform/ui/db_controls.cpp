#include "platform/ui/db_controls.h"

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/data/data_source.h"
#include "platform/ui/application.h"

namespace {

// A list-only combo that tells its control when the list closes.
class LookupComboWidget final : public QComboBox {
public:
    std::function<void()> onCloseUp;
    void hidePopup() override {
        QComboBox::hidePopup();
        if (onCloseUp) SafeCall(onCloseUp);
    }
};

// The part of "a;b" that names the shown field.
std::string FirstFieldName(const std::string& names) {
    const std::size_t end = names.find(';');
    std::string name = names.substr(0, end);
    const std::size_t first = name.find_first_not_of(' ');
    const std::size_t last = name.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}

} // namespace

struct TDBLookupComboBox::Impl {
    explicit Impl(TDBLookupComboBox* owner) : self(owner) {}
    TDBLookupComboBox* self;
    TDataSource* source = nullptr;
    int linkId = 0;
    std::string keyField;
    std::string listField;
    std::vector<Variant> keys;
    std::vector<std::string> texts;
    // The key asked for, kept while no row has it; the chosen row is the first that has it.
    Variant wanted = Variant::Null();
    int chosen = -1;
    bool filling = false;

    QComboBox* Combo() const { return static_cast<QComboBox*>(self->Widget()); }

    void SourceEvent(TDataEvent event) {
        // Walking the rows makes the data set report changes of its own.
        if (filling) return;
        switch (event) {
        case TDataEvent::deOpened:
        case TDataEvent::deDataSetChanged:
            SafeCall([this] { Fill(); });
            break;
        case TDataEvent::deClosing:
        case TDataEvent::deClosed:
            keys.clear();
            texts.clear();
            chosen = -1;
            ShowList();
            break;
        case TDataEvent::deScrolled:
            break;
        }
    }

    // Reads the rows of the source's data set, leaving its current row where it was.
    void Fill() {
        TDataSet* data = source ? source->DataSet() : nullptr;
        // Moving a row being edited would end the edit: the list waits for its post or cancel.
        if (data &&
            (data->State() == TDataSetState::dsEdit || data->State() == TDataSetState::dsInsert))
            return;
        keys.clear();
        texts.clear();
        chosen = -1;
        struct Show {
            Impl& impl;
            ~Show() {
                impl.chosen = impl.RowOfKey(impl.wanted);
                impl.ShowList();
            }
        } show{*this};
        if (!data || !data->Active() || keyField.empty()) return;
        TField* key = data->FindField(keyField);
        const std::string listName = FirstFieldName(listField.empty() ? keyField : listField);
        TField* list = listName.empty() ? nullptr : data->FindField(listName);
        if (!key || !list) return;
        struct Restore {
            Impl& impl;
            TDataSet& data;
            TBookmark mark;
            ~Restore() {
                try {
                    if (mark.IsValid()) data.GotoBookmark(mark);
                } catch (const EDatabaseError&) {
                    // The row went while the list was read: the cursor stays where it is.
                }
                data.EnableControls();
                impl.filling = false;
            }
        };
        filling = true;
        data->DisableControls();
        Restore restore{*this, *data, data->GetBookmark()};
        try {
            for (data->First(); !data->Eof(); data->Next()) {
                keys.push_back(key->Value());
                texts.push_back(list->DisplayText());
            }
        } catch (...) {
            keys.clear();
            texts.clear();
            throw;
        }
    }

    int RowOfKey(const Variant& value) const {
        if (value.IsNull() || value.IsEmpty()) return -1;
        try {
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (VarCompare(keys[i], value) == 0) return static_cast<int>(i);
        } catch (const std::exception&) {
            // An array equals no key.
        }
        return -1;
    }

    void Choose(int row) {
        if (row == chosen) return;
        chosen = row;
        if (QComboBox* w = Combo()) {
            const QSignalBlocker block(w);
            w->setCurrentIndex(chosen);
        }
        if (self->OnChange) self->OnChange(self);
    }

    void UserChose(int row) {
        if (row < 0 || row >= static_cast<int>(keys.size()) || row == chosen) return;
        wanted = keys[static_cast<std::size_t>(row)];
        Choose(row);
    }

    void ShowList() {
        QComboBox* w = Combo();
        if (!w) return;
        const QSignalBlocker block(w);
        w->clear();
        for (const std::string& text : texts)
            w->addItem(QString::fromStdString(text));
        w->setCurrentIndex(chosen);
    }
};

void TDBLookupComboBox::RegisterProperties(TClassBuilder<TDBLookupComboBox>& b) {
    b.Add("KeyField", &TDBLookupComboBox::KeyField, &TDBLookupComboBox::SetKeyField);
    b.Add("ListField", &TDBLookupComboBox::ListField, &TDBLookupComboBox::SetListField);
    b.Add("ListSource", &TDBLookupComboBox::ListSource, &TDBLookupComboBox::SetListSource);
    b.Publish("TabStop").Default(1);
    b.Publish("Color").Default(clWindow);
    b.Add("OnChange", DefineMethodType("TNotifyEvent"), &TDBLookupComboBox::OnChange,
          &TDBLookupComboBox::OnChange);
    b.Add("OnCloseUp", DefineMethodType("TNotifyEvent"), &TDBLookupComboBox::OnCloseUp,
          &TDBLookupComboBox::OnCloseUp);
}

TDBLookupComboBox::TDBLookupComboBox(TComponent* owner)
    : TWinControl(owner), impl_(new Impl(this)) {
    auto* w = new LookupComboWidget;
    w->setEditable(false);
    w->onCloseUp = [this] {
        if (OnCloseUp) OnCloseUp(this);
    };
    SetBounds(0, 0, 145, 21);
    AttachWidget(w);
    SetTabStop(true);
    QObject::connect(w, &QComboBox::activated, w,
                     [this](int index) { SafeCall([this, index] { impl_->UserChose(index); }); });
}

TDBLookupComboBox::~TDBLookupComboBox() {
    if (auto* w = static_cast<LookupComboWidget*>(Widget())) w->onCloseUp = nullptr;
    if (impl_->source) {
        impl_->source->RemoveDataLink(impl_->linkId);
        impl_->source->RemoveFreeNotification(this);
    }
    delete impl_;
}

TDataSource* TDBLookupComboBox::ListSource() const {
    return impl_->source;
}

void TDBLookupComboBox::SetListSource(TDataSource* value) {
    if (value == impl_->source) return;
    if (impl_->source) {
        impl_->source->RemoveDataLink(impl_->linkId);
        impl_->source->RemoveFreeNotification(this);
    }
    impl_->source = value;
    impl_->linkId = 0;
    if (value) {
        value->FreeNotification(this);
        impl_->linkId = value->AddDataLink([this](TDataEvent event) { impl_->SourceEvent(event); });
    }
    impl_->Fill();
}

void TDBLookupComboBox::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == impl_->source) {
        // The source is going: its links die with it.
        impl_->source = nullptr;
        impl_->linkId = 0;
        impl_->Fill();
    }
    TWinControl::Notification(component, operation);
}

const std::string& TDBLookupComboBox::KeyField() const {
    return impl_->keyField;
}

void TDBLookupComboBox::SetKeyField(const std::string& value) {
    if (value == impl_->keyField) return;
    impl_->keyField = value;
    impl_->Fill();
}

const std::string& TDBLookupComboBox::ListField() const {
    return impl_->listField;
}

void TDBLookupComboBox::SetListField(const std::string& value) {
    if (value == impl_->listField) return;
    impl_->listField = value;
    impl_->Fill();
}

Variant TDBLookupComboBox::KeyValue() const {
    return impl_->chosen >= 0 ? impl_->keys[static_cast<std::size_t>(impl_->chosen)]
                              : Variant::Null();
}

void TDBLookupComboBox::SetKeyValue(const Variant& value) {
    impl_->wanted = value;
    impl_->Choose(impl_->RowOfKey(value));
}

std::string TDBLookupComboBox::Text() const {
    return impl_->chosen >= 0 ? impl_->texts[static_cast<std::size_t>(impl_->chosen)]
                              : std::string();
}

std::string TDBLookupComboBox::GetControlText() const {
    return Text();
}

int TDBLookupComboBox::ItemCount() const {
    return static_cast<int>(impl_->texts.size());
}

std::string TDBLookupComboBox::ItemText(int index) const {
    if (index < 0 || index >= ItemCount()) return {};
    return impl_->texts[static_cast<std::size_t>(index)];
}
