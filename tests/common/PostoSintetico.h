// Synthetic data at scale for the import's tests and benchmark: a central company (products,
// warehouses, customers, entities, document types) and a post's data file that fits it (documents
// of the listed types with 1 to 20 lines each, new customers and entities, lots, cash sessions,
// bank and cash movements), the same file for the same seed.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

// The central company. The codes are fixed by the counts: products R00001.., customers
// C00001.., entities E00001.., warehouses A1.., document types as listed (ids 1..).
struct EmpresaSintetica {
    int produtos = 200;
    int armazens = 2;
    int clientes = 100;
    int entidades = 20;
    QStringList tipos = {QStringLiteral("FT"), QStringLiteral("GT"), QStringLiteral("NC")};
    QString contribuinte = QStringLiteral("PT500100200");
    // Filled by gravaEmpresaSintetica: the central ids, in the order of their codes.
    std::vector<int> IdProdutos;
    std::vector<int> IdArmazens;
};

// Writes the company into an empty company database, a few set-based statements per table, and
// fills its ids. Raises platform::Failure.
void gravaEmpresaSintetica(platform::Connection& cn, EmpresaSintetica& empresa);

// A small company whose documents post, for the import's whole-run suites: 30 products, 10
// customers, 4 entities; FT posts to the current account and makes treasury movements, FT and GT
// move stock, NC posts to the current account; every product's stock is controlled (negative
// stock allowed); bank or cash accounts 1 and 2. Raises platform::Failure.
void gravaEmpresaQuePosta(platform::Connection& cn, EmpresaSintetica& empresa);

// A post's file. Documents get post ids 1..documentos and, per type, numbers 1.. in order;
// most are closed, some annulled, a few open; most name a central customer, some a customer
// new at the post (in the file's Cliente), some an entity. Some lines carry a lot created at
// the post (negative id, in the file's ProdutoLote), and lines of an invoice may be made from
// lines of an earlier delivery note. Documents are spread over the cash sessions; every closed
// invoice (FT) and a share of the other closed customer documents is paid by a movement, and
// there are movements of no document. Every movement has internal movement type 1.
struct PostoSintetico {
    int documentos = 100;
    int linhasMin = 1;
    int linhasMax = 20;
    unsigned semente = 1;
    QString posto = QStringLiteral("P01");
    int clientesNovos = 10;
    int entidadesNovas = 3;
    int lotes = 20;
    int sessoes = 5;
    int movimentosLivres = 10;
};

// What a file holds.
struct ResumoPosto {
    long long documentos = 0, linhas = 0, clientes = 0, entidades = 0, lotes = 0, sessoes = 0, movimentos = 0;
    // Documents closed or annulled (those the import takes), and their lines.
    long long documentosFechados = 0, linhasFechadas = 0;
};

// Writes the file at caminho (replacing one there) in one transaction, rows in batches, stamped
// for the company's taxpayer number and the post. Raises platform::Failure.
ResumoPosto escrevePostoSintetico(const QString& caminho, const EmpresaSintetica& empresa, const PostoSintetico& posto);

}  // namespace testsupport
