/*
 * Gathers independent helpers for tips, pictures, text and lists. Picture copies run in stages:
 * the bytes are read and decoded within limits first, and the target is replaced only by a final
 * commit. The number readers work on raw characters, independent of the user's locale. Column
 * helpers come in two sorts: single fits that only widen, and a filler object that belongs to the
 * list and keeps adjusting as it changes.
 */
#include "common/ShellHelpers.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QSaveFile>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTreeWidget>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <memory>

#include "controls/ControlsEnv.h"
#include "controls/ImgBase.h"
#include "framix/framix.h"
#include "foundation/Language.h"
#include "model/DeriveDeviceRecord.h"
#include "model/MgrConfig.h"
#include "model/UserPrivilegeManger.h"
#include "platform/CodePage.h"
#include "platform/ui/PictureFile.h"
#include "streamora/streamora.h"

int ShowMsgTip(const QString& text, MsgTipType type) {
    return controls::ShowMsgTip(type, text);
}

int ShowMsgTipById(UINT nTextId, MsgTipType type) {
    return ShowMsgTip(CLanguage::Text(nTextId), type);
}

bool CheckPrivilegeOrTell(int nPrivilege) {
    if (g_UserPrivilegeManger.HasPrivilege(nPrivilege)) return true;
    ShowMsgTip(CLanguage::Text(35104), MsgTipOk);
    return false;
}

namespace {

constexpr long kMaxIFrameBytes = 16L * 1024 * 1024;

}  // namespace

QString MakeOwnFile(const QString& folder, const QString& prefix, const QString& suffix) {
    // QTemporaryFile swaps the XXXXXX for a random part and creates the file on open, which
    // reserves the name. With auto-remove off, the file outlives this object, empty and closed.
    QTemporaryFile file(QDir(folder).filePath(prefix + QStringLiteral("XXXXXX") + suffix));
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

// Checks the stream, loads it whole, has the decoder write a bitmap, then converts that to JPEG.
// The caller's FILE stays open, with its position moved.
int CaptureIFrameToPicture(FILE* file, QString& jpegPath) {
    if (file == nullptr) return 0;
    unsigned char start[4] = {};
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(start, 1, 4, file) != 4) return 0;
    // Only a stream that begins with the four-byte start code 00 00 00 01 is taken; the three-byte
    // form 00 00 01 is refused.
    if (start[0] != 0 || start[1] != 0 || start[2] != 0 || start[3] != 1) return 0;
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long length = std::ftell(file);
    // A length of 4 would be the start code with nothing behind it. The upper limit is tested
    // before the buffer is allocated, and it also keeps the later cast to int in range.
    if (length <= 4 || length > kMaxIFrameBytes || std::fseek(file, 0, SEEK_SET) != 0) return 0;
    std::vector<unsigned char> frame(static_cast<size_t>(length), 0);
    if (std::fread(frame.data(), 1, frame.size(), file) != frame.size()) return 0;

    DecoderHandle* play = nullptr;
    if (FRAMIX_OpenPlayHandle(STREAMORA_GetDecHandle(0), &play) != 0 || play == nullptr) return 0;
    int result = 0;
    // Both names are reserved before decoding. From here on there is no early return, so the play
    // handle is closed and the leftover files are removed on every path below.
    const QString bmp = MakeOwnFile(QDir::tempPath(), QStringLiteral("tarnvikbmp1"), QStringLiteral(".bmp"));
    const QString jpeg = MakeOwnFile(QDir::tempPath(), QStringLiteral("tarnvikJPGE"), QStringLiteral(".jpg"));
    if (!bmp.isEmpty() && !jpeg.isEmpty() &&
        FRAMIX_IFrameToBMP(play, frame.data(), static_cast<int>(frame.size()), QFile::encodeName(bmp).constData()) ==
            0) {
        std::unique_ptr<CImgBase> image(CreateImageObject(1));
        image->SetLimits(platform::ui::kDevicePicture);
        image->Load(bmp);
        if (image->IsValid() && image->SaveAsJpeg(jpeg)) {
            // Set only once the JPEG is written, which keeps the caller's path unchanged on
            // failure.
            jpegPath = jpeg;
            result = 1;
        }
    }
    FRAMIX_ClosePlayHandle(play);
    if (!bmp.isEmpty()) QFile::remove(bmp);
    if (result == 0 && !jpeg.isEmpty()) QFile::remove(jpeg);
    return result;
}

QString MarkerPicturePath(int nMarkerId) {
    QString folder = g_MgrConfig.GetMarkerPictureDir();
    // The folder may come with or without a trailing slash; dropping it avoids a double one in the
    // path.
    if (folder.endsWith(u'/')) folder.chop(1);
    return QStringLiteral("%1/%2.jpg").arg(folder).arg(nMarkerId);
}

namespace {

// Reads the bytes, then decodes them to prove they are a picture. Here kCopied means only that
// both steps succeeded; nothing is written yet. Both outputs are filled because the callers may
// write the original bytes or a scaled picture.
PictureCopy ReadForCopy(const QString& source, const platform::ui::PictureLimits& limits, QByteArray* bytes,
                        QImage* picture) {
    using platform::ui::PictureRead;
    PictureRead read = platform::ui::ReadPictureBytes(source, bytes, limits);
    if (read == PictureRead::kRead) read = platform::ui::DecodePicture(*bytes, source, picture, limits);
    if (read == PictureRead::kRead) return PictureCopy::kCopied;
    return read == PictureRead::kPictureTooLarge || read == PictureRead::kFileTooLarge ? PictureCopy::kTooLarge
                                                                                       : PictureCopy::kRefused;
}

PictureCopy WritePictureBytes(const QByteArray& bytes, const QString& target) {
    // QSaveFile writes to a temporary file and puts it in target's place on commit, so a failed or
    // short write leaves the old target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return PictureCopy::kNotWritten;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return PictureCopy::kNotWritten;
    }
    return out.commit() ? PictureCopy::kCopied : PictureCopy::kNotWritten;
}

}  // namespace

PictureCopy CopyChosenPicture(const QString& source, const QString& target, const platform::ui::PictureLimits& stored) {
    QByteArray bytes;
    QImage picture;
    if (const PictureCopy read = ReadForCopy(source, platform::ui::kDevicePicture, &bytes, &picture);
        read != PictureCopy::kCopied)
        return read;
    const QSize fit = stored.maxSize;
    // The original bytes go out unchanged when both size and file length fit, which avoids a
    // second lossy compression.
    if (picture.width() <= fit.width() && picture.height() <= fit.height() &&
        static_cast<uint64_t>(bytes.size()) <= stored.nMaxFileBytes)
        return WritePictureBytes(bytes, target);
    // Fitting 4000 by 3000 into 800 by 800 gives 800 by 600. A picture that is too large only in
    // bytes skips this step and is just encoded anew, since scaled would enlarge it to the limit.
    if (picture.width() > fit.width() || picture.height() > fit.height())
        picture = picture.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray scaled;
    QBuffer buffer(&scaled);
    buffer.open(QIODevice::WriteOnly);
    // The format comes from target's suffix, as "jpg" or "png"; one that Qt cannot write makes
    // save fail before target is touched.
    if (picture.isNull() || !picture.save(&buffer, QFileInfo(target).suffix().toLatin1().constData()))
        return PictureCopy::kNotWritten;
    return WritePictureBytes(scaled, target);
}

PictureCopy CopyPictureFile(const QString& source, const QString& target, const platform::ui::PictureLimits& limits) {
    QByteArray bytes;
    QImage picture;
    if (const PictureCopy read = ReadForCopy(source, limits, &bytes, &picture); read != PictureCopy::kCopied)
        return read;
    return WritePictureBytes(bytes, target);
}

void ExpandRectCorners(QString& longitudes, QString& latitudes) {
    const int lonComma = longitudes.indexOf(u',');
    const int latComma = latitudes.indexOf(u',');
    if (lonComma < 0 || latComma < 0) return;
    const QString lonA = longitudes.left(lonComma), lonB = longitudes.mid(lonComma + 1);
    const QString latA = latitudes.left(latComma), latB = latitudes.mid(latComma + 1);
    // With "1,2" and "3,4" the pairs become (1,3), (2,3), (2,4), (1,4), which walks round the
    // rectangle without crossing it.
    longitudes = QStringList{lonA, lonB, lonB, lonA}.join(u',');
    latitudes = QStringList{latA, latA, latB, latB}.join(u',');
}

void BuildAreaPoints(const std::vector<QString>& longitudes, const std::vector<QString>& latitudes,
                     std::vector<std::pair<double, double>>& points) {
    points.clear();
    const size_t n = std::min(longitudes.size(), latitudes.size());
    const auto value = [](const QString& text) { return ParseDecimal(text.toLatin1().toStdString()); };
    if (n == 2) {
        const double x0 = value(longitudes[0]), x1 = value(longitudes[1]);
        const double y0 = value(latitudes[0]), y1 = value(latitudes[1]);
        // Two values are opposite corners; the other two are derived in the same walking order as
        // in ExpandRectCorners.
        points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    } else if (n >= 3) {
        for (size_t i = 0; i < n; ++i) points.emplace_back(value(longitudes[i]), value(latitudes[i]));
    }
}

double ParseDecimal(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t\r\n\f\v");
    if (start == std::string_view::npos) return 0.0;
    text.remove_prefix(start);
    // from_chars takes a minus but no plus.
    if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
    double value = 0.0;
    // A number beyond a double's range reads as 0: no coordinate or setting comes near it.
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc() ? value : 0.0;
}

int ParseDigits(const char* text, int n) {
    int value = 0;
    // Stops at n characters or at the terminator, whichever comes first. "12a4" gives 1204, and a
    // null text gives 0.
    for (int i = 0; text != nullptr && i < n && text[i] != '\0'; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : 0;
        // Tests before multiplying, because signed overflow is undefined. With value 214748364, a
        // digit 7 passes and gives INT_MAX, while a digit 8 returns -1.
        if (value > (INT_MAX - digit) / 10) return -1;
        value = value * 10 + digit;
    }
    return value;
}

int FindQuotedNumber(const char* text, const char* key, int* out) {
    if (text == nullptr || key == nullptr || out == nullptr) return 0;
    const char* at = std::strstr(text, key);
    if (at == nullptr) return 0;
    const char* open = at + std::strlen(key);
    // Key ends directly before the opening quote, so this character is stepped over without a
    // check of what it is. At the end of the text, stepping on would read past the terminator.
    if (*open == '\0') return 0;
    const char* value = open + 1;  // past the opening quote
    const char* close = std::strchr(value, '"');
    if (close == nullptr) return 0;
    // Only the characters between the quotes count: for "12" the length is 2. An empty pair of
    // quotes yields 0 and still counts as found.
    const int number = ParseDigits(value, static_cast<int>(close - value));
    if (number < 0) return 0;
    *out = number;
    return 1;
}

char* WideToMultiByte(char* buffer, const wchar_t* text, int size, UINT) {
    if (buffer == nullptr || text == nullptr || size <= 0) return nullptr;
    buffer[0] = '\0';
    const std::string narrow = platform::Utf16ToAnsi(QString::fromWCharArray(text).toStdU16String());
    // The extra byte is for the terminator: a 5-byte text needs size 6. When it does not fit,
    // buffer holds an empty text rather than a cut one, which could end inside a multi-byte
    // character.
    if (narrow.size() + 1 > static_cast<size_t>(size)) return nullptr;
    std::memcpy(buffer, narrow.c_str(), narrow.size() + 1);
    return buffer;
}

namespace {
// What the columns before n leave of the client width.
int RemainderAfter(const QHeaderView* header, int clientWidth, int n) {
    int used = 0;
    for (int i = 0; i < n; ++i) used += header->sectionSize(i);
    return clientWidth - used;
}

void WidenLast(QHeaderView* header, int clientWidth, int n) {
    if (header == nullptr || n < 0 || n >= header->count()) return;
    const int remainder = RemainderAfter(header, clientWidth, n);
    // In a client 300 wide with 200 used before column n, the column grows to 100; one already 120
    // wide stays.
    if (header->sectionSize(n) < remainder) header->resizeSection(n, remainder);
}

// Follows the list's viewport (the list resized, its vertical scroll bar come or gone) and the widths of the
// columns before n.
class LastColumnFiller : public QObject {
public:
    // The list is the parent and deletes the filler with itself. The present width of column n is
    // recorded as the lower limit before the first Fill changes it.
    LastColumnFiller(QTableView* list, int n)
        : QObject(list), m_list(list), m_n(n), m_nMinWidth(list->horizontalHeader()->sectionSize(n)) {
        list->viewport()->installEventFilter(this);
        connect(list->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
            // Only columns before n count. Fill resizes column n itself, which emits this same
            // signal, and the test keeps that from calling Fill again.
            if (column < m_n) Fill();
        });
        Fill();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The viewport already has its new width when the resize event arrives. The event is then
        // passed on, so the list still handles it.
        if (event->type() == QEvent::Resize) Fill();
        return QObject::eventFilter(watched, event);
    }

private:
    void Fill() {
        QHeaderView* header = m_list->horizontalHeader();
        if (m_n >= header->count()) return;
        // With 140 used before column n and a lower limit of 100, a viewport of 300 gives 160 and
        // one of 200 gives 100. Unlike WidenLast, this can narrow the column again, down to that
        // limit.
        const int width = std::max(m_nMinWidth, RemainderAfter(header, m_list->viewport()->width(), m_n));
        if (header->sectionSize(m_n) != width) header->resizeSection(m_n, width);
    }

    QTableView* m_list;
    int m_n;
    int m_nMinWidth;
};
}  // namespace

int ComboWidthForItems(const QComboBox* box) {
    // As the box's own size hint measures its items, without the size policy that would also resize the box.
    int text = 0;
    for (int i = 0; i < box->count(); ++i)
        text = std::max(text, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QSize contents(text, box->fontMetrics().height());
    // The style adds the frame and the arrow to the text width, so the result follows the style in
    // use. A box without items gets just those parts.
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, box).width();
}

int ColumnWidthFor(const QWidget* list, const QString& heading, int width) {
    constexpr int kHeadingMargins = 16;  // the header section's padding and its divider
    return list != nullptr ? std::max(width, list->fontMetrics().horizontalAdvance(heading) + kHeadingMargins) : width;
}

void FitColumnToCells(QTableView* list, int n) {
    if (list == nullptr || n < 0 || n >= list->horizontalHeader()->count()) return;
    // Public on the item view, protected on the table view that overrides it.
    const int wanted = static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(n);
    // Without a model the hint is -1, which never exceeds the present width.
    if (wanted > list->horizontalHeader()->sectionSize(n)) list->horizontalHeader()->resizeSection(n, wanted);
}

void FitLastColumn(QTableView* list, int n) {
    if (list != nullptr) WidenLast(list->horizontalHeader(), list->viewport()->width(), n);
}

void FitLastColumn(QTreeWidget* list, int n) {
    if (list != nullptr) WidenLast(list->header(), list->viewport()->width(), n);
}

void FillLastColumn(QTableView* list, int n) {
    // No pointer is kept here because the list owns the filler. Each call adds another one, so one
    // call per list is enough.
    if (list != nullptr && n >= 0 && n < list->horizontalHeader()->count()) new LastColumnFiller(list, n);
}

int GetFirstSelectedItem(QTableWidget* list) {
    if (list == nullptr || list->selectionModel() == nullptr) return -1;
    int first = -1;
    // The selection model lists indexes in no sorted order, so the smallest row is searched for:
    // rows 5 and 2 give 2.
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
        if (first < 0 || index.row() < first) first = index.row();
    return first;
}

void FillDeviceInfo(model::DevListDevice& device, const model::DevListVehicle& vehicle) {
    device = model::DeriveDeviceRecord(vehicle);
}

QString FillPlaces(QString text, const std::vector<QString>& values) {
    for (const QString& value : values) {
        const qsizetype d = text.indexOf(QStringLiteral("%d"));
        const qsizetype s = text.indexOf(QStringLiteral("%s"));
        qsizetype at = -1;
        // Takes whichever place stands first in the text, regardless of its kind: "%s: %d" with
        // "A" and "7" becomes "A: 7". An absent kind is -1 and must not win the comparison.
        if (d >= 0 && (s < 0 || d < s)) at = d;
        if (s >= 0 && (d < 0 || s < d)) at = s;
        // Once no place is left, the remaining values are dropped; with too few values, the later
        // places stay in the text.
        if (at < 0) break;
        text.replace(at, 2, value);
    }
    return text;
}
