// Synthetic data for the import at scale and for the demo: a central company (products,
// warehouses, customers, entities, document types) and a post's data file that fits it (documents
// of the listed types with 1 to 20 lines each, new customers and entities, lots, cash sessions,
// bank and cash movements), the same file for the same seed.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace demo {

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
    // Products sold by weight (their index in IdProdutos): quantities with three decimals.
    std::vector<int> pesados;
    // Products kept by lot (their index in IdProdutos): the lots a post creates are of these;
    // empty: of any product.
    std::vector<int> comLotes;
};

// Writes the company into an empty company database, a few set-based statements per table, and
// fills its ids. Its document types move nothing. Raises platform::Failure.
void gravaEmpresaSintetica(platform::Connection& cn, EmpresaSintetica& empresa);

// What a document type of a post does, by its code: GT and GR delivery notes (move the quantity,
// valued by the invoice made from them), FT invoices and VD cash sales (stock, settled on the
// spot: the entry is debit and credit at once, and the payment brings the cash in), NC credit
// notes (goods back, credit to the customer), RC receipts (credit to the customer and payment,
// no goods), TR transfers between warehouses, QB breakages (stock out, no
// entity). Any other code is posted as an invoice. Sets those options on the types of cn, and
// makes every product's stock controlled (negative stock allowed) and the company keep stock per
// warehouse. Raises platform::Failure.
void gravaOpcoesTiposPosto(platform::Connection& cn);

// A small company whose documents post, for the import's whole-run suites: 30 products, 10
// customers, 4 entities, the types of the company's list with the options above, bank or cash
// accounts 1 and 2. Raises platform::Failure.
void gravaEmpresaQuePosta(platform::Connection& cn, EmpresaSintetica& empresa);

// A post's file. Documents get post ids 1..documentos and, per type, numbers 1.. in order;
// most are closed, some annulled, a few open; most name a central customer, some a customer
// new at the post (in the file's Cliente), some an entity. Some lines carry a lot created at
// the post (negative id, in the file's ProdutoLote), and lines of an invoice may be made from
// lines of an earlier delivery note. Documents are spread over the cash sessions; every closed
// invoice, cash sale and receipt and a share of the other closed customer documents is paid by a
// movement (cash, or a cheque in some cases), and there are movements of no document.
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
    // The days the documents spread over, from 5 January 2026.
    int dias = 60;
    // Documents of customer types that name an entity instead, in percent.
    int pctEntidades = 10;
    // Whether invoices and credit notes (customer types) may name an entity too. The import
    // refuses them and leaves them open; a post that never issues them keeps every closed
    // document postable, which is what a measure of the posting wants.
    bool facturasEntidades = true;
    // Each closed session ends with a closing movement that takes its cash to the bank.
    bool fechosSessao = false;
    // Each lot is received at the post in one warehouse with what its lines take, as a company
    // whose stock may not go below zero needs: lot i is of the product as below and of the
    // warehouses in turn, one round of the products kept by lot after another; a line takes the
    // newest lot of its product in its own warehouse, and a lot's received quantity is the sum
    // of its lines' quantities. Otherwise lots are received with nothing and a line takes its
    // product's newest lot wherever it is sold.
    bool lotesRecebidos = false;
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

}  // namespace demo
