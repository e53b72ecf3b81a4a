#include "controls/lx_reg_ini_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/core/files.h"
#include "platform/core/ini_file.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"

namespace {

const TTypeInfo& FileEncodingType() {
    static const TTypeInfo& t =
        DefineEnumType("TLxIniFileEncoding", {"feDefault", "feUTF8", "feUnicode"});
    return t;
}

const TTypeInfo& PathTypeType() {
    static const TTypeInfo& t = DefineEnumType("TLxPathType", {"ptIniFile", "ptRegistry"});
    return t;
}

const TTypeInfo& RegKeyType() {
    static const TTypeInfo& t = DefineEnumType(
        "TLxRegKey", {"hkeyClassesRoot", "hkeyCurrentUser", "hkeyLocalMachine", "hkeyUsers",
                      "hkeyPerformanceData", "hkeyCurrentConfig", "hkeyDynData"});
    return t;
}

const TTypeInfo& RegAccessType() {
    static const TTypeInfo& element =
        DefineEnumType("TLxRegAccessKey", {"keyQueryValue", "keySetValue", "keyCreateSubKey",
                                           "keyEnumerateSubKeys", "keyNotify", "keyCreateLink",
                                           "keyRead", "keyWrite", "keyExecute", "keyAllAccess"});
    static const TTypeInfo& t = DefineSetType("TLxRegAccess", element);
    return t;
}

const TTypeInfo& SpecialFolderType() {
    static const TTypeInfo& t =
        DefineEnumType("TLxSpecialFolder", {"sfNone", "sfUserAppDataRoaming", "sfUserAppDataLocal",
                                            "sfUserDocuments", "sfProgramData"});
    return t;
}

std::string HomeFolder() {
    return EnvOr("HOME", "");
}

// XDG_DOCUMENTS_DIR of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string DocumentsFromUserDirs(const std::string& configHome) {
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) value = HomeFolder() + value.substr(5);
        return value;
    }
    return {};
}

bool HasFolderPart(std::string_view path) {
    return path.find_first_of("\\/") != std::string_view::npos;
}

std::string WithSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

} // namespace

std::uint32_t RegAccessMask(TLxRegAccess access) {
    static const std::uint32_t masks[] = {0x00001, 0x00002, 0x00004, 0x00008, 0x00010,
                                          0x00020, 0x20019, 0x20006, 0x20019, 0xF003F};
    std::uint32_t mask = 0;
    for (int key = keyQueryValue; key <= keyAllAccess; ++key)
        if (access & RegAccessBit(static_cast<TLxRegAccessKey>(key))) mask |= masks[key];
    return mask;
}

HKEY RegKeyRoot(TLxRegKey key) {
    return static_cast<HKEY>(static_cast<std::uint32_t>(HKEY_CLASSES_ROOT) + key);
}

std::string GetSpecialFolderPath(int csidl) {
    const std::string home = HomeFolder();
    const std::string configHome = EnvOr("XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config");
    std::string folder;
    switch (csidl) {
    case CSIDL_APPDATA:
        folder = configHome;
        break;
    case CSIDL_LOCAL_APPDATA:
        folder = EnvOr("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share");
        break;
    case CSIDL_PERSONAL:
        folder = EnvOr("XDG_DOCUMENTS_DIR", DocumentsFromUserDirs(configHome));
        if (folder.empty() && !home.empty()) folder = home + "/Documents";
        break;
    case CSIDL_COMMON_APPDATA: {
        const std::string dirs = EnvOr("XDG_CONFIG_DIRS", "/etc/xdg");
        folder = dirs.substr(0, dirs.find(':'));
        break;
    }
    default:
        return {};
    }
    if (folder.empty() || folder.front() != '/' || !DirectoryExists(folder)) return {};
    return IncludeTrailingPathDelimiter(folder);
}

// ---- TLxRegIniFile -----------------------------------------------------------------------------

void TLxRegIniFile::RegisterProperties(TClassBuilder<TLxRegIniFile>& b) {
    b.Add("FileEncoding", FileEncodingType(), &TLxRegIniFile::FileEncoding,
          &TLxRegIniFile::SetFileEncoding)
        .Default(feDefault);
    b.Add("Path", &TLxRegIniFile::Path, &TLxRegIniFile::SetPath);
    b.Add("PathType", PathTypeType(), &TLxRegIniFile::PathType, &TLxRegIniFile::SetPathType)
        .Default(ptIniFile);
    b.Add("RegKey", RegKeyType(), &TLxRegIniFile::RegKey, &TLxRegIniFile::SetRegKey)
        .Default(hkeyCurrentUser);
    b.Add("RegAccess", RegAccessType(), &TLxRegIniFile::RegAccess, &TLxRegIniFile::SetRegAccess)
        .Default(RegAccessBit(keyAllAccess));
    b.Add("SpecialFolder", SpecialFolderType(), &TLxRegIniFile::SpecialFolder,
          &TLxRegIniFile::SetSpecialFolder)
        .Default(sfNone);
}

TLxRegIniFile::TLxRegIniFile(TComponent* owner) : TComponent(owner) {}

TLxRegIniFile::~TLxRegIniFile() = default;

void TLxRegIniFile::SetPath(const std::string& value) {
    if (value == path_) return;
    path_ = value;
    refreshStorage_ = true;
}

void TLxRegIniFile::SetPathType(TLxPathType value) {
    if (value == pathType_) return;
    pathType_ = value;
    refreshStorage_ = true;
}

void TLxRegIniFile::SetRegKey(TLxRegKey value) {
    if (value == regKey_) return;
    regKey_ = value;
    refreshStorage_ = true;
}

void TLxRegIniFile::SetRegAccess(TLxRegAccess value) {
    if (value == regAccess_) return;
    regAccess_ = value;
    refreshStorage_ = true;
}

void TLxRegIniFile::SetSpecialFolder(TLxSpecialFolder value) {
    if (value == specialFolder_) return;
    specialFolder_ = value;
    refreshStorage_ = true;
}

void TLxRegIniFile::SetFileEncoding(TLxIniFileEncoding value) {
    if (value == fileEncoding_) return;
    fileEncoding_ = value;
    refreshStorage_ = true;
}

std::string TLxRegIniFile::ExecutableName() const {
    return Application()->ExeName();
}

std::string TLxRegIniFile::ApplicationTitle() const {
    return Application()->Title();
}

std::string TLxRegIniFile::ResolveIniPath(std::string p) const {
    if (specialFolder_ != sfNone) {
        static const int csidls[] = {0, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_PERSONAL,
                                     CSIDL_COMMON_APPDATA};
        const std::string base = GetSpecialFolderPath(csidls[specialFolder_]);
        if (!base.empty()) {
            const std::string folder =
                IncludeTrailingPathDelimiter(base + WithSlashes(ExtractFilePath(p)));
            ForceDirectories(folder);
            const std::string name =
                p.empty() ? ExtractFileName(ExecutableName()) : ExtractFileName(p);
            p = folder + ChangeFileExt(name, ".ini");
        }
    }
    if (!p.empty() && !HasFolderPart(p))
        p = ExtractFilePath(ExecutableName()) + ChangeFileExt(p, ".ini");
    if (p.empty()) p = ChangeFileExt(ExecutableName(), ".ini");
    return p;
}

void TLxRegIniFile::OpenSettingsStorage() {
    if (!refreshStorage_) return;
    iniFile_.reset();
    regIniFile_.reset();
    std::string p = path_;
    if (pathType_ == ptIniFile) {
        p = ResolveIniPath(std::move(p));
        // The legacy code page whatever FileEncoding says: the files come from the older program.
        iniFile_ = std::make_unique<TMemIniFile>(p, kAnsiCodePage);
    } else {
        if (p.empty()) {
            std::string title = ApplicationTitle();
            if (title.empty()) title = ChangeFileExt(ExtractFileName(ExecutableName()), "");
            p = "\\Software\\Temp\\" + title;
        }
        auto registry = std::make_unique<TRegistryIniFile>(p, RegKeyRoot(regKey_));
        // A key that cannot be opened would swallow every write: say so now.
        if (!registry->RegIniFile().OpenKey(p, true))
            throw ERegistryException("Cannot open the settings key \"" + p + "\"");
        registry->RegIniFile().CloseKey();
        regIniFile_ = std::move(registry);
    }
    path_ = std::move(p);
    refreshStorage_ = false;
}

std::string TLxRegIniFile::ReadString(std::string_view section, std::string_view ident,
                                      std::string_view defaultValue) {
    OpenSettingsStorage();
    if (iniFile_) return iniFile_->ReadString(section, ident, defaultValue);
    return regIniFile_->ReadString(section, ident, defaultValue);
}

void TLxRegIniFile::WriteString(std::string_view section, std::string_view ident,
                                std::string_view value) {
    OpenSettingsStorage();
    if (regIniFile_) {
        if (!(RegAccessMask(regAccess_) & KEY_SET_VALUE))
            throw ERegistryException("Failed to set data for '" + std::string(ident) + "'");
        regIniFile_->WriteString(section, ident, value);
        return;
    }
    // Remember what the image held, so a failed flush leaves it as the file still is.
    bool hadSection = false;
    for (const std::string& s : iniFile_->ReadSections())
        hadSection = hadSection || AnsiSameText(s, section);
    const bool hadValue = iniFile_->ValueExists(section, ident);
    const std::string oldValue = iniFile_->ReadString(section, ident, "");
    iniFile_->WriteString(section, ident, value);
    try {
        FlushIniFile();
    } catch (...) {
        if (hadValue)
            iniFile_->WriteString(section, ident, oldValue);
        else if (!hadSection)
            iniFile_->EraseSection(section);
        else
            iniFile_->DeleteKey(section, ident);
        throw;
    }
}

void TLxRegIniFile::FlushIniFile() {
    iniFile_->UpdateFile();
}
