#include "settings.h"

#include <utility>

#include "controls/apperror.h"
#include "logging.h"

Settings::Settings(QString path, QString formerPath, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_formerPath(std::move(formerPath))
{
}

settingsfile::LoadStatus Settings::load()
{
    settingsfile::LoadResult file = settingsfile::load(m_path);
    bool takenOver = false;
    if (file.status == settingsfile::LoadStatus::Missing && !m_formerPath.isEmpty()) {
        // Once: from then on the file in the settings folder is the one read,
        // and the former one is left as it is.
        const settingsfile::LoadResult former = settingsfile::load(m_formerPath);
        if (former.status == settingsfile::LoadStatus::Loaded) {
            file = former;
            takenOver = true;
        }
    }
    m_status = file.status;
    if (file.status == settingsfile::LoadStatus::Loaded) {
        m_values = file.values;
        emit changed();
    }
    if (takenOver) {
        qCDebug(lcShell).noquote() << "settings taken over from" << m_formerPath << "into" << m_path;
        // Written now, so that the next start reads them from their new place
        // even if this run ends without closing; what cannot be written now
        // is tried again at close.
        try {
            save();
        } catch (const AppError&) {
        }
    }
    return m_status;
}

void Settings::save() const
{
    settingsfile::save(m_values, m_path);
}

void Settings::setValue(Setting setting, bool on)
{
    if (m_values[setting] == on)
        return;
    m_values[setting] = on;
    emit changed();
}
