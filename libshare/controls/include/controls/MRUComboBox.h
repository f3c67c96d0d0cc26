#pragma once

// A combo box whose drop-down list holds the most recently used entries of one kind (server addresses,
// user names), kept in the application's profile between runs (see CMruList). UI thread only.

#include <memory>

#include "controls/MruList.h"
#include "controls/SkinComboBox.h"
#include "platform/WinTypes.h"

class CMRUComboBox : public CSkinComboBox {
    Q_OBJECT
public:
    explicit CMRUComboBox(QWidget* parent = nullptr);
    // Saves the list when save-on-destroy is set (it always is).
    ~CMRUComboBox() override;

    void SetMRURegKey(const QString& section);
    // Accepted only when the format contains "%d".
    void SetMRUValueFormat(const QString& format);
    // The previous maximum when a list existed, 0 when none did, -1 for count < 1 (nothing changes).
    int SetMaxMRUSize(int count);
    // Each returns the previous setting.
    BOOL SetAutoSaveAfterAdd(BOOL flag);
    BOOL SetAutoRefreshAfterAdd(BOOL flag);

    // 1 when the list was rebuilt and read; 0 when the parameters are not valid.
    BOOL LoadMRU();
    // 1 when written; 0 without a list, with invalid parameters or a failed write.
    BOOL SaveMRU();
    // 1 when the entry went to the top of the list; 0 when no list can be made or the entry is refused.
    BOOL AddToMRU(const QString& entry);
    void RemoveFromMRU(int index);
    // Refills the drop-down list from the list, keeping the edit text.
    void RefreshCtrl();

    const CMruList* List() const { return m_list.get(); }

private:
    bool ParamsValid() const;
    bool AllocNewList();

    std::unique_ptr<CMruList> m_list;
    QString m_section;
    QString m_format;
    int m_maxSize = 10;
    BOOL m_saveOnDestroy = TRUE;
    BOOL m_saveAfterAdd = FALSE;
    BOOL m_refreshAfterAdd = FALSE;
    bool m_paramsChanged = false;
};

namespace controls {

// The items RefreshCtrl shows for a list: each entry's part after its last backslash, most recent first,
// left out when an item already shown begins with it (case-insensitive).
QStringList MruDropItems(const QStringList& entries);

}  // namespace controls
