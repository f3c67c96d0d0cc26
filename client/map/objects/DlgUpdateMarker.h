#pragma once

// The coordinate list (template 414): the vertices of one map object as rows of an editable list (a circle
// is one row with its radius), returned to the map object editor on OK. Cancel leaves the data unchanged.
// UI thread only.

#include <QString>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class CMultiListCtrl;

class CDlgUpdateMarker : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 414;
    static constexpr int kIdList = 1554;

    explicit CDlgUpdateMarker(QWidget* parent = nullptr);

    // Before DoModal.
    void SetData(const QString& longitudes, const QString& latitudes, int type, int radius);
    // After IDOK.
    QString GetLongitudes() const { return m_strLongitudes; }
    QString GetLatitudes() const { return m_strLatitudes; }
    int GetRadius() const { return m_nRadius; }

    CMultiListCtrl* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QString m_strLongitudes;
    QString m_strLatitudes;
    int m_nRadius = 0;
    int m_nType = 3;
    CMultiListCtrl* m_pList = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};
