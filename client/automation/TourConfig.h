#pragma once

// The screenshot tour's entries for the configuration plug-ins: the type-16 window on each of its eight pages
// and a check message, the type-14 window on each of its six pages. The plug-ins are loaded and hosted as the
// parameter window hosts them, their requests carried to platsim's demo devices.
// The entries register themselves (the .cpp); other legs of the tour use what is declared here.

#include <QString>

#include <cstdint>
#include <functional>

#include "automation/Tour.h"

namespace shell {

// The plug-in of key shown in a frame of the plug-in's width and height as the vehicle's parameter window
// shows it, on the page of navigation button pageButton; act (if any) runs once it is shown.
CTour::Entry PluginTourEntry(const QString& name, int key, const char* vehicleIdno, int height, int pageButton,
                             const std::function<void(QWidget* root)>& act = {});
// A text of the plug-in's language file (of key) in the program's language.
QString PluginText(const char* key, uint32_t id);

}  // namespace shell
