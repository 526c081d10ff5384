#include "indentwindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/numberedit.h"
#include "controls/plaintextpane.h"
#include "history/programstate.h"
#include "controls/errorreport.h"
#include "tools/indent/indentengine.h"
#include "tools/radiogroup.h"

namespace {

constexpr Anchors leftBottom = Anchor::Left | Anchor::Bottom;

// Shows the line being processed in sinko while a run blocks the event loop.
// Repainting for every line would cost more than the run itself, so sinko is
// repainted at most once per interval; the window sets the final line itself.
class ProgressDisplay {
public:
    explicit ProgressDisplay(QLineEdit* display) : m_display(display) { m_clock.start(); }

    void operator()(QStringView line)
    {
        // The clock is read every few lines only: reading it costs as much as
        // handling a short line.
        if (++m_lines % 64 != 0 || m_clock.elapsed() < intervalMs)
            return;
        m_display->setText(line.toString());
        m_display->repaint();
        m_clock.restart();
    }

private:
    static constexpr qint64 intervalMs = 20;
    QLineEdit* m_display;
    QElapsedTimer m_clock;
    quint64 m_lines = 0;
};

// The last line of a result that ends with CR LF, without that break.
QString lastLine(const QString& result)
{
    const qsizetype end = result.size() - 2;
    qsizetype start = 0;
    if (end > 0) {
        const qsizetype previousBreak = result.lastIndexOf(QLatin1String("\r\n"), end - 1);
        if (previousBreak >= 0)
            start = previousBreak + 2;
    }
    return result.mid(start, end - start);
}

} // namespace

Ts_f::Ts_f(QWidget* owner, ClipboardAccess* clipboard)
    : ToolWindow(owner, QStringLiteral("インデントあわせウィンドウ"), QSize(292, 447), clipboard)
{
    setObjectName(QStringLiteral("s_f"));
    move(344, 132);
    buildControls();
    placeControls();
    setTabOrder();
}

Ts_f::~Ts_f() = default;

void Ts_f::buildControls()
{
    memo = new QPlainTextEdit(this);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(false);
    m_memoText = std::make_unique<PlainTextPane>(memo, clipboardAccess());

    Button1 = new QPushButton(QStringLiteral("貼りつけ"), this);
    Button2 = new QPushButton(QStringLiteral("スペース・タブの削除"), this);
    Button3 = new QPushButton(QStringLiteral("スペース・タブの挿入"), this);
    Button4 = new QPushButton(QStringLiteral("コピー"), this);
    for (QPushButton* button : {Button1, Button2, Button3, Button4})
        button->setAutoDefault(false);

    // One line; Enter makes no new line in it.
    sinko = new QLineEdit(this);

    radiog = new RadioGroup(QStringLiteral("挿入する文字"),
                            {QStringLiteral("タブ"), QStringLiteral("スペース")}, this);
    radiog->setItemIndex(0);

    sounyu = new NumberEdit(this, &clipboardAccess());
    sounyu->setMaxLength(12);
    sounyu->setMaxValue(200);
    sounyu->setValue(1);
    // syoki keeps the text "0" that every numeric field starts with.
    syoki = new NumberEdit(this, &clipboardAccess());
    syoki->setMaxLength(12);
    syoki->setMaxValue(200);

    Label1 = new QLabel(QStringLiteral("現在実行中の文字"), this);
    Label2 = new QLabel(QStringLiteral("挿入数"), this);
    Label3 = new QLabel(QStringLiteral("初期数"), this);

    const std::initializer_list<std::pair<QWidget*, const char*>> names{
        {memo, "memo"},       {Button1, "Button1"}, {Button2, "Button2"}, {sinko, "sinko"},
        {Button3, "Button3"}, {radiog, "radiog"},   {sounyu, "sounyu"},   {syoki, "syoki"},
        {Button4, "Button4"}, {Label1, "Label1"},   {Label2, "Label2"},   {Label3, "Label3"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    connect(Button1, &QPushButton::clicked, this, &Ts_f::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Ts_f::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Ts_f::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Ts_f::Button4Click);
}

void Ts_f::placeControls()
{
    place(memo, {0, 8, 284, 209}, Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);
    place(radiog, {9, 232, 265, 49}, Anchor::Left | Anchor::Right | Anchor::Bottom);
    place(Label2, {8, 304, 36, 12}, leftBottom);
    place(sounyu, {56, 296, 33, 20}, leftBottom);
    place(Label3, {128, 304, 36, 12}, leftBottom);
    place(syoki, {176, 296, 33, 20}, leftBottom);
    place(Label1, {8, 326, 96, 12}, leftBottom);
    place(sinko, {48, 342, 217, 19}, leftBottom);
    place(Button1, {8, 366, 73, 25}, leftBottom);
    place(Button2, {88, 366, 113, 25}, leftBottom);
    place(Button4, {208, 366, 73, 25}, leftBottom);
    place(Button3, {88, 392, 113, 25}, leftBottom);
}

void Ts_f::setTabOrder()
{
    const QList<QWidget*> order{memo,           Button1,        Button2, sinko,  Button3,
                                radiog->item(0), radiog->item(1), sounyu,  syoki,  Button4};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void Ts_f::showResult(const QString& result)
{
    // No lines: sinko keeps what it showed.
    if (!result.isEmpty())
        sinko->setText(lastLine(result));
    m_memoText->setText(result);
}

void Ts_f::Button1Click()
{
    m_memoText->setText(QString());
    m_memoText->pasteFromClipboard();
}

void Ts_f::Button2Click()
{
    guarded([this] {
        ProgressDisplay progress(sinko);
        showResult(stripLeadingBlanks(m_memoText->text(), std::ref(progress)));
    });
}

void Ts_f::Button3Click()
{
    guarded([this] {
        const QChar insertChar = radiog->itemIndex() == 0 ? QLatin1Char('\t') : QLatin1Char(' ');
        const qint32 initialDepth = syoki->value();
        ProgressDisplay progress(sinko);
        showResult(indentByBraces(
            m_memoText->text(), insertChar, [this] { return sounyu->value(); }, initialDepth,
            std::ref(progress)));
    });
}

void Ts_f::Button4Click()
{
    captureSuppressed = true;
    m_memoText->selectAll();
    m_memoText->copyToClipboard();
    captureSuppressed = false;
}
