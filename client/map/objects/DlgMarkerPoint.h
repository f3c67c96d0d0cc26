#pragma once

// The map object editor (template 306): one point, area (rectangle, polygon, circle) or line. Shows the
// shape's coordinates read-only, edits name, category, sharing, description, colour and radius (and the
// vertices through the coordinate list), and sends the object to the server: DoModal returns IDOK only
// after the server accepted it. While the request runs the fields and OK are disabled; a failure enables
// them again; Cancel drops the request.
//
// The request's results arrive on the network library's threads and are posted to this window's HWND;
// its handles are released by Cancel, by the end of the request and at destruction, so no callback reaches
// a window that is gone.

#include <QString>

#include "controls/DlgPopupBase.h"
#include "linkara/linkara.h"
#include "map/objects/MapObjectRecord.h"

class CColorPicker;
class CCxTextButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgMarkerPoint : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 306;
    static constexpr int kModeObject = 1;
    static constexpr int kModeLine = 2;
    // Control ids.
    static constexpr int kIdLongitude = 1000;
    static constexpr int kIdLatitude = 1001;
    static constexpr int kIdName = 1002;
    static constexpr int kIdDescription = 1003;
    static constexpr int kIdColour = 1004;
    static constexpr int kIdRadius = 1005;
    static constexpr int kIdPicture = 1014;
    static constexpr int kIdCoordinates = 1015;
    static constexpr int kIdCategory = 1027;
    static constexpr int kIdShared = 1382;
    static constexpr int kMaxName = 32;
    static constexpr int kMaxDescription = 64;
    // The characters of each coordinate text a line keeps.
    static constexpr int kMaxLineChars = 109999;

    explicit CDlgMarkerPoint(QWidget* parent = nullptr);
    ~CDlgMarkerPoint() override;

    // kModeLine puts the editor in line mode (before it runs).
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    // The shape the user drew: kind, the "%f" lists and the third text (colour, or a circle's radius).
    void SetDrawnShape(int kind, const QString& longitudes, const QString& latitudes, const QString& third);
    void SetObjectRecord(const model::UserMapObject& record) { m_object = mapobjects::ReadMapObject(record); }
    model::UserMapObject GetObjectRecord() const { return mapobjects::WriteMapObject(m_object); }
    void SetLineRecord(const model::UserMapLine& record) { m_line = mapobjects::ReadMapLine(record); }
    model::UserMapLine GetLineRecord() const { return mapobjects::WriteMapLine(m_line); }
    const mapobjects::MapObjectFields& Object() const { return m_object; }
    const mapobjects::MapLineFields& Line() const { return m_line; }
    // Name, description and category selection from the object (kModeObject) or the line header.
    void LoadTexts(int mode);
    // The picture to store under the object's id once the server accepted it (the browse button is hidden).
    void SetPictureFile(const QString& path) { m_strPicture = path; }

    // Runs the coordinate list over the current coordinates (button 1015).
    void EditCoordinates();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The coordinate list, run modally; tests replace it.
    virtual int RunCoordinateList(class CDlgUpdateMarker& list);

private:
    const mapobjects::MapObjectFields& Header() const { return m_nMode == kModeLine ? m_line.header : m_object; }
    int Type() const;
    QString TypeText() const;
    void ShowShape();
    void SetBusy(bool busy);
    void ReleaseRequests();
    void OnObjectResult(CmdResultMsg* msg);
    static void ObjectCallback(CmdResultMsg* msg, void* user);
    static void LineCallback(int kind, const void* record, void* user);

    int m_nMode = kModeObject;
    mapobjects::MapObjectFields m_object;
    mapobjects::MapLineFields m_line;
    int m_nCategoryEntry = 0;
    QString m_strPicture;
    void* m_hAddObject = nullptr;
    void* m_hAddLine = nullptr;

    QLineEdit* m_pName = nullptr;
    QComboBox* m_pCategory = nullptr;
    QCheckBox* m_pShared = nullptr;
    QLineEdit* m_pDescription = nullptr;
    QLineEdit* m_pLongitude = nullptr;
    QLineEdit* m_pLatitude = nullptr;
    QPushButton* m_pCoordinates = nullptr;
    QPushButton* m_pPicture = nullptr;
    QLineEdit* m_pRadius = nullptr;
    QLabel* m_pRadiusLabel = nullptr;
    QLabel* m_pRadiusUnit = nullptr;
    CColorPicker* m_pColour = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};
