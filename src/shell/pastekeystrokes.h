#pragma once

#include <optional>

#include <QString>

#include "platform/keyinjector.h"

// Which keys paste the clipboard into a window, told by the class its
// application gave the window (X11's WM_CLASS, the Windows window class).
namespace pastekeystrokes {

// The keys for a window of `windowClass`: Ctrl+V unless the table names the
// class; none for a window whose paste keys take something other than the
// clipboard.
std::optional<KeyInjector::Paste> forWindowClass(const QString& windowClass);

} // namespace pastekeystrokes
