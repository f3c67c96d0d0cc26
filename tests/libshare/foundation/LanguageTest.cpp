/*
 * Runs a numbered text table and a language chooser against small INI files written into a fresh
 * TempDir for each test. The CLanguage tests pass a path to SetLangFile, look at its 1 or 0
 * result, then read texts by number to see which file, cache or built-in text answered. The
 * CLangMgr tests give Init a data folder and a program folder, each of which may hold a Lang.ini,
 * and check which copy decides the language, its file path and the list of names. Init has to come
 * before the other CLangMgr calls.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "QtText.h"
#include "TempDir.h"
#include "foundation/LangMgr.h"
#include "foundation/Language.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(LanguageTest, SetLangFileKeepsOrEmptiesTheCache) {
    TempDir dir;
    WriteFile(dir / "a", "[STRING]\n1=one\n");
    WriteFile(dir / "b", "[STRING]\n1=eins\n");
    CLanguage table;
    EXPECT_EQ(table.GetString(1), "");  // no file yet
    EXPECT_EQ(table.SetLangFile(Q((dir / "a").string())), 1);
    EXPECT_EQ(table.GetString(1), "one");
    // SetLangFile answers 1 when the table moves to another usable file. Naming the file already
    // in use is no change, so it answers 0.
    EXPECT_EQ(table.SetLangFile(Q((dir / "a").string())), 0);
    // A missing file also answers 0, and the table stays with the last good file: the path checked
    // next is still that of "a".
    EXPECT_EQ(table.SetLangFile(Q((dir / "missing").string())), 0);
    EXPECT_EQ(table.GetLangFile(), Q((dir / "a").string()));
    EXPECT_EQ(table.SetLangFile(Q((dir / "b").string())), 1);
    EXPECT_EQ(table.GetString(1), "eins");
}

TEST(LanguageTest, AMissingOrGarbledFirstFileGivesTheBuiltInEnglishTexts) {
    TempDir dir;
    // The array holds a zero byte in the middle, so the string is built from an explicit length.
    // Built from the pointer alone it would end at that zero. The minus one drops the terminator
    // the compiler adds.
    const char garbled[] = "\x89PNG\r\n\x1a\n\0\xff\xfe binary";
    WriteFile(dir / "garbled", std::string(garbled, sizeof garbled - 1));
    // A readable INI file with the right number in the wrong section: without [STRING] texts it
    // counts as unusable, just like the missing and the garbled one.
    WriteFile(dir / "other", "[CONFIG]\n10001=not a text\n");
    WriteFile(dir / "good", "[STRING]\n10001=Fine\n");
    for (const char* bad : {"missing", "garbled", "other"}) {
        CLanguage table;
        EXPECT_EQ(table.SetLangFile(Q((dir / bad).string())), 0) << bad;
        EXPECT_EQ(table.GetString(10001), "OK") << bad;
        EXPECT_EQ(table.GetString(10003), "Cancel") << bad;
        // The built-in texts have no file, so the path stays empty although GetString already
        // answers.
        EXPECT_TRUE(table.GetLangFile().isEmpty()) << bad;
        // A usable file takes over from the built-in texts.
        EXPECT_EQ(table.SetLangFile(Q((dir / "good").string())), 1) << bad;
        EXPECT_EQ(table.GetString(10001), "Fine") << bad;
    }
}

TEST(LanguageTest, FoundTextSurvivesAFileChangeAndEmptyTextIsReadAgain) {
    TempDir dir;
    const fs::path file = dir / "lang";
    WriteFile(file, "[STRING]\n10=first\n11=\n");
    CLanguage table;
    ASSERT_EQ(table.SetLangFile(Q(file.string())), 1);
    // The preset value shows that LoadString leaves its output argument alone when it returns 0,
    // here because the text of number 11 is empty.
    QString text = "unchanged";
    EXPECT_EQ(table.LoadString(11, text), 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(table.GetString(10), "first");
    // The file changes on disk without a new SetLangFile call, so the difference between the next
    // two results comes from the cache alone.
    WriteFile(file, "[STRING]\n10=second\n11=now here\n");
    EXPECT_EQ(table.GetString(10), "first");     // cached
    EXPECT_EQ(table.GetString(11), "now here");  // the empty value was not cached
    EXPECT_EQ(table.GetString(12), "");
}

TEST(LanguageTest, LongTextIsCutAndUtf8IsRead) {
    TempDir dir;
    // The first text is longer than the table keeps. The second, on the following line, shows that
    // the cut loses nothing after it and that the bytes are taken as UTF-8.
    WriteFile(dir / "lang", "[STRING]\n1=" + std::string(300, 'x') + "\n2=中文\n");
    CLanguage table;
    table.SetLangFile(Q((dir / "lang").string()));
    EXPECT_EQ(table.GetString(1).size(), CLanguage::kMaxTextChars);
    EXPECT_EQ(table.GetString(2), QStringLiteral("中文"));
}

TEST(LangMgrTest, ChoosesTheLanguageFile) {
    struct Case {
        // With nullptr here no Lang.ini is written to the program folder.
        const char* programCopy;
        const char* userCopy;  // nullptr: made from the program copy
        const char* file;      // nullptr: an unsafe name
    };
    // In the first row OnlyEnglish=1 in the program copy beats the user's CUR_LANG=1, and the name
    // still comes out as "english" although the user copy has no FILE0. In the second row
    // OnlyEnglish=0 lets CUR_LANG=1 pick FILE1, which is "chinese". The last row has neither copy,
    // so the file name is empty.
    const Case cases[] = {
        {"[CONFIG]\nOnlyEnglish=1\n[FILE_NAME]\nFILE0=english\nFILE1=chinese\n",
         "[LANGUAGE]\nCUR_LANG=1\n"
         "[FILE_NAME]\nFILE1=chinese\n",
         "english"},
        {"[CONFIG]\nOnlyEnglish=0\n", "[LANGUAGE]\nCUR_LANG=1\n[FILE_NAME]\nFILE0=english\nFILE1=chinese\n", "chinese"},
        {"[LANGUAGE]\nCUR_LANG=1\n[FILE_NAME]\nFILE0=english\nFILE1=chinese\n", nullptr, "chinese"},
        {"[FILE_NAME]\nFILE0=../../etc/passwd\n", nullptr, nullptr},  // stays one name inside "Language"
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directories(dir / "app");
        fs::create_directories(dir / "data");
        if (c.programCopy) WriteFile(dir / "app" / "Lang.ini", c.programCopy);
        if (c.userCopy) WriteFile(dir / "data" / "Lang.ini", c.userCopy);
        CLangMgr mgr;
        // The data folder is passed without a trailing slash and the program folder with one.
        mgr.Init(Q((dir / "data").string()), Q(dir.Folder() + "app/"));
        const QString path = mgr.GetLanguageDir();
        const QString folder = Q(dir.Folder() + "app/Language/");
        // For a name that tries to climb out of the folder the exact result is left open. It must
        // start in the Language folder, hold no further separator and not be "..". The exact
        // comparisons below do not apply to it.
        if (c.file == nullptr) {
            EXPECT_TRUE(path.startsWith(folder));
            EXPECT_FALSE(path.mid(folder.size()).contains('/')) << path.toStdString();
            EXPECT_NE(path.mid(folder.size()), "..");
            continue;
        }
        EXPECT_EQ(path, folder + c.file) << (c.programCopy ? c.programCopy : "none");
        // A plugin's path uses the same chosen file name under its own folder, so both follow one
        // language choice.
        EXPECT_EQ(mgr.GetPluginLangPath("p"), Q(dir.Folder() + "app/Setvane/p/" + c.file));
    }
}

// A language given for one run (the command line's) is the current language of that run, by its index among the
// file names, and leaves the user's choice alone.
TEST(LangMgrTest, ARunLanguageIsTheCurrentOneByItsFileIndex) {
    TempDir dir;
    fs::create_directories(dir / "app");
    fs::create_directories(dir / "data");
    WriteFile(dir / "app" / "Lang.ini", "[LANGUAGE]\nCOUNT=2\nCUR_LANG=0\n[FILE_NAME]\nFILE0=english\nFILE1=chinese\n");
    CLangMgr mgr;
    mgr.Init(Q((dir / "data").string()), Q(dir.Folder() + "app/"));
    // "chinese" is FILE1, so the current index becomes 1 while the stored CUR_LANG is 0.
    mgr.SetRunLanguageFile(QStringLiteral("chinese"));
    EXPECT_EQ(mgr.GetCurLang(), 1);
    EXPECT_EQ(mgr.GetLanguageName(), QStringLiteral("chinese"));
    // Reads the user copy from disk, since a changed CUR_LANG there would outlast this run.
    EXPECT_NE(ReadFile(dir / "data" / "Lang.ini").find("CUR_LANG=0"), std::string::npos);
    mgr.SetRunLanguageFile(QStringLiteral("german"));  // not offered: the user's choice
    EXPECT_EQ(mgr.GetCurLang(), 0);
}

TEST(LangMgrTest, UserCopySurvivesAndNamesFollowTheCurrentLanguage) {
    TempDir dir;
    fs::create_directories(dir / "app");
    fs::create_directories(dir / "data");
    // CUR_LANG is left out, so the index starts at 0. The [LANG1] section lacks NAME1, which must
    // show up as an empty entry and not shorten the list of two.
    WriteFile(dir / "app" / "Lang.ini",
              "[LANGUAGE]\nCOUNT=2\n[LANG0]\nNAME0=English\nNAME1=Chinese\n[LANG1]\nNAME0=英文\n");
    CLangMgr mgr;
    mgr.Init(Q((dir / "data").string()), Q(dir.Folder() + "app/"));
    EXPECT_EQ(mgr.GetCurLang(), 0);
    mgr.SetCurLang(1);
    mgr.Init(Q((dir / "data").string()), Q(dir.Folder() + "app/"));  // not overwritten by the program copy
    EXPECT_EQ(mgr.GetCurLang(), 1);
    QStringList names;
    int nCurrent = -1;
    // The names come from the section of the current language, here [LANG1], and nCurrent receives
    // that language's index.
    mgr.GetLanguageNames(names, nCurrent);
    EXPECT_EQ(nCurrent, 1);
    EXPECT_EQ(names, (QStringList{QStringLiteral("英文"), ""}));

    // The changed names are seen without another Init, because GetLanguageNames reads them from
    // the program copy, while the user's choice lives in the data folder.
    WriteFile(dir / "app" / "Lang.ini", "[LANG0]\nNAME0=Only\n");  // COUNT missing: one entry
    mgr.SetCurLang(0);
    mgr.GetLanguageNames(names, nCurrent);
    EXPECT_EQ(names, QStringList{"Only"});
    // Storing a choice must not write over the program copy, so its text is still there after
    // SetCurLang.
    EXPECT_NE(ReadFile(dir / "app" / "Lang.ini").find("Only"), std::string::npos);

    // A count no language choice could show is cut, rather than read name by name for hours.
    WriteFile(dir / "app" / "Lang.ini", "[LANGUAGE]\nCOUNT=2000000000\n[LANG0]\nNAME0=Only\n");
    mgr.GetLanguageNames(names, nCurrent);
    ASSERT_EQ(names.size(), CLangMgr::kMaxLanguages);
    EXPECT_EQ(names.front(), "Only");
}
