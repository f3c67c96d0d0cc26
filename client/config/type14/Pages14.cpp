// The pages of the type-14 plug-in, by key.

#include "DlgCodeSetup.h"
#include "DlgHGSetup.h"
#include "DlgNetSet.h"
#include "DlgStopTimeSetup.h"
#include "DlgUserData.h"
#include "DlgVolumeSet.h"
#include "config/DlgMainSetup.h"

namespace {

// Builds the table entry for one page class, which needs a kDialogId and a constructor taking the
// parent. The page is created only when the lambda is called, not when the table is built.
template <typename Page>
CDlgMainSetup::PageEntry Entry(int key) {
    return {key, Page::kDialogId, [](QWidget* parent) -> CDlgCfgBase* { return new Page(parent); }};
}

}  // namespace

// The keys 0 to 5 are the ones the navigation list in Traits() uses, so both must change together.
std::vector<CDlgMainSetup::PageEntry> CDlgMainSetup::PluginPages() {
    return {Entry<CDlgNetSet>(0),        Entry<CDlgCodeSetup>(1), Entry<CDlgVolumeSet>(2),
            Entry<CDlgStopTimeSetup>(3), Entry<CDlgHGSetup>(4),   Entry<CDlgUserData>(5)};
}
