#include "MessageBox808.h"

#include "config/ParamText.h"

int Jt808MessageBox(const QString& text, int type) {
    return config::ShowMsgTipText(text, type);
}
