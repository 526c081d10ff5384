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
#include "history/programstate.h"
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

Tsub_f::Tsub_f(QWidget* owner, ClipboardAccess* clipboard)
    : ToolWindow(owner, QStringLiteral("インクリメントウィンドウ"), QSize(525, 362), clipboard)
{
    setObjectName(QStringLiteral("sub_f"));
    buildControls();
    placeControls();
    setTabOrder();
}

Tsub_f::~Tsub_f() = default;

void Tsub_f::buildControls()
{
    s_edit = new QPlainTextEdit(this);
    s_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Scroll bars come when the generated lines are more or wider than the box.
    s_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    s_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    s_edit->setTabChangesFocus(false);
    m_sEditText = std::make_unique<PlainTextPane>(s_edit, clipboardAccess());

    sakusei = new QPushButton(QStringLiteral("作成"), this);
    Button1 = new QPushButton(QStringLiteral("コピー"), this);
    for (QPushButton* button : {sakusei, Button1})
        button->setAutoDefault(false);

    in1 = new QLineEdit(this);
    in2 = new QLineEdit(this);
    in3 = new QLineEdit(this);
    in4 = new QLineEdit(this);
    m_texts = {in1, in2, in3, in4};
    // The column texts are reached by the mouse only, never by Tab.
    for (QLineEdit* text : m_texts)
        text->setFocusPolicy(Qt::ClickFocus);

    rg1 = new RadioGroup(QStringLiteral("設定1"), modeItems(), this);
    rg2 = new RadioGroup(QStringLiteral("設定2"), modeItems(), this);
    rg3 = new RadioGroup(QStringLiteral("設定3"), modeItems(), this);
    rg4 = new RadioGroup(QStringLiteral("設定4"), modeItems(), this);
    m_modes = {rg1, rg2, rg3, rg4};

    ne1 = numberField(this, clipboardAccess(), 6);
    ne2 = numberField(this, clipboardAccess(), 6);
    ne3 = numberField(this, clipboardAccess(), 6);
    ne4 = numberField(this, clipboardAccess(), 6);
    m_steps = {ne1, ne2, ne3, ne4};
    nanko = numberField(this, clipboardAccess(), 7);

    // Every column starts on repeat, its step field disabled to match.
    for (std::size_t k = 0; k < m_modes.size(); ++k) {
        m_modes[k]->setItemIndex(1);
        m_steps[k]->setEnabled(false);
    }

    Label1 = new QLabel(QStringLiteral("インクリメント"), this);
    Label2 = new QLabel(QStringLiteral("作成数"), this);
    semi = new QCheckBox(QStringLiteral("最後に ; を付ける"), this);
    semi->setChecked(true);

    const std::initializer_list<std::pair<QWidget*, const char*>> names{
        {s_edit, "s_edit"}, {sakusei, "sakusei"}, {rg1, "rg1"},     {rg2, "rg2"},
        {in4, "in4"},       {in1, "in1"},         {in2, "in2"},     {in3, "in3"},
        {rg3, "rg3"},       {rg4, "rg4"},         {ne1, "ne1"},     {Label1, "Label1"},
        {ne2, "ne2"},       {ne3, "ne3"},         {ne4, "ne4"},     {nanko, "nanko"},
        {Label2, "Label2"}, {Button1, "Button1"}, {semi, "semi"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    // Connected once the starting state is set: the handlers run on the
    // user's changes, not while the window is built.
    connect(rg1, &RadioGroup::itemIndexChanged, this, &Tsub_f::rg1Click);
    connect(rg2, &RadioGroup::itemIndexChanged, this, &Tsub_f::rg2Click);
    connect(rg3, &RadioGroup::itemIndexChanged, this, &Tsub_f::rg3Click);
    connect(rg4, &RadioGroup::itemIndexChanged, this, &Tsub_f::rg4Click);
    connect(sakusei, &QPushButton::clicked, this, &Tsub_f::sakuseiClick);
    connect(Button1, &QPushButton::clicked, this, &Tsub_f::Button1Click);
}

void Tsub_f::placeControls()
{
    place(s_edit, {2, 8, 511, 140}, Anchor::Left | Anchor::Top);
    place(in1, {7, 166, 114, 20}, leftBottom);
    place(in2, {126, 166, 121, 20}, leftBottom);
    place(in3, {262, 166, 121, 20}, leftBottom);
    place(in4, {389, 166, 121, 20}, leftBottom);
    place(rg1, {7, 199, 114, 65}, leftBottom);
    place(rg2, {126, 199, 121, 65}, leftBottom);
    place(rg3, {262, 199, 121, 65}, leftBottom);
    place(rg4, {389, 199, 121, 65}, leftBottom);
    place(Label1, {0, 279, 66, 12}, leftBottom);
    place(ne1, {72, 271, 57, 20}, leftBottom);
    place(ne2, {200, 271, 57, 20}, leftBottom);
    place(ne3, {328, 271, 57, 20}, leftBottom);
    place(ne4, {456, 271, 57, 20}, leftBottom);
    place(Label2, {32, 311, 36, 12}, leftBottom);
    place(nanko, {72, 303, 57, 20}, leftBottom);
    place(semi, {184, 304, 113, 17}, leftBottom);
    place(sakusei, {320, 301, 97, 25}, leftBottom);
    place(Button1, {424, 301, 89, 25}, leftBottom);
}

void Tsub_f::setTabOrder()
{
    // The column texts are left out (they take no Tab focus); the radio
    // buttons of a group follow each other, Qt stops on the chosen one.
    QList<QWidget*> order;
    for (RadioGroup* group : m_modes)
        for (int i = 0; i < group->count(); ++i)
            order << group->item(i);
    order << ne1 << ne2 << ne3 << ne4 << nanko << Button1 << sakusei << s_edit << semi;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void Tsub_f::modeClicked(int column)
{
    m_steps[std::size_t(column)]->setEnabled(m_modes[std::size_t(column)]->itemIndex() == 0);
}

void Tsub_f::rg1Click() { modeClicked(0); }
void Tsub_f::rg2Click() { modeClicked(1); }
void Tsub_f::rg3Click() { modeClicked(2); }
void Tsub_f::rg4Click() { modeClicked(3); }

void Tsub_f::sakuseiClick()
{
    guarded([this] {
        const qint32 count = nanko->value();
        // The controls are read column by column: a column that fails to
        // convert stops the run before the later columns' fields are read.
        IncrementColumns columns;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            IncrementColumn& column = columns[k];
            column.text = m_texts[k]->text();
            column.mode = columnModeOfItem(m_modes[k]->itemIndex());
            if (column.mode == ColumnMode::Increment && count > 0) {
                if (!tryStrToInt(column.text))
                    throw notAnIntegerError(column.text);
                column.step = m_steps[k]->value();
            }
        }
        const IncrementResult result = generateIncrement(columns, count, semi->isChecked());
        if (const auto* failure = std::get_if<NotAnInteger>(&result))
            throw notAnIntegerError(failure->text);
        m_sEditText->setText(std::get<QString>(result));
    });
}

void Tsub_f::Button1Click()
{
    captureSuppressed = true;
    m_sEditText->selectAll();
    m_sEditText->copyToClipboard();
    captureSuppressed = false;
}
