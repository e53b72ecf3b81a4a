// The model saved inside its SQL, the core's texts, and the dialog that other parts of the
// program open the query builder through.

#include <cstdio>

#include "data/query_builder.h"
#include "data/query_codec.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/ui/message_reporter.h"
#include "report/compression.h"

namespace {

constexpr std::string_view kLineBreaks = "\r\n";

// The checksum is taken of the legacy bytes, as the saved models of the earlier program are.
std::int32_t sqlChecksum(std::string_view sql) {
    return wynCRC32(Utf8ToCodePageLossy(wynRemoveChars(sql, kLineBreaks)));
}

struct IniSection {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Entries;
};

// Our own reading of the model text: entries in file order, split at the first "=", values
// verbatim (no trimming, no quote stripping, no length limit).
std::vector<IniSection> parseIni(std::string_view text) {
    std::vector<IniSection> sections;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of(kLineBreaks, pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        if (line.empty()) continue;
        const std::size_t close = line.find(']');
        if (line.front() == '[' && close != std::string_view::npos) {
            sections.push_back({Trim(line.substr(1, close - 1)), {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || sections.empty()) continue;
        sections.back().Entries.emplace_back(Trim(line.substr(0, equals)),
                                             std::string(line.substr(equals + 1)));
    }
    return sections;
}

const IniSection* findSection(const std::vector<IniSection>& sections, std::string_view name) {
    for (const IniSection& section : sections)
        if (SameText(section.Name, name)) return &section;
    return nullptr;
}

// The first count fields up to a comma each, then the rest of the value as the last field.
std::vector<std::string> splitLeading(const std::string& value, int count) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t comma = value.find(',', pos);
        if (comma == std::string::npos) throw EwynError("Too few fields in \"" + value + "\"");
        fields.push_back(value.substr(pos, comma - pos));
        pos = comma + 1;
    }
    fields.push_back(value.substr(pos));
    return fields;
}

// The table name (which may hold commas) and the four numbers after it.
std::vector<std::string> splitTrailing(const std::string& value, int count) {
    std::vector<std::string> fields(static_cast<std::size_t>(count) + 1);
    std::size_t end = value.size();
    for (int i = count; i > 0; --i) {
        const std::size_t comma = end == 0 ? std::string::npos : value.rfind(',', end - 1);
        if (comma == std::string::npos) throw EwynError("Too few fields in \"" + value + "\"");
        fields[static_cast<std::size_t>(i)] = value.substr(comma + 1, end - comma - 1);
        end = comma;
    }
    fields[0] = value.substr(0, end);
    return fields;
}

int intInRange(const std::string& text, int low, int high) {
    const int value = StrToInt(text);
    if (value < low || value > high)
        throw EwynError("\"" + text + "\" is out of range in the query model");
    return value;
}

// A temporary file that goes whatever happens.
class TTempFile {
public:
    TTempFile() : name_(wynTempFileName("wyn")) {}
    ~TTempFile() { std::remove(name_.c_str()); }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

void writeBytes(const std::string& fileName, std::string_view bytes) {
    TFileStream file(fileName, fmCreate);
    file.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

TwynDesignerFactory& designerFactory() {
    static TwynDesignerFactory factory;
    return factory;
}

} // namespace

// --- texts ---

void TwynCore::SetSchemaInsideSQL(bool value) {
    schemaInsideSQL_ = value;
    if (!value) return;
    queryText_ = RemoveModelText(fullText_);
    modelText_ = ExtractModelText(fullText_);
}

void TwynCore::SetSQL(std::string_view text) {
    queryText_ = RemoveModelText(text);
    modelText_ = ExtractModelText(text);
    fullText_ = queryText_ + std::string(kModelBegin) + "\r\n" + modelText_ + "\r\n" +
                std::string(kModelEnd);
}

void TwynCore::SetSQLSchema(std::string_view text) {
    modelText_ = ExtractModelText(text);
    fullText_ = queryText_ + std::string(kModelBegin) + "\r\n" + modelText_ + "\r\n" +
                std::string(kModelEnd);
}

std::string TwynCore::GetSQL() const {
    return schemaInsideSQL_ ? fullText_ : RemoveModelText(fullText_);
}

std::string TwynCore::GetSQLSchema() const {
    return schemaInsideSQL_ ? std::string() : ExtractModelText(fullText_);
}

// --- store and load ---

void TwynCore::StoreModel(TStrings& list) {
    list.Clear();
    const std::string sql = BuildSQL();
    if (sql.empty()) return;
    const TwynTableArea& area = TableArea();
    const TwynGrid& grid = Grid();

    std::string ini = "[DataBase]\r\nSQL=" + std::to_string(sqlChecksum(sql)) + "\r\n[Tables]\r\n";
    for (int i = 0; i < area.TableCount(); ++i) {
        const TwynTable& table = area.Tables(i);
        ini += table.Alias() + "=" + table.TableName() + "," + std::to_string(table.Top()) + "," +
               std::to_string(table.Left()) + "," + std::to_string(table.Height()) + "," +
               std::to_string(table.Width()) + "\r\n";
    }
    ini += "[Grid]\r\n";
    for (int i = 0; i < grid.LineCount(); ++i) {
        const TGridColumn& line = grid.Lines(i);
        ini += std::to_string(i) + "=" + line.FieldName + "," + line.TableName + "," + line.Alias +
               "," + (line.Visible ? "1" : "0") + "," + std::to_string(line.Sort) + "," +
               std::to_string(line.Function) + "," + std::to_string(line.Group) + "," + line.Where +
               "\r\n";
    }
    ini += "[Links]\r\n";
    for (int i = 0; i < area.LinkCount(); ++i) {
        const TwynLink& link = area.Links(i);
        ini += std::to_string(i) + "=" + std::to_string(link.SourceField().Index()) + "," +
               std::to_string(area.IndexOfTable(link.SourceTable())) + "," +
               std::to_string(link.DestField().Index()) + "," +
               std::to_string(area.IndexOfTable(link.DestTable())) + "," +
               std::to_string(link.JoinType()) + "," + std::to_string(link.JoinOperator()) + "\r\n";
    }
    // A name the legacy code page cannot hold raises here, before the list changes.
    const std::string encoded = wynEncodeText(Utf8ToCodePage(ini));
    list.Add(sql);
    list.Add(kModelBegin);
    list.Add(encoded);
    list.Add(kModelEnd);
}

void TwynCore::SaveToFile(const std::string& fileName) {
    TStringList list;
    StoreModel(list);
    list.SaveToFile(fileName);
}

void TwynCore::LoadFromList(const TStrings& list) {
    TTempFile file;
    TStringList copy;
    copy.Assign(list);
    copy.SaveToFile(file.Name(), 65001);
    LoadFromFile(file.Name());
}

void TwynCore::LoadFromFile(const std::string& fileName) {
    TStringList file;
    file.LoadFromFile(fileName);
    const std::string text = file.Text();
    const std::string query = RemoveModelText(text);
    const std::string model = wynRemoveChars(ExtractModelText(text), kLineBreaks);
    if (Trim(model).empty()) return;
    if (text.find(kModelEnd) == std::string::npos)
        throw EwynError("The text holds no query model.");
    std::string ini;
    try {
        ini = wynDecodeText(model);
        (void)CodePageToUtf8(ini);
    } catch (const EZLibError&) {
        throw EwynError("The query model is damaged and cannot be loaded.");
    } catch (const EEncodingError&) {
        throw EwynError("The query model is damaged and cannot be loaded.");
    }
    TTempFile iniFile;
    writeBytes(iniFile.Name(), ini);
    RestoreModel(sqlChecksum(query), iniFile.Name());
}

namespace {

void restoreSections(TwynCore& core, const std::vector<IniSection>& sections) {
    TwynTableArea& area = core.TableArea();
    TwynGrid& grid = core.Grid();
    if (const IniSection* tables = findSection(sections, "Tables")) {
        for (const auto& entry : tables->Entries) {
            const std::vector<std::string> f = splitTrailing(entry.second, 4);
            const int top = StrToInt(f[1]);
            const int left = StrToInt(f[2]);
            const int height = StrToInt(f[3]);
            const int width = StrToInt(f[4]);
            TwynTable& table = area.AddTable(left, top, f[0]);
            table.SetHeight(height);
            table.SetWidth(width);
        }
    }
    if (const IniSection* lines = findSection(sections, "Grid")) {
        for (const auto& entry : lines->Entries) {
            std::vector<std::string> f = splitLeading(entry.second, 7);
            TwynTable* table = area.FindTable(f[1], f[2]);
            if (!table) return; // the load stops, keeping what came before
            int fieldIndex = -1;
            for (int i = 0; i < table->Fields().Count(); ++i)
                if (table->Fields().Items(i)->QuotedName() == f[0]) fieldIndex = i;
            if (fieldIndex < 0) throw EwynError("The table has no field " + f[0]);
            TGridColumn line;
            line.TableName = f[1];
            line.Alias = f[2];
            line.FieldName = f[0];
            line.Visible = intInRange(f[3], 0, 1) != 0;
            line.Sort = intInRange(f[4], 0, 2);
            line.Function = intInRange(f[5], 0, 5);
            line.Group = intInRange(f[6], 0, 1);
            line.Where = std::move(f[7]);
            table->ClickCheck(fieldIndex, true);
            grid.Lines(grid.LineCount() - 1) = std::move(line);
        }
    }
    if (const IniSection* links = findSection(sections, "Links")) {
        for (const auto& entry : links->Entries) {
            const std::vector<std::string> f = splitLeading(entry.second, 5);
            TwynTable& source = area.Tables(StrToInt(f[1]));
            TwynField& sourceField = *source.Fields().Items(StrToInt(f[0]));
            TwynTable& dest = area.Tables(StrToInt(f[3]));
            TwynField& destField = *dest.Fields().Items(StrToInt(f[2]));
            const int joinType = intInRange(f[4], 0, 3);
            const int joinOperator = intInRange(f[5], 0, 5);
            TwynLink& link = area.AddLink(source, sourceField, dest, destField);
            link.SetJoinType(joinType);
            link.SetJoinOperator(joinOperator);
        }
    }
}

} // namespace

void TwynCore::RestoreModel(std::int32_t checksum, const std::string& iniFileName) {
    const std::vector<IniSection> sections =
        parseIni(CodePageToUtf8Lossy(ReadFileBytes(std::string_view(iniFileName))));
    const IniSection* database = findSection(sections, "DataBase");
    std::string saved;
    if (database)
        for (const auto& [key, value] : database->Entries)
            if (SameText(key, "SQL")) {
                saved = value;
                break;
            }
    std::int64_t savedChecksum = 0;
    if (!TryStrToInt64(Trim(saved), savedChecksum))
        throw EwynError("The query model holds no valid checksum.");
    if (static_cast<std::int32_t>(static_cast<std::uint32_t>(savedChecksum)) != checksum) {
        MessageDlg("The file was changed. The Model can not be loaded.", mtWarning, BtnBit(mbOK));
        return;
    }

    TwynTableArea& area = TableArea();
    if (TStrings* tableList = area.TableList()) {
        tableList->Clear();
        Engine().FillTableList(*tableList);
    }
    try {
        restoreSections(*this, sections);
    } catch (const Exception&) {
        ClearModel();
        return;
    }
    Grid().Refresh();
}

// --- the dialog ---

TwynDesignerWindow::~TwynDesignerWindow() = default;

TwynDesignerFactory SetwynDesignerFactory(TwynDesignerFactory factory) {
    TwynDesignerFactory previous = std::move(designerFactory());
    designerFactory() = std::move(factory);
    return previous;
}

TwynDialog::TwynDialog(TComponent* owner) : TComponent(owner) {
    wynCore().SetSchemaInsideSQL(true);
}

TwynDialog::~TwynDialog() {
    if (engine_ && wynCore().EngineAssigned() && &wynCore().Engine() == engine_)
        wynCore().SetEngine(nullptr);
}

void TwynDialog::RegisterProperties(TClassBuilder<TwynDialog>& b) {
    b.Add("Engine", &TwynDialog::Engine, &TwynDialog::SetEngine);
    b.Add("SchemaInsideSQL", &TwynDialog::SchemaInsideSQL, &TwynDialog::SetSchemaInsideSQL)
        .Default(1);
}

void TwynDialog::SetEngine(TwynEngine* value) {
    if (engine_ && engine_ != value) RemoveFreeNotification(engine_);
    engine_ = value;
    wynCore().SetEngine(value);
    if (engine_) FreeNotification(engine_);
}

void TwynDialog::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component && component == engine_) {
        engine_ = nullptr;
        wynCore().SetEngine(nullptr);
    }
    TComponent::Notification(component, operation);
}

bool TwynDialog::SchemaInsideSQL() const {
    return wynCore().SchemaInsideSQL();
}

void TwynDialog::SetSchemaInsideSQL(bool value) {
    wynCore().SetSchemaInsideSQL(value);
}

std::string TwynDialog::SQL() const {
    return wynCore().GetSQL();
}

void TwynDialog::SetSQL(const std::string& value) {
    wynCore().SetSQL(value);
}

std::string TwynDialog::SQLSchema() const {
    return wynCore().GetSQLSchema();
}

void TwynDialog::SetSQLSchema(const std::string& value) {
    wynCore().SetSQLSchema(value);
}

bool TwynDialog::Execute() {
    if (!designerFactory()) throw EwynError("The query builder window is not available.");
    std::unique_ptr<TwynDesignerWindow> window = designerFactory()(*this);
    if (!window) return false;
    TwynCore& core = wynCore();
    core.SetEngine(engine_);
    core.SetGrid(&window->Grid());
    core.SetTableArea(&window->TableArea());
    // The core must not keep pointing at the window's views once it is gone.
    struct Release {
        TwynCore& core;
        ~Release() {
            try {
                core.ClearModel();
            } catch (const Exception&) {
            }
            core.SetGrid(nullptr);
            core.SetTableArea(nullptr);
        }
    } release{core};

    const std::string given = core.FullText();
    TStringList list;
    list.SetText(given);
    try {
        core.LoadFromList(list);
    } catch (const Exception&) {
        // The window opens with what was restored.
    }
    // SQL written by hand (or whose model was refused) opens as an empty model; confirming that
    // empty model must not wipe the caller's SQL.
    const bool keepGiven = core.Grid().LineCount() == 0 && !Trim(RemoveModelText(given)).empty();
    if (!window->ShowModal()) return false;
    if (keepGiven && core.Grid().LineCount() == 0) {
        core.SetFullText(given);
        return true;
    }
    list.Clear();
    core.StoreModel(list);
    core.SetFullText(list.Text());
    return true;
}
