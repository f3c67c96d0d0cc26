#pragma once

// The resource search panel (dialog 309, a child on the right of the map page): the militia and the
// fire-extinguisher points within a radius of a point (normally an alarm's position), on two tabs with
// their counts, and the militia handed to the dispatch command window. The militia are looked for over the fleet a
// slice of the event loop at a time (CMilitiaWalk), the panel's inputs and buttons disabled until they are listed,
// all at once; the list reads their texts from what the search found as it shows them.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <utility>
#include <vector>

#include "map/search/MilitiaWalk.h"
#include "map/search/ResourceSearch.h"
#include "model/GeoShapePool.h"

class CCxButton;
class CXListCtrl;
class QLabel;
class QLineEdit;

class CDlgResSearch : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 309;
    static constexpr int kIdAlarmPictures = 1014;
    static constexpr int kIdClose = 2;
    static constexpr int kIdDispatch = 1006;
    static constexpr int kIdMessage = 1005;
    static constexpr int kIdSearchAgain = 1004;
    static constexpr int kIdTabMilitia = 1089;
    static constexpr int kIdTabExtinguishers = 1090;
    static constexpr int kIdMilitiaList = 1104;
    static constexpr int kIdExtinguisherList = 1105;
    static constexpr int kIdLongitude = 1003;
    static constexpr int kIdLatitude = 1385;
    static constexpr int kIdRadius = 1001;
    static constexpr int kIdMilitiaCount = 1000;
    static constexpr int kIdExtinguisherCount = 1002;
    static constexpr int kListsTop = 250;
    static constexpr int kMilitiaIdColumn = 4;
    static constexpr int kTargetNameChars = 31;

    explicit CDlgResSearch(QWidget* parent);

    void SetPosition(const QString& longitude, const QString& latitude);
    void Search();
    void OnTabMilitia();
    void OnTabExtinguishers();
    void OnSendDispatch();
    void OnShowAlarmPictures();
    // The close button (hidden until shown here): the panel goes and the map comes back (WM_MAP_HIDE_RESSEARCH
    // to the parent). For the page where the panel takes the map's place.
    void ShowCloseButton(bool show);
    // Every militia row, in row order, whatever its check: (vehicle id, name cut to 31 characters).
    std::vector<std::pair<int32_t, QString>> CollectMilitiaTargets() const;

    QString Longitude() const { return m_strLongitude; }
    QString Latitude() const { return m_strLatitude; }
    int SearchCount() const { return m_nSearches; }
    QLineEdit* Edit(int nId) const;
    CXListCtrl* MilitiaList() const { return m_pMilitia; }
    CXListCtrl* ExtinguisherList() const { return m_pExtinguishers; }
    bool IsMilitiaTab() const { return m_bMilitiaTab; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void ApplyLanguage();
    void SelectTab(bool militia);
    void SetBusy(bool busy);
    // The militia found, then the extinguisher points around the circle; the shape goes back to its pool.
    void ListFound(std::vector<resource::Militia> militia);
    void RecalcLayout();

    CCxButton* m_pAlarmPictures = nullptr;
    CCxButton* m_pClose = nullptr;
    CCxButton* m_pDispatch = nullptr;
    CCxButton* m_pMessage = nullptr;
    CCxButton* m_pSearchAgain = nullptr;
    CCxButton* m_pTabMilitia = nullptr;
    CCxButton* m_pTabExtinguishers = nullptr;
    CXListCtrl* m_pMilitia = nullptr;
    CXListCtrl* m_pExtinguishers = nullptr;
    std::vector<QLineEdit*> m_edits;
    std::vector<std::pair<int, QLabel*>> m_labels;  // text id, label
    QString m_strLongitude = QStringLiteral("0");
    QString m_strLatitude = QStringLiteral("0");
    bool m_bMilitiaTab = true;
    int m_nSearches = 0;
    CMilitiaWalk m_militiaWalk;
    PooledGeoShape m_circle;                   // while a search runs
    std::vector<resource::Militia> m_militia;  // the militia rows
};
