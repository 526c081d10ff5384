// What both tool windows show on screen: captions whole in the window font and
// output boxes that scroll.
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QFontDatabase>
#include <QtTest>

#include "controls/numberedit.h"
#include "support/fakeclipboard.h"
#include "support/findchild.h"
#include "tools/increment/incrementwindow.h"
#include "tools/indent/indentwindow.h"
#include "toolwindowtesting.h"

namespace {

std::unique_ptr<QDialog> makeToolWindow(const QString& kind, ClipboardAccess* clipboard)
{
    if (kind == QLatin1String("increment"))
        return std::make_unique<IncrementWindow>(nullptr, clipboard);
    return std::make_unique<IndentWindow>(nullptr, clipboard);
}

QString controlName(const QWidget& control)
{
    if (qobject_cast<const QRadioButton*>(&control))
        return control.parentWidget()->objectName() + QLatin1Char('/')
            + static_cast<const QRadioButton&>(control).text();
    return control.objectName();
}

// The room the style leaves for a control's caption, and the caption.
struct CaptionRoom {
    QString caption;
    QRect room;
};

std::optional<CaptionRoom> captionRoom(const QWidget& control)
{
    QStyle* style = control.style();
    auto buttonOption = [&control](const QAbstractButton& button) {
        QStyleOptionButton option;
        option.initFrom(&control);
        option.text = button.text();
        return option;
    };
    if (const auto* radio = qobject_cast<const QRadioButton*>(&control)) {
        const QStyleOptionButton option = buttonOption(*radio);
        return CaptionRoom{radio->text(),
                           style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio)};
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        const QStyleOptionButton option = buttonOption(*box);
        return CaptionRoom{box->text(),
                           style->subElementRect(QStyle::SE_CheckBoxContents, &option, box)};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        const QStyleOptionButton option = buttonOption(*button);
        return CaptionRoom{button->text(),
                           style->subElementRect(QStyle::SE_PushButtonContents, &option, button)};
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return CaptionRoom{label->text(), label->contentsRect()};
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The style sizes the title's rectangle to the title; what limits it
        // is the group's right edge.
        QRect title = style->subControlRect(QStyle::CC_GroupBox, &option,
                                            QStyle::SC_GroupBoxLabel, group);
        title.setRight(group->rect().right());
        return CaptionRoom{group->title(), title};
    }
    return std::nullopt;
}

// What a user would see cut or overlapping in `window`: captions wider or
// taller than the room their control leaves them, radio indicators cut, and
// controls that overlap a sibling.
QStringList captionFaults(QWidget& window)
{
    QStringList faults;
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const std::optional<CaptionRoom> room = captionRoom(*control);
        if (!room || room->caption.isEmpty())
            continue;
        const QFontMetrics metrics(control->font());
        const int width = metrics.horizontalAdvance(room->caption);
        if (width > room->room.width() || metrics.height() > room->room.height())
            faults << QStringLiteral("%1: caption %2x%3 in %4x%5")
                          .arg(controlName(*control))
                          .arg(width)
                          .arg(metrics.height())
                          .arg(room->room.width())
                          .arg(room->room.height());
        if (qobject_cast<QRadioButton*>(control)) {
            const int indicator =
                control->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, control);
            if (control->height() < indicator)
                faults << QStringLiteral("%1: indicator %2 high in %3")
                              .arg(controlName(*control))
                              .arg(indicator)
                              .arg(control->height());
        }
        if (!control->parentWidget()->rect().contains(control->geometry()))
            faults << QStringLiteral("%1: outside its parent").arg(controlName(*control));
        for (QWidget* other : controls)
            if (other != control && other->parentWidget() == control->parentWidget()
                && captionRoom(*other) && other < control
                && other->geometry().intersects(control->geometry()))
                faults << QStringLiteral("%1 overlaps %2")
                              .arg(controlName(*control), controlName(*other));
    }
    return faults;
}

} // namespace

// What both tool windows show: every caption whole in the window font, and
// output boxes that scroll when their text is longer than they are.
class ToolWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        NumberEdit::beepHook = [] {};
        // The geometry is designed for a Japanese interface font; without one
        // (Wine's offscreen platform) every caption falls back to boxes.
        if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
            QSKIP("no Japanese font on this system");
    }
    void everyCaptionFits_data();
    void everyCaptionFits();
    void outputBoxesScroll_data();
    void outputBoxesScroll();
};

void ToolWindowLayoutTest::everyCaptionFits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("increment window") << "increment";
    QTest::newRow("indent window") << "indent";
}

void ToolWindowLayoutTest::everyCaptionFits()
{
    QFETCH(QString, kind);
    FakeClipboard clipboard;
    const std::unique_ptr<QDialog> window = makeToolWindow(kind, &clipboard);
    showActive(*window);
    // The Japanese font the window asked for, not a fallback without kana.
    QVERIFY2(QFontInfo(window->font()).family().contains(QLatin1String("IPA")),
             qPrintable(QFontInfo(window->font()).family()));
    const QStringList faults = captionFaults(*window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
}

void ToolWindowLayoutTest::outputBoxesScroll_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("box");
    QTest::newRow("increment outputBox") << "increment" << "outputBox";
    QTest::newRow("indent codeBox") << "indent" << "codeBox";
}

void ToolWindowLayoutTest::outputBoxesScroll()
{
    QFETCH(QString, kind);
    QFETCH(QString, box);
    FakeClipboard clipboard;
    const std::unique_ptr<QDialog> window = makeToolWindow(kind, &clipboard);
    auto* output = child<QPlainTextEdit>(window.get(), box);
    showActive(*window);
    QStringList lines;
    for (int i = 0; i < 31; ++i)
        lines << QStringLiteral("x[%1] = %2;").arg(i).arg(i * 10);
    output->setPlainText(lines.join(QLatin1Char('\n')));
    QTRY_VERIFY(output->verticalScrollBar()->isVisible());
    QVERIFY(output->verticalScrollBar()->maximum() > 0);
    // A line wider than the box: the box scrolls sideways too.
    output->setPlainText(QString(200, QLatin1Char('w')));
    QTRY_VERIFY(output->horizontalScrollBar()->isVisible());
}

QTEST_MAIN(ToolWindowLayoutTest)

#include "test_toolwindowlayout.moc"
