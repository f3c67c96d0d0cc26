// The entries the library finds by name in the program. A form's handle is a guard, so that destroying a form
// its host already took down is harmless.

#include <QPointer>

#include "Rigmora808Form.h"
#include "platform/ui/Window.h"

namespace {
struct FormHandle {
    QPointer<CRigmora808Form> form;
};
}  // namespace

extern "C" __attribute__((visibility("default"))) void* Rigmora808FormCreate(const Rigmora808FormInput* input) {
    if (input == nullptr) return nullptr;
    QWidget* host = platform::ui::WidgetOf(input->parent);
    if (host == nullptr) return nullptr;
    auto* form = new CRigmora808Form(*input, host);
    form->show();
    return new FormHandle{form};
}

extern "C" __attribute__((visibility("default"))) void Rigmora808FormMove(void* handle) {
    auto* h = static_cast<FormHandle*>(handle);
    if (h != nullptr && h->form) h->form->LayOut();
}

extern "C" __attribute__((visibility("default"))) void Rigmora808FormDestroy(void* handle) {
    auto* h = static_cast<FormHandle*>(handle);
    if (h == nullptr) return;
    delete h->form.data();
    delete h;
}
