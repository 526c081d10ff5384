#include "logging.h"

Q_LOGGING_CATEGORY(lcShell, "snipperhold.shell", QtInfoMsg)
