#pragma once

// Which upgrade files a device accepts, judged by the device's kind and sub-type bytes, and what the upgrade
// windows show of a chosen file: the library's upgrade information of the file and one or two display texts
// taken from the file name or that information. One object for the process (the information of the file read
// last is kept); UI thread only.

#include <QString>

#include "linkara/linkara.h"

class CUpgradeFile {
public:
    enum class Family { kOther, kBin, kCrc, kPromote, kChip };

    static CUpgradeFile& Instance();
    static Family FamilyOf(int kind, int subType);

    // The file-dialog filter for the device, as label|pattern pairs ("Upgrade Files (*.bin)|*.*||").
    static QString GetFilter(int kind, int subType);

    // 1 when the device accepts the file, else 0. Reads the file's upgrade information into info (0 when the
    // library cannot), then the family's rule writes text A and/or text B (a rejected file may leave them
    // partly written).
    int Parse(int kind, int subType, const QString& path, QString& textA, QString& textB, UpgradeFileInfo& info);
    const UpgradeFileInfo& GetInfo() const { return m_info; }

    // The family rules on their own (file name or path in, texts out).
    static void ParseBin(const QString& path, QString& textB);
    static int ParseCrc(const QString& path, QString& textA, QString& textB);
    static int ParsePromote(const QString& path, QString& textA, QString& textB);
    static void ParseChip(const UpgradeFileInfo& info, QString& textB);

private:
    UpgradeFileInfo m_info{};
};
