#include "x11taskbarhider.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ewmh.h"
#include "xconnection.h"
#include "xerrortrap.h"

namespace {
// Said before Xlib, which has a macro of that name.
constexpr QEvent::Type exposeEvent = QEvent::Expose;
} // namespace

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
    if (QWindow* native = top->windowHandle())
        native->installEventFilter(this);
    if (top->isVisible())
        assertAfterShow(top);
}

bool X11TaskbarHider::eventFilter(QObject* watched, QEvent* event)
{
    // On screen: the manager has taken the window.
    if (event->type() == exposeEvent) {
        auto* native = static_cast<QWindow*>(watched);
        if (native->isExposed() && m_waitingForScreen.removeOne(native))
            askWindowManager(qobject_cast<QWidget*>(QWidget::find(native->winId())));
    }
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
    m_waitingForScreen.removeAll(nullptr);
    if (QWindow* native = window->windowHandle(); native && !m_waitingForScreen.contains(native))
        m_waitingForScreen.append(native);
    QTimer::singleShot(0, this, [this, guard = QPointer<QWidget>(window)] { askWindowManager(guard); });
}

void X11TaskbarHider::askWindowManager(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    const unsigned long id = window->winId();
    if (ewmh::windowManagerSupports(m_x, "_NET_WM_STATE")) {
        ewmh::sendToWindowManager(m_x, id, "_NET_WM_STATE", kNetWmStateAdd, long(m_x.atom(kSkipStates[0])),
                                  long(m_x.atom(kSkipStates[1])), kSourceApplication);
        m_x.flush();
    } else {
        // No manager rewrites the property: it only has to hold what Qt's
        // map left in it plus the skip states.
        addStatesToProperty(id);
    }
}
