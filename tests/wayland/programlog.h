#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

// The diagnostic log of the program under test, a file it writes as it runs.
class ProgramLog {
public:
    explicit ProgramLog(QString path) : m_path(std::move(path)) {}

    QString path() const { return m_path; }
    QStringList lines() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    }
    // The number of complete lines so far: where the next one will be.
    int lineCount() const { return int(lines().size()) - 1; }
    // The index of the first line after `from` that matches `pattern`; -1
    // when none comes within `timeoutMs`.
    int waitFor(const QString& pattern, int from, int timeoutMs = 5000) const
    {
        const QRegularExpression re(pattern);
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const QStringList all = lines();
            for (int i = from; i < all.size(); ++i)
                if (re.match(all[i]).hasMatch())
                    return i;
            if (timer.elapsed() > timeoutMs)
                return -1;
            QTest::qWait(20);
        }
    }

private:
    QString m_path;
};
