#include "settings.h"

#include <utility>

Settings::Settings(QString path, QObject* parent) : QObject(parent), m_path(std::move(path))
{
}

settingsfile::LoadStatus Settings::load()
{
    const settingsfile::LoadResult file = settingsfile::load(m_path);
    m_status = file.status;
    if (file.status == settingsfile::LoadStatus::Loaded) {
        m_minimizeOnStart = file.minimize;
        m_keepHistory = file.keepHistory;
        m_pasteAfterChoosing = file.pasteAfterChoosing;
        emit changed();
    }
    return m_status;
}

void Settings::save() const
{
    settingsfile::save(m_minimizeOnStart, m_keepHistory, m_pasteAfterChoosing, m_path);
}

void Settings::setMinimizeOnStart(bool on)
{
    set(m_minimizeOnStart, on);
}

void Settings::setKeepHistory(bool on)
{
    set(m_keepHistory, on);
}

void Settings::setPasteAfterChoosing(bool on)
{
    set(m_pasteAfterChoosing, on);
}

void Settings::set(bool& value, bool on)
{
    if (value == on)
        return;
    value = on;
    emit changed();
}
