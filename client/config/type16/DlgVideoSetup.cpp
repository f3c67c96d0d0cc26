/*
 * Adds the lists whose items depend on the channel count, stream or standard to the table-driven
 * page. GetParam stores the selectors, then BeforeLoad refills frame rates and resolutions; once a
 * reply is complete, BeforeChoicesShown refills the bit rates before the choices are written.
 */
#include "DlgVideoSetup.h"

#include "config/PluginState.h"

CDlgVideoSetup::CDlgVideoSetup(QWidget* parent) : CParamPage(parent, config::VideoPageSpec()) {
    QStringList channels;
    for (int n = 1; n <= config::State().channelCount; ++n) channels << QStringLiteral("CH%1").arg(n);
    FillList(List("Channel"), channels);
    // FillList leaves no choice, so both selectors get their first item; the GET is formatted from
    // their indexes.
    List("Channel")->setCurrentIndex(0);
    List("CodeStream")->setCurrentIndex(0);
    FillList(List("CodeRate"), config::MainStreamRates());
    // activated fires only on the user's own choice, so WriteChoices moving these lists after a
    // reply starts no further GET.
    for (const char* selector : {"Channel", "CodeStream"})
        connect(List(selector), &QComboBox::activated, this, [this] { GetParam(); });
}

void CDlgVideoSetup::BeforeLoad() {
    // Refilling drops the list's choice. Until a complete reply or the user sets it again, a SET
    // is refused.
    FillList(List("VideoFrame"), config::FrameRates(config::State().standard));
    const int stream = List("CodeStream")->currentIndex();
    if (stream == 0 || stream == 1) List("StreamType")->setEnabled(stream == 0);
    FillList(List("Resolution"), config::Resolutions(stream));
}

void CDlgVideoSetup::BeforeChoicesShown() {
    // The reply is parsed but not yet shown, so the stream comes from the values, not from the
    // list. The items must be in place before WriteChoices, which drops an index beyond the list's
    // count.
    const int reported = Values().Choice("CodeStream");
    FillList(List("CodeRate"), reported == 0   ? config::MainStreamRates()
                               : reported == 1 ? config::SubStreamRates()
                                               : QStringList());
}
