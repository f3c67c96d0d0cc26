// The plug-ins' language files: every text a type-16 page shows is there, and both languages of each plug-in
// hold the same ids.

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include "PageSpec.h"
#include "config/PluginState.h"

namespace {

// Reads language files as sets of text ids and compares the sets. The ids come from the lines that
// begin with digits and an equals sign, so "20504=..." yields 20504 and other lines are passed
// over. The test first compares the two languages of each plug-in, then gathers the ids the page
// tables refer to and looks each one up in the type-16 file.
QSet<uint32_t> IdsOf(const QString& file) {
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    QSet<uint32_t> ids;
    const QRegularExpression line(QStringLiteral("^(\\d+)="));
    for (const QByteArray& raw : in.readAll().split('\n')) {
        const auto match = line.match(QString::fromUtf8(raw));
        if (match.hasMatch()) ids.insert(match.captured(1).toUInt());
    }
    return ids;
}

QString LanguageFile(int plugin, const char* language) {
    return QStringLiteral(ORVANE_SOURCE_DIR "/data/Setvane/%1/%2").arg(plugin).arg(language);
}

TEST(PluginLanguageFiles, CompleteInBothLanguages) {
    for (const int plugin : {16, 14}) {
        const QSet<uint32_t> english = IdsOf(LanguageFile(plugin, "english"));
        // Two unreadable files would give two equal empty sets, so emptiness is checked
        // separately.
        EXPECT_FALSE(english.isEmpty()) << plugin;
        EXPECT_EQ(english, IdsOf(LanguageFile(plugin, "chinese"))) << plugin;
    }
    // Every text of the type-16 windows.
    QSet<uint32_t> used{11000, 11001, 11002, 11003, 12002, 12003, 12049, 12051, 14001, 20504, 20614, 20615};
    for (const config::NavButton& button : config::Traits().navigation) used.insert(button.captionId);
    for (const config::PageSpec* spec :
         {&config::SystemPageSpec(), &config::VehiclePageSpec(), &config::VideoPageSpec(), &config::NetworkPageSpec(),
          &config::WifiPageSpec(), &config::MobilePageSpec(), &config::AlarmPageSpec(), &config::StopTimePageSpec()}) {
        for (const config::PageGroup& group : spec->groups) used.insert(group.textId);
        for (const config::PageItem& item : spec->items) {
            // An id of 0 means the item has no such text and must not be looked up.
            for (const uint32_t id : {item.labelId, item.rangeLabelId})
                if (id != 0) used.insert(id);
            for (const config::ListEntry& entry : item.entries)
                if (entry.textId != 0) used.insert(entry.textId);
        }
    }
    // English alone is enough here, since the loop above has already compared its ids with the
    // Chinese ones.
    const QSet<uint32_t> english = IdsOf(LanguageFile(16, "english"));
    for (const uint32_t id : used) EXPECT_TRUE(english.contains(id)) << id;
}

}  // namespace
