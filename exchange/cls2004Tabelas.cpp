// The table copy engine: the operation switch, the drop and creation of the destination, the
// copy with re-creation, and the progress display.
#include "exchange/cls2004Tabelas.h"

#include "exchange/TabelasInterno.h"
#include "platform/Passo.h"

#include "platform/Transaction.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"

#include <optional>

using exchange::CampoTabela;
using exchange::TipoCampo;

namespace exchange::interno {

const cls2004MotorSQL& Dialecto(const platform::Connection* cn) {
    if (!cn) throw platform::Failure(platform::ErrDbNotOpen, QStringLiteral("Ligação à Base dados não estabelecida."));
    return MotorSQL(*cn);
}

QString Descricao(const std::exception& e) {
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) return f->Description;
    return QString::fromStdString(e.what());
}

shell::ErrorInfo InfoErro(const std::exception& e) {
    const auto* f = dynamic_cast<const platform::Failure*>(&e);
    return {f ? f->Number : 0, Descricao(e)};
}

}  // namespace exchange::interno

using namespace exchange::interno;

namespace {

// A call on a progress object: a display that fails changes nothing else (its failure goes to
// the error log).
template <class F>
void Mostra(platform::Progress* objecto, F chamada) {
    if (!objecto) return;
    platform::passo(QStringLiteral("Barra de progresso da cópia de tabelas"), [&] { chamada(objecto); });
}

}  // namespace

bool cls2004Tabelas::OperacaoTabela(const QString& sOrigem, const QString& sDestino, int TipoOperacao,
                                    const QString& sFiltroOrigem, const QString& ChaveID) {
    PerdeuLigacao = false;
    switch (TipoOperacao) {
    case 0: return CopiarTabela(sOrigem, sDestino, sFiltroOrigem);
    case 1: return RecriarTabela(sOrigem, sDestino);
    case 2: return AcrescentarDados(sOrigem, sDestino, sFiltroOrigem);
    case 3: return InserirDados(sOrigem, sDestino, sFiltroOrigem, ChaveID);
    case 4: return InserirRegistos(sOrigem, sDestino, sFiltroOrigem);
    case 5: return ImportarRegistos(sOrigem, sDestino, sFiltroOrigem);
    default: return false;
    }
}

bool cls2004Tabelas::LigacoesAceites(const QString& sOrigem, const QString& sDestino) {
    // The names are written into statements: only plain identifiers.
    for (const QString& nome : {sOrigem, sDestino}) {
        if (!IdentificadorValido(nome)) {
            MsgErro = QStringLiteral("Nome de tabela inválido: ") + nome;
            return false;
        }
    }
    if (!AdoOri || !AdoOri->isOpen()) {
        MsgErro = QStringLiteral("FALHA PESQUISA TABELA ") + sOrigem + CR + QStringLiteral("Sem ligação à base de dados de origem.");
        return false;
    }
    if (!AdoDest || !AdoDest->isOpen()) {
        MsgErro = QStringLiteral("FALHA PESQUISA TABELA ") + sDestino + CR + QStringLiteral("Sem ligação à base de dados de destino.");
        return false;
    }
    return true;
}

bool cls2004Tabelas::DestinoAceite(const QString& sOrigem, const QString& sDestino) {
    if (!LigacoesAceites(sOrigem, sDestino)) return false;
    // The destination is dropped before the source is read: the same table would be lost.
    const bool mesmaBase = AdoOri == AdoDest || AdoOri->connectString() == AdoDest->connectString();
    if (mesmaBase && sOrigem.compare(sDestino, Qt::CaseInsensitive) == 0) {
        MsgErro = QStringLiteral("FALHA PESQUISA TABELA ") + sOrigem + CR +
                  QStringLiteral("A tabela de origem e a de destino são a mesma: a cópia apagá-la-ia antes de a ler.");
        return false;
    }
    // The schema registry is the only source of the company's tables: none is re-created here.
    if (AdoDest->engine() == platform::Engine::PostgreSQL && schema::findTable(sDestino)) {
        MsgErro = QStringLiteral("FALHA PESQUISA TABELA ") + sDestino + CR + QStringLiteral("Tabela da empresa: não pode ser apagada.");
        return false;
    }
    return true;
}

bool cls2004Tabelas::ApagarTabela(const QString& nome) {
    try {
        AdoDest->execute(QStringLiteral("DROP TABLE IF EXISTS ") + platform::sqlName(nome));
    } catch (const std::exception&) {
        platform::registaFalha(QStringLiteral("Cópia de tabelas: apagar a tabela de destino"));
        // Nothing to drop is no failure; whatever is left, the creation reports.
    }
    return true;
}

QString cls2004Tabelas::TextoTipo(const CampoTabela& campo) const {
    const cls2004MotorSQL& m = Dialecto(AdoDest);
    const bool doFicheiro = TipoBDOri == BDFicheiro;
    const bool paraFicheiro = TipoBDDest == BDFicheiro;
    const auto tipo = [](const QString& texto) { return QLatin1Char(' ') + texto.trimmed() + QLatin1Char(' '); };
    const auto marcador = [&] { return QStringLiteral(" TIPODADOS(%1)").arg(static_cast<int>(campo.Tipo)); };
    // A text with a length; in a file one beyond 255 characters is a long text.
    const auto texto = [&](int n) {
        if (paraFicheiro && n > 255) return tipo(m.TypeMemo);
        return QLatin1Char(' ') + m.TypeVarchar(n) + QStringLiteral(" NULL");
    };

    if (!exchange::TipoCopiado(campo.Tipo, doFicheiro, paraFicheiro)) return marcador();
    switch (campo.Tipo) {
    case TipoCampo::SmallInt:
    case TipoCampo::UnsignedTinyInt: return tipo(m.TypeInteger);
    case TipoCampo::Integer: return tipo(m.TypeLong);
    // A file's REAL is SQLite's eight-byte float: staged whole, its digits are those the post wrote.
    case TipoCampo::Single: return tipo(paraFicheiro || doFicheiro ? m.TypeFloat : m.TypeReal);
    case TipoCampo::Double: return tipo(m.TypeFloat);
    case TipoCampo::Currency: return tipo(m.TypeDouble);
    case TipoCampo::Numeric:
        return tipo(paraFicheiro ? m.TypeFloat : m.TypeNumeric(campo.Tamanho, campo.Escala));
    case TipoCampo::BigInt: return tipo(m.TypeBigInt);
    case TipoCampo::DBTimeStamp: return tipo(m.TypeTimestamp);
    case TipoCampo::VarWChar:
    case TipoCampo::VarChar: return texto(campo.Tamanho);
    case TipoCampo::LongVarChar: return tipo(m.TypeMemo);
    case TipoCampo::LongVarWChar:
        // A file's long text is held to a bounded length in the central database.
        if (doFicheiro && !paraFicheiro)
            return QLatin1Char(' ') + m.TypeVarchar(exchange::LarguraTextoLongoEstagiado) + QStringLiteral(" NULL ");
        return tipo(m.TypeMemo);
    case TipoCampo::LongVarBinary: return tipo(m.TypeBinary);
    default: return marcador();
    }
}

bool cls2004Tabelas::CriarTabela(const std::vector<CampoTabela>& campos, const QString& nome) {
    const cls2004MotorSQL& m = Dialecto(AdoDest);
    QStringList colunas;
    QString semTipo;  // the first column whose kind the pair does not carry
    for (const CampoTabela& c : campos) {
        const QString tipo = TextoTipo(c);
        if (semTipo.isEmpty() && tipo.startsWith(QLatin1String(" TIPODADOS(")))
            semTipo = QStringLiteral("Tipo de dados não suportado na coluna %1:%2").arg(c.Nome, tipo);
        colunas << m.Nome(c.Nome) + tipo;
    }
    const QString sql = m.CriaTabela(platform::sqlName(nome), colunas);
    try {
        // A file would take the marker for a type name: the statement is not sent at all.
        if (!semTipo.isEmpty()) throw platform::Failure(platform::ErrDbStatement, semTipo);
        AdoDest->execute(sql);
        return true;
    } catch (const std::exception& e) {
        MsgErro = Descricao(e) + CR + QLatin1Char('(') + sql.trimmed() + QLatin1Char(')');
        return false;
    }
}

bool cls2004Tabelas::CopiarTabela(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem) {
    if (!DestinoAceite(sOrigem, sDestino)) return false;

    const auto falhaPesquisa = [&](const QString& tabela, const QString& descricao) {
        MsgErro = QStringLiteral("FALHA PESQUISA TABELA ") + tabela + CR + descricao;
        return false;
    };
    const auto falhaCopia = [&](const QString& descricao) {
        MsgErro = QStringLiteral("FALHA COPIAR DADOS DE ") + sOrigem + QStringLiteral(" PARA ") + sDestino + CR + descricao;
        return false;
    };

    // Without a transaction of the caller's the copy runs in one of its own, committed however
    // far it got, so the result is the same and a file is not synced once per statement.
    std::optional<platform::Transaction> transaccao;
    // Between a file and the central database, with no transaction of the caller's on either
    // side, the rows go in bulk on connections of their own.
    bool emMassa = false;
    try {
        if (!AdoDest->inTransaction()) {
            emMassa = EmMassaPossivel(sOrigem);
            transaccao.emplace(*AdoDest);
        }
    } catch (const std::exception& e) {
        return falhaPesquisa(sDestino, Descricao(e));
    }

    const bool copiada = [&]() -> bool {
        // Step 0: the destination goes whatever happens next.
        ApagarTabela(sDestino);

        // Step 1: the source's rows, counted for the bar and read forward, and its columns.
        const QString onde = sFiltroOrigem.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + sFiltroOrigem;
        const QString tabelaOrigem = platform::sqlName(sOrigem);
        long long total = 0;
        std::optional<platform::Cursor> linhas;
        std::vector<CampoTabela> campos;
        // A file's rows are read with SQLite's own library, never through its connection's driver.
        const bool pelaBiblioteca = LeituraPelaBiblioteca();
        if (!AbrirOrigem(sOrigem, sFiltroOrigem, total, linhas, campos, !emMassa && !pelaBiblioteca)) return false;

        // Step 2: the destination with the source's columns. The names come from the source
        // (a post's file): only plain identifiers go into the statement.
        for (const CampoTabela& c : campos) {
            if (!IdentificadorValido(c.Nome)) {
                MsgErro = QStringLiteral("Nome de coluna inválido: ") + c.Nome + CR + QLatin1Char('(') + sOrigem + QLatin1Char(')');
                return false;
            }
        }
        if (!CriarTabela(campos, sDestino)) return false;

        // Step 3: the destination's columns as created, each fed by the source column of its name.
        std::vector<CampoTabela> destino;
        try {
            destino = exchange::CamposTabela(*AdoDest, sDestino);
        } catch (const std::exception& e) {
            return falhaPesquisa(sDestino, Descricao(e));
        }
        if (destino.empty()) return falhaPesquisa(sDestino, QStringLiteral("A tabela criada não se encontra."));
        QStringList nomes;
        std::vector<int> origem;
        std::vector<TipoCampo> tipos;
        for (const CampoTabela& d : destino) {
            for (size_t i = 0; i < campos.size(); ++i) {
                if (campos[i].Nome.compare(d.Nome, Qt::CaseInsensitive) == 0) {
                    nomes << d.Nome;
                    origem.push_back(static_cast<int>(i));
                    tipos.push_back(d.Tipo);
                    break;
                }
            }
        }
        IniciarBarra(total, 1);

        // Step 4: the rows. Within one database they go in one statement; should it fail, they
        // go as they do between two databases, in batches, and a batch that fails goes again
        // row by row, so the rows before the failing one stay and the failure names that row's fault.
        if (AdoOri == AdoDest) {
            QStringList de, para;
            for (size_t j = 0; j < origem.size(); ++j) {
                de << platform::sqlName(campos[origem[j]].Nome);
                para << platform::sqlName(nomes[j]);
            }
            try {
                platform::Transaction parte(*AdoDest);
                const long long n = AdoDest->execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                                                         .arg(platform::sqlName(sDestino), para.join(QStringLiteral(", ")),
                                                              de.join(QStringLiteral(", ")), tabelaOrigem) + onde);
                parte.commit();
                AvancarBarra(n, 1);
                FecharBarra(1);
                return true;
            } catch (const std::exception&) {
                platform::registaFalha(QStringLiteral("Cópia de tabelas: cópia numa só instrução (repetida por lotes)"));
            }
        }
        if (emMassa) {
            // The new table is committed first, so the bulk connection sees it; its rows then go
            // in one transaction of that connection, all or none.
            try {
                transaccao->commit();
                transaccao.reset();
            } catch (const std::exception& e) {
                transaccao.reset();
                return falhaCopia(Descricao(e));
            }
            // An empty source: nothing to read on a connection of its own.
            if (total == 0) {
                FecharBarra(1);
                return true;
            }
        }
        // Each batch that does not go in bulk goes in a transaction of its own, which keeps every
        // row before a failing one.
        if (!EnviarDados(sOrigem, sFiltroOrigem, onde, campos, sDestino, nomes, origem, tipos, total, emMassa, pelaBiblioteca, linhas))
            return false;
        FecharBarra(1);
        return true;
    }();

    if (transaccao) {
        try {
            transaccao->commit();
        } catch (const std::exception& e) {
            if (copiada) return falhaCopia(Descricao(e));
        }
    }
    return copiada;
}

cls2004Tabelas::LinhasOrigem cls2004Tabelas::LinhasDoCursor(platform::Cursor& cursor, platform::Record& linha) {
    return {[&cursor, &linha] { return cursor.next(linha); }, [&linha](int i) { return linha.value(i); }};
}

bool cls2004Tabelas::EnviarLinhas(const LinhasOrigem& linhas, const QString& sDestino, const QStringList& nomes,
                                  const std::vector<int>& origem, const std::vector<TipoCampo>& tipos, QString& erro) {
    const bool paraFicheiro = TipoBDDest == BDFicheiro;
    std::vector<QVariantList> lote;
    const std::size_t porLote = LinhasPorLoteDe(static_cast<std::size_t>(nomes.size()));
    lote.reserve(porLote);
    long long enviadas = 0;
    const auto enviar = [&] { return EnviarLote(sDestino, nomes, lote, enviadas, erro); };
    try {
        while (linhas.proxima()) {
            QVariantList valores;
            valores.reserve(static_cast<qsizetype>(origem.size()));
            for (size_t j = 0; j < origem.size(); ++j)
                valores << exchange::ValorParaCampo(linhas.valor(origem[j]), tipos[j], paraFicheiro);
            lote.push_back(std::move(valores));
            if (lote.size() >= porLote && !enviar()) return false;
        }
    } catch (const std::exception& e) {
        erro = Descricao(e);
        return false;
    }
    return lote.empty() || enviar();
}

bool cls2004Tabelas::EnviarLote(const QString& sDestino, const QStringList& nomes, std::vector<QVariantList>& lote,
                                long long& enviadas, QString& erro) {
    // A file whose connection holds no transaction takes the rows through SQLite's own library,
    // each call whole in a transaction there (never through the file's driver, whose time grows
    // with the square of a batch's values); elsewhere, and when the source is read on the same
    // connection, each call is a transaction here.
    const auto insere = [&](const std::vector<QVariantList>& linhas) {
        if (AdoDest != AdoOri && AdoDest->insertsThroughLibrary()) return AdoDest->insertRows(sDestino, nomes, linhas);
        platform::Transaction parte(*AdoDest);
        const long long n = AdoDest->insertRows(sDestino, nomes, linhas);
        parte.commit();
        return n;
    };
    try {
        const long long n = insere(lote);
        enviadas += n;
        AvancarBarra(n, 1);
        lote.clear();
        return true;
    } catch (const std::exception& e) {
        // After a full disk or an interrupted statement the file may have undone the whole
        // transaction: rows sent one by one now would go in outside it. The batch fails as it is.
        if (FalhaDaTransaccao(Descricao(e))) {
            erro = Descricao(e);
            return false;
        }
    }
    for (const QVariantList& linha : lote) {
        try {
            insere({linha});
            enviadas += 1;
            AvancarBarra(1, 1);
        } catch (const std::exception& e) {
            erro = Descricao(e);
            return false;
        }
    }
    lote.clear();
    return true;
}

void cls2004Tabelas::IniciarBarra(long long max, short bar) {
    platform::Progress* barra = bar == 2 ? ObjBarra2 : bar == 3 ? ObjBarra3 : ObjBarra;
    platform::Progress* verMax = bar == 2 ? ObjVerMax2 : bar == 3 ? ObjVerMax3 : ObjVerMax;
    if (!barra) return;
    Mostra(barra, [&](platform::Progress* b) { b->setRange(0, max); });
    Mostra(barra, [](platform::Progress* b) { b->setVisible(true); });
    Mostra(barra, [](platform::Progress* b) { b->setValue(0); });
    Mostra(verMax, [&](platform::Progress* t) { t->setText(QString::number(barra->maximum())); });
}

void cls2004Tabelas::AvancarBarra(long long n, short bar) {
    platform::Progress* barra = bar == 2 ? ObjBarra2 : bar == 3 ? ObjBarra3 : ObjBarra;
    platform::Progress* verValor = bar == 2 ? ObjVerValor2 : bar == 3 ? ObjVerValor3 : ObjVerValor;
    if (!barra) return;
    Mostra(barra, [&](platform::Progress* b) { b->setValue(n + b->value()); });
    Mostra(verValor, [&](platform::Progress* t) { t->setText(QString::number(barra->value())); });
}

void cls2004Tabelas::FecharBarra(short bar) {
    if (bar == 2 || bar == 3) {
        Mostra(bar == 2 ? ObjBarra2 : ObjBarra3, [](platform::Progress* b) { b->setVisible(false); });
        platform::Progress* rotulo = bar == 2 ? ObjLbl2 : ObjLbl3;
        Mostra(rotulo, [](platform::Progress* r) { r->setText(QString()); });
        Mostra(rotulo, [](platform::Progress* r) { r->refresh(); });
        return;
    }
    Mostra(ObjBarra, [](platform::Progress* b) { b->setVisible(false); });
}
