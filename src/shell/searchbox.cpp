#include "searchbox.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/textcontrol.h"
#include "platform/popuppresenter.h"

#include "logging.h"

namespace {

constexpr int listedRows = 12;
constexpr int boxWidth = 460;

// Windows never makes a popup window the active one, so the keys typed would
// not reach its field: there the box is a frameless tool window that takes
// the foreground, and closes when it loses it, as a popup closes at a click
// elsewhere.
#ifdef Q_OS_WIN
constexpr Qt::WindowFlags boxWindowFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
#else
constexpr Qt::WindowFlags boxWindowFlags = Qt::Popup;
#endif

// A listed entry's line with its match marked, bold on the highlight's colour.
class MatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        // The highlighted line's background is filled here, not by the style:
        // styles pair their highlight with different text colours (Windows'
        // keeps the plain text's on a pale one), and the text drawn below
        // must match the background under it.
        const bool highlighted = item.state & QStyle::State_Selected;
        item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const QPalette::ColorGroup group = (item.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        if (highlighted)
            painter->fillRect(option.rect, item.palette.brush(group, QPalette::Highlight));

        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
        QTextLayout layout(text, item.font);
        QList<QTextLayout::FormatRange> formats;
        if (const QVariant match = index.data(SearchResults::MatchRole); match.isValid()) {
            QTextLayout::FormatRange range;
            range.start = match.toPoint().x();
            range.length = match.toPoint().y();
            range.format.setFontWeight(QFont::Bold);
            range.format.setBackground(item.palette.color(group, QPalette::Highlight).lighter(170));
            range.format.setForeground(item.palette.brush(group, QPalette::Text));
            formats << range;
        }
        layout.setFormats(formats);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6); // one line, cut at the view's edge
        layout.endLayout();
        painter->save();
        painter->setClipRect(area);
        painter->setPen(item.palette.color(group, highlighted ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(painter, QPointF(area.left(), area.top() + (area.height() - line.height()) / 2));
        painter->restore();
    }
};

} // namespace

SearchBox::SearchBox(QWidget* parent)
    : QFrame(parent, boxWindowFlags), m_field(new QLineEdit(this)), m_list(new QListView(this)), m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("searchBox"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("検索する語"));
    m_list->setObjectName(QStringLiteral("searchList"));
    m_list->setModel(&m_results);
    m_list->setItemDelegate(new MatchDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMinimumHeight(m_list->fontMetrics().height() * listedRows);
    m_count->setObjectName(QStringLiteral("searchCount"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(m_field);
    layout->addWidget(m_list);
    layout->addWidget(m_count);
    resize(boxWidth, sizeHint().height());

    m_field->installEventFilter(this);
    // The committed text only: a conversion in progress is no change of it.
    connect(m_field, &QLineEdit::textChanged, this, &SearchBox::search);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { choose(m_list->currentIndex()); });
    connect(m_list, &QListView::clicked, this, &SearchBox::choose);
}

std::optional<SearchBox::Choice> SearchBox::exec(const TextControl& pane, const QStringList& phrases, QPoint at,
                                                 PopupPresenter* overlay)
{
    m_chosen.reset();
    m_results.clear();
    m_field->clear();
    m_count->clear();
    QEventLoop loop;
    m_loop = &loop;
    m_overlay = overlay;
    if (!overlay) {
        placeAt(at);
        show();
        activateWindow();
        if (windowType() != Qt::Popup) {
            raise();
            QTimer::singleShot(0, this, [this] {
                if (isVisible())
                    emit wantsForeground();
            });
        }
    }
    // Not on screen (in the overlay), the field is remembered as the box's
    // focused child, which the overlay hands the keys.
    m_field->setFocus(Qt::PopupFocusReason);
    m_composing = false;
    // Qt's fcitx5 front end registers a window's input context with the
    // input method when the window first has the focus, and the answer comes
    // back a moment later; on a busy machine the front end can then tell the
    // input method that the context lost the focus while the field still has
    // it, and romaji typed into the field stays romaji. Giving the field the
    // focus again, once that moment has passed and before anything is typed,
    // tells it again. (Windows' box is a window of its own, whose input
    // method follows the window's activation.)
    if (!overlay && windowType() == Qt::Popup) {
        QTimer::singleShot(400, this, [this] {
            if (!isVisible() || !m_field->hasFocus() || !m_field->text().isEmpty() || m_composing)
                return;
            m_field->clearFocus();
            m_field->setFocus(Qt::OtherFocusReason);
        });
    }
    // Test contract: "search box shown".
    if (overlay)
        qCDebug(lcShell) << "search box shown in the overlay";
    else
        qCDebug(lcShell) << "search box shown";
    // The entries once the box is on screen; keys typed meanwhile wait.
    QTimer::singleShot(0, this, [this, &pane, phrases] {
        if (!m_loop)
            return;
        m_results.setPaneText(pane.text(), phrases);
        search();
    });
    if (overlay) {
        // Test contract: "search field has the keyboard".
        qCDebug(lcShell) << "search field has the keyboard (the overlay's)";
        overlay->present(*this, loop);
    } else {
        loop.exec();
    }
    m_loop = nullptr;
    m_overlay = nullptr;
    m_results.clear();
    // Test contract: "search chose entry k" / "search chose phrase k" /
    // "search closed without a choice".
    if (m_chosen)
        qCDebug(lcShell).noquote() << "search chose" << (m_chosen->isPhrase ? "phrase" : "entry") << m_chosen->index;
    else
        qCDebug(lcShell) << "search closed without a choice";
    return m_chosen;
}

void SearchBox::search()
{
    m_results.setQuery(m_field->text());
    const int found = m_results.rowCount();
    m_count->setText(QStringLiteral("%1 件 / %2").arg(found).arg(m_results.searchedCount()));
    if (found > 0)
        m_list->setCurrentIndex(m_results.index(0));
    // Test contract: "search: N of M".
    qCDebug(lcShell) << "search:" << found << "of" << m_results.searchedCount();
    if (m_overlay)
        m_overlay->redraw();
}

void SearchBox::choose(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const SearchResults::Listed listed = m_results.listedAt(index.row());
    m_chosen = Choice{listed.isPhrase, listed.index, m_results.textOf(listed)};
    finish();
}

void SearchBox::finish()
{
    hide();
    if (m_loop)
        m_loop->quit();
}

bool SearchBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::FocusIn) {
        // Test contract: "search field has the keyboard".
        qCDebug(lcShell) << "search field has the keyboard";
    }
    if (watched == m_field && event->type() == QEvent::InputMethod)
        m_composing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The list's highlight moves; the field keeps the keyboard.
            QCoreApplication::sendEvent(m_list, event);
            return true;
        case Qt::Key_Escape:
            finish();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

bool SearchBox::event(QEvent* event)
{
    // (Hiding the box deactivates it too: isHidden() is true from the start
    // of a hide.) Taking the foreground can itself deactivate the box for a
    // moment (Windows reports the focus taken and set again as such): the
    // box closes only when, the events of the moment handled, it is still
    // not the active window.
    if (event->type() == QEvent::WindowDeactivate && windowType() != Qt::Popup && isVisible() && !isHidden()) {
        QTimer::singleShot(0, this, [this] {
            if (!isVisible() || isActiveWindow())
                return;
            // Test contract: "search box lost the foreground".
            qCDebug(lcShell) << "search box lost the foreground";
            hide();
        });
    }
    return QFrame::event(event);
}

void SearchBox::hideEvent(QHideEvent* event)
{
    // Closed by a choice, Esc or a click elsewhere (a popup closes itself).
    QFrame::hideEvent(event);
    if (m_loop)
        m_loop->quit();
}

void SearchBox::placeAt(QPoint at)
{
    QRect box(at, size());
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect available = screen->availableGeometry();
        box.moveRight(std::min(box.right(), available.right()));
        box.moveBottom(std::min(box.bottom(), available.bottom()));
        box.moveLeft(std::max(box.left(), available.left()));
        box.moveTop(std::max(box.top(), available.top()));
    }
    move(box.topLeft());
}
