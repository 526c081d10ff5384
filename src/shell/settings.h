#pragma once

#include <QObject>
#include <QString>

#include "settingsfile.h"

// The user's settings, as the menus show them and "Snipperhold.ini" keeps
// them: read once at start, written whole when asked. The window shows and
// toggles them; `changed` tells it when a value has changed.
class Settings : public QObject {
    Q_OBJECT
public:
    explicit Settings(QString path = settingsfile::defaultPath(), QObject* parent = nullptr);

    const QString& path() const { return m_path; }

    // Reads the file. The values are the file's when it was read, the
    // defaults otherwise; what was found is kept for status().
    settingsfile::LoadStatus load();
    // What the last load() found; Missing before the first.
    settingsfile::LoadStatus status() const { return m_status; }
    // Writes the file whole or not at all; throws AppError when it cannot.
    void save() const;

    // "起動した後最小化する": start in the tray (the default).
    bool minimizeOnStart() const { return m_minimizeOnStart; }
    void setMinimizeOnStart(bool on);
    // "履歴を終了後も保持する".
    bool keepHistory() const { return m_keepHistory; }
    void setKeepHistory(bool on);
    // "選んだら貼り付ける".
    bool pasteAfterChoosing() const { return m_pasteAfterChoosing; }
    void setPasteAfterChoosing(bool on);

signals:
    void changed();

private:
    void set(bool& value, bool on);

    const QString m_path;
    settingsfile::LoadStatus m_status = settingsfile::LoadStatus::Missing;
    bool m_minimizeOnStart = true;
    bool m_keepHistory = false;
    bool m_pasteAfterChoosing = false;
};
