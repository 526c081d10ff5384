#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installQtJapaneseTranslation(const QString& folder)
{
    // Qt's own translations folder, or one beside the program where a
    // program ships the Qt it runs with (the Windows package).
    const QStringList from = folder.isEmpty()
        ? QStringList{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                      QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}
        : QStringList{folder};
    // Owned by the application: it must live as long as texts are translated.
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& place : from) {
        if (translator->load(QStringLiteral("qtbase_ja"), place))
            return QCoreApplication::installTranslator(translator);
    }
    delete translator;
    return false;
}
