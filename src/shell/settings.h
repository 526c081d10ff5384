#pragma once

#include <QObject>
#include <QString>

#include "settings/settingsfile.h"

// The user's settings, as the menus show them and "Snipperhold.ini" keeps
// them: read once at start, written whole when asked. The window shows and
// toggles them; `changed` tells it when a value has changed.
class Settings : public QObject {
    Q_OBJECT
public:
    // `formerPath`: a settings file of an earlier version, whose settings are
    // taken over (and written to `path`) while `path` does not exist yet.
    explicit Settings(QString path = settingsfile::defaultPath(), QString formerPath = {},
                      QObject* parent = nullptr);

    const QString& path() const { return m_path; }

    // Reads the file (or, when it is missing, the former one). The values
    // are the file's when it was read, the defaults otherwise; what was
    // found is kept for status().
    settingsfile::LoadStatus load();
    // What the last load() found; Missing before the first.
    settingsfile::LoadStatus status() const { return m_status; }
    // Writes the file whole or not at all; throws AppError when it cannot.
    void save() const;

    // The settings, as settingKeys lists them: 起動した後最小化する (start
    // in the tray), 履歴を終了後も保持する, 選んだら貼り付ける.
    bool value(Setting setting) const { return m_values[setting]; }
    void setValue(Setting setting, bool on);
    void toggle(Setting setting) { setValue(setting, !value(setting)); }

signals:
    void changed();

private:
    const QString m_path;
    const QString m_formerPath;
    settingsfile::LoadStatus m_status = settingsfile::LoadStatus::Missing;
    SettingValues m_values = SettingValues::withoutFile();
};
