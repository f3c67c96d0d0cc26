#pragma once

// The manager's process-wide state: the decoder, the recording root and the language of its window.

#include <functional>
#include <string>

namespace archivra {

struct Settings {
    bool bStarted = false;
    void* hDecoder = nullptr;
    std::string root;  // UTF-8, ends with '/'
    std::string language;
};

// A copy of the current settings.
Settings CurrentSettings();
// Changes the settings under their lock.
void UpdateSettings(const std::function<void(Settings&)>& change);

}  // namespace archivra
