/*
 * Reads the client's main and sub version numbers from an ini file once, at construction; a later
 * change of the file does not reach an existing manager.
 */
#include "foundation/VersionsMgr.h"

#include "foundation/FileUtil.h"
#include "platform/Profile.h"

ClientVersionBits ClientVersionBits::Read(const QString& versionsIni) {
    const std::string file = versionsIni.toStdString();
    ClientVersionBits bits;
    // A missing entry counts as 0.
    bits.nMain = static_cast<uint32_t>(platform::ProfileGetInt(file, "VERSIONS", "Client", 0));
    bits.nSub = static_cast<uint32_t>(platform::ProfileGetInt(file, "VERSIONS_SUB", "Client", 0));
    return bits;
}

CVersionsMgr::CVersionsMgr() : CVersionsMgr(GetAppDir() + QStringLiteral("Versions.ini")) {}

CVersionsMgr::CVersionsMgr(const QString& versionsIni)
    : m_path(versionsIni), m_bits(ClientVersionBits::Read(versionsIni)) {}
