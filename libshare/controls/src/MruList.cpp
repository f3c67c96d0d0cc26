/*
 * Keeps a bounded list of strings, newest first, and stores it as numbered values in one section
 * of the profile file. Changes stay in memory until WriteList runs, and ReadList replaces whatever
 * is held.
 */
#include "controls/MruList.h"

#include "platform/AppProfile.h"
#include "platform/Profile.h"

CMruList::CMruList(QString section, QString format, int maxSize)
    : m_section(std::move(section)), m_format(std::move(format)), m_maxSize(maxSize) {}

// Only the first %d is replaced: "File%d" with 3 gives "File3". Numbering in the file starts at 1.
QString CMruList::ValueName(const QString& format, int n) {
    QString name = format;
    const int at = name.indexOf(QLatin1String("%d"));
    if (at >= 0) name.replace(at, 2, QString::number(n));
    return name;
}

QString CMruList::DisplayPart(const QString& entry) {
    const int at = entry.lastIndexOf('\\');
    return at < 0 ? entry : entry.mid(at + 1);
}

bool CMruList::Add(const QString& entry) {
    if (entry.isEmpty() || entry.size() >= kMaxEntryChars) return false;
    const QString shown = DisplayPart(entry);
    for (int i = 0; i < m_entries.size(); ++i) {
        // Entries count as equal when the part after the last backslash matches exactly, so adding
        // "D:\b\x.txt" replaces "C:\a\x.txt".
        if (DisplayPart(m_entries[i]) == shown) {
            m_entries.removeAt(i);
            break;
        }
    }
    m_entries.prepend(entry);
    while (m_entries.size() > m_maxSize) m_entries.removeLast();
    return true;
}

void CMruList::Remove(int index) {
    if (index >= 0 && index < m_entries.size()) m_entries.removeAt(index);
}

void CMruList::ReadList() {
    m_entries.clear();
    const std::string file = platform::AppProfile::FilePath();
    if (file.empty()) return;
    for (int n = 1; n <= m_maxSize; ++n) {
        const std::string value =
            platform::ProfileGetString(file, m_section.toStdString(), ValueName(m_format, n).toStdString());
        const QString entry = QString::fromStdString(value);
        // Empty or overlong values are skipped without leaving a gap: if value 2 is empty, value 3
        // becomes the second entry.
        if (!entry.isEmpty() && entry.size() < kMaxEntryChars) m_entries.append(entry);
    }
}

bool CMruList::WriteList() const {
    const std::string file = platform::AppProfile::FilePath();
    if (file.empty()) return false;
    const std::string section = m_section.toStdString();
    bool ok = true;
    for (int n = 1; n <= m_maxSize; ++n) {
        const std::string name = ValueName(m_format, n).toStdString();
        if (n <= m_entries.size()) {
            // The write stands before "&& ok" so that one failure does not stop the later values
            // from being written.
            ok = platform::ProfileWriteString(file, section, name, m_entries[n - 1].toStdString()) && ok;
        } else if (!platform::ProfileGetString(file, section, name).empty()) {
            // Numbers past the last entry are removed, or entries dropped from the list would
            // return at the next read.
            ok = platform::ProfileDeleteKey(file, section, name) && ok;
        }
    }
    return ok;
}
