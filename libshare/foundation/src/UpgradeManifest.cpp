/*
 * Reads the upgrade.ini of one folder into a product record and a map of module records, and on
 * request looks for the newest installer beside it. Load replaces the product and module records
 * on each run, but takes the product name and the search flag as it finds them. Both must
 * therefore be set before Load, with no Clear in between, since Clear resets them.
 */
#include "foundation/UpgradeManifest.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "platform/Profile.h"

namespace {

std::string Read(const std::string& file, const std::string& section, const char* key, size_t nMaxBytes) {
    std::string value = platform::ProfileGetString(file, section, key, "");
    if (value.size() > nMaxBytes) value.resize(nMaxBytes);
    return value;
}

}  // namespace

CUpgradeManifest::CUpgradeManifest() {
    Clear();
}

CUpgradeManifest::~CUpgradeManifest() {
    ClearModules();
}

void CUpgradeManifest::Clear() {
    m_productName.clear();
    m_product = UpgradeProductRecord();
    m_installerName.clear();
    m_nInstallerLength = 0;
    m_bInstallerSearch = false;
}

void CUpgradeManifest::ClearModules() {
    m_modules.clear();
}

void CUpgradeManifest::Load(const QString& folder) {
    m_folder = folder;
    // Nothing is put between the two parts, so the folder must end with a separator.
    m_manifestPath = folder + QStringLiteral("upgrade.ini");
    const std::string file = m_manifestPath.toStdString();
    ClearModules();
    m_product = UpgradeProductRecord();
    m_product.version = Read(file, "PRODUCT", "VERSION", 30);
    m_product.sha1 = Read(file, "PRODUCT", "SHA1", 126);
    m_product.keyModule = Read(file, "PRODUCT", "KEY_MODULE", 30);
    for (const std::string& section : platform::ProfileSectionNames(file)) {
        // PRODUCT is read above and is no module; of sections with the same name the first one
        // counts.
        if (section == "PRODUCT" || m_modules.count(section) != 0) continue;
        UpgradeModuleRecord record;
        record.name = section.substr(0, 31);
        record.version = Read(file, section, "VERSION", 126);
        record.path = Read(file, section, "PATH", 126);
        record.sha1 = Read(file, section, "SHA1", 126);
        record.nFileLength = static_cast<uint32_t>(platform::ProfileGetInt(file, section, "FILE_LENGTH", 0));
        // The key is the whole section name, so modules that differ only after byte 31 stay
        // separate.
        m_modules.emplace(section, std::move(record));
    }
    if (m_bInstallerSearch) FindNewestInstaller();
    m_pagePath = QStringLiteral("product/%1/upgrade.html").arg(m_productName);
}

void CUpgradeManifest::FindNewestInstaller() {
    const QDir dir(m_folder + QStringLiteral("INSTALL/"));
    const QFileInfoList files =
        dir.entryInfoList({m_productName + QStringLiteral("*.exe")}, QDir::Files, QDir::Unsorted);
    qint64 nChosenSecs = 0;
    bool bChosen = false;
    for (const QFileInfo& info : files) {
        const qint64 nSecs = info.lastModified().toSecsSinceEpoch();
        // On equal times the file listed first stays: 100, 300, 300 picks the second. The flag
        // lets the first file win whatever its time.
        if (bChosen && nSecs <= nChosenSecs) continue;
        bChosen = true;
        nChosenSecs = nSecs;
        m_installerName = info.fileName().toStdString();
        if (info.isReadable()) m_nInstallerLength = static_cast<uint32_t>(info.size());
    }
}
