// The view combo of a list window: a combo box bound to the rows of the window's views,
// showing each view's name and bound to its id.
#pragma once

#include "views/ComboVistas.h"

#include <QComboBox>

namespace views {

class DataComboVistas : public QComboBox, public ComboVistas {
    Q_OBJECT
public:
    explicit DataComboVistas(QWidget* parent = nullptr);

    void setRowSource(const std::vector<platform::Record>& linhas) override;
    const std::vector<platform::Record>& RowSource() const override { return linhas_; }
    void setListField(const QString& campo) override;
    QString ListField() const override { return listField_; }
    void setBoundColumn(const QString& campo) override;
    QString BoundColumn() const override { return boundColumn_; }
    QString BoundText() const override { return boundText_; }
    void setBoundText(const QString& valor) override;
    QString Text() const override;
    void setText(const QString& texto) override;
    bool Enabled() const override { return isEnabled(); }
    void setEnabled(bool activo) override { QComboBox::setEnabled(activo); }
    int VisibleCount() const override { return count(); }

signals:
    // The bound value changed (the user picked another view, or the window set it).
    void BoundTextChanged(const QString& valor);
    // The user picked a view in the list.
    void Click();

private:
    void preenche();
    void mudaBound(const QString& valor);
    std::vector<platform::Record> linhas_;
    QString listField_;
    QString boundColumn_;
    QString boundText_;
    QString texto_;  // a text shown that no row has
};

}  // namespace views
