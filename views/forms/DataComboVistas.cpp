// The view combo of a list window.
#include "views/forms/DataComboVistas.h"

namespace views {

namespace {
// A column not named yet, or missing from the row, reads as "", so the rows may be set before the
// two column names.
QString campo(const platform::Record& r, const QString& nome) {
    return !nome.isEmpty() && r.contains(nome) ? r.text(nome) : QString();
}
}  // namespace

DataComboVistas::DataComboVistas(QWidget* parent) : QComboBox(parent) {
    // activated comes from the user's pick, not from setCurrentIndex, so a value set by code
    // raises no Click.
    connect(this, &QComboBox::activated, this, [this](int i) {
        texto_.clear();
        mudaBound(itemData(i).toString());
        emit Click();
    });
}

// clear() drops the selection, so it is found again by the bound value; a value that no row has
// stays in boundText_ with nothing selected.
void DataComboVistas::preenche() {
    clear();
    for (const platform::Record& r : linhas_) addItem(campo(r, listField_), campo(r, boundColumn_));
    setCurrentIndex(findData(boundText_));
}

void DataComboVistas::mudaBound(const QString& valor) {
    if (valor == boundText_) return;
    boundText_ = valor;
    emit BoundTextChanged(valor);
}

void DataComboVistas::setRowSource(const std::vector<platform::Record>& linhas) {
    linhas_ = linhas;
    preenche();
}

void DataComboVistas::setListField(const QString& c) {
    listField_ = c;
    preenche();
}

void DataComboVistas::setBoundColumn(const QString& c) {
    boundColumn_ = c;
    preenche();
}

void DataComboVistas::setBoundText(const QString& valor) {
    texto_.clear();
    setCurrentIndex(findData(valor));
    mudaBound(valor);
}

QString DataComboVistas::Text() const { return currentIndex() >= 0 ? currentText() : texto_; }

// A text that no row has is kept for Text() to return, and the bound value stays as it was.
void DataComboVistas::setText(const QString& texto) {
    const int i = findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(i);
    if (i >= 0) {
        texto_.clear();
        mudaBound(itemData(i).toString());
    } else {
        texto_ = texto;
    }
}

}  // namespace views
