#pragma once

#include <QString>

namespace desktop {
// Names this user's desktop session: two users, or two sessions of one user,
// get different names; two starts in one session get the same.
QString sessionName();
} // namespace desktop
