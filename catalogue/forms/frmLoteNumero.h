// The batch and edition dialog of a periodical product: lists the product's open editions,
// proposes the one still in force or the next number, and on confirmation takes the batch of
// the number typed or creates it.
#pragma once

#include "platform/Db.h"
#include "shell/Presenter.h"

#include <QDate>
#include <QDialog>
#include <vector>

class CampoNumerico;
class DataOpcional;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;

namespace catalogue::forms {

class frmLoteNumero : public QDialog {
    Q_OBJECT
public:
    explicit frmLoteNumero(QWidget* parent = nullptr);

    // Set by the opener before the dialog is shown: the product's settings, the connection
    // every statement runs on, and the line's batch. Read back after it is hidden.
    shell::PedidoLote Dono;
    platform::Connection* AdoCn = nullptr;
    int LoteID = 0;
    QString LoteCodigo;
    // True when the dialog was confirmed with a valid batch.
    bool Resposta = false;

    // Fills the dialog from the settings above (once; showing it does this when the opener did
    // not). Raises platform::Failure when the editions cannot be read, so that the opener, not
    // the event loop, meets the failure.
    void Abrir();

    // The number shown: a sequential product's value (zero-padded to its size; empty for 0),
    // else the code typed, trimmed.
    QString NumeroDoLote() const;
    void setNumeroDoLote(const QString& numero);

    // Whether the latest edition, of date dLote, still covers a movement on dataMov, by the
    // periodicity: tipo 0 every freq days, 1 weekly on the days of the mask opcoes, 2 monthly
    // on a day of the month (opcoes mod 100) or, when opcoes div 100 is 1, on the n-th weekday.
    static bool LoteEmVigor(const QDate& dLote, const QDate& dataMov, short tipo, short freq, short opcoes);
    // The week of the year with weeks starting on Sunday, week 1 holding 1 January; 0 for none.
    static int SemanaDoAno(const QDate& data);
    // The date of week w of a year: 1 January plus (w - 1) weeks; none for week 0.
    static QDate DataDaSemana(int semana, int ano);

    QToolBar* TBar = nullptr;
    QLabel* lblProduto = nullptr;
    CampoNumerico* EcrNumLote = nullptr;
    QLineEdit* EcrCodLote = nullptr;
    QDateEdit* EcrDataLote = nullptr;
    QGroupBox* FrDevolucao = nullptr;
    DataOpcional* EcrDtDev = nullptr;
    CampoNumerico* EcrSem = nullptr;
    QWidget* UpDnSem = nullptr;
    QComboBox* ComboLote = nullptr;
    QToolButton* SelLote = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Abertura();
    void CarregarLotes();
    QString ProximoNumero();
    void Confirmar();
    bool RegistarLote();
    void MostrarLote(int id);
    // Selects the entry whose code is codigo (in capitals); True when none matched.
    bool SeleccionarCodigoLista(const QString& codigo);
    // The return date set by the dialog itself: the week follows, not the other way.
    void DefineDataDevolucao(const QDate& data);
    void DataDevolucaoMudou(const QDate& data);
    void SemanaMudou(long long semana);
    QString Titulo() const { return windowTitle(); }

    std::vector<platform::Record> RsLotes;
    bool EditandoData = false;
    bool EditandoSemana = false;
    bool aberto_ = false;
};

// The opener the program's presenter uses: shows the dialog modally over the request's owner.
class JanelaLoteNumero;
// Installs the opener for the program (as the start-up installs the other windows' factories).
void instalaJanelaLote();

}  // namespace catalogue::forms
