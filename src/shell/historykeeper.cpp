/*
 * Takes text from a reader callback to a file in two stages: the callback runs first and returns a
 * function, which the writer thread runs later to get the text. Change notices restart a timer,
 * whose expiry posts a job into a one-place slot guarded by the mutex. Turning the keeper off
 * posts a removal by the same route, while writeNow() bypasses the slot and writes on its caller's
 * thread once the writer is idle.
 */
#include "historykeeper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>

#include "controls/apperror.h"
#include "logging.h"
#include "settings/textfile.h"

HistoryKeeper::HistoryKeeper(QString path, std::function<QString()> readText,
                             std::function<QString(QString)> finishText, QObject* parent)
    : HistoryKeeper(
          std::move(path),
          [readText = std::move(readText), finishText = std::move(finishText)]() -> Reading {
              // readText() runs as this list is built, so the text is fixed here; finishText waits
              // until the returned function is called.
              return [text = readText(), finishText] { return finishText ? finishText(text) : text; };
          },
          parent)
{
}

HistoryKeeper::HistoryKeeper(QString path, std::function<Reading()> read, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_read(std::move(read))
{
    m_quiet = new QTimer(this);
    m_quiet->setObjectName(QStringLiteral("keeperQuiet"));
    m_quiet->setSingleShot(true);
    connect(m_quiet, &QTimer::timeout, this, [this] { writeSoon(); });
    // Started last, since work() uses the mutex and conditions at once.
    m_writer = std::thread([this] { work(); });
}

HistoryKeeper::~HistoryKeeper()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    // A job still in the slot is carried out first, because work() returns only when it finds the
    // slot empty.
    m_writer.join();
}

void HistoryKeeper::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    m_quiet->stop();
    if (!on && !m_path.isEmpty()) {
        m_leftAlone = false;
        // Takes the place of a write still waiting, and runs after one already under way, so the
        // file does not come back.
        post({true, {}});
    }
}

HistoryKeeper::LoadResult HistoryKeeper::load()
{
    const textfile::WholeFile file = textfile::readWhole(m_path);
    // Makes mayWrite() false, so neither writeSoon() nor writeNow() replaces the unreadable file.
    if (file.status == LoadStatus::Unreadable)
        m_leftAlone = true;
    if (file.status != LoadStatus::Loaded)
        return {file.status, {}};
    // A byte-order mark says UTF-8 whatever the system's encoding.
    static const QByteArray utf8Mark("\xEF\xBB\xBF");
    if (file.bytes.startsWith(utf8Mark))
        return {LoadStatus::Loaded, QStringDecoder(QStringDecoder::Utf8).decode(file.bytes.mid(3))};
    return {LoadStatus::Loaded, textfile::decode(file.bytes)};
}

void HistoryKeeper::historyChanged()
{
    m_leftAlone = false;
    if (!mayWrite())
        return;
    if (!m_quiet->isActive())
        m_firstPendingChange.start();
    const qint64 waited = m_firstPendingChange.elapsed();
    // With changes every 1500 ms, the one at 9000 ms gets min(2000, 10000 - 9000) = 1000, so the
    // write comes at 10000 ms. Past the limit the 0 fires on the next pass of the event loop.
    m_quiet->start(int(std::max<qint64>(0, std::min<qint64>(quietMs, longestWaitMs - waited))));
}

void HistoryKeeper::writeSoon()
{
    m_quiet->stop();
    if (mayWrite())
        post({false, m_read()});
}

void HistoryKeeper::writeNow()
{
    m_quiet->stop();
    if (!mayWrite())
        return;
    const Reading reading = m_read();
    {
        // A write under way lands first; one still waiting is older than this.
        std::unique_lock lock(m_mutex);
        m_pending.reset();
        m_idle.wait(lock, [this] { return !m_busy; });
    }
    // Outside the lock and on this thread, so that an AppError reaches the caller.
    writeFile(m_path, reading());
}

void HistoryKeeper::waitForWrites()
{
    std::unique_lock lock(m_mutex);
    // Both are tested: a job being written has left the slot, and one just posted has not yet set
    // m_busy.
    m_idle.wait(lock, [this] { return !m_busy && !m_pending; });
}

void HistoryKeeper::post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = std::move(job);
    }
    m_wake.notify_one();
}

void HistoryKeeper::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_pending; });
        if (!m_pending)
            return; // quitting with nothing left to do
        Job job = std::move(*m_pending);
        // Moving from the optional leaves it engaged; without the reset the same job would be
        // taken again.
        m_pending.reset();
        m_busy = true;
        // Released during the disk work so that post() does not hold up its caller.
        lock.unlock();
        bool failed = false;
        if (job.remove) {
            // A file that is already absent counts as removed.
            failed = QFileInfo::exists(m_path) && !QFile::remove(m_path);
        } else {
            try {
                writeFile(m_path, job.text());
            } catch (const AppError&) {
                failed = true;
            }
        }
        const bool newFailure = failed && !m_failing;
        m_failing = failed;
        if (newFailure) {
            qCWarning(lcKeeper) << "cannot" << (job.remove ? "remove" : "write") << m_path;
            // Queued to the object's own thread, where the callback is also looked up.
            QMetaObject::invokeMethod(this, [this] {
                if (writeFailed)
                    writeFailed(m_path);
            }, Qt::QueuedConnection);
        }
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
}

QByteArray HistoryKeeper::fileBytes(QString paneText)
{
    // "a" becomes "a" plus CR LF; empty text stays empty.
    if (!paneText.isEmpty() && !paneText.endsWith(QLatin1Char('\n')))
        paneText += QStringLiteral("\r\n");
    return textfile::encode(paneText);
}

void HistoryKeeper::writeFile(const QString& path, const QString& paneText)
{
    const QByteArray bytes = fileBytes(paneText);
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw AppError::cannotCreateFile(path);
    // Until commit() the bytes go to a temporary file, which is discarded on a throw.
    QSaveFile file(path);
    // Owner only from the start, before any of the user's copies is in it.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError::cannotCreateFile(path);
}
