#include "indentwindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/numberedit.h"
#include "controls/plaintextpane.h"
#include "controls/errorreport.h"
#include "tools/indent/indentengine.h"
#include "tools/radiogroup.h"

namespace {

constexpr Anchors leftBottom = Anchor::Left | Anchor::Bottom;

// Shows the line being processed in the current-line field while a run blocks the event loop.
// Repainting for every line would cost more than the run itself, so the field
// is repainted at most once per interval; the window sets the final line itself.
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

IndentWindow::IndentWindow(QWidget* owner, ClipboardAccess* clipboard)
    : ToolWindow(owner, QStringLiteral("インデントあわせウィンドウ"), QSize(292, 447), clipboard)
{
    setObjectName(QStringLiteral("indentWindow"));
    move(344, 132);
    buildControls();
    placeControls();
    orderTabStops();
}

IndentWindow::~IndentWindow() = default;

void IndentWindow::buildControls()
{
    m_codeBox = new QPlainTextEdit(this);
    m_codeBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_codeBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_codeBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the next control, as in a dialog: the box is where the
    // window opens, and a box that kept Tab would hold the keyboard there.
    m_codeBox->setTabChangesFocus(true);
    m_codeText = std::make_unique<PlainTextPane>(m_codeBox, clipboardAccess());

    m_pasteButton = new QPushButton(QStringLiteral("貼りつけ"), this);
    m_stripButton = new QPushButton(QStringLiteral("スペース・タブの削除"), this);
    m_indentButton = new QPushButton(QStringLiteral("スペース・タブの挿入"), this);
    m_copyButton = new QPushButton(QStringLiteral("コピー"), this);
    for (QPushButton* button : {m_pasteButton, m_stripButton, m_indentButton, m_copyButton})
        button->setAutoDefault(false);

    // One line; Enter makes no new line in it.
    m_currentLineField = new QLineEdit(this);

    m_indentCharacterGroup = new RadioGroup(
        QStringLiteral("挿入する文字"), {QStringLiteral("タブ"), QStringLiteral("スペース")}, this);
    m_indentCharacterGroup->setItemIndex(0);

    m_perLevelField = new NumberEdit(this, &clipboardAccess());
    m_perLevelField->setMaxLength(12);
    m_perLevelField->setMaxValue(200);
    m_perLevelField->setValue(1);
    // The initial depth keeps the text "0" that every numeric field starts with.
    m_initialDepthField = new NumberEdit(this, &clipboardAccess());
    m_initialDepthField->setMaxLength(12);
    m_initialDepthField->setMaxValue(200);

    m_currentLineLabel = new QLabel(QStringLiteral("現在実行中の文字"), this);
    m_perLevelLabel = new QLabel(QStringLiteral("挿入数"), this);
    m_initialDepthLabel = new QLabel(QStringLiteral("初期数"), this);

    const std::initializer_list<std::pair<QWidget*, const char*>> names{
        {m_codeBox, "codeBox"},
        {m_pasteButton, "pasteButton"},
        {m_stripButton, "stripButton"},
        {m_currentLineField, "currentLineField"},
        {m_indentButton, "indentButton"},
        {m_indentCharacterGroup, "indentCharacterGroup"},
        {m_perLevelField, "perLevelField"},
        {m_initialDepthField, "initialDepthField"},
        {m_copyButton, "copyButton"},
        {m_currentLineLabel, "currentLineLabel"},
        {m_perLevelLabel, "perLevelLabel"},
        {m_initialDepthLabel, "initialDepthLabel"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    connect(m_pasteButton, &QPushButton::clicked, this, &IndentWindow::pasteFromClipboard);
    connect(m_stripButton, &QPushButton::clicked, this, &IndentWindow::stripLeadingBlanks);
    connect(m_indentButton, &QPushButton::clicked, this, &IndentWindow::indentByBraces);
    connect(m_copyButton, &QPushButton::clicked, this, &IndentWindow::copyText);
}

void IndentWindow::placeControls()
{
    place(m_codeBox, {0, 8, 284, 209},
          Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);
    place(m_indentCharacterGroup, {9, 232, 265, 49},
          Anchor::Left | Anchor::Right | Anchor::Bottom);
    place(m_perLevelLabel, {8, 304, 36, 12}, leftBottom);
    place(m_perLevelField, {56, 296, 33, 20}, leftBottom);
    place(m_initialDepthLabel, {128, 304, 36, 12}, leftBottom);
    place(m_initialDepthField, {176, 296, 33, 20}, leftBottom);
    place(m_currentLineLabel, {8, 326, 96, 12}, leftBottom);
    place(m_currentLineField, {48, 342, 217, 19}, leftBottom);
    place(m_pasteButton, {8, 366, 73, 25}, leftBottom);
    place(m_stripButton, {88, 366, 113, 25}, leftBottom);
    place(m_copyButton, {208, 366, 73, 25}, leftBottom);
    place(m_indentButton, {88, 392, 113, 25}, leftBottom);
}

void IndentWindow::orderTabStops()
{
    // Reading order: row by row from the top, each row from the left.
    const QList<QWidget*> order{m_codeBox,
                                m_indentCharacterGroup->item(0),
                                m_indentCharacterGroup->item(1),
                                m_perLevelField,
                                m_initialDepthField,
                                m_currentLineField,
                                m_pasteButton,
                                m_stripButton,
                                m_copyButton,
                                m_indentButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void IndentWindow::showResult(const QString& result)
{
    // No lines: the current-line field keeps what it showed.
    if (!result.isEmpty())
        m_currentLineField->setText(lastLine(result));
    m_codeText->setText(result);
}

void IndentWindow::pasteFromClipboard()
{
    m_codeText->setText(QString());
    m_codeText->pasteFromClipboard();
}

void IndentWindow::stripLeadingBlanks()
{
    guarded([this] {
        ProgressDisplay progress(m_currentLineField);
        showResult(::stripLeadingBlanks(m_codeText->text(), std::ref(progress)));
    });
}

void IndentWindow::indentByBraces()
{
    guarded([this] {
        const QChar insertChar =
            m_indentCharacterGroup->itemIndex() == 0 ? QLatin1Char('\t') : QLatin1Char(' ');
        const qint32 initialDepth = m_initialDepthField->value();
        ProgressDisplay progress(m_currentLineField);
        showResult(::indentByBraces(
            m_codeText->text(), insertChar, [this] { return m_perLevelField->value(); },
            initialDepth, std::ref(progress)));
    });
}

void IndentWindow::copyText()
{
    m_codeText->selectAll();
    m_codeText->copyToClipboard();
}
