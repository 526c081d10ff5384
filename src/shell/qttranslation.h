#pragma once

#include <QString>

// Qt's own texts (the standard context menus of the text fields, the file
// dialog, message-box buttons) in Japanese, like the rest of the interface,
// whatever the system's locale.
//
// Installs Qt's Japanese translation "qtbase_ja.qm" from `folder` (Qt's
// translations folder unless given) into the running application; call it
// once the application object exists. A missing or unreadable file leaves
// Qt's English texts and returns false.
bool installQtJapaneseTranslation(const QString& folder = QString());
