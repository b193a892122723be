// The copy engine's import of saved lots (operation 5): the source rows appended one statement
// per row, each row in a transaction of its own, bringing in first the saved lot file a row
// names; saved-lot rows whose lot fails go to Lote_guardado_Erro with the reason.
#include "exchange/cls2004Tabelas.h"

#include "exchange/TabelasInterno.h"
#include "platform/Transaction.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <QDate>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

using exchange::CampoTabela;
using exchange::TipoCampo;
using namespace exchange::interno;

namespace {

// The source tables whose rows are marked as imported (CtrImpKV = 1) once written.
bool TabelaMarcada(const QString& tabela) {
    const QString nome = tabela.toUpper();
    return nome == QLatin1String("LOTE_GUARDADO") || nome == QLatin1String("CANDIDATURA_IMPORTADA") ||
           nome == QLatin1String("MENSAGEM");
}

bool TemColuna(const std::vector<CampoTabela>& campos, const QString& nome) {
    return std::any_of(campos.begin(), campos.end(),
                       [&](const CampoTabela& c) { return c.Nome.compare(nome, Qt::CaseInsensitive) == 0; });
}

// The exclusion rule of a copy by statements: long binary data, and the columns the
// destination lacks; in the source's order and spelling.
QStringList Excluidos(const std::vector<CampoTabela>& origem, const std::vector<CampoTabela>& destino) {
    QStringList excluidos;
    for (const CampoTabela& c : origem)
        if (c.Tipo == TipoCampo::LongVarBinary || !TemColuna(destino, c.Nome)) excluidos << c.Nome;
    return excluidos;
}

// The first source column whose name may not be written into a statement; nullptr when none.
const CampoTabela* ColunaInvalida(const std::vector<CampoTabela>& campos) {
    const auto c = std::find_if(campos.begin(), campos.end(), [](const CampoTabela& x) { return !IdentificadorValido(x.Nome); });
    return c == campos.end() ? nullptr : &*c;
}

// The head of a row's INSERT: the first source column always (it must exist in the destination),
// then each further one the exclusion list admits.
template <class Incluido>
QString Cabeca(const cls2004MotorSQL& m, const QString& tabela, const std::vector<CampoTabela>& campos, Incluido incluido) {
    QStringList colunas;
    for (size_t i = 0; i < campos.size(); ++i)
        if (i == 0 || incluido(campos[i].Nome)) colunas << m.Nome(campos[i].Nome);
    return QStringLiteral("INSERT INTO ") + platform::sqlName(tabela) + QStringLiteral(" ( ") + colunas.join(QStringLiteral(", ")) +
           QStringLiteral(" ) ");
}

// A number as the lot's literal writes it, unquoted: the value's own text with its first ","
// as the point, empty staying empty. Only a text that reads whole as a number goes into the
// statement; anything else fails the value.
QString NumeroLote(const QString& texto, const QString& coluna) {
    if (texto.isEmpty()) return texto;
    const QString numero = KV2004RotinasBase::NumeroSQL(texto).trimmed();
    bool ok = false;
    const double d = numero.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw platform::Failure(platform::ErrTypeMismatch, QStringLiteral("Valor não numérico na coluna %1: %2").arg(coluna, texto));
    return numero;
}

[[noreturn]] void SemObjecto(const char* nome) {
    throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("Objecto %1 não definido.").arg(QLatin1String(nome)));
}

}  // namespace

bool cls2004Tabelas::ImportarRegistos(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem) {
    if (!LigacoesAceites(sOrigem, sDestino)) return false;

    // Step 0: the source's rows, counted, and their columns.
    long long total = 0;
    std::optional<platform::Cursor> linhas;
    std::vector<CampoTabela> campos;
    if (!AbrirOrigem(sOrigem, sFiltroOrigem, total, linhas, campos)) return false;
    // The names come from the source: only plain identifiers reach a statement.
    if (const CampoTabela* c = ColunaInvalida(campos)) {
        MsgErro = QStringLiteral("Nome de coluna inválido: ") + c->Nome;
        return false;
    }

    int passo = 1;
    // The open row's transaction on the destination: rolled back, should anything fail, before
    // the failure is told.
    std::optional<platform::Transaction> transaccao;
    try {
        // Step 1: what the statements leave out, and the caption of the run.
        const std::vector<CampoTabela> destino = exchange::CamposTabela(*AdoDest, sDestino);
        if (destino.empty())
            throw platform::Failure(platform::ErrDbStatement, QStringLiteral("A tabela não se encontra na base de dados."));
        CamposExcluidos = Excluidos(campos, destino);
        if (!ObjLbl2) SemObjecto("ObjLbl2");
        ObjLbl2->setText(sOrigem + QStringLiteral(" / ") + QString::number(total));
        ObjLbl2->refresh();
        IniciarBarra(total, 1);

        // Step 2: a statement per row, each row a transaction of its own.
        passo = 2;
        const auto incluido = [this](const QString& nome) { return CampoIncluido(nome); };
        const cls2004MotorSQL& m = Dialecto(AdoDest);
        const QString cabeca = Cabeca(m, sDestino, campos, incluido);
        const QString cabecaErro = Cabeca(m, QStringLiteral("Lote_guardado_Erro"), campos, incluido);
        const bool marcada = TabelaMarcada(sOrigem);
        const bool loteGuardado = sOrigem.compare(QLatin1String("LOTE_GUARDADO"), Qt::CaseInsensitive) == 0;
        int contador = 0;
        platform::Record linha;
        while (linhas->next(linha)) {
            ++contador;
            transaccao.emplace(*AdoDest);
            CaminhoGuardado.clear();
            const QString valores = ConstruirValores(linha, campos);

            // The lot the row names is a unit inside the row's transaction: a lot that fails
            // part-way leaves nothing of it behind.
            bool lote = true;
            if (!CaminhoGuardado.trimmed().isEmpty()) {
                platform::Transaction parte(*AdoDest);
                lote = ImportarLote(CaminhoGuardado.trimmed());
                if (lote) parte.commit();
            }

            bool escrita = true;
            if (!marcada) {
                AdoDest->execute(cabeca + valores);
            } else if (lote) {
                AdoDest->execute(cabeca + valores);
                // The row is found by its key as the source holds it, bound: a text key is
                // matched whatever it holds.
                AdoOri->execute(QStringLiteral("UPDATE ") + platform::sqlName(sOrigem) + QStringLiteral(" SET CtrImpKV = 1 WHERE ") +
                                    platform::sqlName(campos[0].Nome) + QStringLiteral(" = ?"),
                                {linha.value(0)});
            } else if (loteGuardado) {
                AdoDest->execute(cabecaErro + valores);
                // The error record is found by its key as the INSERT wrote it.
                AdoDest->execute(QStringLiteral(" UPDATE Lote_guardado_Erro SET ERRO = ") + KV2004RotinasBase::TextoSQL(MsgErro) +
                                 QStringLiteral(", ControloUser = ") + KV2004RotinasBase::TextoSQL(UserFact().CODIGO) +
                                 QStringLiteral(", ControloData = ") + KV2004RotinasBase::DataSQL(QDate::currentDate()) +
                                 QStringLiteral(" WHERE ") + m.Nome(campos[0].Nome) + QStringLiteral(" = ") +
                                 LiteralCampo(campos[0], linha.value(0)));
            } else {
                escrita = false;
            }
            if (escrita) {
                ObjLbl2->setText(sOrigem + QStringLiteral(" / ") + QString::number(total) + QStringLiteral(" / ") +
                                 QString::number(total - contador));
                ObjLbl2->refresh();
            }
            transaccao->commit();
            transaccao.reset();
            AvancarBarra(1, 1);
        }
        FecharBarra(1);
        // A listing or layout table then gets its configuration column (nothing for any other).
        return CopiarCamposBinarios(sOrigem, sDestino, QString());
    } catch (const std::exception& e) {
        transaccao.reset();
        const QString inicio = passo == 1 ? QStringLiteral("FALHA PESQUISA TABELA ") + sDestino
                                          : QStringLiteral("FALHA COPIAR DADOS DE ") + sOrigem + QStringLiteral(" PARA ") + sDestino;
        MsgErro = inicio + CR + Descricao(e);
        return false;
    }
}

bool cls2004Tabelas::ImportarLote(const QString& caminho) {
    const QString naoEncontrado = QStringLiteral("LOTE NÃO ENCONTRADO ") + caminho;
    QStringList tabelas;
    try {
        if (!AdoLote) AdoLote = std::make_unique<platform::Connection>();
        AdoLote->close();
        // The path comes from the data: only an existing regular file is opened, and it enters
        // the connection text as one value of it.
        const QString ligacao = KV2004RotinasBase::MudaItemLigacao(QStringLiteral("DSN=IMPTAB"), QStringLiteral("DBQ"), caminho);
        if (!QFileInfo(caminho).isFile() || ligacao.isEmpty())
            throw platform::Failure(platform::ErrDbConnection, QStringLiteral("O ficheiro do lote não existe."));
        AdoLote->open(ligacao, Globais::TempoLigacao, Globais::TempoComando);
        // The user tables: not the engine's own, nor those of the program that saved the lot.
        for (const platform::Record& r :
             AdoLote->select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name COLLATE NOCASE"))) {
            const QString nome = r.value(0).toString();
            const QString maiusculas = nome.toUpper();
            if (maiusculas.startsWith(QLatin1String("MSYS")) || maiusculas.startsWith(QLatin1String("DB_REGISTRY")) ||
                maiusculas.startsWith(QLatin1String("SQLITE_")))
                continue;
            tabelas << nome;
        }
    } catch (const std::exception&) {
        MsgErro = naoEncontrado;
        return false;
    }

    if (!LoteNaoImportado(caminho)) return false;
    // A file without a table of its own holds no lot.
    if (tabelas.isEmpty()) {
        MsgErro = naoEncontrado;
        return false;
    }
    // The names come from the file: only plain identifiers reach a statement.
    for (const QString& t : tabelas) {
        if (!IdentificadorValido(t)) {
            MsgErro = QStringLiteral("Nome de tabela inválido: ") + t;
            return false;
        }
    }
    for (const QString& t : tabelas)
        if (!CopiarTabelaLote(t, t, QString())) return false;
    return true;
}

bool cls2004Tabelas::LoteNaoImportado(const QString& caminho) {
    // The lot's name: the file's name up to its first point; a separator at the very end of the
    // path does not count.
    int separador = -1;
    if (caminho.size() >= 2) {
        const qsizetype desde = caminho.size() - 2;
        separador = static_cast<int>(std::max(caminho.lastIndexOf(QLatin1Char('/'), desde), caminho.lastIndexOf(QLatin1Char('\\'), desde)));
    }
    QString nome = caminho.mid(separador + 1);
    const qsizetype ponto = nome.indexOf(QLatin1Char('.'));
    if (ponto >= 0) nome.truncate(ponto);
    MsgErro = QStringLiteral("LOTE ") + nome + QStringLiteral(" JÁ FOI IMPORTADO");

    try {
        // The model letter, and the number the digits after it make.
        const QString modelo = nome.left(1);
        long long numero = 0;
        for (const QChar c : nome.mid(1)) {
            if (!c.isDigit() || c.unicode() > 127) break;
            numero = numero * 10 + c.digitValue();
            if (numero > std::numeric_limits<int>::max()) platform::raiseOverflow();
        }
        // A probe that changes nothing: a row found is a lot imported before.
        platform::Transaction prova(*AdoDest);
        const long long n = AdoDest->execute(QStringLiteral(" UPDATE Lote_Guardado SET Local = Local  WHERE Modelo = ") +
                                             KV2004RotinasBase::TextoSQL(modelo) + QStringLiteral(" AND Id_Lote = ") +
                                             QString::number(numero));
        prova.commit();
        return n == 0;
    } catch (const std::exception&) {
        return true;
    }
}

bool cls2004Tabelas::CopiarTabelaLote(const QString& tabelaLote, const QString& tabelaDestino, const QString& filtro) {
    int passo = 0;
    try {
        // Step 0: the lot table's rows, counted, and their columns.
        const QString onde = filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtro;
        const QString origem = platform::sqlName(tabelaLote);
        const long long total = AdoLote->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + origem + onde).toLongLong();
        platform::Cursor linhas = AdoLote->cursor(QStringLiteral(" SELECT * FROM ") + origem + onde);
        const std::vector<CampoTabela> campos = exchange::CamposTabela(*AdoLote, tabelaLote);
        if (campos.empty() || static_cast<size_t>(linhas.columnNames().size()) != campos.size())
            throw platform::Failure(platform::ErrDbStatement,
                                    QStringLiteral("As colunas da tabela não se encontram no catálogo da base de dados."));
        // The names come from the file: only plain identifiers reach a statement.
        if (const CampoTabela* c = ColunaInvalida(campos)) {
            MsgErro = QStringLiteral("Nome de coluna inválido: ") + c->Nome;
            return false;
        }

        // Step 1: what the statements leave out, and the caption of the table.
        passo = 1;
        const std::vector<CampoTabela> destino = exchange::CamposTabela(*AdoDest, tabelaDestino);
        if (destino.empty())
            throw platform::Failure(platform::ErrDbStatement, QStringLiteral("A tabela não se encontra na base de dados."));
        CamposExcluidosLote = Excluidos(campos, destino);
        if (!ObjLbl3) SemObjecto("ObjLbl3");
        ObjLbl3->setText(tabelaLote);
        ObjLbl3->refresh();
        IniciarBarra(total, 3);

        // Step 2: a statement per row, inside the transaction of the row that names the lot.
        passo = 2;
        const QString cabeca =
            Cabeca(Dialecto(AdoDest), tabelaDestino, campos, [this](const QString& nome) { return CampoIncluidoLote(nome); });
        int contador = 0;
        platform::Record linha;
        while (linhas.next(linha)) {
            ++contador;
            AdoDest->execute(cabeca + ConstruirValoresLote(linha, campos));
            ObjLbl3->setText(tabelaLote + QStringLiteral(" / ") + QString::number(total) + QStringLiteral(" / ") +
                             QString::number(total - contador));
            ObjLbl3->refresh();
            AvancarBarra(1, 3);
        }
        FecharBarra(3);
        return true;
    } catch (const std::exception& e) {
        const QString inicio = passo == 0   ? QStringLiteral("FALHA PESQUISA TABELA ") + tabelaLote
                               : passo == 1 ? QStringLiteral("FALHA PESQUISA TABELA ") + tabelaDestino
                                            : QStringLiteral("FALHA COPIAR DADOS DE ") + tabelaLote + QStringLiteral(" PARA ") + tabelaDestino;
        MsgErro = inicio + CR + Descricao(e);
        return false;
    }
}

QString cls2004Tabelas::ConstruirValoresLote(const platform::Record& linha, const std::vector<CampoTabela>& campos) {
    const bool doFicheiro = TipoBDOri == BDFicheiro;
    const bool paraCentral = TipoBDDest == BDCentral;
    const bool paraFicheiro = TipoBDDest == BDFicheiro;
    // The literal of a value by the pair of dialects and the column's kind; a kind the pair does
    // not take gets a marker no engine reads, so the row's statement fails naming the kind.
    const auto literal = [&](const CampoTabela& c, const QVariant& v) -> QString {
        const QString texto = v.isNull() ? QString() : v.toString();
        const QString marcador = QStringLiteral(" TIPODADOS(%1)").arg(static_cast<int>(c.Tipo));
        switch (c.Tipo) {
        case TipoCampo::SmallInt:
        case TipoCampo::Integer:
        case TipoCampo::Single:
        case TipoCampo::Double:
        case TipoCampo::Currency:
        case TipoCampo::UnsignedTinyInt:
            if (doFicheiro && paraCentral) return KV2004RotinasBase::NumeroSQL(ValorNumerico(v));
            return NumeroLote(texto, c.Nome);
        case TipoCampo::BigInt: return doFicheiro ? marcador : NumeroLote(texto, c.Nome);
        case TipoCampo::Numeric:
            if (doFicheiro && paraCentral) return KV2004RotinasBase::TextoSQL(texto);
            return NumeroLote(texto, c.Nome);
        case TipoCampo::Boolean:
            return doFicheiro && paraCentral ? (!v.isNull() && v.toBool() ? QStringLiteral("1") : QStringLiteral("0")) : marcador;
        case TipoCampo::VarChar:
        case TipoCampo::LongVarWChar: return doFicheiro ? KV2004RotinasBase::TextoSQL(texto) : marcador;
        case TipoCampo::LongVarChar: return doFicheiro && paraFicheiro ? KV2004RotinasBase::TextoSQL(texto) : marcador;
        case TipoCampo::VarWChar: return KV2004RotinasBase::TextoSQL(texto);
        case TipoCampo::DBTimeStamp:
            // The date's text, its first ten characters; a date that is not there is none.
            if (!(doFicheiro && paraCentral)) return marcador;
            return texto.trimmed().isEmpty() ? QStringLiteral("NULL") : KV2004RotinasBase::TextoSQL(texto.left(10));
        default: return marcador;
        }
    };

    try {
        QStringList literais;
        for (size_t i = 0; i < campos.size(); ++i) {
            if (!CampoIncluidoLote(campos[i].Nome)) continue;
            // From a file to a destination of no known kind no value is written.
            literais << (doFicheiro && !paraCentral && !paraFicheiro ? QString() : literal(campos[i], linha.value(static_cast<int>(i))));
        }
        return QStringLiteral(" VALUES ( ") + literais.join(QStringLiteral(", ")) + QStringLiteral(" ) ");
    } catch (const std::exception&) {
        MsgErro = QStringLiteral("Rotina de Contruir Valores Falhou");
        return QString();
    }
}
