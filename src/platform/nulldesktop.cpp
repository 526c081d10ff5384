#include "nulldesktop.h"

#include <QWidget>

WindowHandle NullDesktop::handleOf(QWidget* window)
{
    return window ? WindowHandle(window->window()->winId()) : 0;
}

bool isHeadlessPlatform(const QString& platformName)
{
    return platformName == u"offscreen" || platformName == u"minimal";
}
