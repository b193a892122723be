// The batch and edition dialog of a periodical product, and its opener for the presenter.
#include "catalogue/forms/frmLoteNumero.h"

#include "catalogue/LotesProduto.h"
#include "catalogue/forms/DataOpcional.h"
#include "shell/KV2004Ficheiros.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/forms/CampoNumerico.h"
#include "shell/forms/Imagens.h"
#include "shell/forms/JanelaLote.h"
#include "shell/forms/KV2004CommonDlg.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace catalogue::forms {

using KV2004RotinasBase::TextoParaData;
using KV2004RotinasBase::TextoParaValor;

namespace {

// Weekday as the masks count it: 0 Sunday .. 6 Saturday.
int DiaSemana(const QDate& d) { return d.dayOfWeek() % 7; }

// The leading whole number of a code ("041" is 41).
long long ValorCodigo(const QString& codigo) {
    return TextoParaValor(codigo.trimmed()).round(0, platform::Rounding::TowardZero).raw() / platform::Money::Scale;
}

// A date column of ProdutoLote: an edition date without one is today's; a return date stays empty.
QDate DataLote(const platform::Record& r, const char* coluna, bool vaziaHoje) {
    const QString t = r.text(QString::fromLatin1(coluna)).trimmed();
    if (t.isEmpty()) return vaziaHoje ? QDate::currentDate() : QDate();
    return TextoParaData(t);
}

}  // namespace

// ---- Rules of the editions -------------------------------------------------------------------------

bool frmLoteNumero::LoteEmVigor(const QDate& dLote, const QDate& dataMov, short tipo, short freq, short opcoes) {
    // Tells whether the edition dated dLote still serves a movement on dataMov. CarregarLotes
    // proposes that edition when it does and a new one when it does not. The type picks the unit
    // of the period: days, weeks with a weekday mask, or months.
    switch (tipo) {
    case 0:
        // With freq 7, an edition of the 1st serves up to the 7th (6 <= 6) and no longer on the
        // 8th.
        return dLote.daysTo(dataMov) <= freq - 1;
    case 1: {
        // With freq 1 the search for the next issue starts the day after the edition, or the
        // edition's own weekday would match at once. An edition of a Monday, with only Monday in
        // the mask, starts at Tuesday and takes six steps to the following Monday, so it serves
        // through Sunday.
        QDate proxima = dLote.addDays(qint64(freq - 1) * 7 + (freq == 1 ? 1 : 0));
        const QString mascara = KV2004RotinasBase::ByteParaBits(opcoes);
        // Six steps from the starting day cover all seven weekdays, and the limit also ends the
        // loop when the mask has no day set.
        for (int avancos = 0; avancos < 6 && mascara.at(DiaSemana(proxima)) == QLatin1Char('0'); ++avancos)
            proxima = proxima.addDays(1);
        // The second test keeps the edition in force up to its own date, even if the computed next
        // issue does not fall after it.
        return dataMov < proxima || dataMov <= dLote;
    }
    case 2: {
        int mes = dLote.month() + freq;
        int ano = dLote.year();
        // Carries months past December into the following year: an edition of November with freq 3
        // gives 14, which becomes February of the next year.
        while (mes > 12) {
            mes -= 12;
            ++ano;
        }
        // This early date stands when no day of the month matches below, as with an ordem of 6.
        // Then only movements up to the edition's own date are still served.
        QDate proxima(1899, 12, 30);
        // A hundreds digit of 1 selects a weekday rule, with the order less one in the tens and
        // the weekday in the units. So 112 is the second Tuesday and 140 the last Sunday; other
        // values hold a day of the month in their last two digits.
        if (opcoes / 100 == 1) {
            // The n-th given weekday of the month; the 5th is the month's last.
            const int r = opcoes % 100;
            const int dia = r % 10;  // 0 Sunday
            const int ordem = r / 10 + 1;
            const QDate primeiro(ano, mes, 1);
            int vezes = 0;
            for (QDate d = primeiro; d.month() == mes; d = d.addDays(1)) {
                if (DiaSemana(d) != dia) continue;
                ++vezes;
                // For order 5 every occurrence overwrites the one before, so the last remains
                // whether the month has four or five of that weekday.
                if (vezes == ordem || ordem == 5) proxima = d;
                if (vezes == ordem) break;
            }
        } else {
            int dia = opcoes % 100;
            // Shortens days that the month may lack: 31 becomes 30 in April and 28 in the February
            // of a common year.
            if (dia > 28) {
                if (mes == 2) dia = ano % 4 == 0 ? 29 : 28;
                else if (mes == 4 || mes == 6 || mes == 9 || mes == 11) dia = qMin(dia, 30);
            }
            // Day 0 is the last day of the month before; a day past the month runs into the next.
            proxima = QDate(ano, mes, 1).addDays(dia - 1);
        }
        return dataMov < proxima || dataMov <= dLote;
    }
    // An unknown type never keeps an edition in force, so a new one is proposed.
    default:
        return false;
    }
}

// Weeks change on Sunday and week 1 starts on 1 January, however short it is. In a year that
// begins on a Wednesday (3), Saturday the 4th gives (3 + 3) / 7 + 1 = 1 and Sunday the 5th gives
// (4 + 3) / 7 + 1 = 2. An invalid date gives 0, the week that DataDaSemana reads as empty.
int frmLoteNumero::SemanaDoAno(const QDate& data) {
    if (!data.isValid()) return 0;
    const QDate primeiro(data.year(), 1, 1);
    return (data.dayOfYear() - 1 + DiaSemana(primeiro)) / 7 + 1;
}

// Counts whole weeks from 1 January, so week 3 is 15 January. The result has the weekday of 1
// January, and SemanaDoAno gives it the same week number back.
QDate frmLoteNumero::DataDaSemana(int semana, int ano) {
    if (semana == 0) return {};
    return QDate(ano, 1, 1).addDays(qint64(semana - 1) * 7);
}

// ---- The window ----------------------------------------------------------------------------------------

frmLoteNumero::frmLoteNumero(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    TBar = new QToolBar(this);
    TBar->setObjectName(QStringLiteral("TBar"));
    const struct {
        const char* chave;
        const char* dica;
    } botoes[] = {{"NOVO", "Registar Novo Lote/Edição"},
                  {"SELECCIONAR", "Seleccionar Lote/Edição"},
                  {"HELP", "Ajuda"},
                  {"SAIR", "Sair"}};
    for (const auto& b : botoes) {
        QAction* a = TBar->addAction(QString::fromLatin1(b.chave));
        a->setObjectName(QString::fromLatin1(b.chave));
        a->setToolTip(QString::fromUtf8(b.dica));
        a->setIcon(QIcon(Imagens::Icone(QString::fromLatin1(b.chave).left(2), QColor(0x2f, 0x5f, 0x8f))));
    }
    // The actions are found by their position in the table above, so a button inserted or moved
    // there needs these indexes changed too. NOVO and SELECCIONAR both confirm, as RegistarLote
    // deals with new and existing batches alike.
    connect(TBar->actions().at(0), &QAction::triggered, this, &frmLoteNumero::Confirmar);
    connect(TBar->actions().at(1), &QAction::triggered, this, &frmLoteNumero::Confirmar);
    connect(TBar->actions().at(3), &QAction::triggered, this, &frmLoteNumero::reject);

    lblProduto = new QLabel(this);
    QFont negrito = lblProduto->font();
    negrito.setBold(true);
    lblProduto->setFont(negrito);

    EcrNumLote = new CampoNumerico(this);
    EcrNumLote->setFormato(QStringLiteral("##0"));
    EcrNumLote->setMaxLength(9);
    EcrCodLote = new QLineEdit(this);
    EcrCodLote->setMaxLength(30);
    EcrDataLote = new QDateEdit(this);
    EcrDataLote->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    EcrDataLote->setCalendarPopup(true);

    FrDevolucao = new QGroupBox(this);
    EcrDtDev = new DataOpcional(FrDevolucao);
    EcrSem = new CampoNumerico(FrDevolucao);
    EcrSem->setMaxLength(2);
    // Week 0 stands for no return date.
    EcrSem->setLimites(0, 53);
    EcrSem->setFixedWidth(36);
    UpDnSem = new QWidget(FrDevolucao);
    auto* setas = new QVBoxLayout(UpDnSem);
    setas->setContentsMargins(0, 0, 0, 0);
    setas->setSpacing(0);
    for (int passo : {1, -1}) {
        auto* seta = new QToolButton(UpDnSem);
        seta->setObjectName(passo > 0 ? QStringLiteral("Sobe") : QStringLiteral("Desce"));
        seta->setArrowType(passo > 0 ? Qt::UpArrow : Qt::DownArrow);
        seta->setFixedSize(16, 11);
        connect(seta, &QToolButton::clicked, this, [this, passo] {
            // Focus must move before the value changes. If the date field kept it, EditandoData
            // would still be set and SemanaMudou would ignore the new week.
            EcrSem->setFocus();
            EcrSem->setValue(qBound(0LL, EcrSem->Value() + passo, 53LL));
        });
        setas->addWidget(seta);
    }
    auto* dev = new QHBoxLayout(FrDevolucao);
    dev->addWidget(new QLabel(QStringLiteral(" Dt.Devolução "), FrDevolucao));
    dev->addWidget(EcrDtDev);
    dev->addWidget(EcrSem);
    dev->addWidget(UpDnSem);

    ComboLote = new QComboBox(this);
    ComboLote->setMinimumWidth(220);
    SelLote = new QToolButton(this);
    SelLote->setIcon(QIcon(Imagens::Icone(QStringLiteral("»"), QColor(0x2f, 0x8f, 0x5f), 16)));
    OKButton = new QPushButton(QStringLiteral("OK [F7]"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter belongs to the number fields; no button takes it.
    OKButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);

    auto* grelha = new QGridLayout;
    grelha->addWidget(lblProduto, 0, 0, 1, 5);
    grelha->addWidget(new QLabel(QStringLiteral(" Nº Lote/Edição :"), this), 1, 0);
    // Both number fields share this cell; Abertura shows the one that suits the product.
    grelha->addWidget(EcrNumLote, 1, 1);
    grelha->addWidget(EcrCodLote, 1, 1);
    grelha->addWidget(new QLabel(QStringLiteral("de"), this), 1, 2);
    grelha->addWidget(EcrDataLote, 1, 3);
    grelha->addWidget(FrDevolucao, 2, 0, 1, 5);
    grelha->addWidget(new QLabel(QStringLiteral("[ F6 ]"), this), 3, 0);
    grelha->addWidget(ComboLote, 3, 1, 1, 3);
    grelha->addWidget(SelLote, 3, 4);
    auto* botoesLinha = new QHBoxLayout;
    botoesLinha->addStretch();
    botoesLinha->addWidget(OKButton);
    botoesLinha->addWidget(CancelButton);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(TBar);
    principal->addLayout(grelha);
    principal->addLayout(botoesLinha);
    principal->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKButton, &QPushButton::clicked, this, &frmLoteNumero::Confirmar);
    connect(CancelButton, &QPushButton::clicked, this, &frmLoteNumero::reject);
    // activated is emitted for the operator's choice and not for setCurrentIndex, so filling the
    // list in CarregarLotes does not come back through MostrarLote.
    connect(ComboLote, &QComboBox::activated, this, [this](int i) {
        if (i >= 0) MostrarLote(ComboLote->itemData(i).toInt());
    });
    // Brings back the data of the batch already selected, for instance after the fields were
    // edited, when choosing it again is not needed.
    connect(SelLote, &QToolButton::clicked, this, [this] {
        if (ComboLote->currentIndex() >= 0) MostrarLote(ComboLote->currentData().toInt());
    });
    connect(EcrDtDev, &DataOpcional::dataMudou, this, &frmLoteNumero::DataDevolucaoMudou);
    connect(EcrSem, &CampoNumerico::valorMudou, this, &frmLoteNumero::SemanaMudou);

    // The dialog sees every key before its controls do.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Runs Abertura once, whether called by the opener or by the first show. Dono, AdoCn and the
// line's batch must be set before it, as loading the list uses them. The flag goes up first, so an
// opening that threw is not tried again by showEvent.
void frmLoteNumero::Abrir() {
    if (aberto_) return;
    aberto_ = true;
    Abertura();
}

void frmLoteNumero::showEvent(QShowEvent* e) {
    if (!aberto_) {
        // No failure may leave through the event loop: a dialog that cannot list the editions
        // ends as cancelled.
        try {
            Abrir();
        } catch (const std::exception&) {
            // Put off until control is back in the event loop, because the window is still being
            // shown at this point.
            QTimer::singleShot(0, this, &frmLoteNumero::reject);
        }
    }
    if (QWidget* dono = parentWidget()) move(dono->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

// Serves the dialog's shortcuts whichever control has the focus, and keeps the two flags that say
// which side of the return date the operator is editing. A key handled here returns true and does
// not reach the control; focus events always go on.
bool frmLoteNumero::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_F7:
            Confirmar();
            return true;
        case Qt::Key_F6:
            if (ComboLote->isEnabled()) ComboLote->setFocus(Qt::ShortcutFocusReason);
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter confirms from the batch number or code alone; in other controls it keeps its
            // usual meaning.
            if (o == EcrNumLote || o == EcrCodLote) {
                Confirmar();
                return true;
            }
            break;
        default:
            break;
        }
    } else if (e->type() == QEvent::FocusIn) {
        // While the focus is in one of the two fields its flag stays up, so changes flow from that
        // field to the other and not back.
        if (o == EcrDtDev) EditandoData = true;
        else if (o == EcrSem) EditandoSemana = true;
        else if (o == EcrCodLote) EcrCodLote->selectAll();
    } else if (e->type() == QEvent::FocusOut) {
        if (o == EcrDtDev) EditandoData = false;
        else if (o == EcrSem) EditandoSemana = false;
    }
    return QDialog::eventFilter(o, e);
}

// Escape, SAIR, Cancel and the window's close button all end here. EscolheLote reads Resposta
// after exec, so it must be false on these paths.
void frmLoteNumero::reject() {
    Resposta = false;
    QDialog::reject();
}

void frmLoteNumero::Abertura() {
    KV2004RotinasBase::ConfiguraBarraFerramentas(TBar);
    lblProduto->setText(Dono.Designacao);
    CarregarLotes();
    // LoteFreqSeq chooses between a numeric batch and a free code. NumeroDoLote and
    // setNumeroDoLote test the same flag, so the visible field is the one read and written.
    EcrNumLote->setVisible(Dono.LoteFreqSeq);
    EcrCodLote->setVisible(!Dono.LoteFreqSeq);
    // The line's own batch replaces the proposal.
    if (LoteID > 0) setNumeroDoLote(LoteCodigo);
    setWindowTitle(QStringLiteral("Recolha de Informação do Nº "));
}

// Returns the code as it will be registered. A sequential number is filled with zeros to
// LoteFreqTam, so 41 with size 3 gives "041", while a longer number is not cut. Zero counts as no
// number and gives an empty text, which RegistarLote refuses.
QString frmLoteNumero::NumeroDoLote() const {
    if (!Dono.LoteFreqSeq) return EcrCodLote->text().trimmed();
    const long long v = EcrNumLote->Value();
    if (v == 0) return QString();
    if (Dono.LoteFreqTam <= 0) return QString::number(v);
    return QStringLiteral("%1").arg(v, Dono.LoteFreqTam, 10, QLatin1Char('0'));
}

void frmLoteNumero::setNumeroDoLote(const QString& numero) {
    if (Dono.LoteFreqSeq) EcrNumLote->setValue(ValorCodigo(numero));
    else EcrCodLote->setText(numero.trimmed());
}

void frmLoteNumero::DefineDataDevolucao(const QDate& data) {
    EditandoData = true;
    EcrDtDev->setData(data);
    // Called directly because the date field sends no signal when the new date equals the old one,
    // and the week must be brought into line even then.
    DataDevolucaoMudou(EcrDtDev->Data());
    EditandoData = false;
}

// Each side, while it writes the other, holds its own flag: the week written for a date does
// not move the date back to the start of its week, nor the date written for a week the week.
void frmLoteNumero::DataDevolucaoMudou(const QDate& data) {
    if (EditandoSemana) return;
    // The earlier value is put back instead of false, since the flag may already be up because the
    // date field has the focus.
    const bool antes = EditandoData;
    EditandoData = true;
    EcrSem->setValue(SemanaDoAno(data));
    EditandoData = antes;
}

void frmLoteNumero::SemanaMudou(long long semana) {
    if (EditandoData) return;
    const bool antes = EditandoSemana;
    EditandoSemana = true;
    // The week is counted in the year of the movement, not in that of the return date shown
    // before. Week 0 empties the date.
    EcrDtDev->setData(DataDaSemana(static_cast<int>(semana), Dono.DataMov.year()));
    EditandoSemana = antes;
}

// Fills the list of open editions and proposes either the first one or a new one, according to
// LoteEmVigor. Flags left from earlier editing are cleared first, or they would stop the date and
// the week from being set together.
void frmLoteNumero::CarregarLotes() {
    EditandoData = false;
    EditandoSemana = false;
    // The return date can be edited only for Recolha 2 and a product marked with LoteFreqDev. It
    // then starts at today, otherwise empty.
    const bool devolucao = Dono.Recolha == 2 && Dono.LoteFreqDev;
    FrDevolucao->setEnabled(devolucao);
    EcrDtDev->setEnabled(devolucao);
    if (devolucao) {
        DefineDataDevolucao(QDate::currentDate());
    } else {
        DefineDataDevolucao(QDate());
        QPalette fundo = EcrSem->palette();
        fundo.setColor(QPalette::Base, palette().color(QPalette::Window));
        EcrSem->setPalette(fundo);
    }

    RsLotes = catalogue::LotesProduto::LotesAbertos(*AdoCn, Dono.ID);
    ComboLote->clear();
    // With no open edition there is nothing to continue: the number is left blank for the operator
    // and the date is the movement's.
    if (RsLotes.empty()) {
        setNumeroDoLote(QString());
        EcrDataLote->setDate(Dono.DataMov);
        ComboLote->setCurrentIndex(-1);
        return;
    }
    for (const platform::Record& r : RsLotes) {
        QString texto = r.text(QStringLiteral("CodLote")).trimmed();
        if (Dono.LoteFreqSeq) texto += QStringLiteral(" de ") + DataLote(r, "DtLote", true).toString(QStringLiteral("dd-MM-yyyy"));
        // The IdLote goes with each entry; MostrarLote, RegistarLote and SeleccionarCodigoLista
        // find the batch by it and not by the text shown.
        ComboLote->addItem(texto, r.value(QStringLiteral("IdLote")).toInt());
    }
    // Only the first row is tested for the proposal, so the order in which LotesAbertos returns
    // them matters.
    const platform::Record& ultimo = RsLotes.front();
    const QDate dLote = DataLote(ultimo, "DtLote", true);
    const QString codigo = ultimo.text(QStringLiteral("CodLote")).trimmed();
    DefineDataDevolucao(DataLote(ultimo, "DtValLote", false));
    if (LoteEmVigor(dLote, Dono.DataMov, Dono.LoteFreqTipo, Dono.LoteFreq, Dono.LoteFreqOpcoes)) {
        setNumeroDoLote(codigo);
        EcrDataLote->setDate(dLote);
        ComboLote->setCurrentIndex(0);
    } else {
        // The next number is worked out for sequential products; a free code is left for the
        // operator to type.
        setNumeroDoLote(Dono.LoteFreqSeq ? ProximoNumero() : QString());
        EcrDataLote->setDate(Dono.DataMov);
        DefineDataDevolucao(Dono.DataMov);
        // Qt selects the first entry when an empty list is filled. Without this, RegistarLote
        // would send that old edition as the listed one along with the new number.
        ComboLote->setCurrentIndex(-1);
    }
}

QString frmLoteNumero::ProximoNumero() { return catalogue::LotesProduto::ProximoNumero(*AdoCn, Dono.ID); }

// The window closes only when the batch was registered or found; after a refusal it stays open
// with what was typed.
void frmLoteNumero::Confirmar() {
    Resposta = RegistarLote();
    if (Resposta) QDialog::accept();
}

// Registers the batch in the fields, or finds it if it exists. LoteID and LoteCodigo change only
// on success, so a refusal leaves the batch the line came with.
bool frmLoteNumero::RegistarLote() {
    const QString num = NumeroDoLote();
    if (num.trimmed().isEmpty()) {
        KV2004RotinasBase::MostraInfo(QStringLiteral("Tem de indicar o código do Lote!"), QStringLiteral("Velmora"), 1, 0, this);
        return false;
    }
    if (!AdoCn) return false;
    namespace lotes = catalogue::LotesProduto;
    lotes::PedidoRegisto p;
    p.IdProduto = Dono.ID;
    p.CodLote = num;
    p.DtLote = EcrDataLote->date();
    p.DtValLote = EcrDtDev->Data();
    p.Compra = Dono.Recolha == 2;
    p.IdFornecedor = Dono.FornecedorID;
    const int i = ComboLote->currentIndex();
    // A selected entry goes along with its id and its code as listed, so the request carries both
    // that batch and what the operator typed. If no code is found for it, the id is dropped, as
    // the two are sent as a pair.
    if (i >= 0) {
        p.IdListado = ComboLote->itemData(i).toInt();
        for (const platform::Record& r : RsLotes)
            if (r.value(QStringLiteral("IdLote")).toInt() == p.IdListado) p.CodListado = r.text(QStringLiteral("CodLote"));
        if (p.CodListado.isEmpty()) p.IdListado = 0;
    }
    const lotes::ResultadoRegisto r = lotes::RegistaLote(*AdoCn, p);
    switch (r.Estado) {
    case lotes::EstadoRegisto::Existente: {
        // The batch found may differ from the selected one, so the list is moved to it when it is
        // there.
        const int listado = ComboLote->findData(r.IdLote);
        if (listado >= 0) ComboLote->setCurrentIndex(listado);
        break;
    }
    case lotes::EstadoRegisto::Criado:
        break;
    case lotes::EstadoRegisto::Fechado:
        KV2004RotinasBase::MostraInfo(QStringLiteral("Lote existe mas está fechado."), Titulo(), 1, 200642, this);
        return false;
    case lotes::EstadoRegisto::SemId:
        shell::presenter().MsgBox(QStringLiteral("Não foi possível obter o ID do Lote."), shell::vbCritical, Titulo());
        return false;
    case lotes::EstadoRegisto::Falhou:
        // Nothing is shown; the savepoint, when begun, went back with it.
        return false;
    }
    // Reached only for a batch that existed or was just created. The code kept is the one formed
    // from the fields, zeros included.
    LoteID = r.IdLote;
    LoteCodigo = num;
    return true;
}

// Copies a listed batch into the fields from the rows already loaded, without a new query. An id
// that is not among them changes nothing.
void frmLoteNumero::MostrarLote(int id) {
    for (const platform::Record& r : RsLotes) {
        if (r.value(QStringLiteral("IdLote")).toInt() != id) continue;
        DefineDataDevolucao(DataLote(r, "DtValLote", false));
        EcrDataLote->setDate(DataLote(r, "DtLote", true));
        setNumeroDoLote(r.text(QStringLiteral("CodLote")).trimmed());
        return;
    }
}

// The result is true when the code is not in the list and false once its entry has been selected.
// Case and outer spaces are ignored, so " ab1" finds "AB1".
bool frmLoteNumero::SeleccionarCodigoLista(const QString& codigo) {
    for (const platform::Record& r : RsLotes) {
        if (r.text(QStringLiteral("CodLote")).trimmed().toUpper() != codigo.trimmed().toUpper()) continue;
        const int i = ComboLote->findData(r.value(QStringLiteral("IdLote")).toInt());
        if (i >= 0) {
            ComboLote->setCurrentIndex(i);
            return false;
        }
    }
    return true;
}

// ---- The opener ------------------------------------------------------------------------------------------

class JanelaLoteNumero : public JanelaLote {
public:
    shell::RespostaLote EscolheLote(const shell::PedidoLote& pedido) override {
        // If the owner is not a widget the cast gives null, and the dialog opens without a parent.
        frmLoteNumero dlg(qobject_cast<QWidget*>(pedido.Dono));
        dlg.Dono = pedido;
        dlg.AdoCn = pedido.AdoCn;
        dlg.LoteID = pedido.LoteID;
        dlg.LoteCodigo = pedido.LoteCodigo;
        // A failure to list the editions reaches the caller, as its other failures do.
        if (!pedido.AdoCn)
            throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
        // Opened before exec so that an exception leaves through this call. Inside showEvent it
        // would be caught and turned into a cancel; by then the opening is already done and is not
        // repeated.
        dlg.Abrir();
        dlg.exec();
        // A cancelled dialog answers with a default RespostaLote, and the batch copied in from the
        // request is not returned.
        if (!dlg.Resposta) return {};
        return {true, dlg.LoteID, dlg.LoteCodigo};
    }
};

void instalaJanelaLote() {
    // Static because setJanelaLote receives its address, which must stay valid after this function
    // returns. Calling again hands over the same object.
    static JanelaLoteNumero janela;
    setJanelaLote(&janela);
}

}  // namespace catalogue::forms
