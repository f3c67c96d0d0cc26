/*
 * Checks how an alarm's picture text becomes a list that can be stepped through. SplitPictureText
 * cuts the text at its semicolons, and Build turns a piece with a name after a slash into a
 * picture with a web address and a local file. Next and Previous then move the current picture,
 * which CurrentPicture and PageText report. A list that was never built behaves as an empty one.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include <string>

#include "alarm/picture/AlarmPictureList.h"

TEST(AlarmPictureListTest, PiecesWithoutAFolderAreSkipped) {
    // The empty piece between two semicolons is kept, but the last semicolon adds none after it.
    // Build then drops "one.jpg" and "" for having no slash, so one of three pieces remains.
    const QStringList pieces = CAlarmPictureList::SplitPictureText(QStringLiteral("one.jpg;;pics/two.jpg;"));
    EXPECT_EQ(pieces, (QStringList{"one.jpg", "", "pics/two.jpg"}));
    CAlarmPictureList list;
    list.Build(pieces, QStringLiteral("http://h:1/"), QStringLiteral("/tmp/x"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.PageText(), QStringLiteral("1/1"));
    EXPECT_EQ(list.CurrentPicture()->url, QStringLiteral("http://h:1/pics/two.jpg"));
    EXPECT_EQ(list.CurrentPicture()->localFile, QStringLiteral("/tmp/x/two.jpg"));
}

TEST(AlarmPictureListTest, LocalNamesStayInTheirFolder) {
    struct Case {
        const char* path;
        const char* name;  // empty: the piece gives no picture
    };
    // The names "." and ".." have their dots replaced, so "a/.." gives "__". Dots within a longer
    // name stay, and only its backslashes become "_".
    for (const Case& c : {Case{"a/b/pic.jpg", "pic.jpg"}, Case{"a/..", "__"}, Case{"a/.", "_"}, Case{"a/", ""},
                          Case{"a/..\\..\\etc\\passwd", ".._.._etc_passwd"}, Case{"a/c:d*e?.jpg", "c_d_e_.jpg"},
                          Case{"a/x\ny.jpg", "x_y.jpg"}}) {
        SCOPED_TRACE(c.path);
        CAlarmPictureList list;
        list.Build({QString::fromLatin1(c.path)}, QString(), QStringLiteral("/tmp/pics"));
        if (*c.name == 0) {
            EXPECT_EQ(list.Count(), 0);
            continue;
        }
        ASSERT_EQ(list.Count(), 1);
        const QString local = list.CurrentPicture()->localFile;
        EXPECT_EQ(local, QStringLiteral("/tmp/pics/") + QString::fromLatin1(c.name));
        EXPECT_EQ(QFileInfo(local).absolutePath(), QStringLiteral("/tmp/pics"));
    }
}

TEST(AlarmPictureListTest, SteppingWrapsAtBothEnds) {
    CAlarmPictureList list;
    list.Build({"a/1.jpg", "a/2.jpg", "a/3.jpg"}, QString(), QStringLiteral("/tmp"));
    // Back from page 1 lands on 3/3, and forward from there on 1/3. An empty list has nothing to
    // wrap over and must stay at 0/0.
    list.Previous();
    EXPECT_EQ(list.PageText(), QStringLiteral("3/3"));
    list.Next();
    EXPECT_EQ(list.PageText(), QStringLiteral("1/3"));
    CAlarmPictureList empty;
    empty.Next();
    EXPECT_EQ(empty.PageText(), QStringLiteral("0/0"));
    EXPECT_EQ(empty.CurrentPicture(), nullptr);
}

// The platform writes its picture paths with a leading "/" or without, and its web address ends in one: each
// picture is asked for with one "/" between them, never "//" (which the server answers with its default page).
TEST(AlarmPictureListTest, AWebAddressAndAPathAreJoinedByOneSlash) {
    struct Case {
        const char* base;
        const char* piece;
        const char* url;
    };
    // Slashes are trimmed only where the two parts meet, so the "//" after "http:" stays. With an
    // empty base the path keeps its leading "/".
    for (const Case& c : {Case{"http://h:1/", "/alarmpic/7-1.jpg", "http://h:1/alarmpic/7-1.jpg"},
                          Case{"http://h:1/", "alarmpic/7-1.jpg", "http://h:1/alarmpic/7-1.jpg"},
                          Case{"http://h:1", "/alarmpic/7-1.jpg", "http://h:1/alarmpic/7-1.jpg"},
                          Case{"http://h:1", "alarmpic/7-1.jpg", "http://h:1/alarmpic/7-1.jpg"},
                          Case{"http://h:1//", "//alarmpic/7-1.jpg", "http://h:1/alarmpic/7-1.jpg"},
                          Case{"", "/alarmpic/7-1.jpg", "/alarmpic/7-1.jpg"}}) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.piece);
        CAlarmPictureList list;
        list.Build({QString::fromLatin1(c.piece)}, QString::fromLatin1(c.base), QStringLiteral("/tmp/pics"));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.CurrentPicture()->url, QString::fromLatin1(c.url));
        EXPECT_EQ(list.CurrentPicture()->localFile, QStringLiteral("/tmp/pics/7-1.jpg"));
    }
}
