#pragma once

// Free helpers the windows of every subsystem share: message tips by text or language id, the privilege test
// with its refusal, turning a downloaded H.264 key frame into a JPEG file, a few text and list conveniences,
// the map areas' corner and point lists, the marker picture path, copying a chosen picture, and the device
// record of a vehicle for servers that send vehicles only. UI thread of the caller; no state between calls.

#include <QString>

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/DlgMsgTip.h"
#include "model/ModelRecords.h"
#include "platform/WinTypes.h"
#include "platform/ui/PictureFile.h"

class QComboBox;
class QTableView;
class QTableWidget;
class QTreeWidget;

// Message tips (the controls' CDlgMsgTip, no parent, empty caption); the button that closed it.
int ShowMsgTip(const QString& text, MsgTipType type);
int ShowMsgTipById(UINT nTextId, MsgTipType type);
// True when the user holds the privilege; otherwise text 35104 and false.
bool CheckPrivilegeOrTell(int nPrivilege);

// Turns a file holding one H.264 key frame into a JPEG file: 1 and jpegPath set on success, else 0 and
// jpegPath untouched. The intermediate bitmap is always deleted; the JPEG only on failure (the caller owns it
// on success). Files larger than 16 MiB are refused.
int CaptureIFrameToPicture(FILE* file, QString& jpegPath);

// "<per-user marker folder>/<id>.jpg".
QString MarkerPicturePath(int nMarkerId);
// An empty file of the caller's own in folder, under a name that no other file there has (prefix, a random part,
// suffix), so that two windows or programs never write the same one; kept until the caller removes it. Empty when
// the folder takes no file.
QString MakeOwnFile(const QString& folder, const QString& prefix, const QString& suffix);
// What became of a picture copy: copied, refused (source no regular file that decodes as a picture), too large
// (a picture, or its file, beyond the limits and nothing else wrong with it), or not written (target's folder
// refused the copy).
enum class PictureCopy { kCopied, kRefused, kTooLarge, kNotWritten };
// Copies source over target through a temporary file in target's folder, when source is a regular file within
// the limits of the kind of picture target is (platform/ui/PictureFile.h) that decodes as a picture; target stays
// untouched unless the result is kCopied.
PictureCopy CopyPictureFile(const QString& source, const QString& target, const platform::ui::PictureLimits& limits);
// The same for a picture the operator chose, read as one of theirs (kDevicePicture) and kept as the kind stored
// is: one larger than stored.maxSize either way, or in a file larger than stored.nMaxFileBytes, is scaled down
// once to fit stored.maxSize (keeping its aspect ratio) and written in the format that target's suffix names;
// one within them is copied as it is.
PictureCopy CopyChosenPicture(const QString& source, const QString& target, const platform::ui::PictureLimits& stored);
// "a,b" and "c,d" become "a,b,b,a" and "c,c,d,d" (the rectangle's four corners); unchanged when either
// text has no comma.
void ExpandRectCorners(QString& longitudes, QString& latitudes);
// The points of a rectangle (two values each) or polygon (three or more); empty below two. The shorter
// list sets the count.
void BuildAreaPoints(const std::vector<QString>& longitudes, const std::vector<QString>& latitudes,
                     std::vector<std::pair<double, double>>& points);

// The "%d" and "%s" places of a language text filled with the values in order.
QString FillPlaces(QString text, const std::vector<QString>& values);

// The leading number of the text as strtod reads it in the C locale, whatever the user's locale says (the
// servers and the map write "113.25"): blanks, an optional sign, digits with '.' and an exponent; 0 when there
// is none.
double ParseDecimal(std::string_view text);

// The decimal value of the first n characters; any non-digit counts as a zero digit. -1 when the value does not
// fit an int.
int ParseDigits(const char* text, int n);
// The number in quotes after key ("ErrorCode\":\"12\"" with key "ErrorCode\":" gives 12): 1 and *out set, else
// (also for a number too large for an int) 0 and *out unchanged.
int FindQuotedNumber(const char* text, const char* key, int* out);
// Wide text to 8-bit text in the code page, into buffer of size bytes (always terminated); null when a
// pointer is null or the text does not fit.
char* WideToMultiByte(char* buffer, const wchar_t* text, int size, UINT codePage);

// The width a drop list needs to show its longest item whole.
int ComboWidthForItems(const QComboBox* box);
// A column's width: the given one, or wider when the list's font needs more for the heading.
int ColumnWidthFor(const QWidget* list, const QString& heading, int width);
// Widens column n so that the texts of its cells fit; never narrows it.
void FitColumnToCells(QTableView* list, int n);
// Widens column n so that the columns fill the list's width; never narrows it.
void FitLastColumn(QTableView* list, int n);
void FitLastColumn(QTreeWidget* list, int n);
// Keeps column n filling what the columns before it leave of the list's width, from now on (the list resized,
// its scroll bar come or gone, a column dragged), never narrower than it is now. For lists whose columns after
// n are zero wide (the key columns).
void FillLastColumn(QTableView* list, int n);
// The row of the first selected item, -1 when none.
int GetFirstSelectedItem(QTableWidget* list);

// The one device of a vehicle record (servers whose version is not 2).
void FillDeviceInfo(model::DevListDevice& device, const model::DevListVehicle& vehicle);
