// The user of the session, and the level, rights and margin routines the user classes share.
#include "shell/KV2004Mensagens.h"
#include "shell/cls2004UserFact.h"

#include "platform/ConnectString.h"
#include "platform/Conversao.h"
#include "shell/ChavesInstalacao.h"
#include "shell/Cls2001Criptar.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Presenter.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"
#include "platform/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {

constexpr int kTamanhoDireitos = 1000;

// Rights a supervisor holds only when the string grants them.
bool DireitoReservado(long N) {
    switch (N) {
    case 313: case 329: case 330: case 340: case 370: case 371: case 399: case 454:
        return true;
    default:
        return N >= 443 && N <= 452;
    }
}

void MostraFalha(const QString& texto, const platform::Failure& f) {
    KV2004RotinasBase::MostraErro(texto, 0, shell::ErrorInfo{f.Number, f.Description});
}

void MostraFalha(const QString& texto, const std::exception& e) {
    KV2004RotinasBase::MostraErro(texto, 0, shell::ErrorInfo{platform::ErrDatabase, QString::fromLocal8Bit(e.what())});
}

}  // namespace

cls2004UserFact::cls2004UserFact() {
    // Until the first GuardaValores the saved copy holds empty texts, false flags and zero margins.
    guardados_.LeftMargin = guardados_.RightMargin = guardados_.TopMargin = guardados_.BottomMargin = 0;
    reset();
}

cls2004UserFact& UserFact() {
    static cls2004UserFact user;
    return user;
}

void cls2004UserFact::reset() {
    CODIGO.clear();
    nome.clear();
    Supervisor = Iva = Reflete = AnularDoc = RECLASSIFICA = false;
    OnLine = false;
    logOn_ = false;
    Activo = AlteraPWD = false;
    LeftMargin = RightMargin = TopMargin = BottomMargin = 560;
    Propriedades = QString(500, QLatin1Char('0'));
    codeErro_.clear();
}

bool cls2004UserFact::Permissao(const QString& sCod) {
    AplicaNivel(sCod, Supervisor, Iva, Reflete, AnularDoc, RECLASSIFICA);
    logOn_ = true;
    return false;
}

bool cls2004UserFact::StatusProp(long N) const {
    if (Supervisor && !DireitoReservado(N)) return true;
    return DireitoConcedido(Propriedades, N);
}

void cls2004UserFact::GuardaValores() {
    guardados_ = *this;
    tresk_.GuardaValores();
}

void cls2004UserFact::ReporValores() {
    static_cast<cls2004UserFactEstado&>(*this) = guardados_;
    tresk_.ReporValores();
}

void cls2004UserFact::SaveConfigUsr() {
    GravaMargensUser(QStringLiteral("Users"), CODIGO, {LeftMargin, RightMargin, TopMargin, BottomMargin},
                     QStringLiteral("FALHA AO ACTUALIZAR UTILIZADORES"));
}

void cls2004UserFact::LogOff() {
    reset();
    tresk_.LogOff();
}

bool cls2004UserFact::ReconverterTabelaUsers(platform::Connection& AdoCn) {
    // The statements run on the caller's connection, so its engine chooses the dialect; the
    // columns take the declarations of a fresh Users table. Never leave the caller's connection
    // inside a half-done conversion.
    const cls2004MotorSQL& motor = MotorSQL(AdoCn);
    platform::Transaction tr(AdoCn);
    const QString altera = motor.AlteraTipoColuna(QStringLiteral("Users"), QStringLiteral("Permissoes"),
                                                  schema::columnType(schema::column(QStringLiteral("Users"), QStringLiteral("Permissoes")), motor));
    if (!altera.isEmpty()) AdoCn.execute(altera);
    // A table that has the control column already was converted before: converting it again
    // would empty every user's control code.
    if (!schema::addColumn(AdoCn, QStringLiteral("Users"), QStringLiteral("CtrlUsr")))
        throw platform::Failure(platform::ErrDbStatement, QStringLiteral("A tabela Users já tem a coluna CtrlUsr"));
    AdoCn.execute(QStringLiteral("UPDATE Users SET CtrlUsr = '', Permissoes = ") + motor.Meio + QStringLiteral("(Permissoes") +
                  motor.Juntar + QLatin1Char('\'') + QString(kTamanhoDireitos, QLatin1Char('0')) +
                  QStringLiteral("', 1, %1)").arg(kTamanhoDireitos));
    tr.commit();
    return true;
}

bool cls2004UserFact::ConnectarUser(const QString& sConn, const QString& bDados) {
    tresk_.Iniciar();
    const QString codigo = CODIGO;
    try {
        platform::Connection cn;
        cn.open(LigacaoOutraBase(sConn, bDados), Globais::TempoLigacao, Globais::TempoComando);
        const auto row = cn.selectOne(QStringLiteral("SELECT U.* ") + QStringLiteral(" FROM USERS AS U ") +
                                      QStringLiteral(" WHERE U.CodUsr = ") + KV2004RotinasBase::TextoSQL(codigo));
        if (!row) {
            codeErro_ = QStringLiteral("#??#");
            return false;
        }
        Cls2001Criptar cripta;
        cripta.DoDescrypta(row->text(QStringLiteral("NumUsr")).trimmed(), ChavesInstalacao::ChaveUtilizadores());
        CODIGO = cripta.Texto.trimmed().toUpper();

        // The control code guards the rights string against edits made outside the user administration.
        const QString direitos = row->text(QStringLiteral("Permissoes")).trimmed();
        cripta.DoEncrypta(direitos, CODIGO);
        if (!cripta.Valido()) {
            codeErro_ = QStringLiteral("#CV#");
            return false;
        }
        if (cripta.CodigoSeguranca() != row->text(QStringLiteral("CtrlUsr")).trimmed()) {
            codeErro_ = QStringLiteral("#CS#");
            return false;
        }

        tresk_.Propriedades = direitos;
        tresk_.CODIGO = CODIGO;
        tresk_.nome = nome;
        cripta.DoDescrypta(row->text(QStringLiteral("NivelUsr")).trimmed(), CODIGO);
        if (!cripta.Valido()) {
            codeErro_ = QStringLiteral("#NI#");
            return false;
        }
        tresk_.Permissao(cripta.Texto);
        return true;
    } catch (const platform::Failure& f) {
        codeErro_ = QStringLiteral("#ER#");
        MostraFalha(QStringLiteral("FALHA AO VERIFICAR AUTORIZAÇÃO PARA SORVANE"), f);
    } catch (const std::exception& e) {
        codeErro_ = QStringLiteral("#ER#");
        MostraFalha(QStringLiteral("FALHA AO VERIFICAR AUTORIZAÇÃO PARA SORVANE"), e);
    }
    return false;
}

QString cls2004UserFact::CarregadadosUser(const platform::Record& RS, QString& sPValidar) {
    QString direitos;
    try {
        direitos = (RS.text(QStringLiteral("Permissoes")).trimmed() + QString(kTamanhoDireitos, QLatin1Char('0')))
                       .left(kTamanhoDireitos);
        sPValidar = direitos;
        Activo = platform::val(RS.text(QStringLiteral("ActivoUsr"))) == 1;
        AlteraPWD = platform::val(RS.text(QStringLiteral("LivrePwdUsr"))) == 1;
        Email = RS.text(QStringLiteral("EmailUsr")).trimmed();
        Notas = RS.text(QStringLiteral("ObsUsr")).trimmed();
        sPValidar = QLatin1String(Activo ? "1" : "0") + QLatin1String(AlteraPWD ? "1" : "0") + direitos;
    } catch (const std::exception&) {
        // A database without the personal columns.
        Activo = true;
        AlteraPWD = false;
        Email.clear();
        Notas.clear();
        KV2004RotinasBase::MostraInfo(QStringLiteral("Tem de Actualizar a Base de Dados"), QStringLiteral("Velmora"), 1,
                                      0);
    }
    return direitos;
}

// ---- Shared by the user classes

void AplicaNivel(const QString& sCod, bool& supervisor, bool& dezenas1, bool& dezenas2, bool& unidades1, bool& unidades2) {
    supervisor = dezenas1 = unidades1 = false;
    const int v = platform::cint(platform::val(sCod));
    const int r = v % 100;
    if (v / 100 == 1) supervisor = true;
    if (r / 10 == 1) dezenas1 = dezenas2 = true;
    if (r % 10 == 1) unidades1 = unidades2 = true;
}

bool DireitoConcedido(const QString& direitos, long N) {
    if (N < 1 || N > direitos.size()) return false;
    return platform::val(direitos.at(N - 1)) == 1;
}

QString TextoSingle(float valor) {
    // Seven significant digits, as a single-precision number prints, then the shortest form.
    const double d = QString::number(static_cast<double>(valor), 'g', 7).toDouble();
    QString t = QString::number(d, 'f', QLocale::FloatingPointShortest);
    return t.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString InstrucaoMargensUser(const QString& tabela, const QString& codigo, const MargensUser& m) {
    using KV2004RotinasBase::NumeroSQL;
    return QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET MarginLeft = ") + NumeroSQL(TextoSingle(m.LeftMargin)) +
           QStringLiteral(" , MarginRight = ") + NumeroSQL(TextoSingle(m.RightMargin)) +
           QStringLiteral(" , MarginTop = ") + NumeroSQL(TextoSingle(m.TopMargin)) +
           QStringLiteral(" , MarginBottom = ") + NumeroSQL(TextoSingle(m.BottomMargin)) +
           QStringLiteral(" WHERE CodUsr = ") + KV2004RotinasBase::TextoSQL(codigo);
}

void GravaMargensUser(const QString& tabela, const QString& codigo, const MargensUser& m, const QString& mensagemErro) {
    try {
        // A qualified name ("[db]..table") has no portable form: it is never sent to the server.
        if (!IdentificadorValido(tabela))
            throw platform::Failure(platform::ErrDatabase, QStringLiteral("Nome de tabela inválido: ") + tabela);
        const QString sql = InstrucaoMargensUser(tabela, codigo, m);
        platform::Connection cn;
        cn.open(Globais::LigacaoAlternativa, Globais::TempoLigacao, Globais::TempoComando);
        cn.execute(sql);
        cn.close();
    } catch (const platform::Failure& f) {
        MostraFalha(mensagemErro, f);
    } catch (const std::exception& e) {
        MostraFalha(mensagemErro, e);
    }
}

QString LigacaoOutraBase(const QString& sConn, const QString& bDados) {
    const QString nome = bDados.trimmed();
    const bool ficheiro = platform::engineOfConnectString(sConn) == platform::Engine::SQLite;
    // The name is read from the company database (the document manager's BDDOC): only a plain
    // database name goes into the connection string, so that it can never add items of its own
    // (another server, another file) to a string that carries the company's credentials.
    if (!KV2004RotinasBase::NomeBaseDadosSimples(nome, ficheiro))
        throw platform::Failure(platform::ErrDbConnection,
                                QStringLiteral("O nome da base de dados do gestor documental não é válido: \"%1\".").arg(nome));
    if (!ficheiro) return KV2004RotinasBase::MudaBaseDadosLigacao(sConn, nome);

    platform::ConnectString ligacao(sConn);
    QString empresa = ligacao.value(QStringLiteral("DATABASE"));
    if (empresa.isEmpty()) empresa = ligacao.value(QStringLiteral("DBQ"));
    if (empresa.isEmpty()) empresa = platform::dataSourceSetting(ligacao.value(QStringLiteral("DSN")), QStringLiteral("Database"));
    QString caminho = nome;
    if (QDir::isRelativePath(caminho) && !empresa.isEmpty()) caminho = QFileInfo(empresa).dir().filePath(caminho);
    // A file connection may name its file by DBQ=: that item becomes the DATABASE= item to change.
    const int dbq = ligacao.indexOf(QStringLiteral("DBQ"));
    if (!ligacao.contains(QStringLiteral("DATABASE")) && dbq >= 0)
        ligacao.replace(dbq, QStringLiteral("DATABASE"), ligacao.items().at(dbq).value);
    return KV2004RotinasBase::MudaBaseDadosLigacao(ligacao.toString(), caminho);
}
