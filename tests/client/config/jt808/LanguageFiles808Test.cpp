// Every text the plug-in shows from its tables is in both of its language files.

#include <gtest/gtest.h>

#include <set>

#include "LogText808.h"
#include "MessageBox808.h"
#include "PageSpec808.h"
#include "foundation/Language.h"

namespace {

// Gathers the text ids that the message box, the log and the page tables refer to, then looks each
// one up in the English and the Chinese language file. The ids go into a set, so a text shared by
// several pages is checked once per file. An id used outside these tables has to be added to the
// fixed list by hand.
std::set<uint32_t> TableTexts() {
    std::set<uint32_t> ids = {11000,
                              11001,
                              11002,
                              11003,
                              16600,
                              16601,
                              jt808::kTextInvalid,
                              jt808::kTextBadAddress,
                              jt808::kTextGetPrefix,
                              jt808::kTextParams,
                              jt808::kTextSucceeded,
                              jt808::kTextFailed,
                              kText808TextTooLong,
                              kText808RequestTooLong};
    for (const jt808::PageSpec* page : jt808::AllPages()) {
        ids.insert(page->captionId);
        for (const jt808::ItemSpec& item : page->items) {
            // Inserted without a test for 0, unlike textId, where 0 means no text. A row without a
            // label thus puts 0 into the set, and the test below reports it.
            ids.insert(item.labelId);
            if (item.textId != 0) ids.insert(item.textId);
            ids.insert(item.options.begin(), item.options.end());
        }
        for (const jt808::ListEntry& entry : page->listEntries)
            if (entry.textId != 0) ids.insert(entry.textId);
    }
    return ids;
}

TEST(LanguageFiles808Test, BothFilesHoldEveryTableText) {
    const std::set<uint32_t> ids = TableTexts();
    EXPECT_EQ(ids.count(0), 0u) << "an item without a label";
    for (const char* name : {"english", "chinese"}) {
        // A new object for each file, so a text loaded from one language cannot hide a gap in the
        // other.
        CLanguage texts;
        ASSERT_NE(texts.SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Setvane/106/%1").arg(name)), 0);
        for (const uint32_t id : ids) EXPECT_FALSE(texts.GetString(id).isEmpty()) << name << " lacks " << id;
    }
}

}  // namespace
