/*
 * Reads a firmware file's upgrade information through the library and turns the file's name, or
 * the name inside that information, into display texts. GetFilter and Parse both go through
 * FamilyOf, so the dialog's filter and the acceptance rule follow the same family. Parse asks the
 * library first and then applies one family rule: the crc and promote rules can still reject a
 * file by its name, the others accept what the library could read. The family rules are static and
 * leave m_info alone.
 */
#include "command/transfer/UpgradeFile.h"

#include <QFile>
#include <QStringList>

#include <cstring>

#include "command/transfer/TransferCalls.h"
#include "foundation/StringUtil.h"
#include "model/GpsText.h"
#include "model/ModelEnv.h"

namespace {

constexpr int kKindVideo = 1;
constexpr int kSubTypeBin = 16;
constexpr int kSubTypeCrc = 1;
constexpr int kSubTypePromote = 13;
constexpr int kSubTypeChip = 5;
constexpr int kTypeOther = 3;

const QString kPromotePrefix = QStringLiteral("QEM_MDVR_");
const QString kPromoteEnding = QStringLiteral("UFD");

QString InfoName(const UpgradeFileInfo& info) {
    return AnsiFieldToQString(info.szName, sizeof info.szName);
}

}  // namespace

CUpgradeFile& CUpgradeFile::Instance() {
    static CUpgradeFile file;
    return file;
}

CUpgradeFile::Family CUpgradeFile::FamilyOf(int kind, int subType) {
    // Sub-types count only for this kind: sub-type 16 of another kind is kOther, not kBin.
    if (kind != kKindVideo) return Family::kOther;
    switch (subType) {
        case kSubTypeBin:
            return Family::kBin;
        case kSubTypeCrc:
            return Family::kCrc;
        case kSubTypePromote:
            return Family::kPromote;
        case kSubTypeChip:
            return Family::kChip;
        default:
            return Family::kOther;
    }
}

QString CUpgradeFile::GetFilter(int kind, int subType) {
    switch (FamilyOf(kind, subType)) {
        case Family::kBin:
            return QStringLiteral("Upgrade Files (*.bin)|*.*||");
        case Family::kCrc:
            return QStringLiteral("Upgrade Files (*-*-.crc)|*.*||");
        case Family::kPromote:
            // Both cases: the file dialog matches patterns case by case, and the check wants "UFD".
            return QStringLiteral("Promote file (*.ufd *.UFD)|*.ufd;*.UFD|");
        default:
            return QStringLiteral("Upgrade Files (*.*)|*.*||");
    }
}

int CUpgradeFile::Parse(int kind, int subType, const QString& path, QString& textA, QString& textB,
                        UpgradeFileInfo& info) {
    // Cleared before the read, so after a failed one GetInfo returns zeroes and not the previous
    // file's information. A file rejected later by its name does leave its information here.
    std::memset(&m_info, 0, sizeof m_info);
    // The library opens the path as it stands, so it gets the file system's encoding.
    if (GetTransferCalls().getUpgradeFileInfo(QFile::encodeName(path).constData(), &info) != 0) return 0;
    m_info = info;
    switch (FamilyOf(kind, subType)) {
        case Family::kBin:
            ParseBin(path, textB);
            return 1;
        case Family::kCrc:
            return ParseCrc(path, textA, textB);
        case Family::kPromote:
            return ParsePromote(path, textA, textB);
        case Family::kChip:
            ParseChip(info, textB);
            return 1;
        default:
            textB = InfoName(info);
            return 1;
    }
}

// Joins the name up to its first dot with the field between the first two underscores:
// "A_B_12.bin" gives "A_B_12" and "B", so text B is "A_B_12_B". Without a second underscore the
// field is empty and the text ends in an underscore: "X1_5.bin" gives "X1_5_".
void CUpgradeFile::ParseBin(const QString& path, QString& textB) {
    const QString name = model::DevicePathToFileName(path);
    const qsizetype dot = name.indexOf(u'.');
    const QString base = dot < 0 ? QString() : name.left(dot);
    const qsizetype underscore = name.indexOf(u'_');
    const QString tail = underscore < 0 ? name : name.mid(underscore + 1);
    const qsizetype fieldEnd = tail.indexOf(u'_');
    const QString field = fieldEnd < 0 ? QString() : tail.left(fieldEnd);
    textB = base + u'_' + field;
}

// Text B is what stands between the last dash and the last dot, text A what stands between the
// first dash and that dot. For "AB-12-V3.crc" the dashes are at 2 and 5 and the dot at 8, so B is
// "V3" and A is "12-V3".
int CUpgradeFile::ParseCrc(const QString& path, QString& textA, QString& textB) {
    QString normal = path;
    normal.replace(u'\\', u'/');
    const QString name = normal.mid(normal.lastIndexOf(u'/') + 1);
    // The name up to and including its last dot; every position below is inside it.
    const QString part = name.left(name.lastIndexOf(u'.') + 1);
    // A name without a dot leaves nothing here (-1 + 1 = 0 characters) and is rejected.
    if (part.isEmpty()) return 0;
    const qsizetype dot = part.size() - 1;
    const qsizetype lastDash = part.lastIndexOf(u'-');
    const qsizetype firstDash = part.indexOf(u'-');
    if (dot != 0 && lastDash != 0 && dot > lastDash) textB = part.mid(lastDash + 1, dot - lastDash - 1);
    if (firstDash == 0 || dot == 0 || dot < firstDash) return 0;
    textA = part.mid(firstDash + 1, dot - firstDash - 1);
    return 1;
}

// "QEM_MDVR_A_B_C_D.UFD" gives the fields A to D: A and B go into text B, C and D into text A,
// each behind its language label. The texts are written before the field count is checked, so the
// caller must look at the result before using them.
int CUpgradeFile::ParsePromote(const QString& path, QString& textA, QString& textB) {
    // Slashes separate folders here too: the program's paths use them.
    QString normal = path;
    normal.replace(u'\\', u'/');
    const QString name = normal.mid(normal.lastIndexOf(u'/') + 1);
    if (!name.startsWith(kPromotePrefix) || !name.endsWith(kPromoteEnding)) return 0;
    // The 4 stands for the dot and the ending. "QEM_MDVR_UFD" passes both tests above with 12
    // characters; it would make the length below -1, which mid() takes as "to the end".
    if (name.size() < kPromotePrefix.size() + 4) return 0;
    const QStringList fields = name.mid(kPromotePrefix.size(), name.size() - kPromotePrefix.size() - 4).split(u'_');
    const QString tabs = QStringLiteral("\t\t");
    const auto label = [](int id, const QString& value) { return model::LangText(id) + u':' + value; };
    if (fields.size() >= 1) textB = label(39938, fields[0]) + tabs;
    if (fields.size() >= 2) textB += label(39939, fields[1]);
    if (fields.size() >= 3) textA = label(39940, fields[2]) + tabs;
    if (fields.size() != 4) return 0;
    textA += label(39941, fields[3]);
    return 1;
}

// Reorders a name of at least 16 characters by position: "abcdefgh5933mnop" becomes "ghef-cd-ab
// op:mn 3359". The last group is a fixed 3 followed by characters 11, 8 and 9, so the marker 1535
// gives 3515. Any other name is shown unchanged.
void CUpgradeFile::ParseChip(const UpgradeFileInfo& info, QString& textB) {
    const QString name = InfoName(info);
    const QString marker = name.mid(8, 4);
    // The length test also protects the indexing below, which reaches character 15; mid() above
    // merely returns less for a short name.
    if (info.nType != kTypeOther || name.size() < 16 ||
        (marker != QStringLiteral("5933") && marker != QStringLiteral("1535"))) {
        textB = name;
        return;
    }
    const auto at = [&name](std::initializer_list<int> indexes) {
        QString out;
        for (const int i : indexes) out += name[i];
        return out;
    };
    textB = at({6, 7, 4, 5}) + u'-' + at({2, 3}) + u'-' + at({0, 1}) + u' ' + at({14, 15}) + u':' + at({12, 13}) +
            u' ' + u'3' + at({11, 8, 9});
}
