#include "nulldesktop.h"

bool isHeadlessPlatform(const QString& platformName)
{
    return platformName == u"offscreen" || platformName == u"minimal";
}
