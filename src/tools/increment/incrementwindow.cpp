#include "incrementwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/intconvert.h"
#include "controls/numberedit.h"
#include "controls/plaintextpane.h"
#include "controls/errorreport.h"
#include "tools/increment/incrementgenerator.h"
#include "tools/radiogroup.h"

namespace {

constexpr Anchors leftBottom = Anchor::Left | Anchor::Bottom;

const QStringList modeItems()
{
    return {QStringLiteral("インクリメントする"), QStringLiteral("なにもしない")};
}

// A step or count field with its range, length and starting value, set in
// that order so that the value is clamped against the range.
NumberEdit* numberField(QWidget* owner, ClipboardAccess& clipboard, int maxLength)
{
    auto* field = new NumberEdit(owner, &clipboard);
    field->setMaxLength(maxLength);
    field->setMaxValue(2000);
    field->setValue(1);
    return field;
}

} // namespace

IncrementWindow::IncrementWindow(QWidget* owner, ClipboardAccess* clipboard)
    : ToolWindow(owner, QStringLiteral("インクリメントウィンドウ"), QSize(525, 362), clipboard)
{
    setObjectName(QStringLiteral("incrementWindow"));
    buildControls();
    placeControls();
    orderTabStops();
}

IncrementWindow::~IncrementWindow() = default;

void IncrementWindow::buildControls()
{
    m_outputBox = new QPlainTextEdit(this);
    m_outputBox->setObjectName(QStringLiteral("outputBox"));
    m_outputBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Scroll bars come when the generated lines are more or wider than the box.
    m_outputBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_outputBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes on to the next control, as in a dialog: the box is where the
    // window opens, and a box that kept Tab would hold the keyboard there.
    m_outputBox->setTabChangesFocus(true);
    m_outputText = std::make_unique<PlainTextPane>(m_outputBox, clipboardAccess());

    m_generateButton = new QPushButton(QStringLiteral("作成"), this);
    m_generateButton->setObjectName(QStringLiteral("generateButton"));
    m_copyButton = new QPushButton(QStringLiteral("コピー"), this);
    m_copyButton->setObjectName(QStringLiteral("copyButton"));
    for (QPushButton* button : {m_generateButton, m_copyButton})
        button->setAutoDefault(false);

    // Created kind by kind, in the order the window was designed with.
    for (std::size_t k = 0; k < columnCount; ++k) {
        auto* text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("textField%1").arg(k + 1));
        m_textFields[k] = text;
    }
    for (std::size_t k = 0; k < columnCount; ++k) {
        auto* mode = new RadioGroup(QStringLiteral("設定%1").arg(k + 1), modeItems(), this);
        mode->setObjectName(QStringLiteral("modeGroup%1").arg(k + 1));
        m_modeGroups[k] = mode;
    }
    for (std::size_t k = 0; k < columnCount; ++k) {
        NumberEdit* step = numberField(this, clipboardAccess(), 6);
        step->setObjectName(QStringLiteral("stepField%1").arg(k + 1));
        m_stepFields[k] = step;
    }
    // Every column starts on repeat, its step field disabled to match.
    for (std::size_t k = 0; k < columnCount; ++k) {
        m_modeGroups[k]->setItemIndex(1);
        m_stepFields[k]->setEnabled(false);
    }
    m_countField = numberField(this, clipboardAccess(), 7);
    m_countField->setObjectName(QStringLiteral("countField"));

    m_stepLabel = new QLabel(QStringLiteral("インクリメント"), this);
    m_stepLabel->setObjectName(QStringLiteral("stepLabel"));
    m_countLabel = new QLabel(QStringLiteral("作成数"), this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_semicolonBox = new QCheckBox(QStringLiteral("最後に ; を付ける"), this);
    m_semicolonBox->setObjectName(QStringLiteral("semicolonBox"));
    m_semicolonBox->setChecked(true);

    // Connected once the starting state is set: the handlers run on the
    // user's changes, not while the window is built.
    for (std::size_t k = 0; k < columnCount; ++k)
        connect(m_modeGroups[k], &RadioGroup::itemIndexChanged, this,
                [this, k] { modeChanged(k); });
    connect(m_generateButton, &QPushButton::clicked, this, &IncrementWindow::generate);
    connect(m_copyButton, &QPushButton::clicked, this, &IncrementWindow::copyOutput);
}

void IncrementWindow::placeControls()
{
    place(m_outputBox, {2, 8, 511, 140}, Anchor::Left | Anchor::Top);
    place(m_textFields[0], {7, 166, 114, 20}, leftBottom);
    place(m_textFields[1], {126, 166, 121, 20}, leftBottom);
    place(m_textFields[2], {262, 166, 121, 20}, leftBottom);
    place(m_textFields[3], {389, 166, 121, 20}, leftBottom);
    place(m_modeGroups[0], {7, 199, 114, 65}, leftBottom);
    place(m_modeGroups[1], {126, 199, 121, 65}, leftBottom);
    place(m_modeGroups[2], {262, 199, 121, 65}, leftBottom);
    place(m_modeGroups[3], {389, 199, 121, 65}, leftBottom);
    place(m_stepLabel, {0, 279, 66, 12}, leftBottom);
    place(m_stepFields[0], {72, 271, 57, 20}, leftBottom);
    place(m_stepFields[1], {200, 271, 57, 20}, leftBottom);
    place(m_stepFields[2], {328, 271, 57, 20}, leftBottom);
    place(m_stepFields[3], {456, 271, 57, 20}, leftBottom);
    place(m_countLabel, {32, 311, 36, 12}, leftBottom);
    place(m_countField, {72, 303, 57, 20}, leftBottom);
    place(m_semicolonBox, {184, 304, 113, 17}, leftBottom);
    place(m_generateButton, {320, 301, 97, 25}, leftBottom);
    place(m_copyButton, {424, 301, 89, 25}, leftBottom);
}

void IncrementWindow::orderTabStops()
{
    // Reading order: row by row from the top, each row from the left. The
    // radio buttons of a group follow each other, Qt stops on the chosen
    // one; a disabled step field is passed over.
    QList<QWidget*> order{m_outputBox};
    for (QLineEdit* text : m_textFields)
        order << text;
    for (RadioGroup* group : m_modeGroups)
        for (int i = 0; i < group->count(); ++i)
            order << group->item(i);
    for (NumberEdit* step : m_stepFields)
        order << step;
    order << m_countField << m_semicolonBox << m_generateButton << m_copyButton;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void IncrementWindow::modeChanged(std::size_t column)
{
    m_stepFields[column]->setEnabled(m_modeGroups[column]->itemIndex() == 0);
}

void IncrementWindow::generate()
{
    guarded([this] {
        const qint32 count = m_countField->value();
        // The controls are read column by column: a column that fails to
        // convert stops the run before the later columns' fields are read.
        IncrementColumns columns;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            IncrementColumn& column = columns[k];
            column.text = m_textFields[k]->text();
            column.mode = columnModeOfItem(m_modeGroups[k]->itemIndex());
            if (column.mode == ColumnMode::Increment && count > 0) {
                if (!tryStrToInt(column.text))
                    throw notAnIntegerError(column.text);
                column.step = m_stepFields[k]->value();
            }
        }
        const IncrementResult result =
            generateIncrement(columns, count, m_semicolonBox->isChecked());
        if (const auto* failure = std::get_if<NotAnInteger>(&result))
            throw notAnIntegerError(failure->text);
        m_outputText->setText(std::get<QString>(result));
    });
}

void IncrementWindow::copyOutput()
{
    m_outputText->selectAll();
    m_outputText->copyToClipboard();
}
