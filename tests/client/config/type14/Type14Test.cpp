// The type-14 plug-in against a host whose callback goes to platsim's type-14 device: the six pages, their
// checks, the custom page's raw exchange and the skeleton's differences from type 16.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "Checks14.h"
#include "Colors14.h"
#include "ConfigDevice14.h"
#include "DlgCodeSetup.h"
#include "DlgHGSetup.h"
#include "DlgNetSet.h"
#include "DlgStopTimeSetup.h"
#include "DlgUserData.h"
#include "DlgVolumeSet.h"
#include "config/DlgCfgBase.h"
#include "config/DlgCtrlSetup.h"
#include "config/DlgMainSetup.h"
#include "config/DlgParam.h"
#include "config/Mdvr.h"
#include "config/ParamText.h"
#include "config/PluginState.h"
#include "controls/CxTextButton.h"
#include "foundation/Language.h"
#include "TempDir.h"

namespace {

// The callback finds the fixture through s_current, since it is put into the plug-in's state
// directly and ignores its user argument. Requests are recorded as raw bytes and messages as tips,
// which is what the tests compare.
class Type14Test : public testing::Test {
protected:
    void SetUp() override {
        config::ResetState();
        s_current = this;
        config::State().param = &Host;
        // Messages by id and messages by text land in the same list, the id written as digits, so
        // a test can check the order across both kinds.
        config::SetMsgTipHandler([this](uint32_t id, int type) {
            tips.push_back({QString::number(id), type});
            return 1;
        });
        config::SetMsgTipTextHandler([this](const QString& text, int type) {
            tips.push_back({text, type});
            return 1;
        });
    }
    // Both handlers hold this fixture's pointer and would outlive it if they were left in place.
    void TearDown() override {
        config::SetMsgTipHandler(nullptr);
        config::SetMsgTipTextHandler(nullptr);
        config::ResetState();
        s_current = nullptr;
    }

    struct Tip {
        QString text;
        int type;
        // Lets whole lists of tips be compared with EXPECT_EQ.
        bool operator==(const Tip&) const = default;
    };
    std::vector<Tip> tips;
    std::vector<QByteArray> requests;
    bool failing = false;
    QWidget frame;

private:
    static int Host(int type, ParamBuf* request, ParamBuf* reply, void*) {
        EXPECT_EQ(type, 0);
        Type14Test* self = s_current;
        // Copied with its length before the failing switch is looked at, so an empty request and a
        // failed one both leave an entry.
        self->requests.emplace_back(request->szParam, request->nLength);
        if (self->failing) return 0;
        const std::string answer = platsim::CConfigDevice14::Answer(std::string(request->szParam, request->nLength));
        std::memcpy(reply->szParam, answer.data(), answer.size());
        reply->nLength = static_cast<int>(answer.size());
        // Success means that the device answered. A refusal by the device is in the answer's text,
        // and the page has to find it there.
        return 1;
    }
    static inline Type14Test* s_current = nullptr;
};

TEST_F(Type14Test, ChecksBeforeASet) {
    EXPECT_TRUE(config::VolumesInRange(QStringList(7, "15")));
    // Empty boxes pass the range checks, and both 0 and 15 are allowed.
    EXPECT_TRUE(config::VolumesInRange({"", "0", "15"}));
    EXPECT_FALSE(config::VolumesInRange({"15", "16"}));
    EXPECT_TRUE(config::TimeoutInRange("255"));
    EXPECT_TRUE(config::TimeoutInRange(""));
    EXPECT_FALSE(config::TimeoutInRange("256"));
    struct Case {
        const char* gps;
        const char* heartbeat;
        std::optional<QString> bad;
    };
    // The GPS interval is looked at first, so 700 is reported although 12a is bad too. The result
    // is the offending text itself, ready for the message, or nothing when both are good or empty;
    // 600 is the largest allowed.
    for (const Case& c : {Case{"600", "600", std::nullopt}, Case{"", "", std::nullopt}, Case{"1", "12a", "12a"},
                          Case{"700", "12a", "700"}, Case{"601", "1", "601"}, Case{"30", "-1", "-1"}}) {
        EXPECT_EQ(config::FirstBadInterval(c.gps, c.heartbeat), c.bad) << c.gps << " " << c.heartbeat;
    }
}

// Opening shows the network page without asking the device. A page that cannot load gives tip
// 12049 at each attempt.
TEST_F(Type14Test, OpensOnTheNetworkPageWithoutAStartUpRequest) {
    EXPECT_EQ(MDVR_GetDisplayWidth(), 735);
    EXPECT_EQ(MDVR_GetDisplayHeight(), 600);
    frame.resize(735, 600);
    auto* root = new CDlgParam(&frame);
    root->resize(frame.size());
    EXPECT_TRUE(requests.empty());
    CDlgMainSetup* host = root->PageHost();
    EXPECT_EQ(host->CurrentKey(), 0);
    EXPECT_TRUE(host->Page(0)->isVisibleTo(host));
    // The parameter pages cannot load: the host says so each time one is shown.
    EXPECT_EQ(tips, (std::vector<Tip>{{"12049", 0}}));
    EXPECT_FALSE(host->Page(0)->IsLoaded());
    host->ShowPage(5);
    EXPECT_TRUE(host->Page(5)->IsLoaded());
    host->ShowPage(0);
    host->OnGet();
    // One tip from opening, one from returning to page 0 and one from the get; page 5 loads and
    // adds none.
    EXPECT_EQ(tips.size(), 3u);
    EXPECT_TRUE(root->Navigation()->Button(5) != nullptr);
    // The page keys run from 0 to 5, so 6 is the first without a button.
    EXPECT_TRUE(root->Navigation()->Button(6) == nullptr);
    // Pages flush with the host's top.
    frame.show();
    QApplication::processEvents();
    EXPECT_EQ(host->height(), 600);
    EXPECT_EQ(host->Page(0)->geometry().top(), 0);
    // With a host 600 high, the page gets 600 - 1 - 50 = 549.
    EXPECT_EQ(host->Page(0)->geometry().height(), host->height() - 1 - 50);
}

TEST_F(Type14Test, StreamPageListsAndChecks) {
    {
        CDlgCodeSetup page(&frame);
        EXPECT_EQ(page.List(CDlgCodeSetup::kChannel)->count(), 4);
        EXPECT_EQ(page.List(CDlgCodeSetup::kChannel)->currentIndex(), 0);
        // The entries start at 1, so the index is one below the rate shown.
        EXPECT_EQ(page.List(CDlgCodeSetup::kFrameRate)->itemText(24), "25");
        // The five lists set below still have no choice, so the page refuses by itself and sends
        // nothing.
        EXPECT_FALSE(page.SetParam());
        EXPECT_EQ(tips, (std::vector<Tip>{{"14001", 1}}));
        for (auto index : {CDlgCodeSetup::kRecording, CDlgCodeSetup::kAudio, CDlgCodeSetup::kResolution,
                           CDlgCodeSetup::kFrameRate, CDlgCodeSetup::kQuality})
            page.List(index)->setCurrentIndex(0);
        tips.clear();
        // The device refuses the empty request; this page says nothing of it.
        EXPECT_FALSE(page.SetParam());
        // A single entry shows that the first SetParam sent nothing and the second sent an empty
        // request.
        EXPECT_EQ(requests, std::vector<QByteArray>{QByteArray()});
        EXPECT_TRUE(tips.empty());
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // test emits it.
        emit page.List(CDlgCodeSetup::kStreamType)->activated(1);
        EXPECT_EQ(tips, (std::vector<Tip>{{"12049", 0}}));
    }
    // The channel list is filled when the page is built, so the count has to be set before the
    // second page is made.
    EXPECT_EQ(MDVR_SetDevChannelNum(8), 1);
    CDlgCodeSetup eight(&frame);
    EXPECT_EQ(eight.List(CDlgCodeSetup::kChannel)->count(), 8);
}

// The request count tells a local refusal from a sent value: it rises to 1 with the volumes at 15
// and to 2 with the timeout at 255, and stays there for 16, 256 and the bad intervals.
TEST_F(Type14Test, PagesRefuseBadValuesBeforeSending) {
    CDlgVolumeSet volumes(&frame);
    for (int n = 0; n < CDlgVolumeSet::kVolumeCount; ++n) volumes.Volume(n)->setText("15");
    volumes.SetParam();
    EXPECT_EQ(requests.size(), 1u);
    volumes.Volume(3)->setText("16");
    volumes.SetParam();

    CDlgStopTimeSetup timeout(&frame);
    EXPECT_EQ(timeout.Timeout()->text(), "0");
    timeout.Timeout()->setText("256");
    timeout.SetParam();
    timeout.Timeout()->setText("255");
    timeout.SetParam();
    EXPECT_EQ(requests.size(), 2u);

    CDlgHGSetup intervals(&frame);
    intervals.Heartbeat()->setText("12a");
    intervals.SetParam();
    // The heartbeat still holds 12a, so this also shows that the GPS value is named first.
    intervals.Gps()->setText("700");
    intervals.SetParam();
    EXPECT_EQ(requests.size(), 2u);
    const QString reason = CLanguage::Text(LangId(16000));
    // Volumes and timeout give the same fixed message of type 1, whereas the intervals name the
    // bad text and the reason with type 0.
    EXPECT_EQ(tips, (std::vector<Tip>{{"14001", 1}, {"14001", 1}, {"12a:" + reason, 0}, {"700:" + reason, 0}}));

    // Only the network page tells of a refusal.
    tips.clear();
    CDlgNetSet network(&frame);
    EXPECT_FALSE(network.SetParam());
    // Here the request did go out, empty, and the tip comes from the device's answer, not from a
    // check in the page.
    EXPECT_EQ(requests.back(), QByteArray());
    EXPECT_EQ(tips, (std::vector<Tip>{{"12051", 0}}));
}

TEST_F(Type14Test, CustomPageSendsTheRawTextAndShowsTheAnswer) {
    CDlgUserData page(&frame);
    // A get on this page succeeds without a request, as there is nothing to fetch before the user
    // has sent something.
    EXPECT_TRUE(page.GetParam());
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(page.SetParam());
    EXPECT_EQ(tips, (std::vector<Tip>{{"14001", 1}}));

    page.Request()->setPlainText(QStringLiteral("中文"));
    ASSERT_TRUE(page.SetParam());
    ASSERT_EQ(requests.size(), 1u);
    // Two characters of two bytes each in the double-byte encoding; UTF-8 would give six. The
    // answer is decoded the same way back.
    EXPECT_EQ(requests[0].size(), 4);
    EXPECT_EQ(page.Reply()->toPlainText(), QStringLiteral("VKT-14 received 4 bytes: 中文"));

    // A failing host leaves the old answer; a request too long for the record is refused, never cut.
    failing = true;
    page.Request()->setPlainText("again");
    EXPECT_FALSE(page.SetParam());
    EXPECT_EQ(page.Reply()->toPlainText(), QStringLiteral("VKT-14 received 4 bytes: 中文"));
    // 513 characters make 1026 bytes, so the limit applies to the encoded length and not to the
    // number of characters.
    page.Request()->setPlainText(QString(513, u'中'));
    tips.clear();
    EXPECT_FALSE(page.SetParam());
    // The second entry is the failed "again"; the long text added none.
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(tips, (std::vector<Tip>{{"14001", 1}}));
}

}  // namespace

namespace {

// The colours are read twice from the same path, first with no file there and then with one, so
// defaults and overrides can be told apart.
TEST(Type14Colors, OwnDefaultsAndAFixedTitleText) {
    testsupport::TempDir skin;
    const QString file = QString::fromStdString(skin.Path().string()) + "/color_config.ini";
    const controls::PopupColors plain = config::ReadPopupColors14(file, 0);
    EXPECT_EQ(plain.base, RGB(180, 180, 180));
    EXPECT_EQ(plain.title[0], RGB(255, 255, 255));
    EXPECT_EQ(plain.title[1], RGB(255, 255, 255));
    EXPECT_EQ(plain.title[2], RGB(60, 60, 60));
    EXPECT_EQ(plain.bottom[0], RGB(180, 180, 180));
    EXPECT_EQ(plain.bottom[1], RGB(0, 0, 0));
    EXPECT_NE(plain.flatDesign, 0);
    // The second argument selects the set of defaults: 0 gives the grey base, 2 the blue one.
    EXPECT_EQ(config::ReadPopupColors14(file, 2).base, RGB(133, 181, 227));

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read.
    std::ofstream(file.toStdString()) << "[COLOR]\nm_dwRGBWndPopoTitle[0]=10,20,30\nm_dwRGBWndPopoTitle[2]=1,2,3\n"
                                         "m_nFlatDesign=0,0,0\n";
    const controls::PopupColors skinned = config::ReadPopupColors14(file, 0);
    EXPECT_EQ(skinned.title[0], RGB(10, 20, 30));
    // The file asks for 1,2,3, but this title entry keeps its built-in value while entry 0 follows
    // the file.
    EXPECT_EQ(skinned.title[2], RGB(60, 60, 60));
    EXPECT_EQ(skinned.flatDesign, 0);

    // Installed, the plug-in's controls draw with them.
    controls::SetSkinFolder(QString::fromStdString(skin.Path().string()));
    config::InstallPopupColors14();
    EXPECT_EQ(controls::GetPopupColors().title[0], RGB(10, 20, 30));
    EXPECT_EQ(controls::GetPopupColors().base, RGB(180, 180, 180));
    // The reader and the skin folder are global to the controls and there is no fixture to restore
    // them, so they are put back here, before the temporary folder goes.
    controls::SetPopupColorReader(nullptr);
    controls::SetSkinFolder(QString());
}

}  // namespace
