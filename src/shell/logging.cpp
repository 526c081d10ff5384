/*
 * Defines the logging categories, with debug messages off by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcShell, "snipperhold.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEventLoop, "snipperhold.eventloop", QtInfoMsg)
Q_LOGGING_CATEGORY(lcKeeper, "snipperhold.keeper", QtInfoMsg)
