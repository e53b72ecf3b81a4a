#pragma once
// TLxRegIniFile: named string values kept in an INI file or below a key of the settings store.
// The store is resolved lazily: changing a location property only marks it stale, and the next
// read or write frees the old store and resolves the new one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/settings_store.h"

class TMemIniFile;

// The INI file is kept in the legacy code page whatever this says.
enum TLxIniFileEncoding : std::uint8_t { feDefault, feUTF8, feUnicode };
enum TLxPathType : std::uint8_t { ptIniFile, ptRegistry };
enum TLxRegKey : std::uint8_t {
    hkeyClassesRoot,
    hkeyCurrentUser,
    hkeyLocalMachine,
    hkeyUsers,
    hkeyPerformanceData,
    hkeyCurrentConfig,
    hkeyDynData
};
enum TLxRegAccessKey : std::uint8_t {
    keyQueryValue,
    keySetValue,
    keyCreateSubKey,
    keyEnumerateSubKeys,
    keyNotify,
    keyCreateLink,
    keyRead,
    keyWrite,
    keyExecute,
    keyAllAccess
};
using TLxRegAccess = std::uint32_t; // bits of TLxRegAccessKey
inline constexpr TLxRegAccess RegAccessBit(TLxRegAccessKey key) {
    return 1u << key;
}
enum TLxSpecialFolder : std::uint8_t {
    sfNone,
    sfUserAppDataRoaming,
    sfUserAppDataLocal,
    sfUserDocuments,
    sfProgramData
};

constexpr std::uint32_t KEY_SET_VALUE = 0x0002;

// The access mask of the set: the members' masks OR-ed.
std::uint32_t RegAccessMask(TLxRegAccess access);
// The predefined key of the root, in the enumeration's order.
HKEY RegKeyRoot(TLxRegKey key);

// Shell folder numbers and their folders here: 26 the configuration folder ($XDG_CONFIG_HOME,
// ~/.config), 28 the data folder ($XDG_DATA_HOME, ~/.local/share), 5 the documents folder
// ($XDG_DOCUMENTS_DIR, else user-dirs.dirs, else ~/Documents), 35 the first system
// configuration folder ($XDG_CONFIG_DIRS, /etc/xdg).
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_LOCAL_APPDATA = 28;
constexpr int CSIDL_COMMON_APPDATA = 35;
// The folder with a trailing "/"; "" for another number or a folder that does not exist (it is
// never created here).
std::string GetSpecialFolderPath(int csidl);

class TLxRegIniFile : public TComponent {
    LUMETRA_CLASS(TLxRegIniFile, TComponent)
public:
    explicit TLxRegIniFile(TComponent* owner);
    ~TLxRegIniFile() override;
    static void RegisterProperties(TClassBuilder<TLxRegIniFile>& b);

    // The value, or defaultValue when there is none. Raises what the store raises: an INI file
    // that exists but cannot be read, a registry key that cannot be opened (naming the key).
    std::string ReadString(std::string_view section, std::string_view ident,
                           std::string_view defaultValue);
    // In the INI variant the whole file is on disk, written through a temporary file, when this
    // returns; a failed write raises EIniFileException and leaves both the file and the values
    // read back as they were. A registry key opened without keySetValue refuses writes.
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);

    TLxIniFileEncoding FileEncoding() const { return fileEncoding_; }
    // After the store is resolved: the file or key in use.
    const std::string& Path() const { return path_; }
    TLxPathType PathType() const { return pathType_; }
    TLxRegKey RegKey() const { return regKey_; }
    TLxRegAccess RegAccess() const { return regAccess_; }
    TLxSpecialFolder SpecialFolder() const { return specialFolder_; }

    // Each marks the store stale when the value changes.
    virtual void SetPath(const std::string& value);
    virtual void SetPathType(TLxPathType value);
    virtual void SetRegKey(TLxRegKey value);
    virtual void SetRegAccess(TLxRegAccess value);
    virtual void SetSpecialFolder(TLxSpecialFolder value);
    virtual void SetFileEncoding(TLxIniFileEncoding value);

protected:
    // Resolves the store when it is stale.
    void OpenSettingsStorage();
    // The running program's full path and the application's title (tests substitute them).
    virtual std::string ExecutableName() const;
    virtual std::string ApplicationTitle() const;

private:
    std::string ResolveIniPath(std::string p) const;
    void FlushIniFile();

    TLxIniFileEncoding fileEncoding_ = feDefault;
    std::string path_;
    TLxPathType pathType_ = ptIniFile;
    TLxRegKey regKey_ = hkeyCurrentUser;
    TLxRegAccess regAccess_ = RegAccessBit(keyAllAccess);
    TLxSpecialFolder specialFolder_ = sfNone;
    std::unique_ptr<TMemIniFile> iniFile_;
    std::unique_ptr<TRegistryIniFile> regIniFile_;
    bool refreshStorage_ = true;
};
