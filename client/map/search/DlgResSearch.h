#pragma once

// The resource search panel (dialog 309) on the right of the map page: an empty slot until the resource
// search module fills it. It keeps the entry points the map area manager calls: the centre of the next
// search and the start of a search.

#include <QString>
#include <QWidget>

class CDlgResSearch : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 309;

    explicit CDlgResSearch(QWidget* parent);

    void SetPosition(const QString& longitude, const QString& latitude);
    void Search() { ++m_nSearches; }

    QString Longitude() const { return m_strLongitude; }
    QString Latitude() const { return m_strLatitude; }
    int SearchCount() const { return m_nSearches; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strLongitude;
    QString m_strLatitude;
    int m_nSearches = 0;
};
