#pragma once

// The preset sentence list (template 349): up to five text-to-speech sentences, added, changed and deleted
// through the one-sentence editor; every change is stored at once.

#include <QVariant>

#include <functional>
#include <optional>

#include "command/messaging/TtsPresets.h"
#include "controls/DlgPopupBase.h"

class CCxTextButton;
class CRowsModel;
class QLabel;
class QTableView;

class CDlgSetTTXText : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 349;
    static constexpr int kIdList = 1257;
    static constexpr int kIdAdd = 1451;
    static constexpr int kIdModify = 1452;
    static constexpr int kIdDelete = 1004;
    static constexpr int kIdLabel = 1252;

    explicit CDlgSetTTXText(QWidget* parent = nullptr);

    // Each runs the editor where it needs one; editor replaces it in tests (returns the accepted sentence, or
    // nothing when cancelled).
    void OnAdd();
    void OnModify();
    void OnDelete();
    std::function<std::optional<QString>(const QString& sentence)> editor;

    CTtsPresets& Presets() { return m_presets; }
    QTableView* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;

private:
    void Refresh();
    // What the list shows of a preset: its sentence, and its slot as user data.
    QVariant Cell(int row, int role) const;
    std::optional<QString> Edit(const QString& sentence);

    CTtsPresets m_presets;
    CRowsModel* m_pRows = nullptr;
    QTableView* m_pList = nullptr;
    QLabel* m_pLabel = nullptr;
    CCxTextButton* m_pAdd = nullptr;
    CCxTextButton* m_pModify = nullptr;
    CCxTextButton* m_pDelete = nullptr;
};
