#include "data/custom_db.h"

#include <algorithm>
#include <vector>

#include "platform/core/properties.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/data/data_source.h"
#include "platform/data/params.h"
#include "platform/ui/db_controls.h"
#include "report/abstract_bases.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/xml_serializer.h"

namespace {

// The report of object while a designer works on it: the designer window marks its pages, not
// always the report.
TpgwReport* DesignedReport(const TpgwComponent& object) {
    auto* report = dynamic_cast<TpgwReport*>(object.Report());
    return report && (report->HasState(csDesigning) || report->Designer()) ? report : nullptr;
}

void RefreshDataTree(TpgwCustomReport* report) {
    if (auto* r = dynamic_cast<TpgwReport*>(report); r && r->Designer())
        r->Designer()->RefreshDataTree();
}

// A data set placed in a report being designed enters the report's list (once).
void JoinDesignedReport(TpgwDataSet& dataSet) {
    TpgwReport* report = DesignedReport(dataSet);
    if (!report || report->DataSets()->FindByDataSet(&dataSet)) return;
    report->DataSets()->Add(&dataSet);
    RefreshDataTree(report);
}

// Pieces of a ";"-separated list, blank pieces left out.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = Trim(std::string_view(text).substr(start, end - start));
        if (!piece.empty()) pieces.push_back(std::move(piece));
        start = end + 1;
    }
    return pieces;
}

std::string JoinList(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ";") + name;
    return out;
}

} // namespace

// ---- TpgwParamItem, TpgwParams -----------------------------------------------------------------

void TpgwParamItem::RegisterProperties(TClassBuilder<TpgwParamItem>& b) {
    b.Add("Name", TypeInfoString(), &TpgwParamItem::Name, &TpgwParamItem::SetName);
    b.Add("DataType", TypeInfoFieldType(), &TpgwParamItem::DataType, &TpgwParamItem::SetDataType)
        .Default(ftUnknown);
    b.Add("Expression", TypeInfoString(), &TpgwParamItem::Expression,
          &TpgwParamItem::SetExpression);
}

void TpgwParamItem::Assign(const TPersistent* source) {
    auto* item = dynamic_cast<const TpgwParamItem*>(source);
    if (!item) {
        TCollectionItem::Assign(source);
        return;
    }
    name_ = item->name_;
    dataType_ = item->dataType_;
    expression_ = item->expression_;
    value_ = item->value_;
}

TpgwParams::TpgwParams(TPersistent* owner) : TCollection(TpgwParamItem::StaticClass(), owner) {}

TpgwParamItem* TpgwParams::Find(std::string_view name) const {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : GetItems(index);
}

int TpgwParams::IndexOf(std::string_view name) const {
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(GetItems(i)->Name(), name)) return i;
    return -1;
}

void TpgwParams::UpdateFromSQL(const std::string& sql) {
    struct Setting {
        std::string name;
        TFieldType dataType = ftUnknown;
        Variant value;
        std::string expression;
    };
    std::vector<Setting> next;
    for (const std::string& name : ParseSQLParams(sql).Names) {
        if (ignoreDupParams_) {
            bool seen = false;
            for (const Setting& s : next)
                seen = seen || AnsiSameText(s.name, name);
            if (seen) continue;
        }
        Setting s;
        s.name = name;
        if (const TpgwParamItem* old = Find(name)) {
            s.dataType = old->DataType();
            s.value = old->Value();
            s.expression = old->Expression();
        }
        next.push_back(std::move(s));
    }
    BeginUpdate();
    Clear();
    for (Setting& s : next) {
        TpgwParamItem* item = Add();
        item->SetName(s.name);
        item->SetDataType(s.dataType);
        item->SetValue(s.value);
        item->SetExpression(s.expression);
    }
    EndUpdate();
}

// ---- TpgwCustomDataset -------------------------------------------------------------------------

TpgwCustomDataset::TpgwCustomDataset(TComponent* owner) : TpgwDBDataset(owner) {
    SetCloseDataSource(true);
    // The subclass hands it to ApplyMasterSource once its own data set exists.
    masterSource_ = new TDataSource(this);
}

TpgwCustomDataset::~TpgwCustomDataset() = default;

void TpgwCustomDataset::RegisterProperties(TClassBuilder<TpgwCustomDataset>& b) {
    using D = TpgwCustomDataset;
    b.Add("Master", &D::Master, &D::SetMaster);
    b.Add("Filter", TypeInfoString(), &D::Filter, &D::SetFilter);
    b.Add("Filtered", &D::Filtered, &D::SetFiltered).Default(0);
}

void TpgwCustomDataset::SetMaster(TpgwDBDataset* value) {
    // A data set that follows itself, at once or round a chain, would be its own data source.
    std::vector<const TpgwDBDataset*> seen;
    for (const TpgwDBDataset* m = value; m; ) {
        if (m == this || std::find(seen.begin(), seen.end(), m) != seen.end())
            throw EpgwError("Circular master reference is not allowed");
        seen.push_back(m);
        const auto* custom = dynamic_cast<const TpgwCustomDataset*>(m);
        m = custom ? custom->Master() : nullptr;
    }
    if (master_ && master_ != value) RemoveFreeNotification(master_);
    master_ = value;
    if (master_) FreeNotification(master_);
    masterSource_->SetDataSet(master_ ? master_->Source() : nullptr);
}

void TpgwCustomDataset::ReleaseMaster() {
    if (master_) RemoveFreeNotification(master_);
    master_ = nullptr;
    masterSource_->SetDataSet(nullptr);
    ApplyMasterSource(nullptr);
}

std::string TpgwCustomDataset::Filter() const {
    return Source() ? Source()->Filter() : std::string();
}

void TpgwCustomDataset::SetFilter(const std::string& value) {
    if (Source()) Source()->SetFilter(value);
}

bool TpgwCustomDataset::Filtered() const {
    return Source() && Source()->Filtered();
}

void TpgwCustomDataset::SetFiltered(bool value) {
    if (Source()) Source()->SetFiltered(value);
}

bool TpgwCustomDataset::Active() const {
    return Source() && Source()->Active();
}

void TpgwCustomDataset::SetActive(bool value) {
    if (Source()) Source()->SetActive(value);
}

void TpgwCustomDataset::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component && component == master_) {
        master_ = nullptr;
        masterSource_->SetDataSet(nullptr);
    }
    TpgwDBDataset::Notification(component, operation);
}

void TpgwCustomDataset::SetParent(TpgwComponent* value) {
    TpgwDBDataset::SetParent(value);
    // A template being read brings its own list of data sets.
    if (!value || IsBeingLoaded()) return;
    JoinDesignedReport(*this);
}

void TpgwCustomDataset::AfterCreateInDesigner() {
    if (Parent()) JoinDesignedReport(*this);
}

void TpgwCustomDataset::SetUserName(const std::string& value) {
    TpgwDBDataset::SetUserName(value);
    RefreshDataTree(Report());
}

void TpgwCustomDataset::AfterPaste() {
    auto* report = dynamic_cast<TpgwReport*>(Report());
    if (!report) return;
    if (!report->DataSets()->FindByDataSet(this)) report->DataSets()->Add(this);
    bool clash = false;
    for (TpgwComponent* object : report->AllObjects())
        if (auto* other = dynamic_cast<TpgwDataSet*>(object); other && other != this)
            clash = clash || AnsiSameText(other->UserName(), UserName());
    for (int i = 0; i < report->DataSets()->Count(); ++i)
        if (TpgwDataSet* other = report->DataSets()->Items(i)->DataSet(); other && other != this)
            clash = clash || AnsiSameText(other->UserName(), UserName());
    if (clash) TpgwDBDataset::SetUserName(Name());
    RefreshDataTree(report);
}

// ---- TpgwCustomTable ---------------------------------------------------------------------------

void TpgwCustomTable::RegisterProperties(TClassBuilder<TpgwCustomTable>& b) {
    using T = TpgwCustomTable;
    b.Add("MasterFields", TypeInfoString(), &T::MasterFields, &T::SetMasterFields);
    b.Add("TableName", TypeInfoString(), &T::GetTableName, &T::SetTableName);
    b.Add("IndexName", TypeInfoString(), &T::GetIndexName, &T::SetIndexName);
    b.Add("IndexFieldNames", TypeInfoString(), &T::GetIndexFieldNames, &T::SetIndexFieldNames);
}

std::string TpgwCustomTable::MapMasterName(const std::string& name) const {
    return Master() ? Master()->AliasToFieldName(name) : name;
}

void TpgwCustomTable::SplitMasterFields(std::vector<std::string>& masterNames,
                                        std::vector<std::string>& detailNames) const {
    for (const std::string& line : SplitList(masterFields_)) {
        // A line without "=" pairs a field with the master's field of the same name.
        const std::size_t eq = line.find('=');
        const std::string detail = Trim(line.substr(0, eq));
        const std::string master = eq == std::string::npos ? detail : Trim(line.substr(eq + 1));
        masterNames.push_back(MapMasterName(master));
        // The detail side names this data set's own fields, through its own aliases.
        detailNames.push_back(AliasToFieldName(detail));
    }
}

void TpgwCustomTable::SetMasterFields(const std::string& value) {
    masterFields_ = value;
    // Read from a template, the pairs wait for Loaded: the master and the index fields may
    // come later.
    if (IsBeingLoaded()) return;
    std::vector<std::string> masterNames, detailNames;
    SplitMasterFields(masterNames, detailNames);
    ApplyMasterFields(JoinList(masterNames));
    SetIndexFieldNames(JoinList(detailNames));
}

void TpgwCustomTable::Loaded() {
    TpgwCustomDataset::Loaded();
    if (Trim(masterFields_).empty()) return;
    std::vector<std::string> masterNames, detailNames;
    SplitMasterFields(masterNames, detailNames);
    ApplyMasterFields(JoinList(masterNames));
    // Stored index fields that begin with the pairs' fields add an order within the master's
    // row and stay; any others would match the master's values against the wrong fields.
    const std::vector<std::string> index = SplitList(GetIndexFieldNames());
    bool follows = index.size() >= detailNames.size();
    for (std::size_t i = 0; follows && i < detailNames.size(); ++i)
        follows = AnsiSameText(index[i], detailNames[i]);
    if (!follows) SetIndexFieldNames(JoinList(detailNames));
}

// ---- TpgwCustomQuery ---------------------------------------------------------------------------

TpgwCustomQuery::TpgwCustomQuery(TComponent* owner)
    : TpgwCustomDataset(owner), params_(std::make_unique<TpgwParams>(this)) {}

TpgwCustomQuery::~TpgwCustomQuery() = default;

void TpgwCustomQuery::RegisterProperties(TClassBuilder<TpgwCustomQuery>& b) {
    using Q = TpgwCustomQuery;
    // The items travel as "Parameters" (DefineProperties).
    b.Add("Params", &Q::Params, &Q::SetParams).Stored(false);
    b.Add("SQL", TypeInfoStrings(), &Q::GetSQL, &Q::SetSQL);
    b.Add("SQLSchema", TypeInfoString(), &Q::SQLSchema, &Q::SetSQLSchema);
    b.Add("IgnoreDupParams", &Q::IgnoreDupParams, &Q::SetIgnoreDupParams).Default(0);
}

void TpgwCustomQuery::SetParams(TpgwParams* value) {
    if (value) params_->Assign(value);
}

bool TpgwCustomQuery::IgnoreDupParams() const {
    return params_->IgnoreDupParams();
}

void TpgwCustomQuery::SetIgnoreDupParams(bool value) {
    params_->SetIgnoreDupParams(value);
    // While a template is read the SQL text may still be to come: rebuilding from the text read
    // so far would drop the stored parameters' settings. Loaded rebuilds them.
    if (IsBeingLoaded()) return;
    if (TStringList* sql = GetSQL()) params_->UpdateFromSQL(sql->Text());
}

TpgwParamItem* TpgwCustomQuery::ParamByName(const std::string& name) const {
    if (TpgwParamItem* item = params_->Find(name)) return item;
    throw EpgwError("Parameter \"" + name + "\" not found");
}

void TpgwCustomQuery::Loaded() {
    TpgwCustomDataset::Loaded();
    // The text may have been read before the flag, with one item per marker.
    if (IgnoreDupParams())
        if (TStringList* sql = GetSQL()) params_->UpdateFromSQL(sql->Text());
}

void TpgwCustomQuery::DefineProperties(TFiler& filer) {
    TpgwCustomDataset::DefineProperties(filer);
    filer.DefineProperty(
        "Parameters",
        [this](TReader& reader) {
            ReadCollectionData(*params_, reader, this);
            UpdateParams();
        },
        [this](TWriter& writer) { WriteCollectionData(*params_, writer, this); },
        params_->Count() > 0);
}

void TpgwCustomQuery::HookSourceEvents() {
    if (TDataSet* source = DataSet()) {
        savedBeforeOpen_ = source->BeforeOpen;
        source->BeforeOpen = [this](TDataSet* sender) { HandleBeforeOpen(sender); };
    }
    if (TStringList* sql = GetSQL()) {
        savedSQLChange_ = sql->OnChange;
        sql->OnChange = [this](TObject* sender) { HandleSQLChange(sender); };
    }
}

void TpgwCustomQuery::HandleBeforeOpen(TDataSet* sender) {
    UpdateParams();
    if (savedBeforeOpen_) savedBeforeOpen_(sender);
}

void TpgwCustomQuery::HandleSQLChange(TObject* sender) {
    if (savedSQLChange_) savedSQLChange_(sender);
    const TStrings* lines = dynamic_cast<TStrings*>(sender);
    if (!lines) lines = GetSQL();
    params_->UpdateFromSQL(lines ? lines->Text() : std::string());
}

// ---- TpgwDBLookupComboBox ----------------------------------------------------------------------

TpgwDBLookupComboBox::TpgwDBLookupComboBox(TComponent* owner) : TpgwDialogControl(owner) {
    listSource_ = new TDataSource(this);
    auto control = std::make_unique<TDBLookupComboBox>(nullptr);
    control->SetListSource(listSource_);
    AttachControl(std::move(control));
    SetWidth(145);
    SetHeight(21);
}

TpgwDBLookupComboBox::~TpgwDBLookupComboBox() {
    ActivateHook = nullptr;
    LookupControl().SetListSource(nullptr);
}

void TpgwDBLookupComboBox::RegisterProperties(TClassBuilder<TpgwDBLookupComboBox>& b) {
    using C = TpgwDBLookupComboBox;
    b.Add("DataSet", &C::DataSet, &C::SetDataSet);
    b.Add("DataSetName", TypeInfoString(), &C::GetDataSetName, &C::SetDataSetName);
    b.Add("KeyField", TypeInfoString(), &C::GetKeyField, &C::SetKeyField);
    b.Add("ListField", TypeInfoString(), &C::GetListField, &C::SetListField);
    b.Add("AutoOpenDataSet", &C::AutoOpenDataSet, &C::SetAutoOpenDataSet).Default(0);
    b.Add("OnClick", TypeInfoString(), &C::OnClick, &C::OnClick);
    b.Add("OnDblClick", TypeInfoString(), &C::OnDblClick, &C::OnDblClick);
    b.Add("OnEnter", TypeInfoString(), &C::OnEnter, &C::OnEnter);
    b.Add("OnExit", TypeInfoString(), &C::OnExit, &C::OnExit);
    b.Add("OnKeyDown", TypeInfoString(), &C::OnKeyDown, &C::OnKeyDown);
    b.Add("OnKeyPress", TypeInfoString(), &C::OnKeyPress, &C::OnKeyPress);
    b.Add("OnKeyUp", TypeInfoString(), &C::OnKeyUp, &C::OnKeyUp);
    b.Add("OnMouseDown", TypeInfoString(), &C::OnMouseDown, &C::OnMouseDown);
    b.Add("OnMouseMove", TypeInfoString(), &C::OnMouseMove, &C::OnMouseMove);
    b.Add("OnMouseUp", TypeInfoString(), &C::OnMouseUp, &C::OnMouseUp);
}

std::string TpgwDBLookupComboBox::ClassDescription() const {
    return GetResources().GetText("obDBLookup");
}

TDBLookupComboBox& TpgwDBLookupComboBox::LookupControl() const {
    return *static_cast<TDBLookupComboBox*>(Control());
}

void TpgwDBLookupComboBox::SetDataSet(TpgwDBDataset* value) {
    if (dataSet_ && dataSet_ != value) RemoveFreeNotification(dataSet_);
    dataSet_ = value;
    if (dataSet_) FreeNotification(dataSet_);
    dataSetName_ = dataSet_ ? dataSet_->UserName() : std::string();
    UpdateListSource();
}

std::string TpgwDBLookupComboBox::GetDataSetName() const {
    return dataSet_ ? dataSet_->UserName() : dataSetName_;
}

void TpgwDBLookupComboBox::SetDataSetName(const std::string& value) {
    dataSetName_ = value;
    auto* found = dynamic_cast<TpgwDBDataset*>(DataSetByName(value));
    if (dataSet_ && dataSet_ != found) RemoveFreeNotification(dataSet_);
    dataSet_ = found;
    if (dataSet_) FreeNotification(dataSet_);
    UpdateListSource();
}

void TpgwDBLookupComboBox::UpdateListSource() {
    listSource_->SetDataSet(dataSet_ ? dataSet_->Source() : nullptr);
}

std::string TpgwDBLookupComboBox::GetKeyField() const {
    const std::string& field = LookupControl().KeyField();
    return dataSet_ ? dataSet_->FieldNameToAlias(field) : field;
}

void TpgwDBLookupComboBox::SetKeyField(const std::string& value) {
    LookupControl().SetKeyField(dataSet_ ? dataSet_->AliasToFieldName(value) : value);
}

std::string TpgwDBLookupComboBox::GetListField() {
    // The data set is found again by its stored name: the report's list may have changed.
    if (TpgwCustomReport* report = Report(); report && !dataSetName_.empty())
        if (auto* found = dynamic_cast<TpgwDBDataset*>(report->GetDataset(dataSetName_));
            found && found != dataSet_) {
            if (dataSet_) RemoveFreeNotification(dataSet_);
            dataSet_ = found;
            FreeNotification(dataSet_);
        }
    const std::string& field = LookupControl().ListField();
    return dataSet_ ? dataSet_->FieldNameToAlias(field) : field;
}

void TpgwDBLookupComboBox::SetListField(const std::string& value) {
    LookupControl().SetListField(dataSet_ ? dataSet_->AliasToFieldName(value) : value);
}

Variant TpgwDBLookupComboBox::KeyValue() const {
    return LookupControl().KeyValue();
}

void TpgwDBLookupComboBox::SetKeyValue(const Variant& value) {
    LookupControl().SetKeyValue(value);
}

std::string TpgwDBLookupComboBox::Text() const {
    return LookupControl().Text();
}

void TpgwDBLookupComboBox::PrepareForRun() {
    // Written again, the aliases resolve against the data set the report has now.
    SetListField(GetListField());
    SetKeyField(GetKeyField());
    ActivateHook = [this](TpgwComponent* page) { HandleActivate(page); };
}

void TpgwDBLookupComboBox::HandleActivate(TpgwComponent*) {
    UpdateListSource();
    if (dataSet_ && autoOpenDataSet_) dataSet_->Open();
}

void TpgwDBLookupComboBox::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component && component == dataSet_) {
        dataSet_ = nullptr;
        listSource_->SetDataSet(nullptr);
    }
    TpgwDialogControl::Notification(component, operation);
}

// ---- registration ------------------------------------------------------------------------------

void RegisterCustomDBClasses() {
    RegisterClasses<TpgwDBLookupComboBox>();
    GetRegisteredObjects().RegisterObject(TpgwDBLookupComboBox::StaticClass(), nullptr, 0, 41);
}

void UnregisterCustomDBClasses() {
    GetRegisteredObjects().Unregister(TpgwDBLookupComboBox::StaticClass());
}
