#include "panelmenu.h"

#include <QAction>
#include <QActionEvent>

PanelMenu::PanelMenu(QMenu* source, QWidget* parent) : QMenu(parent), m_source(source), m_watched(source)
{
    setObjectName(source->objectName() + QStringLiteral("ForPanel"));
    connect(this, &QMenu::aboutToShow, source, [this] {
        if (m_source)
            emit m_source->aboutToShow();
    });
    connect(this, &QMenu::aboutToHide, source, [this] {
        if (m_source)
            emit m_source->aboutToHide();
    });
    source->installEventFilter(this);
    rebuild();
}

QString PanelMenu::dbusText(const QString& qtText)
{
    QString text;
    text.reserve(qtText.size() + 4);
    bool accelerator = false;
    for (qsizetype i = 0; i < qtText.size(); ++i) {
        QChar c = qtText.at(i);
        if (c == QLatin1Char('&') && i + 1 < qtText.size()) {
            c = qtText.at(++i);
            if (c != QLatin1Char('&') && !accelerator) {
                // Qt turns this first "&" into the D-Bus menu's "_".
                accelerator = true;
                text += QLatin1Char('&');
                text += c == QLatin1Char('_') ? QStringLiteral("__") : QString(c);
                continue;
            }
            // "&&": an "&" of the text itself (and any later "&x" too: an
            // item has one accelerator).
        }
        if (c == QLatin1Char('&'))
            text += accelerator ? QChar(u'&') : QChar(0xFF06);
        else if (c == QLatin1Char('_'))
            text += QStringLiteral("__");
        else
            text += c;
    }
    return text;
}

bool PanelMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Compared as plain objects: while the menu is being destroyed it is no
    // longer a QMenu, and what it then removes needs no copy.
    if (watched != m_watched || !qobject_cast<QMenu*>(watched))
        return QMenu::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
        rebuild();
        break;
    case QEvent::ActionChanged: {
        auto* source = static_cast<QActionEvent*>(event)->action();
        if (QAction* copy = m_copies.value(source))
            mirror(source, copy);
        break;
    }
    default:
        break;
    }
    return QMenu::eventFilter(watched, event);
}

void PanelMenu::rebuild()
{
    clear();
    m_copies.clear();
    qDeleteAll(findChildren<PanelMenu*>(Qt::FindDirectChildrenOnly));
    if (!m_source)
        return;
    for (QAction* source : m_source->actions()) {
        if (source->isSeparator()) {
            addSeparator();
            continue;
        }
        QAction* copy = nullptr;
        if (QMenu* submenu = source->menu())
            copy = addMenu(new PanelMenu(submenu, this));
        else
            copy = addAction(QString());
        connect(copy, &QAction::triggered, source, [source] { source->trigger(); });
        m_copies.insert(source, copy);
        mirror(source, copy);
    }
}

void PanelMenu::mirror(QAction* source, QAction* copy)
{
    copy->setText(dbusText(source->text()));
    copy->setEnabled(source->isEnabled());
    copy->setCheckable(source->isCheckable());
    copy->setChecked(source->isChecked());
    copy->setVisible(source->isVisible());
}
