#pragma once

// The widget-free core of the type-16 pages: each page is a table of its controls and attributes (PageSpec)
// with the values the page holds (PageValues). A GET reads the reply's attributes in the page's order, a SET
// checks the values and builds the request from them; the page widgets only move values between these
// tables and their controls.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace config {

enum class ItemKind { List, Text, Mask };

// One list item: the literal followed by the language text textId (either may be empty or 0).
struct ListEntry {
    const char* literal = "";
    uint32_t textId = 0;
};

struct PageItem {
    const char* attribute = "";
    ItemKind kind = ItemKind::Text;
    int controlId = 0;
    uint32_t labelId = 0;  // the label's (or the mask's group box's) text id; 0: none
    int labelControlId = 0;
    std::vector<ListEntry> entries;  // List: the fixed items (value = position); empty: filled by the page
    int maxLength = 0;               // Text: characters, 0 no limit
    bool digits = false;             // Text: only digits can be typed
    int64_t min = 0;                 // Text: a non-empty value read as a decimal number lies in min..max
    int64_t max = -1;                // ... when max >= min
    bool mayBeEmpty = false;         // Text: an empty value passes the check
    uint32_t rangeLabelId = 0;       // Text: the hint beside the field
    int rangeLabelControlId = 0;     // ... and its control id (0: none)
    std::vector<int> boxIds;         // Mask: the check boxes for bits 0 upwards (captions CH1 ...)
    int group = -1;                  // the page's group box that holds the item (index into groups); -1: none
};

// A titled box of a page around the items of one subject (a server), at a cell of the page's grid of boxes.
struct PageGroup {
    int controlId = 0;
    uint32_t textId = 0;
    int row = 0;
    int column = 0;
    int rowSpan = 1;
};

// The values of a page: a list's choice (-1 none) or a mask's bits, and the texts as typed.
struct PageValues {
    std::map<std::string, int> choices;
    std::map<std::string, QString> texts;

    int Choice(const std::string& attribute) const;
    QString Text(const std::string& attribute) const;
};

struct PageSpec {
    int key = 0;
    int dialogId = 0;
    std::vector<PageItem> items;
    // The GET text: fixed, or a format whose %d take the choices of getSelectors.
    const char* getText = "";
    std::vector<std::string> getSelectors;
    // The reply's attributes in reading order: "Name=" is read as a number into the choices, "Name" as text.
    std::vector<std::string> readOrder;
    const char* setFormat = "";
    std::vector<std::string> setOrder;
    // A rule beyond the items' own (Wi-Fi: a password unless the password type is 0).
    bool (*extraCheck)(const PageValues&) = nullptr;
    // No message of a GET or SET the device did not answer fully (the parking-timeout page).
    bool quiet = false;
    // The page's group boxes; without any, every item stands in one column.
    std::vector<PageGroup> groups{};

    const PageItem* Item(const std::string& attribute) const;
};

// Reads spec's reply attributes in order. Texts replace their values as they are read; the numbers replace
// the choices only when every attribute was read. True when all were read; a text that may be sent empty
// (the Wi-Fi address and password) may also come back empty.
bool ParseReply(const PageSpec& spec, const QByteArray& reply, PageValues* values);
// The page's SET rule: texts filled (unless allowed empty), plain (no '"', '<', '>') and within their range,
// every list chosen, and the extra rule.
bool CheckValues(const PageSpec& spec, const PageValues& values);
// The SET request of values, or nothing when it cannot be built.
std::optional<QByteArray> BuildSetRequest(const PageSpec& spec, const PageValues& values);
std::optional<QByteArray> BuildGetRequest(const PageSpec& spec, const PageValues& values);

// The exchanges of a page without its widgets: a GET of request read into values (tip 12049 when the answer
// is incomplete), and the SET of values (tip 14001 when the rule fails and nothing is sent, 12051 when the
// device did not take them). Neither tip on a quiet page but 14001.
bool LoadValues(const PageSpec& spec, const QByteArray& request, PageValues* values);
bool SaveValues(const PageSpec& spec, const PageValues& values);

// The page tables of the type-16 plug-in.
const PageSpec& SystemPageSpec();
const PageSpec& VehiclePageSpec();
const PageSpec& VideoPageSpec();
const PageSpec& NetworkPageSpec();
const PageSpec& WifiPageSpec();
const PageSpec& MobilePageSpec();
const PageSpec& AlarmPageSpec();
const PageSpec& StopTimePageSpec();

// The video page's rate and resolution tables.
QStringList MainStreamRates();
QStringList SubStreamRates();
// The ten frame rates for standard 0 (PAL) or 1 (NTSC); empty for any other standard.
QStringList FrameRates(int standard);
QStringList Resolutions(int stream);

// Which of the channel boxes CH1..CH8 are shown for a channel count: 4 shows four, 6 six, any other all.
int VisibleChannelBoxes(int channelCount);

}  // namespace config
