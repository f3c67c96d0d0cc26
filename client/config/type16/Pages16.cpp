// The pages of the type-16 plug-in, by key.

#include "DlgMainSetup.h"

std::vector<CDlgMainSetup::PageEntry> CDlgMainSetup::Type16Pages() {
    return {};
}
