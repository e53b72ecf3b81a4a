#pragma once
// Throw-away certificates for the TLS tests, made by the openssl tool in a folder of the test's:
// an authority, and signed by it one server certificate for 127.0.0.1 and localhost and one for
// another host name. Each comes as NAME.pem with its key NAME.key.

#include <string>

#include "testing/run_tool.h"

struct TestCertificates {
    std::string folder;
    std::string Pem(const std::string& name) const { return folder + "/" + name + ".pem"; }
    std::string Key(const std::string& name) const { return folder + "/" + name + ".key"; }
    std::string Authority() const { return Pem("authority"); }
    // For 127.0.0.1 and localhost.
    std::string Server() const { return Pem("server"); }
    std::string ServerKey() const { return Key("server"); }
    // For mail.example.org only.
    std::string OtherName() const { return Pem("other"); }
    std::string OtherNameKey() const { return Key("other"); }
};

// Empty text when they were made, else what openssl said.
inline std::string MakeTestCertificates(const std::string& folder, TestCertificates& out) {
    out.folder = folder;
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    std::string script = "set -e; cd '" + folder + "'; " + "openssl req -x509 " + key +
                         " -keyout authority.key -out authority.pem -days 3"
                         " -subj '/CN=Lumetra test authority'"
                         " -addext basicConstraints=critical,CA:TRUE"
                         " -addext keyUsage=critical,keyCertSign,cRLSign; ";
    const std::pair<const char*, const char*> servers[] = {
        {"server", "/CN=127.0.0.1|IP:127.0.0.1,DNS:localhost"},
        {"other", "/CN=mail.example.org|DNS:mail.example.org"},
    };
    for (const auto& [name, subject] : servers) {
        const std::string s = subject;
        const std::string cn = s.substr(0, s.find('|')), alt = s.substr(s.find('|') + 1);
        const std::string n = name;
        script += "openssl req " + key + " -keyout " + n + ".key -out " + n + ".csr -subj '" + cn +
                  "'; printf 'subjectAltName=" + alt +
                  "\\nbasicConstraints=CA:FALSE\\nextendedKeyUsage=serverAuth\\n' > " + n +
                  ".ext; openssl x509 -req -in " + n +
                  ".csr -CA authority.pem -CAkey "
                  "authority.key -CAcreateserial -days 3 -extfile " +
                  n + ".ext -out " + n + ".pem; ";
    }
    int status = 0;
    const std::string said = RunTool("{ " + script + "}", &status);
    return status == 0 ? std::string() : "openssl: " + said;
}
