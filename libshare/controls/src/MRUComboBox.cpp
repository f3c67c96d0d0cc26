/*
 * Offers recently used entries in an editable drop-down and stores them through a CMruList. The
 * list is created on the first load or add, once section, format and size are all usable. A new
 * section or format is only noted, and takes effect when the list is next rebuilt by a load, a
 * save or a change of size. The rows shown are a copy of the entries that RefreshCtrl fills in
 * again.
 */
#include "controls/MRUComboBox.h"

#include <QLineEdit>

namespace controls {

QStringList MruDropItems(const QStringList& entries) {
    QStringList items;
    for (const QString& entry : entries) {
        if (entry.isEmpty()) continue;
        const QString shown = CMruList::DisplayPart(entry);
        bool found = false;
        for (const QString& item : items) {
            // An entry gets no row when an earlier row begins with its shown part, ignoring case:
            // after "Report.txt", "D:\report" is left out. Row numbers can therefore differ from
            // entry indexes.
            if (item.startsWith(shown, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        }
        if (!found) items.append(shown);
    }
    return items;
}

}  // namespace controls

CMRUComboBox::CMRUComboBox(QWidget* parent) : CSkinComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

CMRUComboBox::~CMRUComboBox() {
    if (m_saveOnDestroy) SaveMRU();
}

bool CMRUComboBox::ParamsValid() const {
    return m_maxSize > 0 && !m_section.isEmpty() && !m_format.isEmpty() && m_format.contains(QLatin1String("%d"));
}

bool CMRUComboBox::AllocNewList() {
    if (!ParamsValid()) return false;
    QStringList keep;
    if (m_list) {
        const QStringList& old = m_list->Entries();
        keep = old.mid(0, std::min<int>(m_maxSize, static_cast<int>(old.size())));
    }
    m_list = std::make_unique<CMruList>(m_section, m_format, m_maxSize);
    // Add puts each entry in front, so the kept ones go in oldest first. With A, B, C and a new
    // size of 2, B and then A are added, and the order stays A, B.
    for (auto it = keep.crbegin(); it != keep.crend(); ++it) m_list->Add(*it);
    m_paramsChanged = false;
    return true;
}

void CMRUComboBox::SetMRURegKey(const QString& section) {
    m_section = section;
    m_paramsChanged = true;
}

void CMRUComboBox::SetMRUValueFormat(const QString& format) {
    if (!format.contains(QLatin1String("%d"))) return;
    m_format = format;
    m_paramsChanged = true;
}

// Returns the earlier size, 0 while there is no list yet, or -1 when refused. An existing list is
// rebuilt at once, and a failed rebuild puts the old size back.
int CMRUComboBox::SetMaxMRUSize(int count) {
    if (count < 1) return -1;
    const int previous = m_list ? m_maxSize : 0;
    const int before = m_maxSize;
    m_maxSize = count;
    if (m_list && !AllocNewList()) {
        m_maxSize = before;
        return -1;
    }
    return previous;
}

BOOL CMRUComboBox::SetAutoSaveAfterAdd(BOOL flag) {
    const BOOL previous = m_saveAfterAdd;
    m_saveAfterAdd = flag;
    return previous;
}

BOOL CMRUComboBox::SetAutoRefreshAfterAdd(BOOL flag) {
    const BOOL previous = m_refreshAfterAdd;
    m_refreshAfterAdd = flag;
    return previous;
}

BOOL CMRUComboBox::LoadMRU() {
    if (!AllocNewList()) return FALSE;
    m_list->ReadList();
    return TRUE;
}

BOOL CMRUComboBox::SaveMRU() {
    if (!m_list || !ParamsValid()) return FALSE;
    // Moves the entries to a list with the new section and format before anything is written.
    if (m_paramsChanged && !AllocNewList()) return FALSE;
    return m_list->WriteList() ? TRUE : FALSE;
}

BOOL CMRUComboBox::AddToMRU(const QString& entry) {
    if (!m_list && !AllocNewList()) return FALSE;
    if (!m_list->Add(entry)) return FALSE;
    if (m_refreshAfterAdd) RefreshCtrl();
    if (m_saveAfterAdd) SaveMRU();
    return TRUE;
}

// The index counts list entries, not drop-down rows, and the rows stay as they are until
// RefreshCtrl runs.
void CMRUComboBox::RemoveFromMRU(int index) {
    if (m_list) m_list->Remove(index);
}

void CMRUComboBox::RefreshCtrl() {
    // Clearing and refilling an editable combo box changes its edit text, so what the user typed
    // is kept here and put back last.
    const QString text = currentText();
    clear();
    if (m_list) addItems(controls::MruDropItems(m_list->Entries()));
    setEditText(text);
}
