/*
 * Runs the editor of one map object or one line, from the drawn shape to the saved record.
 * SetDrawnShape and LoadTexts fill m_object or m_line, which OnInitDialog then shows; OnOK copies
 * the controls back, serialises the structure and starts an add request. The library's callbacks
 * only post messages to the window, and the handlers set in the constructor finish the save. A
 * non-null request handle means that a save is under way: it blocks a second OK, and without it a
 * late answer changes nothing.
 */
#include "map/objects/DlgMarkerPoint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "common/ShellHelpers.h"
#include "controls/ColorPalette.h"
#include "controls/ColorPicker.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "map/objects/CoordinateRows.h"
#include "map/objects/DlgUpdateMarker.h"
#include "map/objects/MapObjectMessages.h"
#include "map/objects/MarkerCategory.h"
#include "model/GpsText.h"
#include "model/MgrConfig.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"

using namespace mapobjects;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 318;
constexpr int kLabelWidth = 86;
// Margin, label and gap give 16 + 86 + 6 = 108, which leaves a field width of 400 - 108 - 16 =
// 276.
constexpr int kFieldX = 16 + kLabelWidth + 6;
constexpr int kFieldWidth = kWidth - kFieldX - 16;
constexpr int kRowHeight = 30;
constexpr int kTextEmptyName = 69407;
constexpr int kTextSaved = 10030;
constexpr int kTextSaving = 10032;
constexpr int kTextLineFailed = 69415;
// Limit of each coordinate text of an object; a line has its own limit, kMaxLineChars.
constexpr int kMaxPointsChars = 255;

// "RRGGBB" to a COLORREF (red in the low byte); red for a text that is not six hexadecimal digits.
COLORREF ColourOfText(const QString& text) {
    // ok stays false for any other length, so "500" ends up red just as "GG0000" does. "FF8000"
    // gives red 255, green 128 and blue 0.
    bool ok = false;
    const uint32_t rgb = text.size() == 6 ? text.toUInt(&ok, 16) : 0;
    if (!ok) return RGB(255, 0, 0);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

HWND WindowOf(void* user) {
    return static_cast<HWND>(user);
}

}  // namespace

// Places the controls on a fixed grid, with rows 30 pixels apart from y = 40, so that row 4 lies
// at 160. The ids set here are the ones by which OnInitDialog finds the labels to fill. The
// message handlers are installed here too, so they are in place before OnOK can start a request.
CDlgMarkerPoint::CDlgMarkerPoint(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_MARKER_POINT"));
    resize(kWidth, kHeight);
    const auto label = [this](int id, int row, int x = 16, int width = kLabelWidth) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(x, 40 + row * kRowHeight, width, 24);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    const auto edit = [this](int id, int row, int width = kFieldWidth) {
        auto* e = new QLineEdit(this);
        e->setGeometry(kFieldX, 40 + row * kRowHeight, width, 24);
        platform::ui::SetDlgCtrlID(e, id);
        return e;
    };
    label(1033, 0);
    m_pName = edit(kIdName, 0);
    m_pName->setMaxLength(kMaxName);
    label(1018, 1);
    m_pCategory = new QComboBox(this);
    m_pCategory->setGeometry(kFieldX, 40 + kRowHeight, kFieldWidth, 24);
    platform::ui::SetDlgCtrlID(m_pCategory, kIdCategory);
    label(1381, 2);
    m_pShared = new QCheckBox(this);
    m_pShared->setGeometry(kFieldX, 40 + 2 * kRowHeight, kFieldWidth, 24);
    platform::ui::SetDlgCtrlID(m_pShared, kIdShared);
    label(1019, 3);
    m_pDescription = edit(kIdDescription, 3);
    m_pDescription->setMaxLength(kMaxDescription);
    label(1379, 4);
    // The edit is 32 pixels shorter to make room for the button: it ends at 108 + 244 = 352 and
    // the button starts at 358.
    m_pLongitude = edit(kIdLongitude, 4, kFieldWidth - 32);
    m_pCoordinates = new QPushButton(this);
    m_pCoordinates->setGeometry(kWidth - 16 - 26, 40 + 4 * kRowHeight, 26, 24);
    platform::ui::SetDlgCtrlID(m_pCoordinates, kIdCoordinates);
    label(1380, 5);
    m_pLatitude = edit(kIdLatitude, 5, kFieldWidth - 32);
    m_pPicture = new QPushButton(this);
    m_pPicture->setGeometry(kWidth - 16 - 26, 40 + 5 * kRowHeight, 26, 24);
    m_pPicture->hide();
    platform::ui::SetDlgCtrlID(m_pPicture, kIdPicture);
    label(1383, 6);
    m_pColour = new CColorPicker(this);
    m_pColour->setGeometry(kFieldX, 40 + 6 * kRowHeight, 60, 24);
    platform::ui::SetDlgCtrlID(m_pColour, kIdColour);
    m_pRadiusLabel = label(1020, 6, kFieldX + 66, 70);
    m_pRadius = new QLineEdit(this);
    m_pRadius->setGeometry(kFieldX + 140, 40 + 6 * kRowHeight, 70, 24);
    // The range is that of the 16-bit radius field of the object.
    m_pRadius->setValidator(new QIntValidator(0, 65535, m_pRadius));
    platform::ui::SetDlgCtrlID(m_pRadius, kIdRadius);
    m_pRadiusUnit = label(1548, 6, kFieldX + 214, 30);
    m_pRadiusUnit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    CreateOkCancelButtons(&m_pOk, &m_pCancel);
    connect(m_pCoordinates, &QAbstractButton::clicked, this, [this] { EditCoordinates(); });

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // wParam carries the result message together with its ownership, so OnObjectResult has to
    // release it.
    target->SetHandler(WM_MAPOBJ_RESULT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnObjectResult(reinterpret_cast<CmdResultMsg*>(wParam));
        return 0;
    });
    // A result that arrives after the editor is gone still goes back to the library.
    target->SetDiscard(WM_MAPOBJ_RESULT,
                       [](WPARAM wParam, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(wParam)); });
    // The id is taken only while the add request is open; one that arrives after a cancel leaves
    // m_line as it is.
    target->SetHandler(WM_MAPLINE_ID, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (m_hAddLine) m_line.header.id = static_cast<int32_t>(wParam);
        return 0;
    });
    // The handle is already null when the controls are enabled again, so the next OK can start a
    // new request at once.
    target->SetHandler(WM_MAPLINE_FAILED, [this](WPARAM, LPARAM) -> LRESULT {
        if (!m_hAddLine) return 0;
        ReleaseRequests();
        controls::ShowMsgTipById(0, kTextLineFailed);
        SetBusy(false);
        return 0;
    });
    // With a null handle the save has been cancelled or finished already, and the dialog must not
    // be ended a second time.
    target->SetHandler(WM_MAPLINE_DONE, [this](WPARAM, LPARAM) -> LRESULT {
        if (!m_hAddLine) return 0;
        ReleaseRequests();
        controls::ShowMsgTipById(0, kTextSaved);
        done(IDOK);
        return 0;
    });
    target->SetHandler(WM_MAPLINE_IGNORED, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

// Covers a dialog destroyed while a save is still open; after a normal end the handles are null
// and nothing is released twice.
CDlgMarkerPoint::~CDlgMarkerPoint() {
    ReleaseRequests();
}

// The mode has to be set before this call, as it decides which structure takes the shape. The
// texts are cut to the limits of that structure, and for a circle the third text is read as the
// radius.
void CDlgMarkerPoint::SetDrawnShape(int kind, const QString& longitudes, const QString& latitudes,
                                    const QString& third) {
    if (m_nMode == kModeLine) {
        m_line.header.type = kind;
        m_line.header.colour = third.left(9);
        m_line.longitudes = longitudes.left(kMaxLineChars);
        m_line.latitudes = latitudes.left(kMaxLineChars);
        return;
    }
    m_object.type = kind;
    m_object.longitudes = longitudes.left(kMaxPointsChars);
    m_object.latitudes = latitudes.left(kMaxPointsChars);
    m_object.colour = third.left(9);
    // The clamp comes before the cast to 16 bits, which would turn 70000 into 4464 instead of
    // 65535. A negative number or a text that is not a number gives 0.
    if (kind == kTypeCircle) m_object.radius = static_cast<uint16_t>(std::clamp(third.trimmed().toInt(), 0, 65535));
}

// Goes by its argument and not by m_nMode. The category is only remembered as an entry index,
// because the combo box has no items until OnInitDialog fills it.
void CDlgMarkerPoint::LoadTexts(int mode) {
    const MapObjectFields& header = mode == kModeLine ? m_line.header : m_object;
    m_pName->setText(header.name);
    m_pDescription->setText(header.description);
    m_nCategoryEntry = CategoryEntryOfCode(header.category);
}

int CDlgMarkerPoint::Type() const {
    return Header().type;
}

// The mode is asked first, so in line mode the type does not matter. SetBusy also builds its title
// from this text.
QString CDlgMarkerPoint::TypeText() const {
    if (m_nMode == kModeLine) return CLanguage::Text(69414);
    switch (Type()) {
        case kTypePoint:
            return CLanguage::Text(69401);
        case kTypeRectangle:
            return CLanguage::Text(69410);
        case kTypeCircle:
            return CLanguage::Text(69416);
        case kTypeLine:
        case kTypeDrawnLine:
            return CLanguage::Text(69414);
        default:
            return CLanguage::Text(69411);
    }
}

// Expects the mode, shape and texts to be in place: labels, title, category and colour are all
// taken from them here.
bool CDlgMarkerPoint::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    const auto text = [this](int id, int textId) {
        if (auto* l = qobject_cast<QLabel*>(platform::ui::GetDlgItem(this, id))) l->setText(CLanguage::Text(textId));
    };
    // A point or circle has a single position, while other shapes show two of their vertices in
    // the same two edits, so the labels of these edits depend on the shape.
    const bool pointLike = m_nMode == kModeObject && (Type() == kTypePoint || Type() == kTypeCircle);
    text(1033, 69402);
    text(1379, pointLike ? 69403 : 69412);
    text(1380, pointLike ? 69404 : 69413);
    text(1018, 69405);
    text(1019, 69408);
    text(1381, 69406);
    text(1383, 33103);
    text(1548, 69510);
    text(1020, 82308);
    m_pShared->setText(CLanguage::Text(69409));
    setWindowTitle(TypeText());
    // Both edits are for display only; the coordinates change through EditCoordinates.
    m_pLongitude->setEnabled(false);
    m_pLatitude->setEnabled(false);
    m_pPicture->setText(QStringLiteral("..."));
    m_pCoordinates->setText(QStringLiteral("..."));
    m_pCategory->clear();
    for (int i = 0; i < kCategoryEntryCount; ++i) m_pCategory->addItem(CLanguage::Text(CategoryEntryText(i)));
    // Has to follow the loop above, since an index selects nothing in an empty combo box.
    m_pCategory->setCurrentIndex(m_nCategoryEntry);
    m_pShared->setChecked(true);
    m_pColour->SetColor(ColourOfText(Header().colour));
    m_pOk->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetImages();
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    CenterButtonRow(this, {m_pOk, m_pCancel});
    m_pCoordinates->show();
    ShowShape();
    return true;
}

// Brings the coordinate and radius controls in line with the stored shape, both at the start and
// after each accepted edit of the list.
void CDlgMarkerPoint::ShowShape() {
    const bool circle = m_nMode == kModeObject && Type() == kTypeCircle;
    for (QWidget* w : {static_cast<QWidget*>(m_pRadius), static_cast<QWidget*>(m_pRadiusLabel),
                       static_cast<QWidget*>(m_pRadiusUnit)}) {
        w->setEnabled(circle);
        w->setVisible(circle);
    }
    if (circle) m_pRadius->setText(QString::number(m_object.radius));
    // A point shows its longitude and latitude texts separately, one in each edit.
    if (m_nMode == kModeObject && Type() == kTypePoint) {
        m_pLongitude->setText(m_object.longitudes);
        m_pLatitude->setText(m_object.latitudes);
        return;
    }
    // Here each edit holds a whole vertex: longitudes 1,2,3 with latitudes 4,5,6 show as "1,4" and
    // "3,6". A circle with a single pair shows the same vertex in both.
    const VertexTexts ends = m_nMode == kModeLine ? EndVertexTexts(m_line.longitudes, m_line.latitudes)
                                                  : EndVertexTexts(m_object.longitudes, m_object.latitudes);
    m_pLongitude->setText(ends.first);
    m_pLatitude->setText(ends.last);
}

int CDlgMarkerPoint::RunCoordinateList(CDlgUpdateMarker& list) {
    return list.DoModal();
}

// The stored shape changes only when the list ends with IDOK; on any other result the editor stays
// as it was.
void CDlgMarkerPoint::EditCoordinates() {
    const bool line = m_nMode == kModeLine;
    CDlgUpdateMarker list(this);
    // The radius is passed in line mode as well, but is read back only for an object.
    list.SetData(line ? m_line.longitudes : m_object.longitudes, line ? m_line.latitudes : m_object.latitudes, Type(),
                 m_object.radius);
    if (RunCoordinateList(list) != IDOK) return;
    const int limit = line ? kMaxLineChars : kMaxPointsChars;
    if (line) {
        m_line.longitudes = list.GetLongitudes().left(limit);
        m_line.latitudes = list.GetLatitudes().left(limit);
    } else {
        m_object.longitudes = list.GetLongitudes().left(limit);
        m_object.latitudes = list.GetLatitudes().left(limit);
        m_object.radius = static_cast<uint16_t>(std::clamp(list.GetRadius(), 0, 65535));
    }
    // Needed for more than display: OnOK takes a circle's radius from the edit, so the new radius
    // has to be written there or the old one would be saved.
    ShowShape();
}

// Cancel is not in the list, so that the user can still leave while a request is waiting for its
// answer. The title shows the saving text until the call with false restores it.
void CDlgMarkerPoint::SetBusy(bool busy) {
    for (QWidget* w :
         {static_cast<QWidget*>(m_pName), static_cast<QWidget*>(m_pCategory), static_cast<QWidget*>(m_pShared),
          static_cast<QWidget*>(m_pDescription), static_cast<QWidget*>(m_pOk)})
        w->setEnabled(!busy);
    setWindowTitle(busy ? TypeText() + QStringLiteral(" - ") + CLanguage::Text(kTextSaving) : TypeText());
}

void CDlgMarkerPoint::OnOK() {
    // A second request would overwrite the handle of the first, which could then no longer be
    // released.
    if (m_hAddObject || m_hAddLine) return;
    const QString name = m_pName->text().trimmed();
    const QString description = m_pDescription->text().trimmed();
    if (name.isEmpty()) {
        controls::ShowMsgTipById(0, kTextEmptyName);
        return;
    }
    if (name.size() > kMaxName || description.size() > kMaxDescription) return;
    const bool line = m_nMode == kModeLine;
    // A line keeps its own header (its id when it is modified); only its type is the line type.
    MapObjectFields& f = line ? m_line.header : m_object;
    f.name = name;
    f.description = description;
    f.colour = ColourText(m_pColour->GetColor());
    f.category = CategoryCodeOfEntry(m_pCategory->currentIndex());
    f.shared = m_pShared->isChecked() ? 1 : 0;
    // The text is clamped before the cast to 16 bits, so that a larger number cannot wrap; an
    // empty edit saves 0.
    if (!line && f.type == kTypeCircle)
        f.radius = static_cast<uint16_t>(std::clamp(m_pRadius->text().toInt(), 0, 65535));
    // Taken from the map type at the time of saving, not from when the shape was drawn.
    f.coordSystem = CoordSystemOfMapType(g_ConfigLumivoINI.GetMapType());
    // Every way out of a failed save has to undo this: the check of the result below, the line's
    // failure handler and OnObjectResult.
    SetBusy(true);
    HWND self = platform::ui::HwndOf(this);
    int result = 0;
    if (line) {
        m_line.header.type = kTypeLine;
        // The vertices of a line are in m_line's own longitudes and latitudes, so the header's
        // fields of the same names go out empty.
        m_line.header.longitudes.clear();
        m_line.header.latitudes.clear();
        // The record lives only to the end of this block, so the library must not need its bytes
        // after the call returns.
        const model::UserMapLine record = WriteMapLine(m_line);
        result = LINKARA_CMDAddMapLine(record.data(), self, &CDlgMarkerPoint::LineCallback, &m_hAddLine);
    } else {
        const model::UserMapObject record = WriteMapObject(m_object);
        result = LINKARA_MCAddMapMarker(record.data(), self, &CDlgMarkerPoint::ObjectCallback, &m_hAddObject);
    }
    // The request did not start: any handle already set is given back, the reason is shown and the
    // controls are enabled for another try.
    if (result != 0) {
        ReleaseRequests();
        controls::ShowMsgTip(0, model::FormatResultMessage(result));
        SetBusy(false);
    }
}

// Releasing first clears the handles, so an answer that is already queued is recognised as late: a
// line's messages are ignored and an object's message is only given back.
void CDlgMarkerPoint::OnCancel() {
    ReleaseRequests();
    done(IDCANCEL);
}

// Each handle goes back through the release function of its own family, MC for objects and CMD for
// lines. Setting both to null lets this be called repeatedly, for example on OK and again in the
// destructor.
void CDlgMarkerPoint::ReleaseRequests() {
    if (m_hAddObject) LINKARA_MCReleaseHandle(m_hAddObject);
    if (m_hAddLine) LINKARA_CMDReleaseHandle(m_hAddLine);
    m_hAddObject = nullptr;
    m_hAddLine = nullptr;
}

void CDlgMarkerPoint::OnObjectResult(CmdResultMsg* msg) {
    if (!msg) return;
    bool accepted = false;
    // A null handle means that the save was cancelled; the result is then neither shown nor
    // stored, and only the release below remains.
    if (m_hAddObject) {
        if (msg->nResult != 0) {
            controls::ShowMsgTip(0, model::FormatResultMessage(msg->nResult));
            SetBusy(false);
        } else {
            // The picture's path is made from the object's id, which is known only from this
            // answer, so the picture cannot be stored any earlier.
            m_object.id = static_cast<int32_t>(msg->nWord[1]);
            // Without a picture folder (none configured) no path is made from the bare id.
            if (!g_MgrConfig.GetMarkerPictureDir().isEmpty()) {
                const QString picture = MarkerPicturePath(m_object.id);
                // An existing file under this id goes even when no new picture was chosen, so that
                // the object does not inherit it.
                if (QFile::exists(picture)) QFile::remove(picture);
                if (!m_strPicture.isEmpty()) CopyPictureFile(m_strPicture, picture, platform::ui::kDevicePicture);
            }
            accepted = true;
        }
        ReleaseRequests();
    }
    // Reached with or without an open request, so the message is given back exactly once. The
    // steps after it use only the accepted flag, as msg must not be read any more.
    LINKARA_MCReleaseMsg(msg);
    if (accepted) {
        controls::ShowMsgTipById(0, kTextSaved);
        done(IDOK);
    }
}

// Hands the message on to the window without reading it. When the post fails, no handler will ever
// receive it, so it has to be released here.
void CDlgMarkerPoint::ObjectCallback(CmdResultMsg* msg, void* user) {
    if (!msg) return;
    if (!PostMessage(WindowOf(user), WM_MAPOBJ_RESULT, reinterpret_cast<WPARAM>(msg), 0)) LINKARA_MCReleaseMsg(msg);
}

// Kind 1 reports the id of the new line, 2 a failure and 3 the end of a successful save; other
// kinds are dropped.
void CDlgMarkerPoint::LineCallback(int kind, const void* record, void* user) {
    switch (kind) {
        case 1:
            // The pointer value is itself the id and must not be dereferenced. Its low 32 bits
            // travel unsigned and the handler casts them back, so -1 is sent as 4294967295 and
            // arrives as -1.
            PostMessage(WindowOf(user), WM_MAPLINE_ID,
                        static_cast<WPARAM>(static_cast<uint32_t>(reinterpret_cast<intptr_t>(record))), 0);
            break;
        case 2:
            PostMessage(WindowOf(user), WM_MAPLINE_FAILED, 0, 0);
            break;
        case 3:
            PostMessage(WindowOf(user), WM_MAPLINE_DONE, 0, 0);
            break;
        default:
            break;
    }
}
