#include "app/dm_unit.h"

#include <exception>

#include "app/main_unit.h"
#include "platform/core/files.h"
#include "platform/data/ado.h"
#include "platform/data/field.h"

TDM* DM = nullptr;

namespace {
// The archives carry this fixed database password.
constexpr const char* kDatabasePassword = "5827140";
} // namespace

std::string ExamFieldText(const char* name) {
    const TField* f = DM && DM->Mqry ? DM->Mqry->FindField(name) : nullptr;
    return f ? f->AsString() : std::string();
}

std::string ExamConnectionString(const std::string& dbFile) {
    // "Mode=Read" is this program's own addition to the department's connection string, kept
    // on purpose: the browser only reads the archive, and the archive must never be written.
    return std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dbFile +
           ";Mode=Read;Persist Security Info=False;Jet OLEDB:Database Password=" +
           kDatabasePassword;
}

TDM::TDM(TComponent* owner) : TDataModule(owner) {
    SetName("DM");
    Mconnect = new TADOConnection(this);
    Mconnect->SetName("Mconnect");
    Mconnect->SetLoginPrompt(false);
    Mconnect->SetMode(cmShareDenyNone);
    Mconnect->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0");
    Mqry = new TADOQuery(this);
    Mqry->SetName("Mqry");
    Mqry->SetConnection(Mconnect);
    Mqry->SetCursorType(ctStatic);
    // The exam list shows a screenful at first: a long result is counted and the rest read as
    // the list is scrolled, so a query over the whole archive shows its first rows at once.
    Mqry->SetFirstRows(500);
    Mqry->SQL().SetText("select * from patient;");
    MDC = new TDataSource(this);
    MDC->SetName("MDC");
    MDC->SetDataSet(Mqry);
    DM = this;
    OnCreate = [this](TObject* sender) { DataModuleCreate(sender); };
    // A failing creation handler goes to the error box and start-up goes on.
    DoCreate();
}

TDM::~TDM() {
    if (DM == this) DM = nullptr;
}

void TDM::DataModuleCreate(TObject*) {
    // The main window does not show yet: an error box now would stand before it, alone.
    try {
        Connect(true);
    } catch (const std::exception&) {
        // Kept in OpenError.
    }
}

namespace {
constexpr const char* kChooseDatabase = "请拖动左侧窗格的分隔条, 点击 \"备份数据库文件路径\" 旁的 "
                                        "\"...\" 按钮选择检查数据库文件。";
} // namespace

std::string DatabaseOpenErrorText(const std::string& dbFile, const std::string& reason) {
    std::string text = "无法打开检查数据库文件:\n" + dbFile +
                       "\n\n文件已损坏, 或者不是检查数据库。" + kChooseDatabase;
    if (!reason.empty()) text += "\n\n错误信息: " + reason;
    return text;
}

std::string DatabaseMissingText(const std::string& dbFile) {
    return "找不到检查数据库文件:\n" + dbFile + "\n\n" + kChooseDatabase;
}

void TDM::Connect(bool open) {
    Mconnect->Close();
    Mconnect->SetConnectionString(ExamConnectionString(MainUnit().DbFile));
    openError_.clear();
    if (!FileExists(MainUnit().DbFile)) return;
    try {
        Mconnect->SetConnected(open);
    } catch (const std::exception& e) {
        openError_ = e.what();
        throw;
    }
}
