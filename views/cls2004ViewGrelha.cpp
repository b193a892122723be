// The saved views of a list window: listing, loading and activating them, and the grid's
// print page set-up.
#include "views/cls2004ViewGrelha.h"

#include "config/ConfigBase.h"
#include "platform/Conversao.h"
#include "platform/Db.h"
#include "platform/Failure.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"
#include "views/LayoutGrelha.h"
#include "views/ModeloGrelha.h"

#include <QObject>

namespace views {

namespace {

// Held inside a function so that it is built on first use, whatever the order in which other
// static objects are initialised. It is empty until setImpressoraPredefinida is called.
std::function<MedidasImpressora()>& impressora() {
    static std::function<MedidasImpressora()> f;
    return f;
}

// A Failure brings its own number and description; any other exception is shown with number 0 and
// its what() text.
void mostra(const QString& texto, const std::exception& e) {
    shell::ErrorInfo erro{0, QString::fromUtf8(e.what())};
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) erro = {f->Number, f->Description};
    KV2004RotinasBase::MostraErro(texto, 0, erro);
}

// Turns a missing combo into a Failure, which the callers' catch blocks show as a message, instead
// of dereferencing a null pointer.
ComboVistas& combo(ComboVistas* c) {
    if (!c) throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("A lista de vistas não está definida."));
    return *c;
}

// The layout text of a row: its UTF-16LE bytes (NULL reads as no text).
QString textoDe(const platform::Record& linha) {
    const QVariant v = linha.value(QStringLiteral("TxtLayout"));
    return v.isNull() ? QString() : TextoLayout(v.toByteArray());
}

qint32 idDe(const platform::Record& linha) {
    return platform::clng(platform::val(linha.text(QStringLiteral("IdLayout"))));
}

}  // namespace

void setImpressoraPredefinida(std::function<MedidasImpressora()> f) { impressora() = std::move(f); }

// With no function registered the measures are those of a default-constructed MedidasImpressora,
// so a caller always receives a value.
MedidasImpressora ImpressoraPredefinida() { return impressora() ? impressora()() : MedidasImpressora{}; }

// Another window drops the remembered user, and the next OpenLayoutForm fills it again from the
// current user because it finds it blank.
void cls2004ViewGrelha::setIdForm(qint32 valor) {
    idForm_ = valor;
    LocalUser.clear();
}

// Takes a layout from the caller without touching the database. Setting Activa also makes
// SetLayout usable again after a failed load had turned it off.
void cls2004ViewGrelha::setStringLayout(const QString& texto) {
    stringLayout_ = texto;
    if (ConfImp) ConfiguraPagina();
    Activa = true;
}

// An empty result means the company's own database; a missing owner, a missing property and a name
// that is not a valid identifier all lead to it.
QString BaseDadosDono(const QObject* dono) {
    if (!dono) return QString();
    const QString base = dono->property("BaseDados").toString().trimmed();
    // Only a plain name reaches another database: the text comes from an object of the
    // caller's and must never become part of a statement or add items to a connection.
    return IdentificadorValido(base) ? base : QString();
}

QString LigacaoBaseDados(const QString& ligacao, const QString& baseDados) { return LigacaoOutraBase(ligacao, baseDados); }

QString cls2004ViewGrelha::BaseDadosLayout() const { return BaseDadosDono(Dono); }

QString cls2004ViewGrelha::NomeTabelaLayout() const { return QStringLiteral("Layout"); }

// The trimmed copy is what gets turned into a literal, so LocalUser keeps its text whatever
// TextoSQL does to its argument.
QString cls2004ViewGrelha::literalDono() const { return KV2004RotinasBase::TextoSQL(LocalUser.trimmed()); }

// Runs a statement where the layouts live. A named database gets a connection of its own that
// lasts for this one query, so AdoCn is needed only when there is no such name. Failures pass
// through to the calling method, which shows them.
std::vector<platform::Record> cls2004ViewGrelha::consulta(const QString& sql) {
    const QString base = BaseDadosLayout();
    if (!base.isEmpty()) {
        platform::Connection outra;
        outra.open(LigacaoBaseDados(Globais::LigacaoEmpresa, base), Globais::TempoLigacao, Globais::TempoComando);
        return outra.select(sql);
    }
    if (!AdoCn) throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("Sem ligação à base de dados."));
    return AdoCn->select(sql);
}

// Gives the combo its rows, the name it shows and the id it is bound by. Callers set the bound
// text afterwards, since the id has to be looked up among the new rows. It also checks Combo, so
// they can use the pointer directly once this returns.
void cls2004ViewGrelha::ligaCombo(const std::vector<platform::Record>& linhas) {
    ComboVistas& c = combo(Combo);
    c.setRowSource(linhas);
    c.setListField(QStringLiteral("Desclayout"));
    c.setBoundColumn(QStringLiteral("IdLayout"));
}

bool cls2004ViewGrelha::OpenLayoutForm() {
    try {
        // Filled only when blank, so a user set by the caller is respected. It must happen before
        // the query, whose condition is built from LocalUser.
        if (LocalUser.trimmed().isEmpty()) LocalUser = UserFact().CODIGO;
        // In id order: the first view stays the first after any of them is updated.
        const auto linhas = consulta(QStringLiteral("SELECT * ") + QStringLiteral(" FROM ") + NomeTabelaLayout() + QStringLiteral(" ") +
                                     QStringLiteral(" WHERE IdForm = ") + KV2004RotinasBase::NumeroSQL(idForm_) +
                                     QStringLiteral(" AND UsoLayout = ") + KV2004RotinasBase::NumeroSQL(Uso) +
                                     QStringLiteral(" AND ( CodUsr = 'QNKV' ") + QStringLiteral(" OR CodUSR = ") + literalDono() +
                                     QStringLiteral(" ) ") + QStringLiteral(" ORDER BY IdLayout"));
        // With no view to offer the combo is locked, while IdLayout and the layout text keep the
        // values they had.
        if (linhas.empty()) {
            combo(Combo).setEnabled(false);
            Activa = false;
            return false;
        }
        Activa = true;
        IdLayout = idDe(linhas.front());
        stringLayout_ = textoDe(linhas.front());
        // ConfiguraPagina catches and shows its own failures, so a problem with the page set-up
        // does not stop the view from loading.
        if (ConfImp) ConfiguraPagina();
        ligaCombo(linhas);
        Combo->setBoundText(QString::number(IdLayout));
        Combo->setEnabled(true);
        Activa = true;
        return true;
    } catch (const std::exception& e) {
        mostra(QStringLiteral("FALHA AO CARREGAR CONFIGURAÇÃO DE VISTA"), e);
        return false;
    }
}

// Loads one view by its id alone, with no check of window, usage or owner. A call that fails
// leaves Activa false, and later calls then return false at once until OpenLayoutForm,
// ActivarVista or setStringLayout turns it on again.
bool cls2004ViewGrelha::SetLayout(const QVariant& idLayout) {
    if (!Activa) return false;
    bool resultado = false;
    try {
        bool ok = false;
        const double numero = idLayout.toDouble(&ok);
        // A text such as "12" converts and is accepted; an invalid QVariant or a text that is not
        // a number raises here, and the catch below shows the message.
        if (!ok) platform::raiseTypeMismatch();
        IdLayout = platform::clng(numero);
        const auto linhas = consulta(QStringLiteral("SELECT * ") + QStringLiteral(" FROM ") + NomeTabelaLayout() + QStringLiteral(" ") +
                                     QStringLiteral(" WHERE IdLayout = ") + KV2004RotinasBase::NumeroSQL(IdLayout));
        if (!linhas.empty()) {
            stringLayout_ = textoDe(linhas.front());
            resultado = true;
            if (ConfImp) ConfiguraPagina();
        }
    } catch (const std::exception& e) {
        mostra(QStringLiteral("FALHA AO OBTER CONFIGURAÇÃO DA VISTA"), e);
    }
    // Reached after success, after an empty result and after a failure alike, so the state always
    // matches what is returned.
    Activa = resultado;
    return resultado;
}

// Looks a view up by name among the user's and the system's, and fixes the window on it. LocalUser
// is used as it stands, since only OpenLayoutForm fills in a blank one.
bool cls2004ViewGrelha::ActivarVista(const QString& sCodVista, bool bEspecial) {
    try {
        const auto linhas = consulta(QStringLiteral("SELECT * ") + QStringLiteral(" FROM ") + NomeTabelaLayout() + QStringLiteral(" ") +
                                     QStringLiteral(" WHERE IdForm = ") + KV2004RotinasBase::NumeroSQL(idForm_) +
                                     QStringLiteral(" AND UsoLayout = ") + KV2004RotinasBase::NumeroSQL(Uso) +
                                     QStringLiteral(" AND ( CodUSR = ") + literalDono() + QStringLiteral(" OR CodUSR = 'QNKV' ) ") +
                                     QStringLiteral(" AND DescLayout = ") + KV2004RotinasBase::TextoSQL(sCodVista.trimmed()) +
                                     QStringLiteral(" ORDER BY IdLayout"));
        // Cleared only once the query has succeeded, so a query that fails leaves the present view
        // active. From here on, only the complete path sets it again.
        Activa = false;
        if (linhas.empty()) {
            // When the name is not found, bEspecial decides the combo's fate: with it the combo is
            // given the empty list and locked, without it the combo is left as it was.
            if (bEspecial) {
                ligaCombo(linhas);
                Combo->setBoundText(QString::number(IdLayout));
                Combo->setEnabled(false);
            }
            return false;
        }
        // Several views can share the name; the query's order makes the one with the lowest id
        // win.
        stringLayout_ = textoDe(linhas.front());
        if (ConfImp) ConfiguraPagina();
        IdLayout = idDe(linhas.front());
        ligaCombo(linhas);
        Combo->setBoundText(QString::number(IdLayout));
        // Unlike OpenLayoutForm, which enables the combo, this locks it, so the user cannot switch
        // away from the view chosen by the program.
        Combo->setEnabled(false);
        Activa = true;
        return true;
    } catch (const std::exception& e) {
        mostra(QStringLiteral("FALHA AO ACTIVAR VISTA"), e);
        return false;
    }
}

// Writes the print set-up into the layout the grid already holds, from the configuration and the
// printer's measures. It catches its own exceptions, so the methods that load a view can call it
// midway without being interrupted.
void cls2004ViewGrelha::ConfiguraPagina() {
    try {
        if (!grelha) throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("A grelha não está definida."));
        // A reference and not a copy: the assignments below change the grid's own layout at once,
        // and LayoutAlterado then tells the grid about it.
        PropriedadesImpressao& p = grelha->Layout().PrinterProperties;
        const ConfigBase& cfg = Config();
        p.MeasurementUnits = 1;
        const MedidasImpressora imp = ImpressoraPredefinida();
        p.PaperHeight = platform::clng(imp.PaperHeight);
        p.PaperWidth = platform::clng(imp.PaperWidth);
        // Lengths in twips, kept as whole numbers (halves to even).
        p.TopMargin = static_cast<float>(platform::clng(double(cfg.TopMargin()) + 800));
        p.LeftMargin = static_cast<float>(platform::clng(cfg.LeftMargin()));
        p.RightMargin = static_cast<float>(platform::clng(cfg.RightMargin()));
        // What the printer cannot print counts into the bottom margin.
        p.BottomMargin = static_cast<float>(
            platform::clng(imp.PaperHeight - imp.PrintableHeight + double(cfg.BottomMargin()) + 800));
        // The header uses the configured margin without the extra 800 twips, which leaves that
        // space between the header's position and the body: a configured 567 gives a header
        // distance of 567 and a top margin of 1367.
        p.HeaderDistance = static_cast<float>(platform::clng(cfg.TopMargin()));
        // Must follow the bottom margin's calculation, as it copies the result. With paper 16838
        // high, 16338 of it printable, and a configured 567, both are 500 + 567 + 800 = 1867.
        p.FooterDistance = p.BottomMargin;
        p.setHeaderString(2, cfg.DesignacaoEmpresa);
        p.setFooterString(2, Globais::NomeAplicacao() + QLatin1Char('\r'));
        p.setFooterString(1, QStringLiteral("Emitido : ") + Globais::DataTrabalho.toString(QStringLiteral("dd-MM-yyyy")));
        grelha->LayoutAlterado();
    } catch (const std::exception& e) {
        // Some properties may already have been written when the failure came, so the grid is told
        // here too; the test is needed because a missing grid is one of the failures that lead
        // here.
        if (grelha) grelha->LayoutAlterado();
        mostra(QStringLiteral("FALHA AO CONFIGURAR PÁGINA DE IMPRESSÃO."), e);
    }
}

}  // namespace views
