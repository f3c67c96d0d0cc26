// The shipped language files hold every text id that the program's code asks for. Code names an id either
// at the call (GetString(12345), CLanguage::Text(12345), LoadString(12345, ...), the controls' LangText(12345))
// or, where ids sit in tables or constants, through LangId(12345); this test finds both forms in the sources.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>

namespace {

const QString kSourceDir = QStringLiteral(ORVANE_SOURCE_DIR);
const char* const kLanguageFiles[] = {"english", "chinese"};

// Ids of section [STRING]; duplicates and lines that are not id=text are reported.
std::set<uint32_t> ReadIds(const QString& path, QStringList& problems) {
    std::set<uint32_t> ids;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << "cannot read " + path;
        return ids;
    }
    bool bInStrings = false;
    int nLine = 0;
    static const QRegularExpression entry(QStringLiteral("^(\\d+)=(.*)$"));
    while (!file.atEnd()) {
        ++nLine;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[')) {
            bInStrings = line.compare(QStringLiteral("[STRING]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!bInStrings) continue;
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch()) {
            problems << QStringLiteral("%1:%2 is not id=text").arg(path).arg(nLine);
            continue;
        }
        if (!ids.insert(m.captured(1).toUInt()).second)
            problems << QStringLiteral("%1:%2 repeats id %3").arg(path).arg(nLine).arg(m.captured(1));
        if (m.captured(2).trimmed().isEmpty())
            problems << QStringLiteral("%1:%2 has an empty text").arg(path).arg(nLine);
    }
    return ids;
}

// Id -> text of section [STRING].
std::map<uint32_t, QString> ReadTexts(const QString& path) {
    std::map<uint32_t, QString> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return texts;
    bool bInStrings = false;
    static const QRegularExpression entry(QStringLiteral("^(\\d+)=(.*)$"));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            bInStrings = line.compare(QStringLiteral("[STRING]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const QRegularExpressionMatch m = entry.match(line);
        if (bInStrings && m.hasMatch()) texts.emplace(m.captured(1).toUInt(), m.captured(2));
    }
    return texts;
}

// The placeholders of a formatted text in order: printf conversions with their flags, width, precision and
// length ("%02d", "%.1f", "%lld", "%%") and Qt's numbered markers ("%1").
QStringList Placeholders(const QString& text) {
    static const QRegularExpression placeholder(
        QStringLiteral("%(?:%|[1-9]|[-+ #0]*\\d*(?:\\.\\d+)?(?:hh|h|ll|l|I64)?[diouxXfFeEgGcsSp])"));
    QStringList found;
    for (auto m = placeholder.globalMatch(text); m.hasNext();) found << m.next().captured(0);
    return found;
}

// Id -> first source file that asks for it.
// The configuration plug-ins carry language files of their own (data/Setvane/<key>/): their folders are
// checked against those, the rest of the sources against data/Language.
const QString kPluginSources = QStringLiteral("client/config/");

std::map<uint32_t, QString> UsedIds(const QStringList& folders = {}) {
    static const QRegularExpression use(QStringLiteral(
        "(?:\\bGetString|CLanguage::Text|\\bLoadString|\\bLangId|\\bLangText)\\s*\\(\\s*(\\d+)\\s*[,)]"));
    std::map<uint32_t, QString> used;
    // Tests use ids of their own fixture files; build folders hold copies and generated code.
    const QStringList tops = QDir(kSourceDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& top : tops) {
        if (top.startsWith(QStringLiteral("build")) || top.startsWith(u'.') || top == QStringLiteral("tests")) continue;
        QDirIterator it(kSourceDir + u'/' + top, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(kSourceDir.size() + 1);
            const bool inPlugin = relative.startsWith(kPluginSources);
            if (folders.isEmpty() ? inPlugin : std::none_of(folders.begin(), folders.end(), [&](const QString& f) {
                    return relative.startsWith(f);
                }))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = use.globalMatch(text); m.hasNext();)
                used.emplace(m.next().captured(1).toUInt(), path.mid(kSourceDir.size() + 1));
        }
    }
    return used;
}

}  // namespace

TEST(LanguageFilesTest, ShippedFilesHoldEveryIdTheCodeUses) {
    const std::map<uint32_t, QString> used = UsedIds();
    for (const char* name : kLanguageFiles) {
        QStringList problems;
        const std::set<uint32_t> ids = ReadIds(kSourceDir + "/data/Language/" + name, problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        for (const auto& [id, where] : used)
            EXPECT_TRUE(ids.count(id)) << "data/Language/" << name << " lacks text " << id << " (asked for in "
                                       << where.toStdString() << ")";
    }
}

TEST(LanguageFilesTest, PluginFilesHoldEveryIdThePluginUses) {
    struct Plugin {
        const char* folder;
        QStringList sources;
    };
    for (const Plugin& plugin :
         {Plugin{"16", {"client/config/common/", "client/config/type16/"}}, Plugin{"106", {"client/config/jt808/"}}}) {
        const std::map<uint32_t, QString> used = UsedIds(plugin.sources);
        EXPECT_FALSE(used.empty());
        std::set<uint32_t> first;
        for (const char* name : kLanguageFiles) {
            QStringList problems;
            const QString file = QStringLiteral("data/Setvane/%1/%2").arg(plugin.folder, name);
            const std::set<uint32_t> ids = ReadIds(kSourceDir + u'/' + file, problems);
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
            for (const auto& [id, where] : used)
                EXPECT_TRUE(ids.count(id))
                    << file.toStdString() << " lacks text " << id << " (asked for in " << where.toStdString() << ")";
            if (first.empty()) first = ids;
            EXPECT_EQ(ids, first) << file.toStdString() << " holds other ids than its English file";
        }
    }
}

TEST(LanguageFilesTest, ShippedFilesHoldTheSameIds) {
    QStringList problems;
    const std::set<uint32_t> english = ReadIds(kSourceDir + "/data/Language/english", problems);
    const std::set<uint32_t> chinese = ReadIds(kSourceDir + "/data/Language/chinese", problems);
    std::set<uint32_t> onlyOne;
    std::set_symmetric_difference(english.begin(), english.end(), chinese.begin(), chinese.end(),
                                  std::inserter(onlyOne, onlyOne.end()));
    for (uint32_t id : onlyOne) ADD_FAILURE() << "text " << id << " is in only one of the language files";
}

// A formatted text fills its placeholders from the same arguments in every language: both files carry the
// same placeholders in the same order.
TEST(LanguageFilesTest, FormattedTextsKeepTheSamePlaceholdersInBothFiles) {
    const std::map<uint32_t, QString> english = ReadTexts(kSourceDir + "/data/Language/english");
    const std::map<uint32_t, QString> chinese = ReadTexts(kSourceDir + "/data/Language/chinese");
    ASSERT_FALSE(english.empty());
    int formatted = 0;
    for (const auto& [id, text] : english) {
        const auto other = chinese.find(id);
        if (other == chinese.end()) continue;  // reported by ShippedFilesHoldTheSameIds
        const QStringList mine = Placeholders(text);
        formatted += mine.isEmpty() ? 0 : 1;
        EXPECT_EQ(mine, Placeholders(other->second))
            << "text " << id << ": \"" << text.toStdString() << "\" / \"" << other->second.toStdString() << "\"";
    }
    EXPECT_GT(formatted, 0);
    EXPECT_EQ(Placeholders(QStringLiteral("%d h %02d min, 100%% of %s, %1")),
              QStringList({"%d", "%02d", "%%", "%s", "%1"}));
}

TEST(LanguageFilesTest, ProgramCopyOfTheLanguageListNamesTheShippedFiles) {
    QFile file(kSourceDir + "/data/Lang.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* name : kLanguageFiles) EXPECT_TRUE(text.contains(QStringLiteral("=") + name)) << name;
}
