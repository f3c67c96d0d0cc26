/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page, splits it, and checks what users
 * type into number, port and host fields. The buffer converters find the length of the source,
 * convert it through the platform functions and end in Store, which enforces the capacity. The
 * Check functions trim their input first and build on IsDigitString or IsResolvableHost. Tracing
 * and starting a detached process complete the helpers.
 */
#include "foundation/StringUtil.h"

#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/SocketUtil.h"
#include "platform/CodePage.h"

namespace {

// Counts units, not characters, up to the terminator; text must be non-null and terminated.
template <class Unit>
size_t Length(const Unit* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// Copies with terminator when it fits; otherwise leaves an empty text and reports 0.
template <class Unit>
int Store(const std::basic_string<Unit>& text, Unit* dst, int nCapacity) {
    // With no room even for a terminator, dst is not written at all.
    if (nCapacity < 1) return 0;
    // The count includes the terminator: "abc" needs a capacity of 4 and returns 4, while a
    // capacity of 3 gives an empty text and 0.
    if (text.size() + 1 > static_cast<size_t>(nCapacity)) {
        dst[0] = 0;
        return 0;
    }
    std::memcpy(dst, text.data(), text.size() * sizeof(Unit));
    dst[text.size()] = 0;
    return static_cast<int>(text.size() + 1);
}

}  // namespace

// The result counts UTF-16 units with the terminator, so an empty source gives 1 and 0 is left to
// mean failure. The capacity is in units, not bytes; the converters to char take theirs in bytes.
int Utf8ToWide(const char* src, char16_t* dst, int nCapacityChars) {
    if (src == nullptr || dst == nullptr) return 0;
    return Store(platform::Utf8ToUtf16(std::string_view(src, Length(src))), dst, nCapacityChars);
}

int WideToUtf8(const char16_t* src, char* dst, int nCapacityBytes) {
    if (src == nullptr || dst == nullptr) return 0;
    return Store(platform::Utf16ToUtf8(std::u16string_view(src, Length(src))), dst, nCapacityBytes);
}

int AnsiToWide(const char* src, char16_t* dst, int nCapacityChars) {
    if (src == nullptr || dst == nullptr) return 0;
    return Store(platform::AnsiToUtf16(std::string_view(src, Length(src))), dst, nCapacityChars);
}

int WideToAnsi(const char16_t* src, char* dst, int nCapacityBytes) {
    if (src == nullptr || dst == nullptr) return 0;
    return Store(platform::Utf16ToAnsi(std::u16string_view(src, Length(src))), dst, nCapacityBytes);
}

// Goes through UTF-16 and, unlike the other converters, cuts long input instead of rejecting it:
// at most 1023 units are converted. The ANSI result must still fit dst as a whole.
int Utf8ToAnsi(const char* src, char* dst, int nCapacityBytes) {
    if (src == nullptr || dst == nullptr) return 0;
    constexpr int kWideChars = 1024;
    char16_t wide[kWideChars];
    std::u16string text = platform::Utf8ToUtf16(std::string_view(src, Length(src)));
    if (text.size() >= kWideChars) {
        // One unit is kept for the terminator. A text of 2000 units is cut to 1023, or to 1022
        // when the last kept unit would be the first half of a pair.
        size_t n = kWideChars - 1;
        // Never keep half of a surrogate pair.
        if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
        text.resize(n);
    }
    Store(text, wide, kWideChars);
    return WideToAnsi(wide, dst, nCapacityBytes);
}

QString AnsiToQString(std::string_view ansi) {
    const std::u16string wide = platform::AnsiToUtf16(ansi);
    // The length is passed along, so the text does not end at an embedded null.
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

std::string QStringToAnsi(const QString& text) {
    return platform::Utf16ToAnsi(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

QString AnsiFieldToQString(const void* field, size_t nFieldBytes) {
    return AnsiToQString(platform::FieldText(field, nFieldBytes));
}

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and "a," gives "a" and "". An empty text gives
// one empty piece, a null one gives none.
void SplitStringA(const char* text, char separator, std::vector<std::string>& out) {
    out.clear();
    if (text == nullptr) return;
    const char* start = text;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == separator) {
            out.emplace_back(start, p);
            start = p + 1;
        }
    }
    out.emplace_back(start);
}

// Differs from SplitStringA at the end: a trailing empty piece is dropped, so "a,b," gives two
// pieces and an empty text gives none. Empty pieces in the middle are kept.
void SplitStringW(const QString& text, QChar separator, QStringList& out) {
    out.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            out.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size()) out.append(text.mid(start));
}

// Returns the number of pieces, which is at least 1, since the rest after the last separator is
// added even when empty.
int SplitString(const std::string& text, char separator, std::vector<std::string>& out) {
    out.clear();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(text.substr(start));
    return static_cast<int>(out.size());
}

std::string Int64ToString(int64_t value) {
    return std::to_string(value);
}

std::string IntToString(int value) {
    return std::to_string(value);
}

QString Int64ToWString(int64_t value) {
    return QString::number(static_cast<qlonglong>(value));
}

QString Int64ToCString(int64_t value) {
    return QString::number(static_cast<qlonglong>(value));
}

// Accepts only '0' to '9', so signs, blanks and digits of other scripts fail. An empty text
// passes; callers that need a number must test for that themselves.
bool IsDigitString(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString MakeGuidString() {
    // Id128 leaves out braces and hyphens, giving 32 hexadecimal digits.
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

bool CheckDigitsText(const QString& text) {
    const QString t = text.trimmed();
    return !t.isEmpty() && IsDigitString(t);
}

// Both limits are inclusive. A sign is rejected, so negative values cannot pass whatever nMin is.
// Leading zeros count towards the 18 digits.
bool CheckRangeText(const QString& text, int64_t nMin, int64_t nMax) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !IsDigitString(t)) return false;
    // Digits beyond 18 cannot be in any 64-bit range the dialogs use; they also must not overflow.
    if (t.size() > 18) return false;
    const int64_t value = t.toLongLong();
    return value >= nMin && value <= nMax;
}

bool CheckPortText(const QString& text) {
    return CheckRangeText(text, 1, 65535);
}

bool CheckHostText(const QString& text) {
    const QString t = text.trimmed();
    return !t.isEmpty() && IsResolvableHost(t);
}

// Performs a real name lookup, which can block the calling thread while the resolver works.
bool IsResolvableHost(const QString& text) {
    std::string ansi = QStringToAnsi(text);
    // Longer names are cut to 259 bytes before the lookup rather than refused.
    if (ansi.size() > 259) ansi.resize(259);
    uint32_t nAddress = 0;
    return ResolveHostIPv4(ansi.c_str(), &nAddress) == 0 && nAddress != 0;
}

// Prints only while the environment variable is set, looked up on each call. The arguments must
// match the format as for printf; output beyond 511 bytes is cut.
void DebugTrace(const char* format, ...) {
    if (format == nullptr || std::getenv("ORVANE_TRACE") == nullptr) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", text);
}

// With appPath "/opt/x/tool" and the command line "tool -v", only "-v" is passed on. The process
// runs detached, so true means it was started, not that it succeeded.
bool RunProcess(const QString& appPath, const QString& commandLine) {
    QStringList args = QProcess::splitCommand(commandLine);
    QString program = appPath;
    // A Windows command line starts with the program itself: without a path it names the program, and
    // with one it repeats it.
    if (program.isEmpty()) {
        if (args.isEmpty()) return false;
        program = args.takeFirst();
    } else if (!args.isEmpty() && QFileInfo(args.first()).fileName() == QFileInfo(program).fileName()) {
        args.removeFirst();
    }
    return QProcess::startDetached(program, args);
}
