#include "DlgAlarmSetup.h"

#include "config/PluginState.h"
#include "foundation/Language.h"

CDlgAlarmSetup::CDlgAlarmSetup(QWidget* parent) : CParamPage(parent, config::AlarmPageSpec()) {
    // Alarm inputs are eight whatever the channel count; video can switch only to the channels there are.
    QStringList inputs;
    for (int n = 1; n <= 8; ++n) inputs << QStringLiteral("CH%1").arg(n);
    FillList(List("Channel"), inputs);
    const int count = config::State().channelCount;
    QStringList videos{CLanguage::Text(LangId(20504))};
    for (int n = 1; n <= count; ++n) videos << QStringLiteral("CH%1").arg(n);
    FillList(List("ChangeVideo"), videos);
    ShowChannelBoxes("RecordChn", count);
    List("Channel")->setCurrentIndex(0);
    List("ChangeVideo")->setCurrentIndex(0);
    connect(List("Channel"), &QComboBox::activated, this, [this] { GetParam(); });
}
