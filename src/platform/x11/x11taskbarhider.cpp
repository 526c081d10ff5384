#include "x11taskbarhider.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ewmh.h"
#include "xconnection.h"
#include "xerrortrap.h"

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xlib.h>

namespace {
constexpr long kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;
const char* const kSkipStates[] = {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};
} // namespace

X11TaskbarHider::X11TaskbarHider(XConnection& x, QObject* parent)
    : QObject(parent)
    , m_x(x)
{
}

void X11TaskbarHider::hide(QWidget* window)
{
    QWidget* top = window->window();
    top->installEventFilter(this);
    // winId() creates the native window now, so the states are there before
    // the first map.
    addStatesToProperty(top->winId());
    if (top->isVisible())
        assertAfterShow(top);
}

bool X11TaskbarHider::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends Show before it maps the native window.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* top = static_cast<QWidget*>(watched);
        if (top->isWindow()) {
            addStatesToProperty(top->winId());
            assertAfterShow(top);
        }
    }
    return QObject::eventFilter(watched, event);
}

void X11TaskbarHider::addStatesToProperty(unsigned long window)
{
    QList<unsigned long> states = ewmh::readList(m_x, window, "_NET_WM_STATE");
    bool changed = false;
    for (const char* name : kSkipStates) {
        const unsigned long state = m_x.atom(name);
        if (!states.contains(state)) {
            states.append(state);
            changed = true;
        }
    }
    if (changed)
        ewmh::writeAtoms(m_x, window, "_NET_WM_STATE", states);
    // Written before Qt's map request, which goes out on Qt's own connection.
    m_x.sync();
}

void X11TaskbarHider::assertAfterShow(QWidget* window)
{
    QTimer::singleShot(0, this, [this, guard = QPointer<QWidget>(window)] {
        if (!guard || !guard->isVisible())
            return;
        const unsigned long id = guard->winId();
        if (ewmh::windowManagerSupports(m_x, "_NET_WM_STATE")) {
            ewmh::sendToWindowManager(m_x, id, "_NET_WM_STATE", kNetWmStateAdd,
                                      long(m_x.atom(kSkipStates[0])), long(m_x.atom(kSkipStates[1])),
                                      kSourceApplication);
            m_x.flush();
        } else {
            // No manager rewrites the property: it only has to hold what Qt's
            // map left in it plus the skip states.
            addStatesToProperty(id);
        }
    });
}
