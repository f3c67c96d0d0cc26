#pragma once

// The most-recently-used list behind CMRUComboBox, kept in the application's profile (platform
// AppProfile, the INI stand-in for the registry key): section = the list's section, one value per entry
// named by the value-name format with the position counted from 1 ("#1", "#2", ...), most recent first.
// Nothing is ever handed to a desktop recent-documents list.
//
// Values written by the earlier program carry a folder before the entry ("C:\\x\\192.168.0.1"); they are
// read as they stand and compared and shown by the part after the last backslash.

#include <QString>
#include <QStringList>

class CMruList {
public:
    // Entries of this many characters or more are refused, as the platform's list refused them.
    static constexpr int kMaxEntryChars = 260;

    CMruList(QString section, QString format, int maxSize);

    int MaxSize() const { return m_maxSize; }
    int Size() const { return static_cast<int>(m_entries.size()); }
    const QStringList& Entries() const { return m_entries; }

    // Puts entry at the top: an equal entry moves up instead of repeating, the oldest drops out when the
    // list is full. false for an empty or too long entry.
    bool Add(const QString& entry);
    // Removes the entry at index (0 = most recent); out of range does nothing.
    void Remove(int index);

    // Reads the values "1".."max" of the section; missing or empty values are skipped.
    void ReadList();
    // Writes the entries and deletes the values past the last entry; false when the profile cannot be written.
    bool WriteList() const;

    // The value name of position n (from 1): the first "%d" of the format replaced by n. The format is
    // never handed to a printf-style function.
    static QString ValueName(const QString& format, int n);
    // The part of an entry after its last backslash (the whole entry when it has none).
    static QString DisplayPart(const QString& entry);

private:
    QString m_section;
    QString m_format;
    int m_maxSize;
    QStringList m_entries;
};
