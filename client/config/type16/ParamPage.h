#pragma once

// A type-16 parameter page built from its table (PageSpec): a label and a control per item, the channel
// boxes in a group, the items of a subject (the network page's servers) in the page's titled boxes. It keeps the page's
// values: a GET reads the reply into them and writes them to the controls (the texts in every case, the choices on
// success), a SET reads the controls into them first. The pages with selectors or rules of their own derive from it.

#include <QComboBox>
#include <QWidget>

#include <map>

#include "PageSpec.h"
#include "config/DlgCfgBase.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;

class CParamPage : public CDlgCfgBase {
    Q_OBJECT
public:
    CParamPage(QWidget* parent, const config::PageSpec& spec);

    bool GetParam() override;
    bool SetParam() override;

    const config::PageSpec& Spec() const { return m_spec; }
    const config::PageValues& Values() const { return m_values; }
    QComboBox* List(const std::string& attribute) const;
    QLineEdit* Edit(const std::string& attribute) const;
    // The check box of bit (0 = CH1) of a mask.
    QCheckBox* Box(const std::string& attribute, int bit) const;

protected:
    // Runs request as the page's GET; the texts read are written to the edits whatever the outcome.
    bool Load(const QByteArray& request);
    // Hooks: before a load's request is built; after a load succeeded, before its choices go to the lists;
    // after the choices went to the controls; after a SET (its outcome).
    virtual void BeforeLoad() {}
    virtual void BeforeChoicesShown() {}
    virtual void AfterChoicesShown() {}
    virtual void AfterSet(bool) {}

    // Refills a list (no choice afterwards).
    static void FillList(QComboBox* list, const QStringList& items);
    // Hides the channel boxes beyond the plug-in's count (4 or 6).
    void ShowChannelBoxes(const std::string& attribute, int channelCount);
    void WriteTexts();
    // The controls into the values: lists and boxes only, or everything (the texts too).
    void ReadChoices();
    void ReadControls();
    config::PageValues& MutableValues() { return m_values; }

private:
    void WriteChoices();

    const config::PageSpec& m_spec;
    config::PageValues m_values;
    std::map<std::string, QComboBox*> m_lists;
    std::map<std::string, QLineEdit*> m_edits;
    std::map<std::string, std::vector<QCheckBox*>> m_masks;
};
