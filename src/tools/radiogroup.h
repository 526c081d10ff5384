#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A captioned group of radio buttons, one item chosen: the mode and character
// choices of the tool windows. The items stand one below the other.
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    // The chosen item, -1 for none.
    int itemIndex() const;
    // Chooses item `index` (-1 for none); emits itemIndexChanged when the
    // choice changes.
    void setItemIndex(int index);

    QRadioButton* item(int index) const;
    int count() const;

signals:
    // The choice changed, by the user (mouse or keyboard) or by setItemIndex.
    void itemIndexChanged(int index);

private:
    QButtonGroup* m_buttons;
};
