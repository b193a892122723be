// Test fixture of a post's data file: a SQLite file holding the tables a post hands the head
// office (Documento, LinhaDocumento, Cliente, Entidade, MovimentoContaB, ProdutoLote, Sessao and
// the stamp INFOEXPORT) with the central schema's column names and kinds, rows given per test,
// and the ZIP archive that carries it.
#pragma once

#include "app/demo/FicheiroPosto.h"
#include "platform/Db.h"
#include "platform/TextFiles.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace testsupport {

class FicheiroPosto {
public:
    // Tables or columns the file lacks, text columns it has beyond the schema's.
    using Opcoes = demo::OpcoesFicheiroPosto;

    // Creates the file (replacing one there) with every table, open on cn.
    explicit FicheiroPosto(const QString& caminho, const Opcoes& opcoes = {});

    // One row with the given columns; the others take their defaults. A movement of MovimentoContaB
    // is of 2 March 2026, as a post's movement carries its day, unless it gives DtMovConta (a null
    // value for none).
    void insere(const QString& tabela, const QVariantMap& valores);
    // A document header of type `tipo` numbered `numero` (text "<tipo> <numero>") in state
    // `facturado`, issued on 2 March 2026 to destination 1 under the post's type id 90; `extra`
    // adds columns or replaces these.
    void documento(int id, const QString& tipo, int numero, int facturado, const QVariantMap& extra = {});
    // A payment of `total` for document `documento` (its post id): a debit of account 1 by internal
    // movement type 1 on 2 March 2026.
    void pagamento(int id, int documento, const QString& total = QStringLiteral("10"));
    // The stamp row of INFOEXPORT.
    void carimbo(const QString& descricao, const QString& contribuinte, const QString& posto);
    // Closes the file and writes a ZIP archive at zipPath holding it under the name entrada
    // (the file's own name when empty). False on failure.
    bool zip(const QString& zipPath, const QString& entrada = QString());
    void fecha() { cn.close(); }

    QString caminho() const { return caminho_; }
    platform::Connection cn;

    // The tables of a post's file, in the order they are created.
    static const QStringList& Tabelas() { return demo::TabelasPosto(); }

private:
    QString caminho_;
};

// Writes `bytes` as the whole file `caminho` (the program's SedeKV.txt, ImportSede.txt, a post's
// file); the calling test fails when the file cannot be written.
inline void escreve(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The head office's settings files an import reads from the program folder: SedeKV.txt (the
// posts' files are SQLite) and ImportSede.txt, the document types to import, one "DOC=<type>\r\n"
// a line.
inline void escreveSede(const char* importSede) {
    escreve(platform::inProgramFolder(QStringLiteral("SedeKV.txt")), "DRIVER=SQLite3\r\n");
    escreve(platform::inProgramFolder(QStringLiteral("ImportSede.txt")), importSede);
}

}  // namespace testsupport
