// Any bytes as the upgrade manifest "upgrade.ini": every value read is cut to its field, every other section
// becomes a module record under its name, and "PRODUCT" never does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QString>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "foundation/UpgradeManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scratch::WriteFile("upgrade.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    CUpgradeManifest manifest;
    manifest.Load(QString::fromStdString(scratch::Folder()));
    const UpgradeProductRecord& product = manifest.GetProduct();
    Check(product.version.size() <= 30 && product.sha1.size() <= 126 && product.keyModule.size() <= 30);
    for (const auto& [section, module] : manifest.GetModules()) {
        Check(section != "PRODUCT" && module.name == section.substr(0, 31));
        Check(module.version.size() <= 126 && module.path.size() <= 126 && module.sha1.size() <= 126);
    }
    Check(manifest.GetPagePath() == QStringLiteral("product//upgrade.html"));
    scratch::RemoveFiles();
    return 0;
}
