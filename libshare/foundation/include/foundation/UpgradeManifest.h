#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <string>

// The upgrade manifest "upgrade.ini" of an installation: the product's version, checksum and key module
// ([PRODUCT]) and one section per installed module (VERSION, PATH, SHA1, FILE_LENGTH). Texts are kept as the
// file holds them, cut to the field sizes of the manifest records. A missing file gives empty values.
struct UpgradeModuleRecord {
    std::string name;     // at most 31 bytes of the section name
    std::string version;  // at most 126 bytes
    std::string path;     // at most 126 bytes
    std::string sha1;     // at most 126 bytes
    uint32_t nFileLength = 0;
};

struct UpgradeProductRecord {
    std::string version;    // at most 30 bytes
    std::string sha1;       // at most 126 bytes
    std::string keyModule;  // at most 30 bytes
};

class CUpgradeManifest {
public:
    CUpgradeManifest();
    virtual ~CUpgradeManifest();

    // Reads folder + "upgrade.ini" (folder with trailing '/').
    void Load(const QString& folder);
    void Clear();
    void ClearModules();
    // The newest folder + "INSTALL/" + product name + "*.exe" by last-write time (equal times keep the
    // earlier file). Run by Load only when the installer search is on (it is off unless switched on).
    void FindNewestInstaller();

    const std::map<std::string, UpgradeModuleRecord>& GetModules() const { return m_modules; }
    const UpgradeProductRecord& GetProduct() const { return m_product; }
    QString GetManifestPath() const { return m_manifestPath; }
    QString GetPagePath() const { return m_pagePath; }
    const std::string& GetInstallerName() const { return m_installerName; }
    uint32_t GetInstallerLength() const { return m_nInstallerLength; }
    void SetProductName(const QString& name) { m_productName = name; }
    void SetInstallerSearch(bool bOn) { m_bInstallerSearch = bOn; }

private:
    QString m_productName;
    std::map<std::string, UpgradeModuleRecord> m_modules;
    UpgradeProductRecord m_product;
    QString m_folder;
    QString m_manifestPath;
    std::string m_installerName;
    uint32_t m_nInstallerLength = 0;
    QString m_pagePath;
    bool m_bInstallerSearch = false;
};
