/*
 * Sends the text of the upper box as a request and puts the answer into the read-only lower one.
 * SetParam converts to the code page, checks the size, calls the host and converts the reply back,
 * in that order.
 */
#include "DlgUserData.h"

#include <QGridLayout>

#include "PageForm14.h"
#include "config/ParamText.h"
#include "config/PluginState.h"
#include "foundation/StringUtil.h"
#include "platform/ui/DlgItem.h"

CDlgUserData::CDlgUserData(QWidget* parent) : CDlgCfgBase(parent) {
    QGridLayout* grid = config::PageGrid(this);
    config::AddLabel(grid, 0, 0, 1050, 12310);
    m_request = new QPlainTextEdit(this);
    platform::ui::SetDlgCtrlID(m_request, 1049);
    grid->addWidget(m_request, 1, 0);
    config::AddLabel(grid, 2, 0, 1051, 12311);
    m_reply = new QPlainTextEdit(this);
    m_reply->setReadOnly(true);
    platform::ui::SetDlgCtrlID(m_reply, 1048);
    grid->addWidget(m_reply, 3, 0);
}

bool CDlgUserData::SetParam() {
    const std::string text = QStringToAnsi(m_request->toPlainText());
    // Measured after the conversion because the limit counts bytes, and one character can take
    // more than one byte in the code page.
    if (text.empty() || text.size() > static_cast<size_t>(kParamTextBytes)) {
        config::ShowMsgTipById(config::kMsgSetRefused, config::kTipAsk);
        return false;
    }
    ParamBuf request = config::RequestOf(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    ParamBuf reply{};
    // The device's own text: no Result to judge.
    if (config::CallParam(0, &request, &reply) == 0) return false;
    const QByteArray answer = config::ReplyText(reply);
    m_reply->setPlainText(AnsiToQString(std::string_view(answer.constData(), static_cast<size_t>(answer.size()))));
    return true;
}
