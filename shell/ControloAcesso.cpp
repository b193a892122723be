// The login's engine: opening, the user check against table Users and its repairs.
#include "shell/ControloAcesso.h"

#include "platform/Conversao.h"
#include "platform/Transaction.h"
#include "shell/ChavesInstalacao.h"
#include "shell/Cls2001Criptar.h"
#include "shell/Globais.h"
#include "shell/JanelaPrincipal.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Presenter.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

const QString ControloAcesso::TituloMensagens = QStringLiteral("Controlo de Acesso");
const QString ControloAcesso::TextoFalhaGeral = QStringLiteral("FALHA GERAL NO ACESSO À TABELA DE UTILIZADORES");
const QString ControloAcesso::TextoDataInvalida = QStringLiteral("Data inválida. Confirme a data corrigida ou escreva outra.");
const QString ControloAcesso::TextoBaseIlegivel = QStringLiteral("NÃO FOI POSSÍVEL LER A BASE DE DADOS DA EMPRESA");
const QString ControloAcesso::TextoBaseMaisRecente = QStringLiteral("BASE DE DADOS DE UMA VERSÃO MAIS RECENTE DO PROGRAMA");
const QString ControloAcesso::TextoFalhaActualizacao = QStringLiteral("NÃO FOI POSSÍVEL ACTUALIZAR A BASE DE DADOS DA EMPRESA");

namespace {

// Blanks (spaces only) off both ends, as the stored columns and the typed texts are read.
QString apara(const QString& s) {
    qsizetype i = 0, j = s.size();
    while (i < j && s.at(i) == QLatin1Char(' ')) ++i;
    while (j > i && s.at(j - 1) == QLatin1Char(' ')) --j;
    return s.mid(i, j - i);
}

// A column of the row as text, trimmed; raises when the row has no such column.
QString campo(const platform::Record& row, const char* nome) { return apara(row.text(QString::fromLatin1(nome))); }

QString desencripta(const QString& texto, const QString& chave, bool* valido = nullptr) {
    Cls2001Criptar c;
    c.DoDescrypta(texto, chave);
    if (valido) *valido = c.Valido();
    return c.Texto;
}

// The columns the check reads: a table without one of them is not a Users table the program can read.
const char* const kColunasVerificacao[] = {"NumUsr", "CtrlUsr", "PwdUsr", "NomeUsr", "NivelUsr"};

// The columns the margin repair adds, in the order it adds them, and the user's fields they fill.
const char* const kMargensCriadas[] = {"MarginLeft", "MarginBottom", "MarginRight", "MarginTop"};

// The row of the user check, if any. The query and its columns tell whether the database can be
// read at all, before the row says anything of the user: a failing query (no connection, not a
// database, no table Users) or a table without a column of the check raises FalhaBaseIlegivel.
std::optional<platform::Record> LinhaUtilizador(platform::Connection& cn, const QString& sql, const QVariantList& valores) {
    try {
        platform::Cursor consulta = cn.cursor(sql, valores);
        const QStringList colunas = consulta.columnNames();
        for (const char* c : kColunasVerificacao)
            if (!colunas.contains(QString::fromLatin1(c), Qt::CaseInsensitive))
                throw ControloAcesso::FalhaBaseIlegivel(
                    platform::ErrDbNoColumn, QStringLiteral("A tabela Users não tem a coluna %1.").arg(QString::fromLatin1(c)));
        platform::Record row;
        if (!consulta.next(row)) return std::nullopt;
        return row;
    } catch (const ControloAcesso::FalhaBaseIlegivel&) {
        throw;
    } catch (const platform::Failure& f) {
        throw ControloAcesso::FalhaBaseIlegivel(f.Number, f.Description);
    }
}

}  // namespace

ControloAcesso::~ControloAcesso() { Fechar(); }

void ControloAcesso::Abrir() {
    try {
        cn_.open(Globais::LigacaoEmpresa, Globais::TempoLigacao, Globais::TempoComando);
    } catch (const platform::Failure&) {
        // The first check then fails as an invalid user.
    }
    Globais::LigacaoAlternativa = Globais::LigacaoEmpresa;
    LerEmpresa();

    // Every statement takes its texts from the dialect of the connection it runs on; an
    // installation setting MotorBaseDados that names another engine than the connection's is
    // written to the error log.
    cls2004MotorSQL::MotorDaInstalacao(cn_);

    if (shell::JanelaPrincipal* w = shell::janelaPrincipal()) {
        w->MudaTitulo(Globais::NomeAplicacao());
        w->MostraEuro(Empresa.MoedaBaseEmpresa == 2);
    }
    Tentativas = 0;
    Ok = false;
}

void ControloAcesso::LerEmpresa() {
    Empresa = DadosEmpresa();
    try {
        const auto row = cn_.selectOne(QStringLiteral("SELECT * FROM Empresa ORDER BY IdEmpresa") + MotorSQL(cn_).Limite(1));
        if (!row) return;
        Empresa.DesignacaoEmpresa = campo(*row, "DesignacaoEmpresa");
        Empresa.ContribuinteEmpresa = campo(*row, "ContribuinteEmpresa");
        Empresa.EnderecoEmpresa = campo(*row, "EnderecoEmpresa");
        Empresa.CPostalEmpresa = campo(*row, "CPostalEmpresa");
        Empresa.MoedaBaseEmpresa = platform::cint(platform::val(row->text(QStringLiteral("MoedaBaseEmpresa"))));
    } catch (const platform::Failure&) {
        // A database without the table: the session goes on without the company's data.
    }
}

bool ControloAcesso::ActualizaEsquema() {
    try {
        ActualizacoesFeitas = schema::upgradeCompanyDatabase(cn_);
        return true;
    } catch (const platform::Failure& f) {
        const bool maisRecente = f.Number == schema::ErrSchemaNewer;
        TextoErro = maisRecente ? TextoBaseMaisRecente : TextoFalhaActualizacao;
        KV2004RotinasBase::GravarLogErros(TextoErro, {f.Number, f.Description});
        shell::presenter().MsgBox(maisRecente ? f.Description : TextoFalhaActualizacao + QStringLiteral("\n") + f.Description,
                                  shell::vbCritical, TituloMensagens);
        return false;
    }
}

void ControloAcesso::Fechar() {
    try {
        cn_.close();
    } catch (...) {
        // The session is over: a connection that fails to close has nothing left to keep.
    }
}

ControloAcesso::Resultado ControloAcesso::Entrar(const QString& utilizador, const QString& senha, const QString& data) {
    Ok = false;
    ActualizacoesFeitas = 0;
    TextoErro.clear();
    try {
        if (ValidaUtilizador(utilizador, senha)) {
            if (!ActualizaEsquema()) return Resultado::EsquemaRecusado;
            const QDate d = DataDoTexto(data);
            Globais::DataTrabalho = d;
            Globais::AnoTrabalho = d.year();
            Ok = true;
            return Resultado::Admitido;
        }
    } catch (const FalhaBaseIlegivel& f) {
        // Not the operator's fault, and not one a new attempt mends: the reason goes to the error log.
        Ok = false;
        KV2004RotinasBase::GravarLogErros(TextoBaseIlegivel, {f.Number, f.Description});
        return Resultado::BaseIlegivel;
    } catch (const std::exception&) {
        // A failing repair (already rolled back) or a failure after a valid check.
        Ok = false;
        return Resultado::FalhaGeral;
    }
    ++Tentativas;
    if (Tentativas >= MaximoTentativas) {
        shell::presenter().MsgBox(QStringLiteral("Esgotou o número de tentativas."), shell::vbCritical, TituloMensagens);
        return Resultado::Esgotado;
    }
    shell::presenter().MsgBox(QStringLiteral("Utilizador inválido!"), shell::vbCritical, TituloMensagens);
    return Resultado::Recusado;
}

bool ControloAcesso::ValidaDataTrabalho(QString& data) {
    bool valida = KV2004RotinasBase::ValidaData(data);
    const int ano = static_cast<int>(platform::val(data.mid(6, 4)));
    if (ano < AnoMinimoTrabalho || ano > AnoMaximoTrabalho) {
        data = data.leftJustified(10, QLatin1Char(' ')).replace(6, 4, QString::number(QDate::currentDate().year()));
        valida = false;
    }
    return valida;
}

QDate ControloAcesso::DataDoTexto(const QString& data) {
    const QString t = data.leftJustified(10, QLatin1Char(' '));
    const double dia = platform::val(t.mid(0, 2)), mes = platform::val(t.mid(3, 2)), ano = platform::val(t.mid(6, 4));
    QDate d;
    if (ano >= 100 && ano <= 9999) d = QDate(static_cast<int>(ano), 1, 1).addMonths(static_cast<int>(mes) - 1).addDays(static_cast<qint64>(dia) - 1);
    if (!d.isValid() || d.year() < 100 || d.year() > 9999)
        throw platform::Failure(platform::ErrOverflow, QStringLiteral("Data inválida: %1").arg(data));
    return d;
}

bool ControloAcesso::ValidaUtilizador(const QString& utilizador, const QString& senha) {
    cls2004UserFact& user = UserFact();
    const QString codigo = apara(utilizador).toUpper();
    QString sql = QStringLiteral("SELECT Users.*, ") + MotorSQL(cn_).Meio + QStringLiteral("(CodUsr,1,1) as XUser ");
    sql += QStringLiteral(" FROM USERS ");
    // No stored code holds a NUL or half of a UTF-16 pair, and no database text can: such a code
    // is an unknown user, not a database that cannot be read.
    if (codigo.contains(QChar(0)) || !QStringView(codigo).isValidUtf16()) return false;
    // The typed code is a bound value, never part of the statement: whatever it holds, it is a
    // code to look up.
    sql += QStringLiteral(" WHERE CodUsr = ?");
    // The apostrophe as every text the program writes holds it ("´").
    const QVariantList valores{QString(codigo).replace(QLatin1Char('\''), QChar(0x00B4))};

    bool repetida = false;
    for (;;) {
        platform::Record row;
        bool valido = false;
        bool semPermissoes = false;
        try {
            const auto lida = LinhaUtilizador(cn_, sql, valores);
            if (!lida) return false;
            row = *lida;

            user.CODIGO = apara(desencripta(campo(row, "NumUsr"), ChavesInstalacao::ChaveUtilizadores())).toUpper();
            const QString ctrl = campo(row, "CtrlUsr");
            // The stored password is not trimmed: one that ends in blanks never matches a typed one.
            const QString guardada = desencripta(campo(row, "PwdUsr"), user.CODIGO + ctrl).toUpper();
            const QString digitada = apara(senha).toUpper();
            if (codigo != user.CODIGO || guardada != digitada) return false;

            user.nome = campo(row, "NomeUsr");
            bool nivelValido = false;
            const QString nivel = desencripta(campo(row, "NivelUsr"), user.CODIGO, &nivelValido);
            if (nivelValido) {
                user.Permissao(nivel);
                if (row.contains(QStringLiteral("Permissoes"))) {
                    user.Propriedades = campo(row, "Permissoes");
                    valido = true;
                } else {
                    semPermissoes = true;
                }
            }
        } catch (const FalhaBaseIlegivel&) {
            throw;
        } catch (const platform::Failure&) {
            return false;
        }

        if (semPermissoes) {
            // An older table without the rights column: add it, grant rights and read the row
            // again, once.
            if (repetida || CriaPermissoes() == 0) return false;
            repetida = true;
            continue;
        }

        QStringList semMargem;
        for (const char* m : kMargensCriadas)
            if (!row.contains(QString::fromLatin1(m))) semMargem << QString::fromLatin1(m);
        if (semMargem.isEmpty()) {
            auto margem = [&](const char* nome) {
                return static_cast<float>(KV2004RotinasBase::TextoParaValor(row.text(QString::fromLatin1(nome))).toDouble());
            };
            user.BottomMargin = margem("MarginBottom");
            user.LeftMargin = margem("MarginLeft");
            user.RightMargin = margem("MarginRight");
            user.TopMargin = margem("MarginTop");
        } else {
            CriaMargens(semMargem);
            user.BottomMargin = user.LeftMargin = user.RightMargin = user.TopMargin = 566;
        }
        return valido;
    }
}

long long ControloAcesso::CriaPermissoes() {
    // Column and grant together: a grant that fails must not leave every user without rights.
    // A column that another program's login added meanwhile is granted all the same.
    platform::Transaction tr(cn_);
    schema::addColumn(cn_, QStringLiteral("Users"), QStringLiteral("Permissoes"));
    const long long n = PreenchePermissoes(cn_);
    tr.commit();
    return n;
}

long long ControloAcesso::PreenchePermissoes(platform::Connection& cn) {
    return cn.execute(QStringLiteral("UPDATE Users SET Permissoes = ") + KV2004RotinasBase::TextoSQL(QString(350, QLatin1Char('1'))));
}

void ControloAcesso::CriaMargens(const QStringList& colunas) {
    // Each missing column on its own, so that a table with some of the four gets the others.
    platform::Transaction tr(cn_);
    for (const QString& c : colunas) schema::addColumn(cn_, QStringLiteral("Users"), c);
    tr.commit();
}
