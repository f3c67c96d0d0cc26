// Any bytes as a language file, or as the language list "Lang.ini" (both copies): texts come back cut to 258
// characters, ids the file lacks give nothing, the language file chosen stays inside the program's "Language"
// folder whatever name the list gives, and the language names offered stay a sane number.
//
// Input: a control byte (bit 0: a language file; otherwise the list), then the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QString>
#include <QStringList>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "foundation/LangMgr.h"
#include "foundation/Language.h"

namespace {

void ReadLanguageFile(std::string_view bytes) {
    const std::string path = scratch::WriteFile("language", bytes);
    CLanguage* language = CLanguage::GetInstance();
    // A file without any text is refused (0) and the built-in texts answer; either way the texts keep their bounds.
    const int set = language->SetLangFile(QString::fromStdString(path));
    Check(set == 0 || set == 1);
    for (const uint32_t id : {0u, 1u, 7u, 40065u, 4294967295u, static_cast<uint32_t>(bytes.size())}) {
        QString text;
        if (language->LoadString(id, text) == 1) {
            Check(!text.isEmpty() && text.size() <= CLanguage::kMaxTextChars);
            Check(language->GetString(id) == text);
        }
    }
    CLanguage::ReleaseInstance();
}

void ReadLanguageList(std::string_view bytes) {
    scratch::WriteFile("app/Lang.ini", bytes);
    scratch::WriteFile("data/Lang.ini", bytes);
    const QString folder = QString::fromStdString(scratch::Folder());
    CLangMgr manager;
    manager.Init(folder + QStringLiteral("data"), folder + QStringLiteral("app"));
    const QString file = manager.GetLanguageDir();
    const QString languageFolder = folder + QStringLiteral("app/Language/");
    Check(file.startsWith(languageFolder) && !file.mid(languageFolder.size()).contains(u'/'));
    QStringList names;
    int current = -1;
    manager.GetLanguageNames(names, current);
    Check(names.size() <= CLangMgr::kMaxLanguages);
    for (const QString& name : names) Check(name.size() <= CLanguage::kMaxTextChars);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        ReadLanguageFile(bytes);
    } else {
        ReadLanguageList(bytes);
    }
    scratch::RemoveFiles();
    return 0;
}
