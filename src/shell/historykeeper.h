#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "settings/textfile.h"

class QTimer;

// Keeps the history pane's text in a file of its own between runs, when the
// user has chosen so: written whole and atomically (a crash or a full disk
// leaves the previous file), readable only by the user, a short while after
// the history last changed and at close. The pane's text is read once per
// write on the GUI thread; encoding and writing run on a thread of their own,
// one write after the other, so a newer history is never overwritten by an
// older one.
class HistoryKeeper : public QObject {
    Q_OBJECT
public:
    // A write follows the last change by `quietMs`, and a change waits at
    // most `longestWaitMs` however often the history changes.
    static constexpr int quietMs = 2000;
    static constexpr int longestWaitMs = 10000;

    // What a write takes of the pane on the GUI thread, as cheaply as it can:
    // a function, run on the writing thread, that gives the pane's text
    // (every break a CR LF).
    using Reading = std::function<QString()>;
    HistoryKeeper(QString path, std::function<Reading()> read, QObject* parent = nullptr);
    // `readText` takes the pane's text in the cheapest form it has; it runs on
    // the GUI thread. `finishText`, run on the writing thread, turns that
    // form into the pane's text; none: it is already.
    HistoryKeeper(QString path, std::function<QString()> readText,
                  std::function<QString(QString)> finishText = {}, QObject* parent = nullptr);
    ~HistoryKeeper() override;

    const QString& path() const { return m_path; }
    bool isEnabled() const { return m_enabled; }
    // On: changes are kept from now on. Off: a pending write is dropped and
    // the kept file removed.
    void setEnabled(bool on);

    using LoadStatus = textfile::ReadStatus;
    struct LoadResult {
        LoadStatus status;
        QString text; // when Loaded
    };
    // Reads the kept file. A file that cannot be read is left as it is until
    // the history next changes.
    LoadResult load();

    // The history changed: it is written once it has been still a while.
    void historyChanged();
    // Written at once, off the GUI thread (after Clear).
    void writeSoon();
    // Written on the calling thread after the writes already under way; for
    // the close. Throws AppError when the file cannot be written.
    void writeNow();
    // Returns once every write asked for has landed.
    void waitForWrites();

    // Runs on the GUI thread when a write off it failed, with the file's path;
    // once, until a write succeeds again, so a full disk is not reported at
    // every copy.
    std::function<void(const QString& path)> writeFailed;

    // The bytes of the file for the pane's text: those "テキストとして保存"
    // writes, every line ended by CR LF.
    static QByteArray fileBytes(QString paneText);
    // Writes `paneText` whole to `path`, readable only by the user; throws
    // AppError when it cannot.
    static void writeFile(const QString& path, const QString& paneText);

private:
    struct Job {
        bool remove;
        Reading text; // when writing
    };
    void post(Job job);
    void work();
    bool mayWrite() const { return m_enabled && !m_leftAlone && !m_path.isEmpty(); }

    const QString m_path;
    const std::function<Reading()> m_read;
    QTimer* m_quiet = nullptr;
    QElapsedTimer m_firstPendingChange;
    bool m_enabled = false;
    // A file that could not be read stays until the next change.
    bool m_leftAlone = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Job> m_pending; // only the newest matters
    bool m_busy = false;
    bool m_failing = false; // the writing thread's own
    bool m_quit = false;
    std::thread m_writer;
};
